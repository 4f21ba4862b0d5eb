#include "windows/ChatWindowController.h"

#include "browser/PageGuard.h"
#include "testlib/FakePlatform.h"
#include "testlib/FakeWindowView.h"
#include "text/Failure.h"
#include "text/TextUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using platform::DialogButton;
using platform::DialogKind;

namespace {

const std::u16string kLoadErrorText =
    u"Não foi possível conectar ao Dravelt Tarvenix. Deseja abrir o chamado pelo seu navegador ? ";
const std::u16string kExitText = u"O atendimento será encerrado. Deseja sair sem efetuar a avaliação? ";
const std::u16string kConfirmScript =
    u"document.getElementsByClassName(\"chat-widget-zq-btn-yes btn-zq-confirm btn-yes\").item(0).click();";
const std::u16string kSep(1, platform::kPathSeparator);
const std::u16string kScreenshotFolder = kSep + u"app" + kSep + kSep + u"temp" + kSep + u"Tarvenix_screenshots" + kSep;

class ChatWindowControllerTest : public testing::Test {
protected:
    void SetUp() override {
        platform.SetArguments({u"-Url", u"tarvenix.example", u"-token", u"abc"});
        controller = std::make_unique<ChatWindowController>(view, ParameterValues::FromCommandLine());
        view.messageArrived = [this](unsigned message) { controller->MessageArrived(message); };
        view.closeRequested = [this] { return controller->CloseRequested(); };
        controller->WhenClosed([this] { ++closedNotices; });
        controller->Iniciar();
    }
    void TearDown() override { controller.reset(); }

    void Open() {
        controller->Abrir();
        view.windowThread.Run();
    }
    void LoadEnd() {
        view.host.OnLoadEnd(true, 200);
        view.windowThread.Run();
    }
    void LoadError(int code = -105, const std::u16string& text = u"NAME_NOT_RESOLVED") {
        view.host.OnLoadError(true, code, text, u"https://tarvenix.example/");
        view.windowThread.Run();
    }
    // The commands run on their own thread while this one plays the window's.
    bool RunUntil(const std::function<bool()>& done) { return view.windowThread.RunUntil(done); }
    bool ConfirmarSair() const { return controller->CloseState().ConfirmarSair(); }

    fakes::FakePlatform platform;
    FakeChatView view;
    std::unique_ptr<ChatWindowController> controller;
    int closedNotices = 0;
};

TEST_F(ChatWindowControllerTest, IniciarGivesTheHostTheChatAddressAndHidesEverything) {
    EXPECT_EQ(view.host.defaultUrl, TnTarvenixUtils::MontarUrlChat(true));
    EXPECT_FALSE(view.hostShown);
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(view.page, 1);
    EXPECT_FALSE(ConfirmarSair());
}

TEST_F(ChatWindowControllerTest, TimerRetriesUntilTheBrowserIsUnderWay) {
    view.host.createAnswers = {false, false, true};
    for (int attempt = 0; attempt < 2; ++attempt) {
        controller->Timer1Timer();
        EXPECT_TRUE(view.timerEnabled);
    }
    controller->Timer1Timer();
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(view.host.createCalls, 3);

    // A browser that exists already also ends the attempts.
    view.host.createAnswers = {false};
    view.timerEnabled = true;
    controller->Timer1Timer();
    EXPECT_FALSE(view.timerEnabled);
}

TEST_F(ChatWindowControllerTest, OpensLoadingAndTurnsToChatOnLoadEndFromAnyThread) {
    Open();
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.page, 1);
    EXPECT_TRUE(controller->CloseState().FecharNoNavigateError());
    EXPECT_FALSE(view.maximizeButton);
    EXPECT_EQ(view.host.deleteCookiesCalls, 1);
    EXPECT_TRUE(view.normalState);

    std::thread engine([this] { view.host.OnLoadEnd(false, 404); });
    engine.join();
    EXPECT_FALSE(view.hostShown) << "nothing happens until the window thread runs";
    view.windowThread.Run();
    EXPECT_TRUE(view.hostShown);
    EXPECT_EQ(platform.clock.sleeps, std::vector<int>{200});
    EXPECT_EQ(view.page, 0);
    EXPECT_FALSE(controller->CloseState().FecharNoNavigateError());
    EXPECT_TRUE(view.maximizeButton);
}

