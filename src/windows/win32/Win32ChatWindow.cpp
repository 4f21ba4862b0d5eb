#include "windows/win32/Win32ChatWindow.h"

#include "platform/win32/Win32Dialogs.h"

namespace win32ui {

using FreeWindows = platform::Win32Dialogs::LeaveWindowsFree;

int DialogsLeavingWindowsFree::MessageDlg(const std::u16string& text, platform::DialogKind kind,
                                          platform::DialogButtons buttons, const std::vector<std::u16string>& captions,
                                          const platform::DialogTitle& title) {
    const FreeWindows free;
    return DialogsInForce::MessageDlg(text, kind, buttons, captions, title);
}

void DialogsLeavingWindowsFree::ShowMessage(const std::u16string& text) {
    const FreeWindows free;
    DialogsInForce::ShowMessage(text);
}

std::u16string DialogsLeavingWindowsFree::PromptOpenFile(const std::u16string& title, const std::u16string& filter,
                                                        const std::u16string& defaultExtension,
                                                        platform::FileListing listing) {
    const FreeWindows free;
    return DialogsInForce::PromptOpenFile(title, filter, defaultExtension, listing);
}

bool DialogsLeavingWindowsFree::AskNoByDefault(const std::u16string& text, const std::u16string& title,
                                               const std::u16string& yes, const std::u16string& no) {
    const FreeWindows free;
    return DialogsInForce::AskNoByDefault(text, title, yes, no);
}

namespace {

constexpr char16_t kTitle[] = u"TarveNix - Atendimento";
constexpr wchar_t kLoadingName[] = L"Carregando o atendimento…";
constexpr wchar_t kLoadingText[] = L"Aguarde, estamos iniciando o seu atendimento...";
constexpr wchar_t kLoadingClass[] = L"TarvenixLoadingPage";

// The loading picture in the program's resources, loaded once; none where
// the module carries no resources.
HBITMAP LoadingPicture() {
    static const HBITMAP picture = static_cast<HBITMAP>(::LoadImageW(
        ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kLoadingPictureId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    return picture;
}

// Scaled to fill the page, as on the other front end.
bool PaintPicture(HDC dc, const RECT& area, HBITMAP picture) {
    BITMAP size{};
    HDC memory = ::CreateCompatibleDC(dc);
    if (!memory || !::GetObjectW(picture, sizeof size, &size)) {
        if (memory) ::DeleteDC(memory);
        return false;
    }
    HGDIOBJ old = ::SelectObject(memory, picture);
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    const bool painted = ::StretchBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, size.bmWidth, size.bmHeight,
                                      SRCCOPY) != FALSE;
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return painted;
}

// The loading page: the loading picture, or the waiting text on the page's
// own background where there is none. Its window text is what a screen
// reader names it by; the page it shows (1 the loading page, 0 the chat's)
// is kept in its user data.
LRESULT CALLBACK LoadingPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(page, &paint);
            RECT area{};
            ::GetClientRect(page, &area);
            const bool loading = ::GetWindowLongPtrW(page, GWLP_USERDATA) == 1;
            HBITMAP picture = loading ? LoadingPicture() : nullptr;
            if (!picture || !PaintPicture(dc, area, picture))
                ::FillRect(dc, &area, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
            if (loading && !picture) {
                HFONT font = reinterpret_cast<HFONT>(::SendMessageW(::GetParent(page), WM_GETFONT, 0, 0));
                HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
                RECT text = area;
                ::InflateRect(&text, -16, 0);
                RECT measured = text;
                ::DrawTextW(dc, kLoadingText, -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
                const int height = measured.bottom - measured.top;
                text.top = area.top + (area.bottom - area.top - height) / 2;
                text.bottom = text.top + height;
                ::DrawTextW(dc, kLoadingText, -1, &text, DT_CENTER | DT_WORDBREAK);
                if (old) ::SelectObject(dc, old);
            }
            ::EndPaint(page, &paint);
            return 0;
        }
        default: return ::DefWindowProcW(page, message, wParam, lParam);
    }
}

void RegisterLoadingPage() {
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &LoadingPageProcedure;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.hCursor = ::LoadCursorW(nullptr, IDC_WAIT);
        type.lpszClassName = kLoadingClass;
        return ::RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

}  // namespace

Win32ChatWindow::Win32ChatWindow(HostSetup setup, ParameterValues parameters)
    : Win32RequestWindow(kTitle, 384, 450, kChatIconId),
      setup_(std::move(setup)),
      controller_(std::make_unique<ChatWindowController>(*this, std::move(parameters))) {
    controller_->WhenClosed([this] { NotifyClosed(); });
    SetMinimumOuterPixels(380, 450);
    SetMaximizeButton(true);
    if (HWND window = Window()) {
        RegisterLoadingPage();
        const RECT area = ClientBounds();
        loading_ = ::CreateWindowExW(0, kLoadingClass, kLoadingName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                     area.right, area.bottom, window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ShowPage(1);
    }
}

Win32ChatWindow::~Win32ChatWindow() {
    Detach();
    // The controller goes while the host it closes still exists.
    controller_.reset();
}

void Win32ChatWindow::Iniciar() {
    MakeHost(setup_);
    // The browser's area is made above the loading page.
    RaiseLoadingPage();
    controller_->Iniciar();
}

void Win32ChatWindow::ShowPage(int index) {
    if (!loading_) return;
    ::SetWindowLongPtrW(loading_, GWLP_USERDATA, index);
    ::InvalidateRect(loading_, nullptr, TRUE);
}

// The engine takes no input for a page until it has drawn it, and it draws
// only what is on screen: out of sight, the browser stays on screen under the
// loading page. Shown, it takes the keyboard, so that a field the page
// focuses gets what the user types.
void Win32ChatWindow::ShowHost(bool shown) {
    if (!Browser()) return;
    hostShown_ = shown;
    if (shown) {
        if (loading_) ::ShowWindow(loading_, SW_HIDE);
        if (HWND window = Window(); window && ::GetForegroundWindow() == window) ::SetFocus(window);
        Browser()->Focus();
    } else {
        RaiseLoadingPage();
    }
}

void Win32ChatWindow::RaiseLoadingPage() {
    if (!loading_ || hostShown_) return;
    ::SetWindowPos(loading_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void Win32ChatWindow::SetMaximizeButton(bool shown) {
    HWND window = Window();
    if (!window) return;
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR wanted = shown ? style | WS_MAXIMIZEBOX : style & ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX);
    if (wanted == style) return;
    ::SetWindowLongPtrW(window, GWL_STYLE, wanted);
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ChatWindow::ShowWindow(bool shown) {
    if (HWND window = Window()) ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

void Win32ChatWindow::SetNormalState() {
    if (HWND window = Window(); window && (::IsIconic(window) || ::IsZoomed(window))) ::ShowWindow(window, SW_RESTORE);
}

void Win32ChatWindow::RepaintWindow() {
    if (HWND window = Window())
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

WindowThread::Poster Win32ChatWindow::WindowThreadPoster() {
    return [window = Window()](WindowThread::Task work) { PostWork(window, std::move(work)); };
}

void Win32ChatWindow::Resized() {
    if (!loading_) return;
    const RECT area = ClientBounds();
    ::MoveWindow(loading_, 0, 0, area.right, area.bottom, TRUE);
}

void Win32ChatWindow::FocusArrived() {
    if (hostShown_ && Browser()) Browser()->Focus();
}

}  // namespace win32ui
