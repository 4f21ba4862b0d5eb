// The WebView2 host against fakes of the engine's interfaces: each fake
// answers what the host asks of it, and the test raises the engine's events.

#include "browser/webview2/WebView2Host.h"

#include "FakeWebView2Bases.h"
#include "browser/WebViewBridge.h"
#include "testlib/FakePlatform.h"
#include "testlib/FakeWindowView.h"
#include "text/TextUtils.h"
#include "windows/ChatWindowController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using fakes::webview2::NotImpl;
using webview2::ComPtr;

const std::u16string kChat = u"http://chat.example/ChatWidget/Login/abc";

HRESULT Give(const std::u16string& text, LPWSTR* value) {
    *value = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    std::memcpy(*value, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return S_OK;
}

// What a host registers for one event, and the event raised.
template <class Handler>
struct Event {
    ComPtr<Handler> handler;
    HRESULT Add(Handler* added, EventRegistrationToken*) {
        handler = added;
        return S_OK;
    }
    template <class Sender, class Args>
    void Raise(Sender* sender, Args* args) {
        ASSERT_TRUE(handler) << "not registered";
        handler->Invoke(sender, args);
        args->Release();
    }
};

struct Deferral : NotImpl<ICoreWebView2Deferral> {
    bool completed = false;
    HRESULT STDMETHODCALLTYPE Complete() override { return completed = true, S_OK; }
};
// Event arguments: an address, the user's part, and what the host answers.
template <class I>
struct Args : NotImpl<I> {
    Args(std::u16string uri = {}, bool byUser = false) : uri(std::move(uri)), byUser(byUser) {}
    std::u16string uri;
    bool byUser;
    BOOL cancel = FALSE;
    ComPtr<Deferral> deferral = ComPtr<Deferral>::Adopt(new Deferral);
    HRESULT Uri(LPWSTR* value) { return Give(uri, value); }
    HRESULT ByUser(BOOL* value) { return *value = byUser, S_OK; }
    HRESULT Defer(ICoreWebView2Deferral** value) { return deferral.Get()->AddRef(), *value = deferral.Get(), S_OK; }
};
struct Navigation : Args<ICoreWebView2NavigationStartingEventArgs> {
    using Args::Args;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return Uri(v); }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return ByUser(v); }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override { return cancel = v, S_OK; }
};
struct Completion : NotImpl<ICoreWebView2NavigationCompletedEventArgs> {
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* v) override { return *v = TRUE, S_OK; }
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* v) override {
        return *v = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, S_OK;
    }
};
struct Message : NotImpl<ICoreWebView2WebMessageReceivedEventArgs> {
    Message(std::u16string source, std::optional<std::u16string> text) : source(std::move(source)), text(std::move(text)) {}
    std::u16string source;
    std::optional<std::u16string> text;  // none: not a string
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* v) override { return Give(source, v); }
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* v) override {
        return text ? Give(*text, v) : E_INVALIDARG;
    }
};
struct NewWindow : Args<ICoreWebView2NewWindowRequestedEventArgs> {
    using Args::Args;
    BOOL handled = FALSE;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return Uri(v); }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return ByUser(v); }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override { return handled = v, S_OK; }
};
struct Scheme : Args<ICoreWebView2LaunchingExternalUriSchemeEventArgs> {
    using Args::Args;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return Uri(v); }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return ByUser(v); }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override { return cancel = v, S_OK; }
};
struct Permission : NotImpl<ICoreWebView2PermissionRequestedEventArgs2> {
    COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
    HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE v) override { return state = v, S_OK; }
};
struct ProcessEnd : NotImpl<ICoreWebView2ProcessFailedEventArgs2> {
    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* v) override {
        return *v = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* v) override {
        return *v = COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED, S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ExitCode(int* v) override { return *v = 1, S_OK; }
};
struct PageDialog : Args<ICoreWebView2ScriptDialogOpeningEventArgs> {
    PageDialog() : Args(kChat) {}
    bool accepted = false;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return Uri(v); }
    HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* v) override {
        return *v = COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM, S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* v) override { return Give(u"Continuar?", v); }
    HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* v) override { return Give(u"", v); }
    HRESULT STDMETHODCALLTYPE Accept() override { return accepted = true, S_OK; }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** v) override { return Defer(v); }
};
struct Operation : NotImpl<ICoreWebView2DownloadOperation> {
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return Give(u"http://chat.example/anexo", v); }
};
struct Download : Args<ICoreWebView2DownloadStartingEventArgs> {
    std::u16string path;
    HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** v) override {
        return *v = new Operation, S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override { return Give(u"C:\\Downloads\\a:b.txt", v); }
    HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR v) override {
        return path = reinterpret_cast<const char16_t*>(v), S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override { return cancel = v, S_OK; }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** v) override { return Defer(v); }
};
struct Response : NotImpl<ICoreWebView2BasicAuthenticationResponse> {
    std::u16string user, password;
    HRESULT STDMETHODCALLTYPE put_UserName(LPCWSTR v) override { return user = reinterpret_cast<const char16_t*>(v), S_OK; }
    HRESULT STDMETHODCALLTYPE put_Password(LPCWSTR v) override {
        return password = reinterpret_cast<const char16_t*>(v), S_OK;
    }
};
struct Login : Args<ICoreWebView2BasicAuthenticationRequestedEventArgs> {
    Login() : Args(kChat) {}
    ComPtr<Response> response = ComPtr<Response>::Adopt(new Response);
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return Uri(v); }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2BasicAuthenticationResponse** v) override {
        return response.Get()->AddRef(), *v = response.Get(), S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override { return cancel = v, S_OK; }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** v) override { return Defer(v); }
};

