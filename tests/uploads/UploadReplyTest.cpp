#include "uploads/UploadReply.h"

#include <gtest/gtest.h>

namespace {

TEST(PegarTextoEntre, TakesFromTheFirstStartThroughTheFirstEnd) {
    EXPECT_EQ(PegarTextoEntre(u"xx[abc]yy", u"[", u"]"), u"[abc]");
    EXPECT_EQ(PegarTextoEntre(u"abcdefghijkl", u"<", u"12345678"), u"abcdefgh");  // neither: first len(end)
    EXPECT_EQ(PegarTextoEntre(u"abc]", u"[", u"]"), u"abc]");                     // no start: from the beginning
    EXPECT_EQ(PegarTextoEntre(u"abc]def", u"[", u"]"), u"abc]d");                 // ... for p2 + len(end) characters
    EXPECT_EQ(PegarTextoEntre(u"]x[abc", u"[", u"]"), u"");                       // end before start
    EXPECT_EQ(PegarTextoEntre(u"ab[cd", u"[", u"]"), u"");                        // no end
    EXPECT_EQ(PegarTextoEntre(u"x[abc", u"[", u"abcdef"), u"[abc");               // no end, marker longer than p1
    EXPECT_EQ(PegarTextoEntre(u"[ab]xy", u"[", u"b]xy"), u"[ab]xy");              // count cut at the end
    EXPECT_EQ(PegarTextoEntre(u"", u"[", u"]"), u"");
}

}  // namespace
