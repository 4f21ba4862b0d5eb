#pragma once
// The service page window's rules, whatever toolkit shows it: a waiting
// page, then the service page; when the page cannot be loaded, the default
// browser is offered and the window closes.

#include "windows/LoadErrorReason.h"
#include "windows/WindowView.h"

#include <functional>
#include <string>
#include <vector>

class ServiceWindowController {
public:
    explicit ServiceWindowController(IWindowView& view) : view_(view) {}

    // The view has made its host control.
    void FormCreate() {}
    void Abrir(const std::u16string& _AUrl);
    void Timer1Timer();
    // May come from any thread; it only posts.
    void OnLoadError(bool mainFrame, int errorCode, const std::u16string& errorText, const std::u16string& failedUrl);
    void MessageArrived(unsigned message);
    void DoLoadError();
    // The window is asked to close: it always does, asking nothing.
    bool CloseRequested();
    void Destroyed() { CloseRequested(); }

    const std::u16string& Url() const { return FUrl; }
    bool HasClosed() const { return closed_; }
    // Told once, when the window has closed.
    void WhenClosed(std::function<void()> told) { whenClosed_.push_back(std::move(told)); }

private:
    IWindowView& view_;
    std::u16string FUrl;
    // Every load error ends the window; the frames of one failing page must
    // not ask again or open the browser more than once.
    bool loadErrorHandled_ = false;
    bool closed_ = false;
    LoadErrorReason loadErrorReason_;
    std::vector<std::function<void()>> whenClosed_;
};
