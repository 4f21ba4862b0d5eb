// The Win32 windows as the request handlers use them: the chat on fakes of
// the engine, the page's questions on the system's dialogs, and the real
// program in a prefix without the engine.

#include <windows.h>

#include "FakeEngine.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32FileSystem.h"
#include "startup/nRequestHandlers_U.h"
#include "testlib/FakePlatform.h"
#include "testlib/LoopbackServer.h"
#include "text/TextUtils.h"
#include "windows/win32/Win32ChatWindow.h"
#include "windows/win32/Win32PageQuestions.h"
#include "windows/win32/Win32RequestWindowFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace fakes::engine;

// Runs the window thread's messages until `done`, at most `limit`.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
    return true;
}

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    ::GetWindowTextW(window, text, 1024);
    return text;
}

// A dialog on screen as a user meets it: its controls' texts, and a way to
// press them. Looked for from another thread while the dialog's runs.
class OnScreen {
public:
    explicit OnScreen(const wchar_t* title, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!(window_ = ::FindWindowW(nullptr, title)) && std::chrono::steady_clock::now() < end) ::Sleep(20);
        ::Sleep(200);  // let it finish setting itself up
    }
    bool Found() const { return window_ != nullptr; }
    HWND Control(const std::wstring& text) const { return Find([&](HWND c) { return TextOf(c) == text; }); }
    HWND Edit() const {
        return Find([](HWND c) {
            wchar_t type[32] = {};
            ::GetClassNameW(c, type, 32);
            return std::wstring(type) == L"Edit";
        });
    }
    bool Shows(const std::wstring& fragment) const {
        return Find([&](HWND c) { return TextOf(c).find(fragment) != std::wstring::npos; }) != nullptr;
    }
    // What a click does: a check box checked, and the dialog told.
    void Press(const std::wstring& text) const {
        HWND control = Control(text);
        if (!control) return;
        if ((::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
            ::SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), BN_CLICKED),
                       reinterpret_cast<LPARAM>(control));
    }

private:
    HWND Find(const std::function<bool(HWND)>& wanted) const {
        struct Search {
            const std::function<bool(HWND)>* wanted;
            HWND found = nullptr;
        } search{&wanted};
        if (!window_) return nullptr;
        ::EnumChildWindows(
            window_,
            [](HWND child, LPARAM data) {
                auto* s = reinterpret_cast<Search*>(data);
                if (!(*s->wanted)(child)) return TRUE;
                s->found = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND window_ = nullptr;
};

class Win32ChatWindowTest : public testing::Test {
protected:
    std::unique_ptr<IChatRequestWindow> Open(const std::u16string& url = u"chat.example") {
        platform.SetArguments({u"-Url", url, u"-token", u"abc"});
        factory.InitializeApplication();
        auto window = factory.CreateChatWindow(ParameterValues::FromCommandLine());
        // As the chat's request handler opens it.
        window->Iniciar();
        window->SetTitle(u"TarveNix - Atendimento");
        window->SetOuterSize(415, 450);
        window->Abrir();
        return window;
    }

    fakes::FakePlatform platform;
    ComPtr<Environment> environment = ComPtr<Environment>::Adopt(new Environment);
    HRESULT runtime = S_OK;
    bool ended = false;
    win32ui::Win32RequestWindowFactory factory{
        {webview2::EngineEntry{[this](std::u16string& version) {
                                   version = u"144.0.3719.77";
                                   return runtime;
                               },
                               [this](const std::u16string&, ICoreWebView2EnvironmentOptions*,
                                      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* created) {
                                   return created->Invoke(S_OK, environment.Get());
                               }},
         u"C:\\dados\\", nullptr},
        [this] { ended = true; }};
};

TEST_F(Win32ChatWindowTest, TheLoadingPageGivesWayToThePageOnceLoadedAndTheLoopEndsWithTheWindow) {
    const auto opened = Open();
    auto& chat = static_cast<win32ui::Win32ChatWindow&>(*opened);
    HWND window = chat.Window();
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 415);
    EXPECT_EQ(outer.bottom - outer.top, 450);
    EXPECT_EQ(TextOf(window), L"TarveNix - Atendimento");
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_TRUE(::IsWindowVisible(chat.LoadingPage()));
    EXPECT_EQ(TextOf(chat.LoadingPage()), L"Carregando o atendimento…") << "what a screen reader names it";
    EXPECT_FALSE(::GetWindowLongPtrW(window, GWL_STYLE) & WS_MAXIMIZEBOX) << "not while loading";

    // Timer1 makes the browser, which asks for the chat's address.
    WebView& page = *environment->controller->webview.Get();
    ASSERT_TRUE(PumpUntil([&] { return !page.source.empty(); }));
    page.navigationStarting.Raise(&page, new Navigation(page.source));
    page.navigationCompleted.Raise(&page, new Completion);
    EXPECT_TRUE(::IsWindowVisible(chat.LoadingPage())) << "the load's end reaches the window later";
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(chat.LoadingPage()); }));
    EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_STYLE) & WS_MAXIMIZEBOX);
    EXPECT_GE(environment->controller->focusMoves, 1) << "the page has the keyboard";

    ::SetWindowPos(window, nullptr, 0, 0, 500, 600, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_TRUE(::EqualRect(&environment->controller->bounds, &client)) << "the browser fills the window";

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    factory.RunMessageLoop();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(platform.dialogs.shown.empty());
}

