#include "platform/WindowsCommandLine.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::u16string>;

TEST(WindowsCommandLine, BlanksQuotesAndEmptyQuotedTexts) {
    EXPECT_EQ(SplitWindowsCommandLine(u"app.exe -Name \"\" -Email x"), (List{u"app.exe", u"-Name", u"-Email", u"x"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"app ab\"c d\"e"), (List{u"app", u"abc de"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"\"C:\\Program Files\\app.exe\"  -Name \"Ana Souza\""),
              (List{u"C:\\Program Files\\app.exe", u"-Name", u"Ana Souza"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"app \"a\\\" b"), (List{u"app", u"a\\", u"b"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"app\t\x01x\x1f y"), (List{u"app", u"x", u"y"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"app \"unclosed run"), (List{u"app", u"unclosed run"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"app \"\"\"\" \"\"x"), (List{u"app", u"x"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"app a\"\"b"), (List{u"app", u"ab"}));
    EXPECT_EQ(SplitWindowsCommandLine(u"app x \""), (List{u"app", u"x"}));
    EXPECT_EQ(SplitWindowsCommandLine(u""), List{});
    EXPECT_EQ(SplitWindowsCommandLine(std::u16string(u"app a\0b", 8)), (List{u"app", u"a"}));
}

}  // namespace
