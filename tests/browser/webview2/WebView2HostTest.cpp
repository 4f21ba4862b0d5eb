// The WebView2 host against fakes of the engine's interfaces: each fake
// answers what the host asks of it, and the test raises the engine's events.

#include "browser/webview2/WebView2Host.h"

#include "FakeEngine.h"
#include "browser/WebViewBridge.h"
#include "testlib/FakePlatform.h"
#include "testlib/FakeWindowView.h"
#include "text/TextUtils.h"
#include "windows/ChatWindowController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using namespace fakes::engine;
using fakes::webview2::NotImpl;
using webview2::ComPtr;

struct Questions : webview2::IPageQuestions {
    std::vector<webview2::PageDialogRequest> asked;
    int saves = 0;
    webview2::PageDialogAnswer AskPage(const webview2::PageDialogRequest& request) override {
        asked.push_back(request);
        return {true, {}, request.offerToStop};
    }
    std::optional<std::u16string> AskSavePath(const std::u16string& name) override {
        ++saves;
        return u"C:\\Users\\ana\\" + name;
    }
};

class WebView2HostTest : public testing::Test {
protected:
    void SetUp() override {
        host.SetDefaultUrl(kChat);
        host.OnProcessMessageReceived = [this](const BridgeMessage& message) {
            calls.push_back(message.arguments.front());
            return true;
        };
    }
    WebView& Start() {
        EXPECT_TRUE(host.CreateBrowser());
        WebView& view = *environment->controller->webview.Get();
        const auto at = view.script.find(u"var key = '");
        key = view.script.substr(at + 11, 32);
        view.navigationStarting.Raise(&view, new Navigation(kChat));
        view.navigationCompleted.Raise(&view, new Completion);
        return view;
    }
    void RunLater() {
        for (auto work = std::exchange(later, {}); auto& [delay, task] : work)
            if (delay < std::chrono::seconds(5)) task();
    }

    fakes::FakePlatform platform;
    Questions questions;
    ComPtr<Environment> environment = ComPtr<Environment>::Adopt(new Environment);
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> later;
    HRESULT runtime = S_OK;
    webview2::WebView2Host host{{nullptr,
                                 [this](std::chrono::milliseconds delay, std::function<void()> work) {
                                     later.emplace_back(delay, std::move(work));
                                 },
                                 &platform.dialogs, &questions,
                                 webview2::EngineEntry{[this](std::u16string& version) {
                                                           version = u"144.0.3719.77";
                                                           return runtime;
                                                       },
                                                       [this](const std::u16string&, ICoreWebView2EnvironmentOptions*,
                                                              ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*
                                                                  created) {
                                                           return created->Invoke(S_OK, environment.Get());
                                                       }},
                                 u"C:\\dados\\"}};
    std::u16string key;
    std::vector<std::u16string> calls;
};

TEST_F(WebView2HostTest, BridgeCallsComeInOrderFromTheServicesFramesWithTheKeyAndStringsOnly) {
    WebView& view = Start();
    auto* same = new Frame;
    auto* foreign = new Frame;
    view.frameCreated.Raise(&view, new FrameCreated(same));
    same->frameCreated.Raise(same, new FrameCreated(foreign));  // nested in it
    view.message.Raise(&view, new Message(kChat, key + u"n1"));
    same->message.Raise(same, new Message(u"http://chat.example/frame", key + u"n2"));
    foreign->message.Raise(foreign, new Message(u"http://other.example/", key + u"nConnectRemoteAttendantListening"));
    view.message.Raise(&view, new Message(kChat, std::nullopt));
    view.message.Raise(&view, new Message(kChat, u"nForged"));
    view.message.Raise(&view, new Message(kChat, engine::NewBridgeKey() + u"nForged"));
    same->message.Raise(same, new Message(u"http://chat.example/frame", key + u"n3"));
    EXPECT_EQ(calls, (std::vector<std::u16string>{u"1", u"2", u"3"}));
    same->Release();
    foreign->Release();
}

TEST_F(WebView2HostTest, WhatLeavesTheWindowGoesToTheDefaultBrowserOnlyByTheUsersAct) {
    WebView& view = Start();
    auto* popup = new NewWindow(u"http://other.example/a", true);
    popup->AddRef();
    view.newWindow.Raise(&view, popup);
    EXPECT_TRUE(popup->handled) << "never a window of the program";
    popup->Release();
    auto* mail = new Scheme(u"mailto:ana@example.com", true);
    mail->AddRef();
    view.scheme.Raise(&view, mail);
    EXPECT_TRUE(mail->cancel) << "the system never gets it from the engine";
    mail->Release();
    EXPECT_TRUE(platform.shell.opened.empty()) << "the page's own claim of a click is not the user's act";

    view.message.Raise(&view, new Message(kChat, key + u"p"));
    view.newWindow.Raise(&view, new NewWindow(u"http://other.example/a", true));
    EXPECT_EQ(platform.shell.opened, std::vector<std::u16string>{u"http://other.example/a"});

    auto* away = new Navigation(u"http://other.example/b", true);
    away->AddRef();
    view.navigationStarting.Raise(&view, away);
    EXPECT_TRUE(away->cancel) << "the chat stays on its site";
    away->Release();
}

