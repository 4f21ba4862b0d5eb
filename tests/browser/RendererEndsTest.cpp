#include "browser/RendererEnds.h"

#include <gtest/gtest.h>

namespace {

using engine::RendererEnds;
using namespace std::chrono_literals;

TEST(RendererEnds, ThePageLoadsAgainOnceAndASecondEndWithinAMinuteGivesUp) {
    RendererEnds ends;
    const auto start = RendererEnds::Clock::time_point{} + 1h;
    EXPECT_EQ(ends.Ended(start), RendererEnds::Step::LoadAgain);
    EXPECT_EQ(ends.Ended(start + 59s), RendererEnds::Step::GiveUp);
    // Counted from the last end: a page that lived a minute since loads again.
    EXPECT_EQ(ends.Ended(start + 59s + 1min), RendererEnds::Step::LoadAgain);
}

}  // namespace
