#include "browser/PageDialogs.h"

namespace engine {

PageDialogs::Show PageDialogs::Opening(Clock::time_point now) const {
    if (stopped_) return Show::Not;
    return lastClosed_ && now - *lastClosed_ < kSoonAfter ? Show::OfferingToStop : Show::Plain;
}

void PageDialogs::Closed(Clock::time_point now, bool stop) {
    lastClosed_ = now;
    stopped_ = stopped_ || stop;
}

}  // namespace engine