TEST_F(ChatWindowControllerTest, LoadErrorWhileLoadingYesOpensTheBrowserAndClosesWithoutQuestion) {
    Open();
    controller->SetConfirmarSair(true);
    platform.dialogs.answers = {platform::ResultYes};
    std::thread engine([this] { view.host.OnLoadError(true, -105, u"", u""); });
    engine.join();
    view.windowThread.Run();

    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    const auto& dialog = platform.dialogs.shown[0];
    EXPECT_EQ(dialog.text, kLoadErrorText);
    EXPECT_EQ(dialog.kind, DialogKind::Error);
    EXPECT_EQ(dialog.buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No}));
    EXPECT_EQ(dialog.captions, (std::vector<std::u16string>{u"Sim", u"Não"}));
    EXPECT_EQ(dialog.title, u"Dravelt Tarvenix");
    EXPECT_EQ(platform.shell.opened, std::vector<std::u16string>{TnTarvenixUtils::MontarUrlChat(false)});
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(ConfirmarSair());
    EXPECT_EQ(closedNotices, 1);
}

TEST_F(ChatWindowControllerTest, ALoginTheProxyWasNotGivenIsTheReasonTheUserIsTold) {
    Open();
    platform.dialogs.answers = {platform::ResultNo};
    const std::u16string reason = u"O proxy da rede pediu um usuário e uma senha, que não foram informados.";
    LoadError(engine::kProxyLoginNotGiven, reason);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, reason + u"\r\n" + kLoadErrorText);
    EXPECT_TRUE(view.closed);
}

TEST_F(ChatWindowControllerTest, LoadErrorNoWithExitRefusedKeepsTheWindowAndAsksAgainLater) {
    Open();
    controller->SetConfirmarSair(true);
    platform.dialogs.answers = {platform::ResultNo, platform::ResultNo};
    LoadError();
    ASSERT_EQ(platform.dialogs.shown.size(), 2u);
    EXPECT_EQ(platform.dialogs.shown[0].text, kLoadErrorText) << "the engine's own reason is not the user's";
    EXPECT_EQ(platform.dialogs.shown[1].text, kExitText);
    EXPECT_FALSE(view.closed);
    EXPECT_TRUE(platform.files.deleted.empty());

    platform.dialogs.answers = {platform::ResultNo, platform::ResultNo};
    LoadError();
    ASSERT_EQ(platform.dialogs.shown.size(), 4u);
    EXPECT_EQ(platform.dialogs.shown[2].text, kLoadErrorText);
    EXPECT_EQ(platform.dialogs.shown[3].text, kExitText);
    EXPECT_FALSE(view.closed);
}

TEST_F(ChatWindowControllerTest, LoadErrorsInChatModeAreIgnoredUntilRefresh) {
    Open();
    LoadEnd();
    LoadError();
    EXPECT_TRUE(platform.dialogs.shown.empty());
    EXPECT_FALSE(view.closed);

    controller->RefreshChat();
    EXPECT_TRUE(controller->CloseState().FecharNoNavigateError());
    EXPECT_EQ(view.hostRepaints, 1);
    platform.dialogs.answers = {platform::ResultNo};
    LoadError();
    EXPECT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(view.closed);
}

// Dialogs during whose first question something else happens.
struct WhileShown : fakes::Dialogs {
    std::function<void()> whileShown;
    int MessageDlg(const std::u16string& t, DialogKind k, platform::DialogButtons b,
                   const std::vector<std::u16string>& c, const platform::DialogTitle& title) override {
        if (whileShown) std::exchange(whileShown, nullptr)();
        return fakes::Dialogs::MessageDlg(t, k, b, c, title);
    }
};

TEST_F(ChatWindowControllerTest, ErrorsOfOneFailingPageAskOnlyOnce) {
    Open();
    // The second error arrives while the first one's question is open.
    WhileShown nested;
    nested.answers = {platform::ResultYes};
    nested.whileShown = [this] { LoadError(); };
    platform::ScopedServices swap(platform::Services{.dialogs = &nested});
    LoadError();
    EXPECT_EQ(nested.shown.size(), 1u);
    EXPECT_EQ(platform.shell.opened.size(), 1u);
    EXPECT_TRUE(view.closed);
}

TEST_F(ChatWindowControllerTest, CloseBeforeAConversationAsksNothingAndCleansUp) {
    Open();
    view.CloseWindow();
    EXPECT_TRUE(platform.dialogs.shown.empty());
    EXPECT_EQ(platform.files.deleted, std::vector<std::u16string>{kScreenshotFolder});
    EXPECT_EQ(view.host.closeCalls, std::vector<bool>{true});
    EXPECT_EQ(view.host.scripts, std::vector<std::u16string>{kConfirmScript});
    EXPECT_EQ(view.host.log, (std::vector<std::string>{"close", "script"}));
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(closedNotices, 1);
}

