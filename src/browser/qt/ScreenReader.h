#pragma once
// Whether the desktop announces assistive technology (a screen reader, or
// another reader of the screen) on its accessibility bus. The engine builds
// the pages' accessibility tree only then: it costs every page, and a user
// without such a program would pay for nothing.

namespace engine {

// Asks the accessibility bus of the session, if one runs; false without an
// answer within a moment, so that a stuck bus never holds the start.
bool AssistiveTechnologyAnnounced();

}  // namespace engine
