#include "support/SafeFileName.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeFileName, ServerNamesBecomeNamesEitherSystemCreatesInTheUsersFolder) {
    EXPECT_EQ(SafeFileName(u"relatório maçã.pdf"), u"relatório maçã.pdf");
    EXPECT_EQ(SafeFileName(u"../../.bashrc"), u"bashrc");
    EXPECT_EQ(SafeFileName(u"C:\\Windows\\win.ini"), u"win.ini");
    EXPECT_EQ(SafeFileName(u"a<b>c:d\"e|f?g*h\x01.txt"), u"a_b_c_d_e_f_g_h_.txt");
    EXPECT_EQ(SafeFileName(u"nota.txt. . "), u"nota.txt");
    EXPECT_EQ(SafeFileName(u"CON"), u"_CON");
    EXPECT_EQ(SafeFileName(u"com1.tar.gz"), u"_com1.tar.gz");
    EXPECT_EQ(SafeFileName(u"console.log"), u"console.log");
    EXPECT_EQ(SafeFileName(u"..."), u"arquivo");
    EXPECT_EQ(SafeFileName(u""), u"arquivo");
    const std::u16string longName = SafeFileName(std::u16string(300, u'x') + u".pdf");
    EXPECT_EQ(longName.size(), 255u);  // the file systems' limit
    EXPECT_TRUE(longName.ends_with(u"x.pdf"));
}

TEST(SafeFileName, NamesReadAsTheyAreAndFitTheSystemsLimitInWholeCharacters) {
    EXPECT_EQ(SafeFileName(u"fatura\u202Efdp.sh"), u"faturafdp.sh");
    EXPECT_EQ(SafeFileName(u"\u200Fa\u2066b\u200Bc\uFEFF.txt\u200E"), u"abc.txt");
    const std::u16string letters(300, u'é');
    const std::u16string inUtf8 = SafeFileName(letters + u".pdf", u"arquivo", NameUnits::Utf8Bytes);
    EXPECT_EQ(inUtf8, std::u16string(125, u'é') + u".pdf");  // 250 + 4 bytes
    EXPECT_EQ(SafeFileName(letters + u".pdf", u"arquivo", NameUnits::Utf16Units), std::u16string(251, u'é') + u".pdf");
    // A letter with its accent, and a pair of UTF-16 units, stay whole.
    const std::u16string accented = u"e\u0301";
    std::u16string combined;
    for (int i = 0; i < 100; ++i) combined += accented;
    EXPECT_EQ(FitFileName(combined, 10, NameUnits::Utf8Bytes), accented + accented + accented);
    EXPECT_EQ(FitFileName(u"ab\U0001F600", 3, NameUnits::Utf16Units), u"ab");
    EXPECT_EQ(FitFileName(u"curto.txt", 9, NameUnits::Utf8Bytes), u"curto.txt");
}

}  // namespace
