#include "browser/UserActs.h"

namespace engine {

void UserActs::Acted(Clock::time_point now, bool pointer) {
    last_ = now;
    pointer_ = pointer;
    addressUsed_ = false;
    screenUsed_ = false;
}

bool UserActs::MayLetOutAddress(Clock::time_point now) const { return Recent(now) && !addressUsed_; }

void UserActs::AddressLetOut() { addressUsed_ = true; }

bool UserActs::TakeForScreen(Clock::time_point now) {
    if (!Recent(now) || !pointer_ || screenUsed_) return false;
    screenUsed_ = true;
    return true;
}

}  // namespace engine
