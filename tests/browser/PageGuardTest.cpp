#include "browser/PageGuard.h"

#include "testlib/FakePlatform.h"
#include "text/TextUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LoadEnd;
using engine::LoadReport;
using engine::PageGuard;

class PageGuardTest : public testing::Test {
protected:
    void SetUp() override {
        const std::u16string sep(1, platform::kPathSeparator);
        platform.files.files[sep + u"app" + sep + u"logar_Tarvenix"] = "";
        guard.Start("https://chat.tarvenix.example/ChatWidget/Login/abc", "");
    }
    // The action log's lines so far.
    std::vector<std::string> Log() {
        const std::u16string sep(1, platform::kPathSeparator);
        std::vector<std::string> lines;
        const std::string text = platform.files.files[u"temp" + sep + u"TarvenixLog.txt"];
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            const std::string line = text.substr(at, end - at);
            lines.push_back(ToUtf8(platform.codePage.FromAnsi(line.substr(line.find(" - ") + 3))));
            at = end + 2;
        }
        return lines;
    }
    LoadReport End(LoadEnd::Kind kind, const std::string& url, int code = 200) {
        bool takeBack = false;
        LoadReport report = guard.TopLoadEnded({url, kind, code, u"net::ERR"}, takeBack);
        lastTakeBack = takeBack;
        return report;
    }

    fakes::FakePlatform platform;
    PageGuard guard;
    bool lastTakeBack = false;
};

TEST_F(PageGuardTest, AfterTheFirstLoadOnlyTheServicesSitesShowAndOneActLetsOneAddressOut) {
    // The service's own redirects and sign-in go where they need to.
    EXPECT_TRUE(guard.AdmitTopNavigation("https://chat.tarvenix.example/ChatWidget/Login/abc", true));
    EXPECT_TRUE(guard.AdmitTopNavigation("https://login.tarvenix-sso.example/", false));
    EXPECT_EQ(End(LoadEnd::Kind::Loaded, "https://login.tarvenix-sso.example/chat").kind, LoadReport::Kind::Loaded);
    EXPECT_EQ(guard.Sites().size(), 2u);

    EXPECT_TRUE(guard.AdmitTopNavigation("https://www.tarvenix.example/other", false));
    EXPECT_FALSE(guard.AdmitTopNavigation("https://news.example.org/", false));
    EXPECT_TRUE(platform.shell.opened.empty()) << "no act of the user's: refused";
    EXPECT_EQ(End(LoadEnd::Kind::Aborted, "https://news.example.org/", -3).kind, LoadReport::Kind::Nothing)
        << "the window's own refusal is no failure to load";

    guard.UserActed(false);
    guard.NewWindowRequested("https://news.example.org/a", true);
    guard.NewWindowRequested("https://news.example.org/b", true);
    guard.ExternalSchemeRequested("ms-msdt:/id", true);
    EXPECT_EQ(platform.shell.opened, std::vector<std::u16string>{u"https://news.example.org/a"});
    guard.OpenLinkOutside("mailto:ana@example.org");
    guard.OpenLinkOutside("file:///etc/passwd");
    EXPECT_EQ(platform.shell.opened.back(), u"mailto:ana@example.org");
    EXPECT_EQ(platform.shell.opened.size(), 2u);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "Navegação recusada, endereço \"https://news.example.org/\"",
                         "AbrirUrlNoBrowser https://news.example.org/a",
                         "Janela nova recusada, endereço \"https://news.example.org/b\"",
                         "Navegação recusada, endereço \"ms-msdt:/id\"",
                         "AbrirUrlNoBrowser mailto:ana@example.org",
                         "Link recusado, endereço \"file:///etc/passwd\""}));

    // A document that is no web page takes the top frame back to where it was.
    EXPECT_TRUE(guard.TopLoadStarted("about:blank"));
    EXPECT_EQ(End(LoadEnd::Kind::Loaded, "about:blank").kind, LoadReport::Kind::Nothing);
    EXPECT_TRUE(lastTakeBack);
    EXPECT_EQ(guard.LastShown(), "https://login.tarvenix-sso.example/chat");
}

TEST_F(PageGuardTest, ADownloadNeedsTheUsersActAndAnAbortedLoadThatBecameOneIsNoFailure) {
    guard.TopLoadStarted("https://chat.tarvenix.example/ChatWidget/Login/abc");
    End(LoadEnd::Kind::Loaded, "https://chat.tarvenix.example/chat");

    const std::string file = "https://chat.tarvenix.example/anexo/1";
    EXPECT_EQ(End(LoadEnd::Kind::Aborted, file, -3).kind, LoadReport::Kind::CheckLater);
    EXPECT_FALSE(guard.AdmitDownload(file)) << "the page alone saves nothing";
    EXPECT_EQ(guard.AbortedLoadChecked({file, LoadEnd::Kind::Aborted, -3, {}}).kind, LoadReport::Kind::Nothing);

    guard.UserActed(true);
    EXPECT_TRUE(guard.AdmitDownload(file));
    EXPECT_FALSE(guard.AdmitDownload(file)) << "one save question per act";
    guard.UserActed(false);
    EXPECT_TRUE(guard.AdmitDownload(file)) << "a key counts for a download";

    // An aborted load that did not become a download failed after all.
    const LoadReport failed = guard.AbortedLoadChecked({"https://chat.tarvenix.example/x", LoadEnd::Kind::Aborted,
                                                        -3, u"net::ERR_ABORTED"});
    EXPECT_EQ(failed.kind, LoadReport::Kind::Failed);
    EXPECT_EQ(failed.code, engine::kLoadAborted);
    EXPECT_EQ(Log().back(), "Falha ao carregar \"https://chat.tarvenix.example\": \"net::ERR_ABORTED\" (código -3)");
}