TEST_F(ChatWindowControllerTest, ArmedCloseAsksAndNoKeepsEverything) {
    Open();
    controller->SetConfirmarSair(true);
    platform.dialogs.answers = {platform::ResultNo};
    view.CloseWindow();
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, kExitText);
    EXPECT_EQ(platform.dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(platform.dialogs.shown[0].buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No}));
    EXPECT_FALSE(view.closed);
    EXPECT_TRUE(platform.files.deleted.empty());
    EXPECT_TRUE(view.host.closeCalls.empty());
    EXPECT_TRUE(view.host.scripts.empty());
    EXPECT_EQ(closedNotices, 0);

    platform.dialogs.answers = {platform::ResultYes};
    view.CloseWindow();
    EXPECT_EQ(platform.files.deleted, std::vector<std::u16string>{kScreenshotFolder});
    EXPECT_EQ(view.host.closeCalls, std::vector<bool>{true});
    EXPECT_EQ(view.host.scripts, std::vector<std::u16string>{kConfirmScript});
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(closedNotices, 1);
}

TEST_F(ChatWindowControllerTest, FecharFromAnotherThreadClosesWithoutQuestionExactlyOnce) {
    Open();
    controller->SetConfirmarSair(true);
    std::thread bridge([this] {
        controller->Fechar();
        controller->Fechar();
    });
    bridge.join();
    EXPECT_FALSE(view.closed) << "the close runs on the window thread";
    view.windowThread.Run();
    EXPECT_TRUE(view.closed);
    EXPECT_TRUE(platform.dialogs.shown.empty());
    EXPECT_EQ(platform.files.deleted.size(), 1u);
    EXPECT_EQ(view.host.scripts.size(), 1u);
    EXPECT_EQ(closedNotices, 1);
}

TEST_F(ChatWindowControllerTest, DestroyedWhileTheExitQuestionIsOnScreenEndsClosed) {
    Open();
    controller->SetConfirmarSair(true);
    WhileShown dialogs;
    dialogs.answers = {platform::ResultNo};
    dialogs.whileShown = [this] {
        controller->Destroyed();
        EXPECT_TRUE(controller->HasClosed());
        EXPECT_EQ(closedNotices, 1) << "told once, at once";
    };
    platform::ScopedServices swap(platform::Services{.dialogs = &dialogs});
    view.CloseWindow();
    EXPECT_TRUE(controller->HasClosed()) << "the user's No does not bring a destroyed window back";
    EXPECT_EQ(closedNotices, 1);
}

TEST_F(ChatWindowControllerTest, DestructionClosesTheBrowserOnceMore) {
    Open();
    view.CloseWindow();
    controller.reset();
    EXPECT_EQ(view.host.log, (std::vector<std::string>{"close", "script", "close"}));
}

