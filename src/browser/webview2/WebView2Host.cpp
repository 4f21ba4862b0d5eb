#include "browser/webview2/WebView2Host.h"

#include "browser/WebViewBridge.h"
#include "browser/webview2/EnvironmentOptions.h"
#include "platform/ProxyConfig.h"
#include "support/ProxyLogins.h"
#include "support/SafeFileName.h"
#include "text/TextUtils.h"
#include "text/WebAddress.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace webview2 {

namespace {

// Pages may play the chat's tone before the user's first click.
constexpr char16_t kEngineArguments[] = u"--autoplay-policy=no-user-gesture-required";
constexpr char16_t kLanguage[] = u"pt-BR";

// What the context menu keeps: a chat app's editing, and the link's address
// or the link itself, which then opens in the default browser.
constexpr std::array<std::u16string_view, 10> kMenuItemsKept = {
    u"copy", u"cut", u"paste", u"pasteAndMatchStyle", u"selectAll", u"undo", u"redo", u"openLinkInNewWindow",
    u"copyLinkLocation", u"emoji"};

std::string Address(const std::u16string& text) { return ToUtf8(text); }

template <class Args>
std::u16string UriOf(Args* args) {
    return ReadString([&](LPWSTR* value) { return args->get_Uri(value); });
}

template <class Args>
bool UserInitiated(Args* args) {
    BOOL byUser = FALSE;
    return SUCCEEDED(args->get_IsUserInitiated(&byUser)) && byUser;
}

// The engine's failures, for the action log.
std::u16string FailureText(COREWEBVIEW2_WEB_ERROR_STATUS status) {
    switch (status) {
        case COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED: return u"O endereço do servidor não foi encontrado.";
        case COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT: return u"O servidor demorou demais para responder.";
        case COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT:
        case COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE: return u"Não foi possível conectar ao servidor.";
        case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET:
        case COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED: return u"A conexão com o servidor foi interrompida.";
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID: return u"O certificado do servidor não é válido.";
        case COREWEBVIEW2_WEB_ERROR_STATUS_VALID_PROXY_AUTHENTICATION_REQUIRED:
            return u"O proxy da rede recusou o acesso.";
        default: return u"Não foi possível carregar a página.";
    }
}

engine::RendererEnd EndOf(COREWEBVIEW2_PROCESS_FAILED_REASON reason) {
    switch (reason) {
        case COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED:
        case COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY: return engine::RendererEnd::Crashed;
        case COREWEBVIEW2_PROCESS_FAILED_REASON_TERMINATED: return engine::RendererEnd::Killed;
        default: return engine::RendererEnd::Abnormal;
    }
}

// "host diz", as browsers title a page's dialog.
std::u16string DialogTitle(const std::u16string& uri) {
    const AddressParts origin = AddressPartsOf(Address(uri));
    return origin.host.empty() ? u"Tarvenix" : FromUtf8(origin.host) + u" diz";
}

}  // namespace

WebView2Host::WebView2Host(Services services) : services_(std::move(services)) {}

WebView2Host::~WebView2Host() {
    *alive_ = false;
    Release();
}

void WebView2Host::Later(std::chrono::milliseconds delay, std::function<void()> work) {
    if (!services_.later) return;
    services_.later(delay, [alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (const auto living = alive.lock(); living && *living) work();
    });
}

