// The real program on pages of the test's own loopback servers: only
// documents of the chat's site may use the bridge, the windows show only
// their own site, and what the user opens elsewhere goes to the default
// browser. Another loopback port is another origin, and another site.

#include "testlib/PageServer.h"
#include "testlib/Prerequisites.h"
#include "testlib/RealProgram.h"
#include "testlib/X11Client.h"
#include "testlib/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const auto* const needs = ::testing::AddGlobalTestEnvironment(new testing_support::NeedsDisplay({"xdotool"}));

namespace fs = std::filesystem;
using testing_support::ClickAt;
using testing_support::kChatTitle;
using testing_support::SettledWindow;
using testing_support::VisibleWindows;
using testing_support::WaitForWindow;
using testing_support::WaitUntil;
using Origin = testing_support::PageServer;

constexpr char kConnect[] = "ConnectRemoteAttendantListening|127.0.0.1:5500|tight";
// Pages to click on: rows 60 pixels high from the top, and a word to the
// service when the page goes away.
constexpr char kRows[] = R"(<style>body { margin: 0 } .row { display: block; box-sizing: border-box; width: 100%;
    height: 60px; margin: 0; border: 0; font-size: 20px }</style>
    <script>window.addEventListener('pagehide', function () {
      navigator.sendBeacon('/__log', JSON.stringify({ fn: 'pagehide', seq: 1000 })); });</script>)";

// The middle of row `row`.
void ClickRow(const std::string& window, int row) { ClickAt(window, 150, 30 + 60 * row); }

// Counts connections to the attendant's address of the attack: a VNC server
// started by it would connect here.
class Listener : public testing_support::LoopbackServer {
public:
    Listener() : LoopbackServer("", false, 5500) {}
};

class BridgeSenders : public testing_support::RealProgram {
protected:
    void SetUp() override {
        RealProgram::SetUp();
        // A copy of the program with its action log switched on.
        Install(".");
        SwitchOnTheActionLog();
    }
    // Started in its own folder, where the action log is written.
    void Start(const std::vector<std::string>& args) { RealProgram::Start(args, {}, folder_); }
    void Start(const Origin& chat) {
        Start({"-Url", chat.Root(), "-token", "abc"});
        ASSERT_FALSE(WaitForWindow(app_->Pid(), kChatTitle, 30000).empty());
    }
    fs::path Downloads() const { return Home() / "Downloads"; }
    // Clicks row `row` and answers the save dialog with `key`: then the user
    // is told of the finished download, or nothing is saved.
    void Download(const std::string& window, int row, const std::string& key = "Return") {
        ClickRow(window, row);
        const std::string dialog = WaitForWindow(app_->Pid(), "^Salvar arquivo$");
        ASSERT_FALSE(dialog.empty()) << "no save dialog for row " << row;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        testing_support::PressKey(dialog, key);
        if (key != "Return") return std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::string notice = WaitForWindow(app_->Pid(), "^Download concluído$");
        ASSERT_FALSE(notice.empty()) << "the user was not told: row " << row;
        testing_support::PressReturn(notice);
    }
    // The chat page is still there, with the bridge: it closes the window.
    void ExpectThePageToCloseTheChatItNeverLeft(Origin& chat) {
        CloseTheChat(chat);
        const auto calls = chat.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "pagehide"), 0) << "the chat page was unloaded";
    }
};

TEST_F(BridgeSenders, ACrossOriginFrameStartsNoToolWhileASameOriginFramesCallsWorkInOrder) {
    Listener attendant;
    Origin chat, other;
    other.Page("/frame", "<script>external.Notificar('" + std::string(kConnect) +
                             "'); parent.postMessage('foreign-sent', '*');</script>");
    chat.Page("/frame", R"(<script>
        external.Notificar('CloseChatWindowWithQuery');
        external.Notificar('OnOpenCall');
        external.Notificar('CloseChatWindowWithQuery');</script>)");
    chat.Page(R"(/ChatWidget/Login/.*)", R"(<script>
        window.addEventListener('message', function (e) { if (e.data === 'foreign-sent') report('foreign-sent'); });
        </script><iframe src=")" + other.Root() + R"(/frame"></iframe><iframe src="/frame"></iframe>)");
    Start(chat);

    ASSERT_TRUE(chat.Received("foreign-sent")) << "the other origin's frame did not run";
    ASSERT_TRUE(chat.Received("buildRemoteButton"));
    // Time for a tool to start and connect, had the call got through.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<std::string> answers = chat.Calls();
    std::erase(answers, "foreign-sent");
    EXPECT_EQ(answers, (std::vector<std::string>{"closeChat", "buildRemoteButton", "closeChat"}))
        << "the same-origin frame's commands, each answered in order";
    if (attendant.Listening()) {
        EXPECT_EQ(attendant.Connections(), 0);
    }
    EXPECT_TRUE(OnlyTheWindow());
    EXPECT_NE(ActionLog().find("external.Notificar recusado, documento de \"" + other.Root() + "\": \"" + kConnect),
              std::string::npos)
        << ActionLog();

    CloseTheChat(chat);
}

