#include "platform/EngineSandbox.h"

namespace platform {

// The engine's Windows sandbox needs nothing the system may lack, and runs
// for administrators too.
EngineSandbox EngineSandboxSupport() { return EngineSandbox::Usable; }

}  // namespace platform
