#pragma once
// The page's questions as the window shows them: its alert, confirm and
// prompt dialogs and the question before it is left, in Portuguese and with
// the choice to stop them; and where a file the page sends is saved.

#include <windows.h>

#include "browser/webview2/WebView2Host.h"

namespace win32ui {

class Win32PageQuestions final : public webview2::IPageQuestions {
public:
    explicit Win32PageQuestions(HWND owner) : owner_(owner) {}

    webview2::PageDialogAnswer AskPage(const webview2::PageDialogRequest& request) override;
    // The system's save dialog, in the user's Downloads folder.
    std::optional<std::u16string> AskSavePath(const std::u16string& name) override;

private:
    webview2::PageDialogAnswer AskPrompt(const webview2::PageDialogRequest& request);

    HWND owner_;
};

// The choice that stops the page's dialogs.
inline constexpr char16_t kStopDialogsText[] = u"Impedir que esta página crie caixas de diálogo adicionais";

}  // namespace win32ui