bool WebView2Host::CreateBrowser() {
    if (state_ != State::None) return false;
    state_ = State::Creating;
    guard_.Start(Address(defaultUrl_), Address(siteAddress_));
    key_ = engine::NewBridgeKey();

    const bool loaderFound = services_.engine.runtimeVersion && services_.engine.createEnvironment;
    std::u16string version;
    HRESULT result = loaderFound ? services_.engine.runtimeVersion(version) : E_FAIL;
    if (FAILED(result)) {
        EngineFailed(loaderFound, result);
        return true;
    }
    const auto options = ComPtr<ICoreWebView2EnvironmentOptions>::Adopt(new EnvironmentOptions(kEngineArguments, kLanguage));
    const auto created = MakeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [this, alive = std::weak_ptr<bool>(alive_)](HRESULT outcome, ICoreWebView2Environment* environment) {
            if (alive.expired() || state_ != State::Creating) return S_OK;
            if (FAILED(outcome) || !environment) {
                EngineFailed(true, FAILED(outcome) ? outcome : E_FAIL);
                return S_OK;
            }
            environment_ = environment;
            const auto made = MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                [this, alive](HRESULT done, ICoreWebView2Controller* controller) {
                    if (alive.expired() || state_ != State::Creating) {
                        if (controller) controller->Close();
                        return S_OK;
                    }
                    if (FAILED(done) || !controller) EngineFailed(true, FAILED(done) ? done : E_FAIL);
                    else ControllerCreated(controller);
                    return S_OK;
                });
            const HRESULT asked = environment->CreateCoreWebView2Controller(services_.parent, made.Get());
            if (FAILED(asked)) EngineFailed(true, asked);
            return S_OK;
        });
    result = services_.engine.createEnvironment(services_.userDataFolder, options.Get(), created.Get());
    if (FAILED(result)) EngineFailed(true, result);
    return true;
}

// The window is told as of a page that cannot be loaded, with the reason,
// and offers the default browser.
void WebView2Host::EngineFailed(bool loaderFound, HRESULT result) {
    state_ = State::Failed;
    Release();
    const std::u16string reason = EngineFailureText(loaderFound, result);
    Later(std::chrono::milliseconds(0), [this, reason] {
        if (OnLoadError) OnLoadError(true, engine::kEngineUnavailable, reason, defaultUrl_);
    });
}

void WebView2Host::ControllerCreated(ComPtr<ICoreWebView2Controller> controller) {
    controller_ = std::move(controller);
    if (FAILED(controller_->get_CoreWebView2(webview_.Put())) || !webview_) {
        EngineFailed(true, E_NOINTERFACE);
        return;
    }
    Configure();
    controller_->put_Bounds(bounds_);
    controller_->put_IsVisible(TRUE);
    state_ = State::Ready;
    ownLoad_ = true;
    WatchFirstLoad();
    webview_->Navigate(Wide(defaultUrl_));
}