TEST_F(BridgeSenders, NoScriptTakesTheChatToAnotherSiteOrOpensAWindowWithoutAClick) {
    Origin chat, other;
    // Once the chat has loaded and answered, a timer tries to leave.
    chat.Page(R"(/ChatWidget/Login/.*)", std::string(kRows) + R"(<script>
        window.onCloseChat = function () { setTimeout(function () {
          window.open(')" + other.Root() + R"(/pop');
          location.href = ')" + other.Root() + R"(/away';
          location.href = 'tarvx-test:timer';
          report('tried');
        }, 500); };
        window.addEventListener('load', function () { external.Notificar('CloseChatWindowWithQuery'); });
        </script>)");
    Start(chat);

    ASSERT_TRUE(chat.Received("tried"));
    ASSERT_TRUE(WaitUntil([&] { return ActionLog().find("tarvx-test:timer") != std::string::npos; })) << ActionLog();
    const std::string log = ActionLog();
    EXPECT_NE(log.find("Janela nova recusada, endereço \"" + other.Root() + "/pop\""), std::string::npos) << log;
    EXPECT_NE(log.find("Navegação recusada, endereço \"" + other.Root() + "/away\""), std::string::npos) << log;
    EXPECT_TRUE(other.Paths().empty()) << "the other site was reached";
    EXPECT_EQ(Opened(), "") << "something reached the default browser";
    EXPECT_TRUE(OnlyTheWindow());

    ExpectThePageToCloseTheChatItNeverLeft(chat);
}

TEST_F(BridgeSenders, WhatTheUserOpensElsewhereGoesToTheDefaultBrowserAndTheChatStays) {
    Origin chat, other;
    const std::string away = other.Root();
    chat.Page(R"(/ChatWidget/Login/.*)", std::string(kRows) + R"(
        <a class="row" target="_blank" href=")" + away + R"(/blank">1</a>
        <button class="row" onclick="window.open(')" + away + R"P(/open')">2</button>)P" + R"(
        <a class="row" href=")" + away + R"(/plain">3</a>
        <a class="row" href="tarvx-test:click">4</a>
        <script>window.addEventListener('load', function () { report('ready'); });</script>)");
    Start(chat);
    const std::string window = SettledWindow(app_->Pid(), kChatTitle);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(chat.Received("ready"));

    for (int row = 0; row < 3; ++row) {
        ClickRow(window, row);
        ASSERT_TRUE(OpenedLines(row + 1)) << "row " << row << " reached no browser: " << Opened();
    }
    EXPECT_EQ(Opened(), away + "/blank\n" + away + "/open\n" + away + "/plain\n");
    // Another scheme reaches nothing, and the log says so.
    ClickRow(window, 3);
    EXPECT_TRUE(WaitUntil([&] { return ActionLog().find("tarvx-test:click") != std::string::npos; })) << ActionLog();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Opened(), away + "/blank\n" + away + "/open\n" + away + "/plain\n");
    EXPECT_TRUE(other.Paths().empty()) << "the window went to the other site";
    EXPECT_TRUE(OnlyTheWindow());

    ExpectThePageToCloseTheChatItNeverLeft(chat);
}