TEST_F(PageGuardTest, AStalledFirstLoadOrAProxyLoginNotGivenFailsOnceWithTheReasonForTheUser) {
    guard.TopLoadStarted("https://chat.tarvenix.example/ChatWidget/Login/abc");
    EXPECT_TRUE(guard.WatchingFirstLoad());
    const LoadReport stalled = guard.FirstLoadStalled("https://chat.tarvenix.example/ChatWidget/Login/abc");
    EXPECT_EQ(stalled.kind, LoadReport::Kind::Failed);
    EXPECT_EQ(stalled.text, u"O serviço não respondeu em 30 segundos.");
    EXPECT_TRUE(engine::ReasonIsForTheUser(stalled.code));
    EXPECT_FALSE(guard.WatchingFirstLoad());
    EXPECT_EQ(End(LoadEnd::Kind::Failed, "https://chat.tarvenix.example/", -3).kind, LoadReport::Kind::Nothing)
        << "the stop that follows is the same failure";

    // A proxy that asks for a login the user does not give.
    struct Cancelling : fakes::Dialogs {
        int asked = 0;
        std::optional<platform::Login> PromptProxyLogin(const std::u16string&) override {
            ++asked;
            return std::nullopt;
        }
    } dialogs;
    guard.Start("https://chat.tarvenix.example/", "");
    guard.TopLoadStarted("https://chat.tarvenix.example/");
    EXPECT_FALSE(guard.ProxyLogin("https://chat.tarvenix.example/", "Proxy.Cancel.Example", dialogs));
    EXPECT_FALSE(guard.ProxyLogin("https://chat.tarvenix.example/", "proxy.cancel.example", dialogs));
    EXPECT_EQ(dialogs.asked, 1) << "a cancelled proxy is not asked about again";
    // The engine's own page for the 407 is the load's failure, not its end.
    const LoadReport refused = End(LoadEnd::Kind::Loaded, "https://chat.tarvenix.example/", 407);
    EXPECT_EQ(refused.kind, LoadReport::Kind::Failed);
    EXPECT_EQ(refused.code, engine::kProxyLoginNotGiven);
    EXPECT_EQ(refused.text, u"O proxy da rede pediu um usuário e uma senha, que não foram informados.");
    EXPECT_FALSE(guard.FirstLoadHasEnded());
    EXPECT_FALSE(guard.WatchingFirstLoad()) << "nor is it reported as a service that did not answer";
}

TEST_F(PageGuardTest, BridgeCallsComeOnlyFromTheServicesDocumentsAndABurstOfRefusalsIsCapped) {
    const std::string top = "https://chat.tarvenix.example/chat";
    End(LoadEnd::Kind::Loaded, top);
    EXPECT_TRUE(guard.AdmitBridgeCall(top, std::nullopt, u"Refresh"));
    EXPECT_TRUE(guard.AdmitBridgeCall(top, "https://cdn.tarvenix.example", u"Refresh"));
    EXPECT_FALSE(guard.AdmitBridgeCall(top, "null", u"PrintScreenClient"));
    EXPECT_FALSE(guard.AdmitBridgeCall("https://ads.example.org/", std::nullopt, u"PrintScreenClient"));
    for (int i = 0; i < 200; ++i) guard.BridgeCallRefused("https://ads.example.org", u"Refresh");
    const auto log = Log();
    ASSERT_EQ(log.size(), static_cast<std::size_t>(PageGuard::kRefusalsLogged) + 1);
    EXPECT_EQ(log[0], "external.Notificar recusado, documento de \"null\": \"PrintScreenClient\"");
    EXPECT_EQ(log[1], "external.Notificar recusado, documento de \"https://ads.example.org\": \"PrintScreenClient\"");
    EXPECT_EQ(log.back(), "outras recusas desta página não serão registradas");
}

TEST_F(PageGuardTest, TheScreenGoesOnlyAfterAClickNotAfterAKey) {
    guard.UserActed(false);
    EXPECT_FALSE(guard.TakeUserActForScreen()) << "typing in the chat lets nothing of the screen out";
    guard.UserActed(true);
    EXPECT_TRUE(guard.TakeUserActForScreen());
    EXPECT_FALSE(guard.TakeUserActForScreen());
}

}  // namespace
