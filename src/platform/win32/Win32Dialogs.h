#pragma once

#include "platform/Dialogs.h"

#include <utility>
#include <vector>

namespace platform {

// The system's message box and open-file dialog, used until a GUI installs
// its own dialogs. The message box offers the standard button sets only;
// others fall back to the nearest one.
class Win32Dialogs : public IDialogs {
public:
    // While one lives, this thread's dialogs leave the program's windows
    // usable (a page command's question must not keep the chat from being
    // closed); otherwise a dialog holds them until it is answered.
    class LeaveWindowsFree {
    public:
        LeaveWindowsFree();
        ~LeaveWindowsFree();
        LeaveWindowsFree(const LeaveWindowsFree&) = delete;
        LeaveWindowsFree& operator=(const LeaveWindowsFree&) = delete;
    };

    int MessageDlg(const std::u16string& text, DialogKind kind, DialogButtons buttons,
                   const std::vector<std::u16string>& captions, const DialogTitle& title) override;
    void ShowMessage(const std::u16string& text) override;
    std::u16string PromptOpenFile(const std::u16string& title, const std::u16string& filter,
                                  const std::u16string& defaultExtension, FileListing listing) override;
    bool AskNoByDefault(const std::u16string& text, const std::u16string& title, const std::u16string& yes,
                        const std::u16string& no) override;
    // "Proxy da rede": the user's name (with the focus) and the password
    // (hidden), with "OK" and "Cancelar".
    std::optional<Login> PromptProxyLogin(const std::u16string& proxy) override;

private:
    int Show(const std::u16string& text, const std::u16string& title, unsigned style,
             std::vector<std::pair<int, std::u16string>> captions);
};

// The message box button set (MB_OK, MB_YESNO, ...) that shows `buttons`.
unsigned MessageBoxButtonSet(DialogButtons buttons);

// An open-file filter written "Description|*.ext;*.ext2|..." in the form the
// system wants: pairs separated and ended by zero characters.
std::u16string OpenFileFilter(const std::u16string& filter);

}  // namespace platform