void WebView2Host::Configure() {
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(webview_->get_Settings(settings.Put())) && settings) {
        // The page's dialogs are ours; no developer tools, status bar or
        // objects of the program in the page.
        settings->put_AreDefaultScriptDialogsEnabled(FALSE);
        settings->put_AreDevToolsEnabled(FALSE);
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_AreHostObjectsAllowed(FALSE);
        settings->put_IsWebMessageEnabled(TRUE);
    }
    webview_->AddScriptToExecuteOnDocumentCreated(Wide(engine::WebViewBridgeScript(key_)), nullptr);

    EventRegistrationToken token{};
    webview_->add_NavigationStarting(
        MakeHandler<ICoreWebView2NavigationStartingEventHandler>(
            IID_ICoreWebView2NavigationStartingEventHandler,
            [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                NavigationStarting(args);
                return S_OK;
            }).Get(),
        &token);
    webview_->add_ContentLoading(MakeHandler<ICoreWebView2ContentLoadingEventHandler>(
                                     IID_ICoreWebView2ContentLoadingEventHandler,
                                     [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                         if (guard_.WatchingFirstLoad()) WatchFirstLoad();
                                         return S_OK;
                                     }).Get(),
                                 &token);
    webview_->add_NavigationCompleted(MakeHandler<ICoreWebView2NavigationCompletedEventHandler>(
                                          IID_ICoreWebView2NavigationCompletedEventHandler,
                                          [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                                              NavigationCompleted(args);
                                              return S_OK;
                                          }).Get(),
                                      &token);
    webview_->add_FrameNavigationStarting(
        MakeHandler<ICoreWebView2NavigationStartingEventHandler>(
            IID_ICoreWebView2NavigationStartingEventHandler,
            [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                if (!guard_.AdmitFrameNavigation(Address(UriOf(args)), UserInitiated(args))) args->put_Cancel(TRUE);
                return S_OK;
            }).Get(),
        &token);
    webview_->add_WebMessageReceived(MakeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
                                         IID_ICoreWebView2WebMessageReceivedEventHandler,
                                         [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                             MessageReceived(args, true);
                                             return S_OK;
                                         }).Get(),
                                     &token);
    webview_->add_NewWindowRequested(MakeHandler<ICoreWebView2NewWindowRequestedEventHandler>(
                                         IID_ICoreWebView2NewWindowRequestedEventHandler,
                                         [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                             // Never a window of the program.
                                             args->put_Handled(TRUE);
                                             guard_.NewWindowRequested(Address(UriOf(args)), UserInitiated(args));
                                             return S_OK;
                                         }).Get(),
                                     &token);
    webview_->add_PermissionRequested(MakeHandler<ICoreWebView2PermissionRequestedEventHandler>(
                                          IID_ICoreWebView2PermissionRequestedEventHandler,
                                          [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                                              args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
                                              return S_OK;
                                          }).Get(),
                                      &token);
    webview_->add_ProcessFailed(MakeHandler<ICoreWebView2ProcessFailedEventHandler>(
                                    IID_ICoreWebView2ProcessFailedEventHandler,
                                    [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                                        ProcessFailed(args);
                                        return S_OK;
                                    }).Get(),
                                &token);
    webview_->add_ScriptDialogOpening(MakeHandler<ICoreWebView2ScriptDialogOpeningEventHandler>(
                                          IID_ICoreWebView2ScriptDialogOpeningEventHandler,
                                          [this](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                                              ScriptDialogOpening(args);
                                              return S_OK;
                                          }).Get(),
                                      &token);

    // What later versions of the engine add; an older runtime goes without.
    if (const auto v4 = webview_.As<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
        v4->add_FrameCreated(MakeHandler<ICoreWebView2FrameCreatedEventHandler>(
                                 IID_ICoreWebView2FrameCreatedEventHandler,
                                 [this](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
                                     ComPtr<ICoreWebView2Frame> frame;
                                     if (SUCCEEDED(args->get_Frame(frame.Put())) && frame) AttachFrame(frame);
                                     return S_OK;
                                 }).Get(),
                             &token);
        v4->add_DownloadStarting(MakeHandler<ICoreWebView2DownloadStartingEventHandler>(
                                     IID_ICoreWebView2DownloadStartingEventHandler,
                                     [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                                         DownloadStarting(args);
                                         return S_OK;
                                     }).Get(),
                                 &token);
    }
    if (const auto v10 = webview_.As<ICoreWebView2_10>(IID_ICoreWebView2_10)) {
        v10->add_BasicAuthenticationRequested(
            MakeHandler<ICoreWebView2BasicAuthenticationRequestedEventHandler>(
                IID_ICoreWebView2BasicAuthenticationRequestedEventHandler,
                [this](ICoreWebView2*, ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
                    LoginRequested(args);
                    return S_OK;
                }).Get(),
            &token);
    }
    if (const auto v11 = webview_.As<ICoreWebView2_11>(IID_ICoreWebView2_11)) {
        v11->add_ContextMenuRequested(MakeHandler<ICoreWebView2ContextMenuRequestedEventHandler>(
                                          IID_ICoreWebView2ContextMenuRequestedEventHandler,
                                          [this](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
                                              ContextMenuRequested(args);
                                              return S_OK;
                                          }).Get(),
                                      &token);
    }
    if (const auto v18 = webview_.As<ICoreWebView2_18>(IID_ICoreWebView2_18)) {
        v18->add_LaunchingExternalUriScheme(
            MakeHandler<ICoreWebView2LaunchingExternalUriSchemeEventHandler>(
                IID_ICoreWebView2LaunchingExternalUriSchemeEventHandler,
                [this](ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) {
                    // The system never gets it from the engine; the guard
                    // decides whether the default browser does.
                    args->put_Cancel(TRUE);
                    guard_.ExternalSchemeRequested(Address(UriOf(args)), UserInitiated(args));
                    return S_OK;
                }).Get(),
            &token);
    }
}

