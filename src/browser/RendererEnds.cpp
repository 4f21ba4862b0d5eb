#include "browser/RendererEnds.h"

namespace engine {

RendererEnds::Step RendererEnds::Ended(Clock::time_point now) {
    const bool soonAgain = last_ && now - *last_ < kAgainWithin;
    last_ = now;
    return soonAgain ? Step::GiveUp : Step::LoadAgain;
}

}  // namespace engine
