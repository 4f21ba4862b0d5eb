#include "windows/WaitingPage.h"

#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Reads the waiting page back the way a browser does: percent-decoding of
// the data address, then HTML.
struct ReadPage {
    std::u16string html;
    std::u16string refreshTarget;
    QString bodyText;
};

std::u16string HtmlUnescape(std::u16string text) {
    const std::pair<std::u16string, std::u16string> entities[] = {
        {u"&quot;", u"\""}, {u"&#39;", u"'"}, {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&amp;", u"&"}};
    for (const auto& [entity, plain] : entities)
        for (auto at = text.find(entity); at != std::u16string::npos; at = text.find(entity, at + plain.size()))
            text.replace(at, entity.size(), plain);
    return text;
}

ReadPage Read(const std::u16string& dataUrl) {
    const std::u16string prefix = u"data:text/html;charset=utf-8,";
    EXPECT_EQ(dataUrl.substr(0, prefix.size()), prefix);
    const std::u16string encoded = dataUrl.substr(prefix.size());
    EXPECT_EQ(encoded.find_first_of(u"#\"<> "), std::u16string::npos) << "characters a data address cannot carry";
    ReadPage page;
    page.html = QUrl::fromPercentEncoding(QString::fromStdU16String(encoded).toLatin1()).toStdU16String();
    const std::u16string open = u"content=\"0; url=";
    const auto from = page.html.find(open) + open.size();
    const auto to = page.html.find(u'"', from);
    page.refreshTarget = HtmlUnescape(page.html.substr(from, to - from));
    QTextDocument document;
    document.setHtml(QString::fromStdU16String(page.html));
    page.bodyText = document.toPlainText().trimmed();
    return page;
}

TEST(WaitingPage, SaysWhatItShouldAndRefreshesToTheAddressAndSlash) {
    const std::u16string plain = u"http://h/novo?token=abc&isDravelt=true";
    const ReadPage page = Read(WaitingPageUrl(plain));
    EXPECT_EQ(page.html,
              u"<head><meta http-equiv=\"refresh\" content=\"0; url=http://h/novo?token=abc&amp;isDravelt=true"
              u"/\"/></head><body><strong>Aguarde...</strong></body><!---->");
    EXPECT_EQ(page.refreshTarget, plain + u"/");
    EXPECT_EQ(page.bodyText, QStringLiteral("Aguarde..."));
}

TEST(WaitingPage, AddressWithHashPercentQuoteAndMarkupStaysOneAttribute) {
    const std::u16string tricky = u"http://h/a#frag?x=50%25&q=\"><script>alert(1)</script>&ç=é";
    const ReadPage page = Read(WaitingPageUrl(tricky));
    EXPECT_EQ(page.refreshTarget, tricky + u"/");
    EXPECT_EQ(page.bodyText, QStringLiteral("Aguarde..."));
    EXPECT_EQ(page.html.find(u"<script"), std::u16string::npos);
    EXPECT_NE(page.html.find(u"</head><body><strong>Aguarde...</strong></body><!---->"), std::u16string::npos);
}

}  // namespace