// Every frame, nested ones included, gets the same bridge and refusals as
// the top frame.
void WebView2Host::AttachFrame(ComPtr<ICoreWebView2Frame> frame) {
    EventRegistrationToken token{};
    if (const auto frame2 = frame.As<ICoreWebView2Frame2>(IID_ICoreWebView2Frame2)) {
        frame2->add_WebMessageReceived(MakeHandler<ICoreWebView2FrameWebMessageReceivedEventHandler>(
                                           IID_ICoreWebView2FrameWebMessageReceivedEventHandler,
                                           [this](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                               MessageReceived(args, false);
                                               return S_OK;
                                           }).Get(),
                                       &token);
    }
    if (const auto frame3 = frame.As<ICoreWebView2Frame3>(IID_ICoreWebView2Frame3)) {
        frame3->add_PermissionRequested(
            MakeHandler<ICoreWebView2FramePermissionRequestedEventHandler>(
                IID_ICoreWebView2FramePermissionRequestedEventHandler,
                [](ICoreWebView2Frame*, ICoreWebView2PermissionRequestedEventArgs2* args) {
                    args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
                    return S_OK;
                }).Get(),
            &token);
    }
    if (const auto frame7 = frame.As<ICoreWebView2Frame7>(IID_ICoreWebView2Frame7)) {
        frame7->add_FrameCreated(MakeHandler<ICoreWebView2FrameChildFrameCreatedEventHandler>(
                                     IID_ICoreWebView2FrameChildFrameCreatedEventHandler,
                                     [this](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) {
                                         ComPtr<ICoreWebView2Frame> child;
                                         if (SUCCEEDED(args->get_Frame(child.Put())) && child) AttachFrame(child);
                                         return S_OK;
                                     }).Get(),
                                 &token);
    }
    frame->add_Destroyed(MakeHandler<ICoreWebView2FrameDestroyedEventHandler>(
                             IID_ICoreWebView2FrameDestroyedEventHandler,
                             [this](ICoreWebView2Frame* gone, IUnknown*) {
                                 std::erase_if(frames_, [gone](const auto& kept) { return kept.Get() == gone; });
                                 return S_OK;
                             }).Get(),
                         &token);
    frames_.push_back(std::move(frame));
}

// Handled in the order each frame sent them.
void WebView2Host::MessageReceived(ICoreWebView2WebMessageReceivedEventArgs* args, bool topFrame) {
    LPWSTR raw = nullptr;
    // Only strings come from the bridge.
    if (FAILED(args->TryGetWebMessageAsString(&raw))) return;
    const std::u16string message = TakeString(raw);
    const auto envelope = engine::OpenEnvelope(key_, message);
    if (!envelope) return;  // the page's own post, not the bridge's
    switch (envelope->kind) {
        case engine::BridgeEnvelope::Kind::Pointer: guard_.UserActed(true); return;
        case engine::BridgeEnvelope::Kind::Key: guard_.UserActed(false); return;
        case engine::BridgeEnvelope::Kind::Call: break;
    }
    const std::string source = Address(ReadString([&](LPWSTR* value) { return args->get_Source(value); }));
    const bool admitted = topFrame ? guard_.AdmitBridgeCall(source, std::nullopt, envelope->text)
                                   : guard_.AdmitBridgeCall(Address(MainFrameUrl()), OriginText(source), envelope->text);
    if (admitted && OnProcessMessageReceived) OnProcessMessageReceived(BridgeMessage{u"Notificar", true, {envelope->text}});
}

