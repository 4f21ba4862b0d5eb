/*
 * Implements the Win32 top-level window that both request windows share. The constructor registers
 * two window classes once, then creates the window with the default procedure. It then installs
 * Procedure, with the object's pointer kept in GWLP_USERDATA. Procedure passes each message to
 * Dispatch, which turns the view's posted codes into Arrived, runs or delays queued work (a heap
 * std::function whose ownership travels in LParam), ticks Timer1 every 500 ms, and keeps the
 * browser area and host sized to the client area. Closing runs WM_CLOSE, then AskClose, then
 * DestroyWindow; WM_NCDESTROY frees work that never ran and clears window_.
 */
#include "windows/win32/Win32Window.h"

#include "windows/WindowView.h"
#include "windows/win32/Win32PageQuestions.h"

#include <utility>

namespace win32ui {

namespace {

constexpr wchar_t kWindowClass[] = L"TarvenixWindow";
constexpr wchar_t kBrowserAreaClass[] = L"TarvenixBrowserArea";
// Timer1's id. Delayed work takes timer ids counting up from nextLater_, which starts at 100, so
// the two kinds of timer do not share an id.
constexpr UINT_PTR kTimer1 = 1;
// The view's posted message, numbered in WParam: the platform's own close
// request shares its number with WM_CLOSE, which must keep meaning the
// system's close button.
constexpr UINT kViewMessage = WM_APP + 0x200;
// Queued work (LParam: a heap std::function), after a delay in WParam (ms).
constexpr UINT kWork = WM_APP + 0x201;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 on
// Once the engine's windows are in place, after the event that made them.
constexpr UINT kBrowserWindowsMade = WM_APP + 0x202;

using Work = std::function<void()>;

// Reinterprets the UTF-16 buffer as wchar_t, which is also 16 bits on Windows. The pointer is
// valid only as long as `text` is alive and unchanged.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

// Registers both classes once per process through a function-local static, whose initializer runs
// on the first call only. Both classes use DefWindowProcW because each window's own procedure is
// installed after creation. A failed registration is not retried; CreateWindowExW then fails and
// window_ stays null.
void RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &DefWindowProcW;
        type.hInstance = Module();
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = kWindowClass;
        const bool window = ::RegisterClassExW(&type) != 0;
        // The same structure is reused for the browser area; only the brush and the name change.
        // The +1 is the system's convention for passing a system color index as a brush.
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        type.lpszClassName = kBrowserAreaClass;
        return window && ::RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

// The window's dots per inch: its monitor's on Windows 10, the system's
// before.
UINT DpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // The lookup runs once; a missing export leaves the pointer null, and the screen DPI is used
    // instead.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow && window) {
        // A zero result, such as for an invalid window, also falls back to the screen DPI.
        if (const UINT dpi = dpiForWindow(window)) return dpi;
    }
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    // 96 is the baseline that Scale divides by, so a device reporting no DPI gives no scaling at
    // all.
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// Callback for EnumDisplayMonitors: LParam carries the vector from SystemMonitors. A monitor whose
// info can't be read is skipped, and returning TRUE keeps the enumeration going. For example,
// rcMonitor {1920, 0, 3840, 1080} becomes {1920, 0, 1920, 1080}.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<MonitorBounds>*>(list)->push_back(
            {r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return TRUE;
}

}  // namespace

// A null questions pointer makes MakeHost use the window's own Win32PageQuestions.
HostSetup SystemHostSetup() { return {webview2::SystemEngine(), webview2::EngineDataFolder(), nullptr}; }

