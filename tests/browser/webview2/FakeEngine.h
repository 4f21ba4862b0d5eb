#pragma once
// Fakes of the WebView2 engine's interfaces: each answers what the host asks
// of it, and a test raises the engine's events through them. The engine's
// environment hands out one controller and its view.

#include "FakeWebView2Bases.h"
#include "browser/webview2/ComSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace fakes::engine {

using fakes::webview2::NotImpl;
using ::webview2::ComPtr;

inline const std::u16string kChat = u"http://chat.example/ChatWidget/Login/abc";

inline HRESULT Give(const std::u16string& text, LPWSTR* value) {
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
    std::vector<std::u16string> executed;  // what the program ran in the page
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
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR code, ICoreWebView2ExecuteScriptCompletedHandler*) override {
        return executed.emplace_back(reinterpret_cast<const char16_t*>(code)), S_OK;
    }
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
    RECT bounds{};
    int focusMoves = 0;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT v) override { return bounds = v, S_OK; }
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return ++focusMoves, S_OK; }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }
};
struct Environment : NotImpl<ICoreWebView2Environment> {
    ComPtr<Controller> controller = ComPtr<Controller>::Adopt(new Controller);
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
        return done->Invoke(S_OK, controller.Get());
    }
};

}  // namespace fakes::engine