TEST_F(BridgeSenders, AnAttachmentIsSavedWholeWhereTheUserSaysAndACancelLeavesNothing) {
    Origin chat;
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 251);
    // Two addresses: the engine can hold a second request for an address
    // it has just downloaded for a while.
    for (const char* path : {"/anexo", "/anexo/outra-vez"})
        chat.Attachment(path, "relat%C3%B3rio%20ma%C3%A7%C3%A3.txt", bytes);
    chat.Page(R"(/ChatWidget/Login/.*)", std::string(kRows) + R"(<a class="row" href="/anexo">1</a>
        <a class="row" href="/anexo/outra-vez">2</a>
        <script>window.addEventListener('load', function () { report('ready'); });</script>)");
    Start(chat);
    const std::string window = SettledWindow(app_->Pid(), kChatTitle);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(chat.Received("ready"));
    const fs::path saved = Downloads() / "relatório maçã.txt";

    for (const char* answer : {"Return", "Escape"}) {
        SCOPED_TRACE(answer);
        Download(window, std::string(answer) == "Return" ? 0 : 1, answer);
        EXPECT_EQ(Opened(), "") << "the notice opened something by itself";
        // Only the whole file, under the server's name, and nothing that runs.
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(Downloads())) files.push_back(entry.path());
        ASSERT_EQ(files, std::vector<fs::path>{saved});
        std::ifstream in(saved, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes) << "not the same bytes";
        EXPECT_EQ(fs::status(saved).permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                  fs::perms::none);
    }
    CloseTheChat(chat);
}

TEST_F(BridgeSenders, TheScreenLeavesOnlyByTheUsersClickOrYes) {
    Listener attendant;
    Origin chat;
    chat.Noted("POST", "/arquivo/upload", false, "upload");
    chat.Page(R"(/ChatWidget/Login/.*)", R"(<script>
        function enabledButton(selector) { report('enabled ' + selector); }
        window.addEventListener('load', function () { report('ready'); });</script>)");
    Start(chat);
    const std::string window = SettledWindow(app_->Pid(), kChatTitle);
    ASSERT_TRUE(chat.Received("ready"));

    // Asked for by the page alone: the user is asked, and Escape refuses.
    for (const std::string& command : {std::string("PrintScreenClient"), std::string(kConnect)}) {
        SCOPED_TRACE(command);
        chat.Send(command);
        const std::string question = WaitForWindow(app_->Pid(), "^TarveNix - Permissão$");
        ASSERT_FALSE(question.empty()) << "no question";
        testing_support::PressKey(question, "Escape");
        ASSERT_TRUE(WaitUntil([&] { return OnlyTheWindow(); }));
    }
    EXPECT_TRUE(chat.Received("enabled .screenshot-button")) << "the page's button did not come back";
    // Time for a tool to start and connect, had one been started.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_FALSE(chat.Received("upload", 0)) << "the screen left";
    if (attendant.Listening()) {
        EXPECT_EQ(attendant.Connections(), 0);
    }
    EXPECT_NE(ActionLog().find("recusado pelo usuário: \"O atendimento pede acesso remoto ao seu computador (Tight VNC, "
                               "endereço 127.0.0.1:5500). Permitir?\""),
              std::string::npos)
        << ActionLog();

    // After a click in the page it goes without a question.
    ClickOnThePage(window);
    chat.Send("PrintScreenClient");
    EXPECT_TRUE(chat.Received("upload")) << "the screenshot did not leave";
    EXPECT_TRUE(OnlyTheWindow());
    CloseTheChat(chat);
}

TEST_F(BridgeSenders, NoFrameHandsASchemeToTheSystemAndTheTopFrameStaysOnTheSite) {
    Origin chat, other;
    other.Page("/frame", "<script>setTimeout(function () { location.href = 'tarvx-test:frame'; }, 100);</script>");
    chat.Page(R"(/ChatWidget/Login/.*)", R"(<iframe src=")" + other.Root() + R"(/frame"></iframe>
        <iframe src="tarvx-test:page"></iframe><script>window.addEventListener('load', function () {
          if (sessionStorage.getItem('left')) { report('back'); return; }
          sessionStorage.setItem('left', '1');
          setTimeout(function () { location.href = 'about:blank'; }, 500); });</script>)");
    Start(chat);
    ASSERT_TRUE(chat.Received("back", 20000)) << "the chat did not come back from about:blank";
    ASSERT_TRUE(WaitUntil([&] { return ActionLog().find("tarvx-test:frame") != std::string::npos; })) << ActionLog();
    const std::string log = ActionLog();
    EXPECT_NE(log.find("Navegação de quadro recusada, endereço \"tarvx-test:page\""), std::string::npos) << log;
    EXPECT_NE(log.find("Navegação recusada, endereço \"about:blank\""), std::string::npos) << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Opened(), "") << "a scheme reached the system";
    CloseTheChat(chat);
}