// A working day's chat: placed at the top of the first monitor's right
// edge; a screenshot the user clicked for goes through the command thread to
// the helpdesk on loopback and the page hears of it; once the service has
// opened a call, closing asks first, and "Não" keeps the chat.
TEST_F(Win32ChatWindowTest, AScreenshotReachesTheHelpdeskAndAnOpenCallAsksBeforeClosing) {
    testing_support::LoopbackServer helpdesk(testing_support::Reply(
        "HTTP/1.1 200 OK", "{\"name\":\"s.jpg\",\"size\":1,\"url\":\"u\",\"thumbnailUrl\":\"\"}"));
    const auto folder = std::filesystem::temp_directory_path() / ("tarvenix-chat-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    platform.process.writableFolder = folder.u16string() + u"\\";
    platform::Win32FileSystem disk;
    const platform::ScopedServices onDisk(platform::Services{.files = &disk});
    const auto opened = Open(FromUtf8(helpdesk.Url("")));
    auto& chat = static_cast<win32ui::Win32ChatWindow&>(*opened);
    TnTarvenixUtils::MoveFormToTopOfRightmostMonitor(chat);
    RECT outer{};
    ::GetWindowRect(chat.Window(), &outer);
    const auto first = win32ui::SystemMonitors().at(0);
    EXPECT_EQ(outer.right, first.left + first.width);
    EXPECT_EQ(outer.bottom, first.top + first.height - 50);

    WebView& page = *environment->controller->webview.Get();
    ASSERT_TRUE(PumpUntil([&] { return !page.source.empty(); }));
    const auto at = page.script.find(u"var key = '");
    const std::u16string key = page.script.substr(at + 11, 32);
    page.navigationStarting.Raise(&page, new Navigation(page.source));
    page.navigationCompleted.Raise(&page, new Completion);
    page.message.Raise(&page, new Message(page.source, key + u"nOnOpenCall"));
    page.message.Raise(&page, new Message(page.source, key + u"p"));
    page.message.Raise(&page, new Message(page.source, key + u"nPrintScreenClient"));
    const auto told = [&](const std::u16string& script) {
        return std::find(page.executed.begin(), page.executed.end(), script) != page.executed.end();
    };
    EXPECT_TRUE(PumpUntil([&] { return told(u"uploadFile(\"s.jpg\", \"u\")"); }));
    EXPECT_TRUE(told(u"enabledButton(\".screenshot-button\")"));
    ASSERT_EQ(helpdesk.Requests().size(), 1u);
    EXPECT_NE(helpdesk.Requests()[0].find("POST /arquivo/upload HTTP/1.1"), std::string::npos);
    EXPECT_NE(helpdesk.Requests()[0].find("\xFF\xD8\xFF"), std::string::npos) << "a JPEG";
    EXPECT_EQ(platform.screen.captures, 1);

    platform.dialogs.answers = {platform::ResultNo, platform::ResultYes};
    ::PostMessageW(chat.Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return platform.dialogs.shown.size() == 1; }));
    EXPECT_NE(platform.dialogs.shown[0].text.find(u"Deseja sair sem efetuar a avaliação?"), std::u16string::npos);
    EXPECT_TRUE(::IsWindow(chat.Window())) << "Não keeps the chat";
    ::PostMessageW(chat.Window(), WM_CLOSE, 0, 0);
    factory.RunMessageLoop();
    EXPECT_EQ(platform.dialogs.shown.size(), 2u);
    EXPECT_TRUE(ended);
    std::filesystem::remove_all(folder);
}

