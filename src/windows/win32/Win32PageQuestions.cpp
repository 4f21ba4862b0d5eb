#include "windows/win32/Win32PageQuestions.h"

#include "platform/win32/Win32DialogTemplate.h"

#include <commctrl.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

namespace win32ui {

namespace {

using webview2::PageDialogAnswer;
using webview2::PageDialogRequest;

constexpr int kLeave = 100;
constexpr int kStay = 101;
constexpr int kPromptText = 100;
constexpr int kPromptAnswer = 101;
constexpr int kPromptStop = 102;

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The task dialog is comctl32's 6th version's only; without it the plain
// message box asks, with no choice to stop.
using TaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
TaskDialogFunction TaskDialogEntry() {
    static const auto entry = [] {
        HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
        if (!controls) controls = ::LoadLibraryW(L"comctl32.dll");
        return controls ? reinterpret_cast<TaskDialogFunction>(reinterpret_cast<void (*)()>(
                              ::GetProcAddress(controls, "TaskDialogIndirect")))
                        : nullptr;
    }();
    return entry;
}


struct PromptState {
    const PageDialogRequest* request;
    PageDialogAnswer answer;
};

std::u16string TextOf(HWND control) {
    std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, u'\0');
    const int length = ::GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return text;
}

INT_PTR CALLBACK PromptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<PromptState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<PromptState*>(lParam);
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            const PageDialogRequest& request = *state->request;
            ::SetWindowTextW(dialog, Wide(request.title));
            ::SetDlgItemTextW(dialog, kPromptText, Wide(request.message));
            ::SetDlgItemTextW(dialog, kPromptAnswer, Wide(request.defaultText));
            ::SetDlgItemTextW(dialog, kPromptStop, Wide(kStopDialogsText));
            ::SetDlgItemTextW(dialog, IDOK, L"OK");
            ::SetDlgItemTextW(dialog, IDCANCEL, L"Cancelar");
            HWND answer = ::GetDlgItem(dialog, kPromptAnswer);
            ::SetFocus(answer);
            ::SendMessageW(answer, EM_SETSEL, 0, -1);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (!state || (id != IDOK && id != IDCANCEL)) break;
            state->answer.accepted = id == IDOK;
            if (id == IDOK) state->answer.text = TextOf(::GetDlgItem(dialog, kPromptAnswer));
            state->answer.stop = ::IsDlgButtonChecked(dialog, kPromptStop) == BST_CHECKED;
            ::EndDialog(dialog, id);
            return TRUE;
        }
        default: break;
    }
    return FALSE;
}

}  // namespace

PageDialogAnswer Win32PageQuestions::AskPage(const PageDialogRequest& request) {
    if (request.kind == PageDialogRequest::Kind::Prompt) return AskPrompt(request);
    const bool leave = request.kind == PageDialogRequest::Kind::Leave;
    std::vector<TASKDIALOG_BUTTON> buttons;
    if (leave) {
        buttons = {{kLeave, L"Sair"}, {kStay, L"Ficar"}};
    } else {
        buttons = {{IDOK, L"OK"}};
        if (request.kind == PageDialogRequest::Kind::Confirm) buttons.push_back({IDCANCEL, L"Cancelar"});
    }
    PageDialogAnswer answer;
    if (const auto taskDialog = TaskDialogEntry()) {
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = owner_;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
        config.pszWindowTitle = Wide(request.title);
        // The page's own text for leaving is not shown by browsers either.
        config.pszMainInstruction = leave ? L"Sair desta página?" : nullptr;
        config.pszContent = leave ? L"As alterações que você fez talvez não sejam salvas." : Wide(request.message);
        config.pButtons = buttons.data();
        config.cButtons = static_cast<UINT>(buttons.size());
        config.nDefaultButton = buttons.front().nButtonID;
        config.pszVerificationText = request.offerToStop ? Wide(kStopDialogsText) : nullptr;
        int pressed = 0;
        BOOL stop = FALSE;
        if (SUCCEEDED(taskDialog(&config, &pressed, nullptr, &stop))) {
            answer.accepted = pressed == IDOK || pressed == kLeave;
            answer.stop = stop != FALSE;
            return answer;
        }
    }
    const UINT style = request.kind == PageDialogRequest::Kind::Alert ? MB_OK | MB_ICONINFORMATION
                                                                      : MB_OKCANCEL | MB_ICONQUESTION;
    const std::u16string text =
        leave ? u"Sair desta página? As alterações que você fez talvez não sejam salvas." : request.message;
    answer.accepted = ::MessageBoxW(owner_, Wide(text), Wide(request.title), style) == IDOK;
    return answer;
}

PageDialogAnswer Win32PageQuestions::AskPrompt(const PageDialogRequest& request) {
    // Dialog units: the page's text, the answer, the choice to stop, the buttons.
    const short buttonsTop = request.offerToStop ? 70 : 56;
    platform::DialogTemplate layout(L"MS Shell Dlg", 8, 260, static_cast<short>(buttonsTop + 21));
    layout.Add(platform::DialogTemplate::kStatic, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 7, 7, 246, 24, kPromptText);
    layout.Add(platform::DialogTemplate::kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 35, 246, 14, kPromptAnswer);
    if (request.offerToStop)
        layout.Add(platform::DialogTemplate::kButton, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 54, 246, 10, kPromptStop);
    layout.Add(platform::DialogTemplate::kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 149, buttonsTop, 50, 14, IDOK);
    layout.Add(platform::DialogTemplate::kButton, BS_PUSHBUTTON | WS_TABSTOP, 203, buttonsTop, 50, 14, IDCANCEL);
    PromptState state{&request, {}};
    const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), layout.Get(), owner_,
                                                     &PromptProcedure, reinterpret_cast<LPARAM>(&state));
    if (result != IDOK && result != IDCANCEL) return {};
    return state.answer;
}

std::optional<std::u16string> Win32PageQuestions::AskSavePath(const std::u16string& name) {
    IFileSaveDialog* dialog = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                  reinterpret_cast<void**>(&dialog))))
        return std::nullopt;
    dialog->SetTitle(L"Salvar arquivo");
    dialog->SetFileName(Wide(name));
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST);
    PWSTR downloads = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &downloads))) {
        IShellItem* folder = nullptr;
        if (SUCCEEDED(::SHCreateItemFromParsingName(downloads, nullptr, IID_IShellItem,
                                                    reinterpret_cast<void**>(&folder)))) {
            dialog->SetFolder(folder);
            folder->Release();
        }
    }
    ::CoTaskMemFree(downloads);
    std::optional<std::u16string> chosen;
    IShellItem* result = nullptr;
    if (SUCCEEDED(dialog->Show(owner_)) && SUCCEEDED(dialog->GetResult(&result))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path)
            chosen = std::u16string(reinterpret_cast<const char16_t*>(path));
        ::CoTaskMemFree(path);
        result->Release();
    }
    dialog->Release();
    return chosen;
}

}  // namespace win32ui
