// The real program in an office's network: the helpdesk is reached only
// through a proxy on loopback, given the way offices give it. The page and
// the screenshot go out the same way, a proxy's login is asked once, and a
// helpdesk that never answers is reported.

#include "testlib/OfficeProxy.h"
#include "testlib/PageServer.h"
#include "testlib/Prerequisites.h"
#include "testlib/RealProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const auto* const needs = ::testing::AddGlobalTestEnvironment(new testing_support::NeedsDisplay({"xdotool"}));

using testing_support::kChatTitle;
using testing_support::OfficeProxy;

class OfficeNetwork : public testing_support::RealProgram {
protected:
    OfficeNetwork() {
        service_.Noted("POST", "/arquivo/upload", false, "upload");
        service_.Page(R"(/ChatWidget/Login/.*)", "<script>addEventListener('load', function () { report('load'); });"
                                                 "</script>");
    }
    // The chat on the helpdesk's name that only the proxy resolves, with
    // the proxy given by the variable `setting` ("NAME=value").
    void OpenChat(const std::string& setting) {
        service_.Forget();
        Start({"-Url", service_.Root(OfficeProxy::kOnlyThroughTheProxy), "-token", "t"}, {setting});
    }
    // A screenshot the user asks for, followed to the helpdesk.
    bool ScreenshotArrives() {
        ClickOnThePage(testing_support::SettledWindow(app_->Pid(), kChatTitle));
        service_.Send("PrintScreenClient");
        return service_.Received("upload", 30000);
    }

    testing_support::PageServer service_;
};

TEST_F(OfficeNetwork, TheUpperCaseVariableAloneCarriesThePageAndTheScreenshot) {
    OfficeProxy proxy;
    OpenChat("HTTP_PROXY=http://127.0.0.1:" + std::to_string(proxy.Port()));
    ASSERT_TRUE(service_.Received("load", 30000)) << "the page did not come through the proxy";
    EXPECT_TRUE(ScreenshotArrives()) << "the screenshot did not come through the proxy";
    CloseTheChat(service_);
}

// The engine evaluates a PAC file only outside single-process mode.
TEST_F(OfficeNetwork, ThePageFollowsTheProxyOfAPacFile) {
    OfficeProxy proxy;
    OpenChat("auto_proxy=http://127.0.0.1:" + std::to_string(proxy.Port()) + "/proxy.pac");
    ASSERT_TRUE(service_.Received("load", 30000)) << "the page did not come through the PAC file's proxy";
    CloseTheChat(service_);
}

TEST_F(OfficeNetwork, AProxysLoginIsTypedOnceForThePageAndTheUploadsOrTakenFromTheVariable) {
    OfficeProxy proxy("Basic YW5hOnNlZ3JlZG8=");  // ana:segredo
    const std::string address = "127.0.0.1:" + std::to_string(proxy.Port());
    OpenChat("HTTP_PROXY=http://" + address);
    const std::string dialog = testing_support::WaitForWindow(app_->Pid(), "^Proxy da rede$", 30000);
    ASSERT_FALSE(dialog.empty()) << "nobody asked for the login";
    testing_support::RunAndRead("xdotool windowfocus --sync " + dialog +
                                " 2>/dev/null; xdotool type ana; xdotool key Tab; xdotool type segredo; xdotool key Return");
    ASSERT_TRUE(service_.Received("load", 30000)) << "the page did not come through";
    EXPECT_TRUE(ScreenshotArrives()) << "the screenshot did not come through";
    EXPECT_TRUE(OnlyTheWindow()) << "the login was asked again";
    CloseTheChat(service_);

    const int challenged = proxy.Challenged();
    OpenChat("HTTP_PROXY=http://ana:segredo@" + address);
    ASSERT_TRUE(service_.Received("load", 30000)) << "the page did not come through";
    EXPECT_TRUE(ScreenshotArrives()) << "the screenshot did not come through";
    EXPECT_TRUE(OnlyTheWindow()) << "somebody was asked";
    EXPECT_LE(proxy.Challenged() - challenged, 2) << "the login was not given at once";
    CloseTheChat(service_);
}

TEST_F(OfficeNetwork, AProxysLoginTheUserCancelsEndsTheLoadWithTheLoadErrorQuestion) {
    OfficeProxy proxy("Basic YW5hOnNlZ3JlZG8=");  // ana:segredo
    SwitchOnTheActionLog();
    Start({"-Url", service_.Root(OfficeProxy::kOnlyThroughTheProxy), "-token", "t"},
          {"HTTP_PROXY=http://127.0.0.1:" + std::to_string(proxy.Port())}, folder_);
    const std::string login = testing_support::WaitForWindow(app_->Pid(), "^Proxy da rede$", 30000);
    ASSERT_FALSE(login.empty()) << "nobody asked for the login";
    testing_support::PressKey(login, "Escape");
    const std::string question = testing_support::WaitForWindow(app_->Pid(), "^Dravelt Tarvenix$", 10000);
    ASSERT_FALSE(question.empty()) << "the load error was not asked";
    EXPECT_TRUE(testing_support::VisibleWindows(app_->Pid(), "^Proxy da rede$").empty()) << "the login was asked again";
    testing_support::PressKey(question, "Escape");
    EXPECT_EQ(EndAfterTheWindowCloses(), 0);
    EXPECT_NE(ActionLog().find("O proxy da rede pediu um usuário e uma senha, que não foram informados."), std::string::npos)
        << ActionLog();
}

TEST_F(OfficeNetwork, AHelpdeskThatNeverAnswersIsReportedWithinAMinute) {
    testing_support::PageServer silent;
    silent.Noted("GET", R"(/ChatWidget/Login/.*)", /*held=*/true, "login");
    SwitchOnTheActionLog();
    Start({"-Url", silent.Root(), "-token", "segredo"}, {}, folder_);
    ASSERT_TRUE(silent.Received("login"));
    const std::string question = testing_support::WaitForWindow(app_->Pid(), "^Dravelt Tarvenix$", 60000);
    ASSERT_FALSE(question.empty()) << "the load error was not asked";
    testing_support::PressKey(question, "Escape");
    EXPECT_EQ(EndAfterTheWindowCloses(), 0);
    const std::string log = ActionLog();
    EXPECT_NE(log.find("Falha ao carregar \"" + silent.Root() + "\": O serviço não respondeu em 30 segundos."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("segredo"), std::string::npos) << "the token reached the log";
}

}  // namespace