TEST_F(BridgeSenders, FilesAreSavedOnlyByTheUsersActUnderNamesThatReadAsTheyAre) {
    Origin chat;
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "%C3%A9";
    chat.Attachment("/longo", longName + ".txt", "longo");
    chat.Attachment("/invertido", "fatura%E2%80%AEfdp.sh", "invertido");
    chat.Attachment("/sozinho", "sozinho.txt", "sozinho");
    chat.Attachment("/terceiro", "terceiro.txt", "terceiro");
    testing_support::X11Client x11;
    chat.Page(R"(/ChatWidget/Login/.*)", std::string(kRows) + R"(<a class="row" href="/longo">1</a>
        <a class="row" href="/invertido">2</a><a class="row" href="/terceiro">3</a><script>window.addEventListener('load', function () {
          var link = document.createElement('a');
          link.href = '/sozinho';
          link.download = 'sozinho.txt';
          setTimeout(function () { link.click(); report('clicked'); }, 300); });</script>)");
    Start(chat);
    const std::string window = SettledWindow(app_->Pid(), kChatTitle);
    // A script's click: no question, nothing saved.
    ASSERT_TRUE(chat.Received("clicked"));
    ASSERT_TRUE(WaitUntil([&] { return ActionLog().find("Download recusado") != std::string::npos; })) << ActionLog();
    EXPECT_TRUE(OnlyTheWindow());

    std::string e125;
    for (int i = 0; i < 125; ++i) e125 += "é";
    for (const auto& [row, name] : {std::pair{0, e125 + ".txt"}, std::pair{1, std::string("faturafdp.sh")}}) {
        Download(window, row);
        EXPECT_TRUE(fs::exists(Downloads() / name)) << name;
    }

    // The window closed while the save dialog is open: nothing is left.
    ClickRow(window, 2);
    ASSERT_FALSE(WaitForWindow(app_->Pid(), "^Salvar arquivo$").empty());
    x11.Close(window);
    EXPECT_EQ(EndAfterTheWindowCloses(), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(Downloads()), fs::directory_iterator()), 2);
}

TEST_F(BridgeSenders, TheServiceWindowShowsOnlyItsOwnSiteToo) {
    Origin service, other;
    service.Page(R"(/api/servicos/.*)", std::string(kRows) + R"(
        <a class="row" href=")" + other.Root() + R"(/plain">1</a>
        <a class="row" target="_blank" href=")" + other.Root() + R"(/blank">2</a>
        <script>window.addEventListener('load', function () { report('ready'); });</script>)");
    Start({"-Url", service.Root(), "-servico_tipo", "novo", "-IDAplicativo", "7", "-Name", "Ana", "-Email",
           "ana@example.com", "-OrganizationCodeReference", "42"});
    const std::string window = SettledWindow(app_->Pid(), "^Solicitação de Serviços$");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(service.Received("ready"));

    ClickRow(window, 0);
    ASSERT_TRUE(OpenedLines(1)) << Opened();
    ClickRow(window, 1);
    ASSERT_TRUE(OpenedLines(2)) << Opened();
    EXPECT_EQ(Opened(), other.Root() + "/plain\n" + other.Root() + "/blank\n");
    EXPECT_TRUE(other.Paths().empty()) << "the window went to the other site";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(VisibleWindows(app_->Pid(), "."), window + "\n") << "the window closed or asked something";

    testing_support::X11Client x11;
    x11.Close(window);
    EXPECT_EQ(EndAfterTheWindowCloses("^Solicitação de Serviços$"), 0);
    const auto calls = service.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pagehide"), 0) << "the service page was unloaded";
}

// The user's first click in the chat, as soon as the page has loaded,
// reaches the page.
TEST_F(BridgeSenders, AnAttachmentClickedAsSoonAsThePageHasLoadedIsAskedFor) {
    Origin chat;
    chat.Attachment("/anexo", "anexo.txt", "anexo");
    chat.Page(R"(/ChatWidget/Login/.*)", std::string(kRows) + R"(<a class="row" href="/anexo">1</a><script>
        window.addEventListener('load', function () { report('loaded'); });</script>)");
    Start(chat);
    ASSERT_TRUE(chat.Received("loaded", 30000));
    ClickRow(WaitForWindow(app_->Pid(), kChatTitle), 0);
    const std::string dialog = WaitForWindow(app_->Pid(), "^Salvar arquivo$", 5000);
    ASSERT_FALSE(dialog.empty()) << "the first click came to nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    testing_support::PressKey(dialog, "Escape");
    CloseTheChat(chat);
}

}  // namespace