void WebView2Host::NavigationStarting(ICoreWebView2NavigationStartingEventArgs* args) {
    const std::string url = Address(UriOf(args));
    const bool own = std::exchange(ownLoad_, false);
    if (!guard_.AdmitTopNavigation(url, own) || guard_.TopLoadStarted(url)) {
        args->put_Cancel(TRUE);
        return;
    }
    if (guard_.WatchingFirstLoad()) WatchFirstLoad();
}

void WebView2Host::NavigationCompleted(ICoreWebView2NavigationCompletedEventArgs* args) {
    BOOL success = FALSE;
    COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    args->get_IsSuccess(&success);
    args->get_WebErrorStatus(&status);
    int httpStatus = 0;
    if (const auto args2 =
            ComPtr<ICoreWebView2NavigationCompletedEventArgs>(args).As<ICoreWebView2NavigationCompletedEventArgs2>(
                IID_ICoreWebView2NavigationCompletedEventArgs2))
        args2->get_HttpStatusCode(&httpStatus);

    engine::LoadEnd end;
    end.url = Address(MainFrameUrl());
    if (success || httpStatus > 0) {
        // A page that came with an HTTP error status has loaded too.
        end.kind = engine::LoadEnd::Kind::Loaded;
        end.code = httpStatus > 0 ? httpStatus : 200;
    } else if (status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) {
        end.kind = engine::LoadEnd::Kind::Aborted;
        end.code = engine::kLoadAborted;
    } else {
        end.kind = engine::LoadEnd::Kind::Failed;
        end.code = -static_cast<int>(status);
        end.text = FailureText(status);
    }
    bool takeBack = false;
    const engine::LoadReport report = guard_.TopLoadEnded(end, takeBack);
    if (takeBack && webview_) {
        ownLoad_ = true;
        webview_->Navigate(Wide(FromUtf8(guard_.LastShown())));
    }
    if (report.kind == engine::LoadReport::Kind::CheckLater) {
        Later(engine::PageGuard::kDownloadNotice, [this, end] { Report(guard_.AbortedLoadChecked(end), end.url); });
        return;
    }
    Report(report, end.url);
}

void WebView2Host::Report(const engine::LoadReport& report, const std::string& url) {
    switch (report.kind) {
        case engine::LoadReport::Kind::Loaded:
            if (OnLoadEnd) OnLoadEnd(true, report.code);
            break;
        case engine::LoadReport::Kind::Failed:
            if (OnLoadError) OnLoadError(true, report.code, report.text, FromUtf8(url));
            break;
        case engine::LoadReport::Kind::Nothing:
        case engine::LoadReport::Kind::CheckLater: break;
    }
}

// Every sign of progress restarts the watch; the first load's end stops it.
void WebView2Host::WatchFirstLoad() {
    const unsigned watch = ++firstLoadWatch_;
    Later(engine::PageGuard::kFirstLoadStall, [this, watch] {
        if (watch != firstLoadWatch_ || !guard_.WatchingFirstLoad() || state_ != State::Ready) return;
        Report(guard_.FirstLoadStalled(Address(defaultUrl_)), Address(defaultUrl_));
    });
}

void WebView2Host::ProcessFailed(ICoreWebView2ProcessFailedEventArgs* args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (FAILED(args->get_ProcessFailedKind(&kind))) return;
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
        // Everything of the engine went with it: the view is made again,
        // once this event has returned, and the window waits for its page
        // as at the start.
        state_ = State::None;
        if (OnRendererEnded) OnRendererEnded(true);
        Later(std::chrono::milliseconds(0), [this] {
            Release();
            CreateBrowser();
        });
        return;
    }
    if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
        kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE)
        return;  // the engine starts its other processes again by itself
    COREWEBVIEW2_PROCESS_FAILED_REASON reason = COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED;
    int exitCode = 0;
    if (const auto args2 = ComPtr<ICoreWebView2ProcessFailedEventArgs>(args).As<ICoreWebView2ProcessFailedEventArgs2>(
            IID_ICoreWebView2ProcessFailedEventArgs2)) {
        args2->get_Reason(&reason);
        args2->get_ExitCode(&exitCode);
    }
    const bool again = guard_.RendererEnded(EndOf(reason), exitCode, Address(MainFrameUrl()));
    if (again && webview_) webview_->Reload();
    if (OnRendererEnded) OnRendererEnded(again);
}

