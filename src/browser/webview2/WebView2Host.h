#pragma once
// The browser host control on the system's WebView2 engine: one browser in
// a window of the program. It translates the engine's events into the page
// guard's terms and carries out its answers, as the Qt WebEngine host does;
// what the page may do is the guard's to decide.

#include "browser/ChromiumHost.h"
#include "browser/PageDialogs.h"
#include "browser/PageGuard.h"
#include "browser/webview2/ComSupport.h"
#include "browser/webview2/WebView2Engine.h"
#include "platform/Dialogs.h"

#include <WebView2.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace webview2 {

// A dialog the page opens (alert, confirm, prompt, or the question before it
// is left), as the window is to show it.
struct PageDialogRequest {
    enum class Kind { Alert, Confirm, Prompt, Leave } kind = Kind::Alert;
    std::u16string title;
    std::u16string message;
    std::u16string defaultText;
    // Shown with the choice to stop the page's dialogs.
    bool offerToStop = false;
};
struct PageDialogAnswer {
    bool accepted = false;
    std::u16string text;  // the prompt's answer
    bool stop = false;    // the user chose to stop the page's dialogs
};

// What the host asks the user, shown by the window.
class IPageQuestions {
public:
    virtual ~IPageQuestions() = default;
    virtual PageDialogAnswer AskPage(const PageDialogRequest& request) = 0;
    // Where to save a file the page sends, offered as `name`; none when the
    // user cancels.
    virtual std::optional<std::u16string> AskSavePath(const std::u16string& name) = 0;
};

class WebView2Host final : public IChromiumHost {
public:
    struct Services {
        HWND parent = nullptr;
        // Runs work later on the window thread, after `delay`: the engine's
        // events return at once, and what asks the user follows.
        std::function<void(std::chrono::milliseconds delay, std::function<void()> work)> later;
        platform::IDialogs* dialogs = nullptr;  // the proxy's login
        IPageQuestions* questions = nullptr;    // the page's dialogs, the save question
        EngineEntry engine;
        std::u16string userDataFolder;
    };

    explicit WebView2Host(Services services);
    ~WebView2Host() override;

    void SetDefaultUrl(const std::u16string& url) override { defaultUrl_ = url; }
    std::u16string DefaultUrl() const override { return defaultUrl_; }
    void SetSiteAddress(const std::u16string& url) override { siteAddress_ = url; }
    bool CreateBrowser() override;
    bool Initialized() const override { return state_ == State::Creating || state_ == State::Ready; }
    void CloseBrowser(bool forceClose) override;
    std::u16string MainFrameUrl() const override;
    void ExecuteJavaScript(const std::u16string& code, const std::u16string& scriptUrl) override;
    void DeleteCookies() override;
    bool TakeUserActForScreen() override { return guard_.TakeUserActForScreen(); }

    // The browser's place in the window's client area.
    void SetBounds(const RECT& bounds);
    // Gives the page the keyboard.
    void Focus();

private:
    enum class State { None, Creating, Ready, Failed, Closed };
    struct WaitingLogin {
        ComPtr<ICoreWebView2BasicAuthenticationRequestedEventArgs> args;
        ComPtr<ICoreWebView2Deferral> deferral;
    };

    void Later(std::chrono::milliseconds delay, std::function<void()> work);
    void EngineFailed(bool loaderFound, HRESULT result);
    void ControllerCreated(ComPtr<ICoreWebView2Controller> controller);
    void Configure();
    void AttachFrame(ComPtr<ICoreWebView2Frame> frame);
    void MessageReceived(ICoreWebView2WebMessageReceivedEventArgs* args, bool topFrame);
    void NavigationStarting(ICoreWebView2NavigationStartingEventArgs* args);
    void NavigationCompleted(ICoreWebView2NavigationCompletedEventArgs* args);
    void ProcessFailed(ICoreWebView2ProcessFailedEventArgs* args);
    void ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventArgs* args);
    void DownloadStarting(ICoreWebView2DownloadStartingEventArgs* args);
    void LoginRequested(ICoreWebView2BasicAuthenticationRequestedEventArgs* args);
    void ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventArgs* args);
    void Report(const engine::LoadReport& report, const std::string& url);
    void WatchFirstLoad();
    void Release();

    Services services_;
    State state_ = State::None;
    std::u16string defaultUrl_;
    std::u16string siteAddress_;
    std::u16string key_;
    engine::PageGuard guard_;
    engine::PageDialogs pageDialogs_;
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> webview_;
    std::vector<ComPtr<ICoreWebView2Frame>> frames_;
    std::vector<ComPtr<ICoreWebView2DownloadOperation>> downloads_;
    std::map<std::string, std::vector<WaitingLogin>> waitingLogins_;
    RECT bounds_{};
    // The host's own navigation is under way (its first address, or the
    // page taken back).
    bool ownLoad_ = false;
    bool askingToSave_ = false;
    unsigned firstLoadWatch_ = 0;
    // Work queued for later ends with the host.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace webview2