// No engine installed: the chat's load-error question says why first; "Não"
// closes the window and ends the loop.
TEST_F(Win32ChatWindowTest, WithoutTheEngineTheLoadErrorQuestionSaysWhyAndItsNoEndsTheLoop) {
    runtime = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const auto opened = Open();
    platform.dialogs.answers = {platform::ResultNo};
    factory.RunMessageLoop();
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    const auto& question = platform.dialogs.shown[0];
    EXPECT_EQ(question.text.find(u"O componente Microsoft Edge WebView2 Runtime"), 0u);
    EXPECT_NE(question.text.find(u"Deseja abrir o chamado pelo seu navegador"), std::u16string::npos);
    EXPECT_EQ(question.captions, (std::vector<std::u16string>{u"Sim", u"Não"}));
    EXPECT_EQ(question.title, u"Dravelt Tarvenix");
    EXPECT_TRUE(ended);
    EXPECT_TRUE(platform.shell.opened.empty());
}

// A page command's question leaves the chat free: the user closes the chat
// while it waits, and the window, the question and the loop end together.
TEST_F(Win32ChatWindowTest, APageCommandsQuestionLeavesTheChatFreeToBeClosed) {
    platform::Win32Dialogs system;
    platform::Services shownBySystem;
    shownBySystem.dialogs = &system;
    const platform::ScopedServices installed(shownBySystem);
    const auto opened = Open();
    auto& chat = static_cast<win32ui::Win32ChatWindow&>(*opened);
    HWND window = chat.Window();
    std::optional<bool> allowed;
    win32ui::PostWork(window, [&] {
        allowed = chat.CommandDialogs().AskNoByDefault(u"Permitir o acesso remoto?", u"TarveNix - Permissão",
                                                       u"Permitir", u"Não permitir");
    });
    std::atomic<bool> asked{false}, chatUsable{false};
    std::thread user([&] {
        const OnScreen question(L"TarveNix - Permissão");
        asked = question.Found();
        chatUsable = ::IsWindowEnabled(window) != FALSE;
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    });
    factory.RunMessageLoop();
    user.join();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(chatUsable) << "the question held the chat";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(allowed, std::optional<bool>(false));
    EXPECT_EQ(::FindWindowW(nullptr, L"TarveNix - Permissão"), nullptr);
}

TEST(Win32PageQuestions, ThePagesDialogsAskInPortugueseAndBringTheAnswersBack) {
    win32ui::Win32PageQuestions questions(nullptr);
    webview2::PageDialogRequest confirm{webview2::PageDialogRequest::Kind::Confirm, u"chat.example diz",
                                        u"Encerrar o atendimento?", u"", true};
    bool portuguese = false;
    std::thread user([&] {
        OnScreen dialog(L"chat.example diz");
        portuguese = dialog.Shows(L"Encerrar o atendimento?") && dialog.Control(L"OK") && dialog.Control(L"Cancelar");
        dialog.Press(L"Impedir que esta página crie caixas de diálogo adicionais");
        dialog.Press(L"Cancelar");
    });
    const auto confirmed = questions.AskPage(confirm);
    user.join();
    EXPECT_TRUE(portuguese);
    EXPECT_FALSE(confirmed.accepted);
    EXPECT_TRUE(confirmed.stop);

    webview2::PageDialogRequest prompt{webview2::PageDialogRequest::Kind::Prompt, u"chat.example diz",
                                       u"Seu nome:", u"Ana", false};
    std::wstring offered;
    user = std::thread([&] {
        OnScreen dialog(L"chat.example diz");
        offered = TextOf(dialog.Edit());
        ::SendMessageW(dialog.Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Ana Souza"));
        dialog.Press(L"OK");
    });
    const auto answered = questions.AskPage(prompt);
    user.join();
    EXPECT_EQ(offered, L"Ana");
    EXPECT_TRUE(answered.accepted);
    EXPECT_EQ(answered.text, u"Ana Souza");
    EXPECT_FALSE(answered.stop);
}

// The real program, in the prefix that has no engine: the chat's question
// tells so, and "Não" ends the process cleanly.
TEST(Win32Program, WithoutTheEngineItAsksAndEndsWithZeroOnNo) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program(path);
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"PTarveNixApp.exe";
    std::wstring line = L"\"" + program + L"\" -Url http://127.0.0.1:9 -token abc";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process));
    OnScreen question(L"Dravelt Tarvenix", std::chrono::seconds(60));
    const bool chatOpen = ::FindWindowW(nullptr, L"TarveNix - Atendimento") != nullptr;
    const bool saysWhy = question.Shows(L"WebView2") && question.Shows(L"Deseja abrir o chamado");
    const bool offersNo = question.Control(L"Não") != nullptr;
    question.Press(L"Não");
    const DWORD waited = ::WaitForSingleObject(process.hProcess, 30000);
    if (waited != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 99);
    DWORD code = 99;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ASSERT_TRUE(question.Found());
    EXPECT_TRUE(chatOpen);
    EXPECT_TRUE(saysWhy);
    EXPECT_TRUE(offersNo);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(code, 0u);
}

}  // namespace