TEST_F(ChatWindowControllerTest, ReceptionTrimsTheNameAndReadsOnlyElementZero) {
    EXPECT_TRUE(view.host.OnProcessMessageReceived(BridgeMessage{u" Notificar\t", true, {u"Refresh", u"other"}}));
    EXPECT_TRUE(view.host.OnProcessMessageReceived(BridgeMessage{u"Notificar", true, {}}));
    EXPECT_FALSE(view.host.OnProcessMessageReceived(BridgeMessage{u"notificar", true, {u"Refresh"}}));
    EXPECT_FALSE(view.host.OnProcessMessageReceived(BridgeMessage{u"Notificar", false, {}}));
    EXPECT_FALSE(view.host.OnProcessMessageReceived(BridgeMessage{u"Notificar x", true, {u"Refresh"}}));
    ASSERT_TRUE(RunUntil([&] { return view.hostRepaints > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    view.windowThread.Run();
    EXPECT_EQ(view.hostRepaints, 1) << "only the first message was a Refresh that arrived";
    EXPECT_TRUE(platform.dialogs.shown.empty());
}

TEST_F(ChatWindowControllerTest, ReceptionShowsAFailureThatEscapesAndAnswersFalse) {
    view.host.takeUserAct = []() -> bool { throw Failure(u"Falhou a recepção"); };
    EXPECT_FALSE(view.host.OnProcessMessageReceived(BridgeMessage{u"Notificar", true, {u"PrintScreenClient"}}));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, u"Falhou a recepção");
    EXPECT_EQ(platform.dialogs.shown[0].kind, DialogKind::Error);
    EXPECT_EQ(platform.dialogs.shown[0].buttons, std::vector<DialogButton>{DialogButton::OK});
}

TEST_F(ChatWindowControllerTest, TheCommandsKeepTheirOrderWithTheirDialogsOnTheWindowThread) {
    view.host.createAnswers = {true};
    view.host.CreateBrowser();
    const std::thread::id windowThread = std::this_thread::get_id();
    struct WhereShown : fakes::Dialogs {
        std::thread::id expected;
        std::vector<bool> onWindowThread;
        int MessageDlg(const std::u16string& t, DialogKind k, platform::DialogButtons b,
                       const std::vector<std::u16string>& c, const platform::DialogTitle& title) override {
            onWindowThread.push_back(std::this_thread::get_id() == expected);
            return fakes::Dialogs::MessageDlg(t, k, b, c, title);
        }
    } dialogs;
    dialogs.expected = windowThread;
    platform::ScopedServices shownHere(platform::Services{.dialogs = &dialogs});
    constexpr int kQuestions = 40;
    controller->Notificar(u"OnOpenCall");
    for (int i = 0; i < kQuestions; ++i) {
        dialogs.answers.push_back(platform::ResultYes);
        const std::u16string n = FromUtf8(std::to_string(i));
        controller->Notificar(u"QueryClose|pergunta " + n + u"|resposta(" + n + u")");
    }
    dialogs.files = {u"/dados/foto.jpeg"};
    controller->Notificar(u"FileUploadClient|pdf");
    ASSERT_TRUE(RunUntil([&] { return view.host.scripts.size() == kQuestions + 3; })) << view.host.scripts.size();

    EXPECT_TRUE(ConfirmarSair());
    EXPECT_EQ(view.host.scripts.front().rfind(u"buildRemoteButton(", 0), 0u);
    for (int i = 0; i < kQuestions; ++i) {
        EXPECT_EQ(dialogs.shown[i].text, u"pergunta " + FromUtf8(std::to_string(i)));
        EXPECT_EQ(view.host.scripts[i + 1], u"resposta(" + FromUtf8(std::to_string(i)) + u")");
    }
    EXPECT_EQ(view.host.scripts[kQuestions + 1], u"enabledButton(\".fileinput-button\")");
    EXPECT_EQ(view.host.scripts[kQuestions + 2], u"processfailSendFile()");
    EXPECT_EQ(dialogs.prompts, std::vector<std::u16string>{u"Selecione um arquivo para enviar ao atendente"});
    EXPECT_EQ(dialogs.onWindowThread, std::vector<bool>(kQuestions, true));
}

TEST_F(ChatWindowControllerTest, RemoteAssistanceAlwaysAsksEvenRightAfterTheUsersClick) {
    view.host.userActed = true;
    controller->Notificar(u"ConnectRemoteAttendantListening|10.0.0.5|real");
    ASSERT_TRUE(RunUntil([&] { return !platform.dialogs.shown.empty(); }));
    const auto& question = platform.dialogs.shown[0];
    EXPECT_NE(question.text.find(u"10.0.0.5"), std::u16string::npos) << "it names the attendant's address";
    EXPECT_EQ(question.captions, (std::vector<std::u16string>{u"Permitir", u"Não permitir"}));
    EXPECT_TRUE(view.host.userActed) << "the click is left for a screenshot";
    EXPECT_TRUE(platform.processes.runs.empty()) << "refused: no tool runs";
}

TEST_F(ChatWindowControllerTest, AfterTheCloseCommandsNoLongerReachTheWindowNorTheScreen) {
    Open();
    view.CloseWindow();
    controller->Notificar(u"OnOpenCall");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    view.windowThread.Run();
    EXPECT_FALSE(ConfirmarSair());
    // Only the close sequence's own click reached the page.
    EXPECT_EQ(view.host.scripts.size(), 1u);
    EXPECT_THROW(controller->Commands().CaptureScreen(), Failure);
    EXPECT_EQ(platform.screen.captures, 0);
}

TEST_F(ChatWindowControllerTest, UploadCompletionsRunOnTheWindowThreadWhileTheWorkerWaits) {
    std::atomic<bool> ranOnWindowThread{false}, workerBack{false};
    const std::thread::id windowThread = std::this_thread::get_id();
    std::thread worker([&] {
        controller->Commands().CallOnWindowThread()(
            [&] { ranOnWindowThread = std::this_thread::get_id() == windowThread; });
        workerBack = true;
    });
    ASSERT_TRUE(RunUntil([&] { return workerBack.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnWindowThread);
}

TEST_F(ChatWindowControllerTest, UrlRootPutsHttpsOnlyBeforeAnAddressWithoutScheme) {
    const auto rootOf = [this](std::vector<std::u16string> arguments) {
        platform.SetArguments(std::move(arguments));
        return ChatWindowController(view, ParameterValues::FromCommandLine()).GetUrlRoot();
    };
    EXPECT_EQ(controller->GetUrlRoot(), u"https://tarvenix.example");
    EXPECT_EQ(rootOf({u"-Url", u"  HTTP://Tarvenix.Example/x \t"}), u"HTTP://Tarvenix.Example/x");
    EXPECT_EQ(rootOf({}), u"https://");
}

}  // namespace