// The engine waits on the deferral while the event returns at once; the
// question follows on the window thread, and the window's close goes on
// working meanwhile.
void WebView2Host::ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventArgs* args) {
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
    args->get_Kind(&kind);
    PageDialogRequest request;
    request.kind = kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM      ? PageDialogRequest::Kind::Confirm
                   : kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT     ? PageDialogRequest::Kind::Prompt
                   : kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD ? PageDialogRequest::Kind::Leave
                                                                          : PageDialogRequest::Kind::Alert;
    request.title = DialogTitle(UriOf(args));
    request.message = ReadString([&](LPWSTR* value) { return args->get_Message(value); });
    request.defaultText = ReadString([&](LPWSTR* value) { return args->get_DefaultText(value); });
    ComPtr<ICoreWebView2Deferral> deferral;
    if (FAILED(args->GetDeferral(deferral.Put())) || !deferral) return;
    Later(std::chrono::milliseconds(0), [this, request, held = ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs>(args),
                                         deferral]() mutable {
        const auto show = pageDialogs_.Opening(engine::PageDialogs::Clock::now());
        // Once the user stopped them, or with nobody to ask, the page's
        // dialogs are answered as dismissed.
        if (show != engine::PageDialogs::Show::Not && services_.questions && state_ == State::Ready) {
            request.offerToStop = show == engine::PageDialogs::Show::OfferingToStop;
            const PageDialogAnswer answer = services_.questions->AskPage(request);
            pageDialogs_.Closed(engine::PageDialogs::Clock::now(), answer.stop);
            if (answer.accepted) {
                if (request.kind == PageDialogRequest::Kind::Prompt) held->put_ResultText(Wide(answer.text));
                held->Accept();
            }
        }
        deferral->Complete();
    });
}

void WebView2Host::DownloadStarting(ICoreWebView2DownloadStartingEventArgs* args) {
    ComPtr<ICoreWebView2DownloadOperation> operation;
    args->get_DownloadOperation(operation.Put());
    const std::u16string uri = operation ? UriOf(operation.Get()) : std::u16string();
    // The engine's own bar never shows; one question at a time, and only for
    // the user's act.
    args->put_Handled(TRUE);
    ComPtr<ICoreWebView2Deferral> deferral;
    if (askingToSave_ || !services_.questions || !guard_.AdmitDownload(Address(uri)) ||
        FAILED(args->GetDeferral(deferral.Put())) || !deferral) {
        args->put_Cancel(TRUE);
        return;
    }
    std::u16string offered = ReadString([&](LPWSTR* value) { return args->get_ResultFilePath(value); });
    offered.erase(0, offered.find_last_of(u"\\/") + 1);
    askingToSave_ = true;
    Later(std::chrono::milliseconds(0),
          [this, held = ComPtr<ICoreWebView2DownloadStartingEventArgs>(args), deferral, operation,
           name = SafeFileName(offered)] {
              const auto chosen = state_ == State::Ready ? services_.questions->AskSavePath(name) : std::nullopt;
              askingToSave_ = false;
              if (chosen && state_ == State::Ready) {
                  held->put_ResultFilePath(Wide(*chosen));
                  if (operation) downloads_.push_back(operation);
              } else {
                  held->put_Cancel(TRUE);
              }
              deferral->Complete();
          });
}