std::vector<MonitorBounds> SystemMonitors() {
    std::vector<MonitorBounds> monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// Ownership of the heap copy passes to the posted message. Without a window, or if the post fails,
// it is freed here at once. Otherwise Dispatch frees it after running it, or Procedure frees it
// unrun. WParam 0 means the work runs on its next dispatch, with no delay.
void PostWork(HWND window, Work work) {
    auto* queued = new Work(std::move(work));
    if (!window || !::PostMessageW(window, kWork, 0, reinterpret_cast<LPARAM>(queued))) delete queued;
}

Win32Window::Win32Window(const std::u16string& title, int width, int height, int iconId) {
    RegisterWindowClass();
    // Made with the system's own procedure, then taken over: this object is
    // complete by the time its own procedure first runs.
    HWND window = ::CreateWindowExW(0, kWindowClass, Wide(title), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                    CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, Module(), nullptr);
    // If creation fails, the object keeps a null window_, and no icon, questions object or timer
    // is set up.
    if (!window) return;
    window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    // Creation used the unscaled size because the DPI is only known once a handle exists; this
    // resize applies it. For example, 636 wide at 144 dpi becomes 954.
    SetOuterPixels(width, height);
    // Loads the icon at the system's large and small sizes. With LR_SHARED the system owns the
    // icons, so they are never destroyed here.
    for (const auto& [kind, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const int side = ::GetSystemMetrics(metric);
        if (HANDLE icon = ::LoadImageW(Module(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, side, side, LR_SHARED))
            ::SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
    questions_ = std::make_unique<Win32PageQuestions>(window);
    // Timer ticks arrive only through the message loop, at the earliest 500 ms from now.
    EnableTimer1(true);
}

// Detach runs first, so messages raised while the host and the window are torn down go to
// DefWindowProcW and not to a derived object that is already gone. The host is released before the
// window that parents it is destroyed.
Win32Window::~Win32Window() {
    Detach();
    host_.reset();
    // What is still queued for the window is freed as it goes.
    if (HWND window = window_.exchange(nullptr)) ::DestroyWindow(window);
    // The font goes last, after no more WM_GETFONT can reach this object.
    if (font_) ::DeleteObject(font_);
}

// The engine's windows go in an area of their own, which clips them: a page
// the window covers (the chat's loading page) stays on top of whatever the
// engine draws.
void Win32Window::MakeHost(const HostSetup& setup) {
    // window_ is atomic; one read here keeps the whole method on the same handle.
    HWND window = window_;
    if (!window) return;
    const RECT client = ClientBounds();
    browserArea_ = ::CreateWindowExW(0, kBrowserAreaClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                     0, 0, client.right, client.bottom, window, nullptr, Module(), nullptr);
    webview2::WebView2Host::Services services;
    // If the area could not be made, the host is parented to the window itself, without the
    // clipping.
    services.parent = browserArea_ ? browserArea_ : window;
    // Unlike PostWork, the delay travels in WParam. Zero runs the work on its next dispatch; any
    // other value makes Dispatch start a one-shot timer.
    services.later = [window](std::chrono::milliseconds delay, Work work) {
        auto* queued = new Work(std::move(work));
        if (!::PostMessageW(window, kWork, static_cast<WPARAM>(delay.count()), reinterpret_cast<LPARAM>(queued)))
            delete queued;
    };
    services.dialogs = &dialogs_;
    // Questions from the setup take precedence over the window's own.
    services.questions = setup.questions ? setup.questions : questions_.get();
    services.engine = setup.engine;
    services.userDataFolder = setup.userDataFolder;
    host_ = std::make_unique<webview2::WebView2Host>(std::move(services));
    // Sized once here; after this, WM_SIZE keeps the host matching the client area.
    host_->SetBounds(ClientBounds());
}

void Win32Window::ShowIfHidden() {
    if (HWND window = window_; window && !::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOW);
}

// timer1_ is checked again on WM_TIMER, so a tick already queued when the timer is killed does
// nothing.
void Win32Window::EnableTimer1(bool enabled) {
    HWND window = window_;
    if (!window) return;
    timer1_ = enabled;
    if (enabled)
        ::SetTimer(window, kTimer1, 500, nullptr);
    else
        ::KillTimer(window, kTimer1);
}

void Win32Window::PostViewMessage(unsigned message) {
    if (HWND window = window_) ::PostMessageW(window, kViewMessage, message, 0);
}

// SendMessageW handles WM_CLOSE synchronously, so by the time it returns the window may be
// destroyed and window_ null.
void Win32Window::RequestClose() {
    HWND window = window_;
    if (!window) return;
    // Being destroyed already, the close sequence runs as far as it can.
    if (destroying_) {
        AskClose();
        return;
    }
    ::SendMessageW(window, WM_CLOSE, 0, 0);
}

void Win32Window::SetTitleText(const std::u16string& title) {
    if (HWND window = window_) ::SetWindowTextW(window, Wide(title));
}

// MulDiv rounds its result; for example, 636 becomes 795 at 120 dpi.
int Win32Window::Scale(int pixels) const { return ::MulDiv(pixels, static_cast<int>(DpiOf(window_)), 96); }

void Win32Window::SetOuterPixels(int width, int height) {
    if (HWND window = window_)
        ::SetWindowPos(window, nullptr, 0, 0, Scale(width), Scale(height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Kept unscaled and scaled on each WM_GETMINMAXINFO, so the minimum follows DPI changes. A zero
// width leaves the system's minimum in place.
void Win32Window::SetMinimumOuterPixels(int width, int height) { minimum_ = {width, height}; }

// Returns 0 once the window is gone, because the rect stays zeroed when GetWindowRect fails.
int Win32Window::OuterWidth() const {
    RECT r{};
    ::GetWindowRect(window_, &r);
    return r.right - r.left;
}

int Win32Window::OuterHeight() const {
    RECT r{};
    ::GetWindowRect(window_, &r);
    return r.bottom - r.top;
}

// Screen coordinates; the top edge and the size stay as they are.
void Win32Window::MoveLeftEdge(int left) {
    RECT r{};
    if (HWND window = window_; window && ::GetWindowRect(window, &r))
        ::SetWindowPos(window, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::MoveTopEdge(int top) {
    RECT r{};
    if (HWND window = window_; window && ::GetWindowRect(window, &r))
        ::SetWindowPos(window, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::NotifyClosed() {
    if (OnClosed) OnClosed();
}

void Win32Window::Detach() {
    if (HWND window = window_) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

RECT Win32Window::ClientBounds() const {
    RECT r{};
    ::GetClientRect(window_, &r);
    return r;
}

// Created on first use and cached until a DPI change drops it. A negative lfHeight asks for a
// character height, here 12 pixels at 96 dpi, so -15 at 120 dpi. If creation fails, the font stays
// null and the next call tries again.
HFONT Win32Window::MessageFont() {
    if (!font_) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
            metrics.lfMessageFont.lfHeight = -Scale(12);
            font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
        }
    }
    return font_;
}

LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // WM_NCDESTROY is the last message a window receives, whoever destroyed it. So unrun work is
    // swept here and the object's link is cut, leaving its window_ null.
    if (message == WM_NCDESTROY) {
        // Work still queued for the window would never run: freed here.
        MSG queued;
        while (::PeekMessageW(&queued, window, kWork, kWork, PM_REMOVE)) delete reinterpret_cast<Work*>(queued.lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self) self->window_ = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // Work that arrives after Detach is freed without running, since no object is left to run it.
    if (message == kWork && !self) {
        delete reinterpret_cast<Work*>(lParam);
        return 0;
    }
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    return self->Dispatch(message, wParam, lParam);
}

LRESULT Win32Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case kWork: {
            // The unique_ptr takes the function from LParam, so it is freed when this case ends.
            std::unique_ptr<Work> work(reinterpret_cast<Work*>(lParam));
            if (wParam == 0) {
                (*work)();
            } else {
                // Delayed work waits in laters_ under a fresh id (100, then 101, and so on) used
                // as its timer id.
                const UINT_PTR id = nextLater_++;
                laters_[id] = std::move(*work);
                ::SetTimer(window, id, static_cast<UINT>(wParam), nullptr);
            }
            return 0;
        }
        case WM_TIMER: {
            if (wParam == kTimer1) {
                if (timer1_) Timer1();
                return 0;
            }
            const auto later = laters_.find(wParam);
            if (later == laters_.end()) break;
            ::KillTimer(window, wParam);
            // The work is moved out and erased before it runs, so work that queues more work, or
            // that re-enters Dispatch, finds laters_ consistent.
            const Work work = std::move(later->second);
            laters_.erase(later);
            work();
            return 0;
        }
        case kViewMessage: Arrived(static_cast<unsigned>(wParam)); return 0;
        case WM_CLOSE:
            // The system's close button, Alt+F4, the taskbar, or the view.
            if (AskClose() && !destroying_) ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            // All timers are killed and pending delayed work is dropped, so nothing ticks into a
            // closing window. If the controller has not closed, the destruction came from
            // elsewhere, and the subclass is told.
            destroying_ = true;
            ::KillTimer(window, kTimer1);
            for (const auto& [id, work] : laters_) ::KillTimer(window, id);
            laters_.clear();
            if (!ClosedForGood()) DestroyedBySomeoneElse();
            return 0;
        case WM_SIZE:
            if (browserArea_) {
                const RECT client = ClientBounds();
                ::MoveWindow(browserArea_, 0, 0, client.right, client.bottom, TRUE);
            }
            if (host_) host_->SetBounds(ClientBounds());
            Resized();
            return 0;
        case WM_SETFOCUS: FocusArrived(); return 0;
        // A child created directly under the browser area means the engine has made its windows.
        // The notice is posted so the subclass acts once that creation has finished.
        case WM_PARENTNOTIFY:
            if (LOWORD(wParam) == WM_CREATE && ::GetParent(reinterpret_cast<HWND>(lParam)) == browserArea_)
                ::PostMessageW(window, kBrowserWindowsMade, 0, 0);
            return 0;
        case kBrowserWindowsMade: BrowserWindowsMade(); return 0;
        // What the window's own children draw text with.
        case WM_GETFONT: return reinterpret_cast<LRESULT>(MessageFont());
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            if (minimum_.cx > 0) limits->ptMinTrackSize = {Scale(minimum_.cx), Scale(minimum_.cy)};
            return 0;
        }
        // LParam holds the system's suggested rect for the new DPI. The cached font is dropped so
        // MessageFont rebuilds it at the new scale, and the move resizes the client area, which
        // WM_SIZE then passes on to the browser.
        case kDpiChanged: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            if (font_) ::DeleteObject(std::exchange(font_, nullptr));
            ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default: break;
    }
    // Messages that no case handled, and timers not found in laters_, get the default handling.
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32ui