TEST_F(WebView2HostTest, PermissionsAreRefusedAtOnceInTheTopFrameAndInFrames) {
    WebView& view = Start();
    auto* frame = new Frame;
    view.frameCreated.Raise(&view, new FrameCreated(frame));
    for (auto* raise : {+[](WebView& v, Frame&, Permission* p) { v.permission.Raise(&v, p); },
                        +[](WebView&, Frame& f, Permission* p) { f.permission.Raise(&f, p); }}) {
        auto* asked = new Permission;
        asked->AddRef();
        raise(view, *frame, asked);
        EXPECT_EQ(asked->state, COREWEBVIEW2_PERMISSION_STATE_DENY);
        asked->Release();
    }
    frame->Release();
}

// The event returns at once and the engine waits on its deferral; a page
// that keeps opening dialogs is offered to stop, and then answered at once.
TEST_F(WebView2HostTest, PageDialogsAreAskedAfterTheEventAndCanBeStopped) {
    WebView& view = Start();
    std::vector<PageDialog*> opened;
    for (int i = 0; i < 3; ++i) {
        auto* dialog = new PageDialog;
        dialog->AddRef();
        opened.push_back(dialog);
        view.dialog.Raise(&view, dialog);
        EXPECT_FALSE(dialog->deferral->completed) << "the engine's event waits on nothing";
        RunLater();
        EXPECT_TRUE(dialog->deferral->completed);
    }
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0].title, u"chat.example diz");
    EXPECT_FALSE(questions.asked[0].offerToStop);
    EXPECT_TRUE(questions.asked[1].offerToStop);
    EXPECT_TRUE(opened[0]->accepted);
    EXPECT_FALSE(opened[2]->accepted) << "stopped: answered as dismissed";
    for (auto* dialog : opened) dialog->Release();
}

TEST_F(WebView2HostTest, ARendererThatEndsLoadsAgainOnceThenGivesUp) {
    WebView& view = Start();
    std::vector<bool> ends;
    host.OnRendererEnded = [&](bool again) { ends.push_back(again); };
    view.processFailed.Raise(&view, new ProcessEnd);
    view.processFailed.Raise(&view, new ProcessEnd);
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.reloads, 1);
}

TEST_F(WebView2HostTest, AProxyIsAskedForItsLoginOnceForEveryRequestWaiting) {
    SetEnvironmentVariableW(L"http_proxy", L"http://proxy.example:3128");
    WebView& view = Start();
    platform.dialogs.logins = {platform::Login{u"ana", u"s3nha"}};
    std::vector<Login*> waiting{new Login, new Login};
    for (auto* login : waiting) {
        login->AddRef();
        view.login.Raise(&view, login);
    }
    RunLater();
    SetEnvironmentVariableW(L"http_proxy", nullptr);
    EXPECT_EQ(platform.dialogs.loginPrompts, 1);
    for (auto* login : waiting) {
        EXPECT_EQ(login->response->user, u"ana");
        EXPECT_EQ(login->response->password, u"s3nha");
        EXPECT_TRUE(login->deferral->completed);
        login->Release();
    }
}

TEST_F(WebView2HostTest, AFileIsSavedOnlyForTheUsersActOneQuestionEach) {
    WebView& view = Start();
    const auto download = [&] {
        auto* args = new Download;
        args->AddRef();
        view.download.Raise(&view, args);
        RunLater();
        return ComPtr<Download>::Adopt(args);
    };
    EXPECT_TRUE(download()->cancel) << "no act, no file";
    view.message.Raise(&view, new Message(kChat, key + u"p"));
    const auto saved = download();
    EXPECT_FALSE(saved->cancel);
    EXPECT_EQ(saved->path, u"C:\\Users\\ana\\a_b.txt") << "a name that reads as it is";
    EXPECT_TRUE(saved->deferral->completed);
    EXPECT_TRUE(download()->cancel) << "the act is used up";
    EXPECT_EQ(questions.saves, 1);
}

// A runtime older than the SDK lacks the later interfaces: the page still
// shows, without what they bring.
TEST_F(WebView2HostTest, AnOlderRuntimeStillShowsThePage) {
    environment->controller->webview->newest = &IID_ICoreWebView2;
    WebView& view = Start();
    EXPECT_EQ(view.source, kChat);
    EXPECT_FALSE(view.download.handler);
    view.message.Raise(&view, new Message(kChat, key + u"nA"));
    EXPECT_EQ(calls, std::vector<std::u16string>{u"A"});
}

// With no runtime installed, the chat asks as on a page that cannot load,
// says why, and the default browser gets the chat's address.
TEST_F(WebView2HostTest, WithoutTheRuntimeTheChatOffersTheDefaultBrowser) {
    struct View : FakeChatView {
        IChromiumHost* chosen = nullptr;
        IChromiumHost* Host() override { return chosen; }
    } view;
    view.chosen = &host;
    runtime = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    platform.SetArguments({u"-Url", u"chat.example", u"-token", u"abc"});
    ChatWindowController controller(view, ParameterValues::FromCommandLine());
    view.messageArrived = [&](unsigned message) { controller.MessageArrived(message); };
    view.closeRequested = [&] { return controller.CloseRequested(); };
    controller.Iniciar();
    controller.Abrir();
    controller.Timer1Timer();
    platform.dialogs.answers = {platform::ResultYes};
    RunLater();
    view.windowThread.Run();
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_NE(platform.dialogs.shown[0].text.find(u"WebView2 Runtime"), std::u16string::npos)
        << ToUtf8(platform.dialogs.shown[0].text);
    EXPECT_EQ(platform.shell.opened.size(), 1u);
    EXPECT_TRUE(view.closed);
}

}  // namespace