// A proxy's request for a login: one question per proxy, whose answer every
// request waiting for it gets. A site's own request for one is turned down:
// the service asks for none.
void WebView2Host::LoginRequested(ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
    const std::string url = Address(UriOf(args));
    std::string proxyHost;
    for (const std::string& proxy : platform::ProxiesFor(url)) {
        if (proxy.rfind("direct://", 0) == 0) continue;
        proxyHost = ProxyLogins::HostOf(proxy);
        break;
    }
    ComPtr<ICoreWebView2Deferral> deferral;
    if (proxyHost.empty() || !services_.dialogs || FAILED(args->GetDeferral(deferral.Put())) || !deferral) {
        args->put_Cancel(TRUE);
        return;
    }
    auto& waiting = waitingLogins_[proxyHost];
    waiting.push_back({ComPtr<ICoreWebView2BasicAuthenticationRequestedEventArgs>(args), deferral});
    if (waiting.size() > 1) return;
    Later(std::chrono::milliseconds(0), [this, url, proxyHost] {
        const auto login = guard_.ProxyLogin(url, proxyHost, *services_.dialogs);
        const auto answered = std::exchange(waitingLogins_[proxyHost], {});
        waitingLogins_.erase(proxyHost);
        for (const WaitingLogin& request : answered) {
            ComPtr<ICoreWebView2BasicAuthenticationResponse> response;
            if (login && SUCCEEDED(request.args->get_Response(response.Put())) && response) {
                response->put_UserName(Wide(login->user));
                response->put_Password(Wide(login->password));
            } else {
                request.args->put_Cancel(TRUE);
            }
            request.deferral->Complete();
        }
    });
}

// A chat app's menu: nothing that saves the page or shows its source.
void WebView2Host::ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventArgs* args) {
    ComPtr<ICoreWebView2ContextMenuItemCollection> items;
    UINT32 count = 0;
    if (FAILED(args->get_MenuItems(items.Put())) || !items || FAILED(items->get_Count(&count))) return;
    for (UINT32 i = count; i-- > 0;) {
        ComPtr<ICoreWebView2ContextMenuItem> item;
        if (FAILED(items->GetValueAtIndex(i, item.Put())) || !item) continue;
        const std::u16string name = ReadString([&](LPWSTR* value) { return item->get_Name(value); });
        if (std::find(kMenuItemsKept.begin(), kMenuItemsKept.end(), name) == kMenuItemsKept.end())
            items->RemoveValueAtIndex(i);
    }
}

void WebView2Host::CloseBrowser(bool) {
    if (!Initialized()) return;
    state_ = State::Closed;
    Release();
}

// Whatever is still being saved is dropped (the engine removes its part),
// and the engine's objects go.
void WebView2Host::Release() {
    for (const auto& download : downloads_) {
        COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED;
        if (SUCCEEDED(download->get_State(&state)) && state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) download->Cancel();
    }
    downloads_.clear();
    frames_.clear();
    webview_.Reset();
    if (controller_) controller_->Close();
    controller_.Reset();
    environment_.Reset();
}

std::u16string WebView2Host::MainFrameUrl() const {
    if (!webview_) return {};
    return ReadString([&](LPWSTR* value) { return webview_->get_Source(value); });
}

void WebView2Host::ExecuteJavaScript(const std::u16string& code, const std::u16string&) {
    if (webview_) webview_->ExecuteScript(Wide(code), nullptr);
}

void WebView2Host::DeleteCookies() {
    if (!Initialized()) return;
    ComPtr<ICoreWebView2CookieManager> cookies;
    if (const auto v2 = webview_.As<ICoreWebView2_2>(IID_ICoreWebView2_2);
        v2 && SUCCEEDED(v2->get_CookieManager(cookies.Put())) && cookies)
        cookies->DeleteAllCookies();
}

void WebView2Host::SetBounds(const RECT& bounds) {
    bounds_ = bounds;
    if (controller_) controller_->put_Bounds(bounds_);
}

void WebView2Host::Focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

}  // namespace webview2