struct Frame : NotImpl<ICoreWebView2Frame7> {
    Event<ICoreWebView2FrameWebMessageReceivedEventHandler> message;
    Event<ICoreWebView2FramePermissionRequestedEventHandler> permission;
    Event<ICoreWebView2FrameChildFrameCreatedEventHandler> frameCreated;
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* h,
                                                     EventRegistrationToken* t) override { return message.Add(h, t); }
    HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2FramePermissionRequestedEventHandler* h,
                                                      EventRegistrationToken* t) override { return permission.Add(h, t); }
    HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameChildFrameCreatedEventHandler* h,
                                               EventRegistrationToken* t) override { return frameCreated.Add(h, t); }
    HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler*, EventRegistrationToken*) override {
        return S_OK;
    }
};
struct FrameCreated : NotImpl<ICoreWebView2FrameCreatedEventArgs> {
    explicit FrameCreated(Frame* frame) : frame(frame) {}
    Frame* frame;
    HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** v) override { return frame->AddRef(), *v = frame, S_OK; }
};

// The engine's view of a page, answering the interfaces of `newest` and
// those before it only: an older runtime lacks the later ones.
struct WebView : NotImpl<ICoreWebView2_18> {
    const IID* newest = &IID_ICoreWebView2_18;
    std::u16string source, script;
    int reloads = 0;
    Event<ICoreWebView2NavigationStartingEventHandler> navigationStarting, frameNavigationStarting;
    Event<ICoreWebView2NavigationCompletedEventHandler> navigationCompleted;
    Event<ICoreWebView2WebMessageReceivedEventHandler> message;
    Event<ICoreWebView2NewWindowRequestedEventHandler> newWindow;
    Event<ICoreWebView2PermissionRequestedEventHandler> permission;
    Event<ICoreWebView2ProcessFailedEventHandler> processFailed;
    Event<ICoreWebView2ScriptDialogOpeningEventHandler> dialog;
    Event<ICoreWebView2FrameCreatedEventHandler> frameCreated;
    Event<ICoreWebView2DownloadStartingEventHandler> download;
    Event<ICoreWebView2BasicAuthenticationRequestedEventHandler> login;
    Event<ICoreWebView2LaunchingExternalUriSchemeEventHandler> scheme;

    bool Answers(REFIID iid) const override {
        static const IID* const order[] = {&IID_ICoreWebView2_2, &IID_ICoreWebView2_3, &IID_ICoreWebView2_4,
            &IID_ICoreWebView2_5, &IID_ICoreWebView2_6, &IID_ICoreWebView2_7, &IID_ICoreWebView2_8,
            &IID_ICoreWebView2_9, &IID_ICoreWebView2_10, &IID_ICoreWebView2_11, &IID_ICoreWebView2_12,
            &IID_ICoreWebView2_13, &IID_ICoreWebView2_14, &IID_ICoreWebView2_15, &IID_ICoreWebView2_16,
            &IID_ICoreWebView2_17, &IID_ICoreWebView2_18};
        bool beyond = newest == &IID_ICoreWebView2;
        for (const IID* later : order) {
            if (IsEqualIID(iid, *later)) return !beyond;
            if (later == newest) beyond = true;
        }
        return NotImpl::Answers(iid);
    }
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override { return source = reinterpret_cast<const char16_t*>(uri), S_OK; }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* v) override { return Give(source, v); }
    HRESULT STDMETHODCALLTYPE Reload() override { return ++reloads, S_OK; }
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR text, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override {
        return script = reinterpret_cast<const char16_t*>(text), S_OK;
    }
#define TARVENIX_EVENT(NAME, HANDLER, MEMBER)                                                                 \
    HRESULT STDMETHODCALLTYPE add_##NAME(HANDLER* h, EventRegistrationToken* t) override { return MEMBER.Add(h, t); }
    TARVENIX_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, navigationStarting)
    TARVENIX_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler, frameNavigationStarting)
    TARVENIX_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, navigationCompleted)
    TARVENIX_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, message)
    TARVENIX_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, newWindow)
    TARVENIX_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler, permission)
    TARVENIX_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, processFailed)
    TARVENIX_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler, dialog)
    TARVENIX_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler, frameCreated)
    TARVENIX_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, download)
    TARVENIX_EVENT(BasicAuthenticationRequested, ICoreWebView2BasicAuthenticationRequestedEventHandler, login)
    TARVENIX_EVENT(LaunchingExternalUriScheme, ICoreWebView2LaunchingExternalUriSchemeEventHandler, scheme)
#undef TARVENIX_EVENT
    HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler*, EventRegistrationToken*) override {
        return S_OK;
    }
};
struct Controller : NotImpl<ICoreWebView2Controller> {
    ComPtr<WebView> webview = ComPtr<WebView>::Adopt(new WebView);
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** v) override {
        return webview.Get()->AddRef(), *v = webview.Get(), S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }
};
struct Environment : NotImpl<ICoreWebView2Environment> {
    ComPtr<Controller> controller = ComPtr<Controller>::Adopt(new Controller);
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
        return done->Invoke(S_OK, controller.Get());
    }
};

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
