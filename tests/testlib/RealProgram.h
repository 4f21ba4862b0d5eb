#pragma once
// The real program as the launching ERP starts it, under the test's display,
// in a folder of the test's own: a copy of the program with the engine's
// files, a default browser that only writes down what it was given, and a
// home with its Downloads folder. Every flow is followed until the process
// has ended.

#include "platform/posix/PosixCodePage.h"
#include "text/TextUtils.h"
#include "testlib/ChildProcess.h"
#include "testlib/Desktop.h"
#include "testlib/ProgramCopy.h"
#include "testlib/WaitUntil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr char kChatTitle[] = "^TarveNix - Atendimento$";

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        folder_ = FreshTestFolder("tarvenix-" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()));
        fs::create_directories(folder_ / "bin");
        fs::create_directories(Home() / "Downloads");
        std::ofstream(folder_ / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (folder_ / "opened.txt").string() << "'\n";
        fs::permissions(folder_ / "bin" / "xdg-open", fs::perms::owner_all);
    }
    void TearDown() override {
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A copy of the program in `below` of the test's folder, made once;
    // what it writes beside itself stays there.
    std::filesystem::path Install(const std::string& below = "app") {
        const auto where = folder_ / below;
        if (!program_.empty() && program_.parent_path() == where) return program_;
        return program_ = InstallProgram(PROGRAM_PATH, where);
    }
    // Starts the installed copy (or `program`) with `args`, the stand-in
    // browser first on PATH and the test's home; from `workingFolder` when
    // one is given, where the action log is written.
    void Start(const std::vector<std::string>& args, std::vector<std::string> environment = {},
               const std::filesystem::path& workingFolder = {}, std::filesystem::path program = {}) {
        if (program.empty()) program = program_.empty() ? Install() : program_;
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        if (!workingFolder.empty()) {
            std::string command = "cd '" + workingFolder.string() + "' && exec";
            for (const auto& arg : argv) command += " '" + arg + "'";
            argv = {"/bin/sh", "-c", command};
        }
        for (const std::string& fallback :
             {"PATH=" + (folder_ / "bin").string() + ":" + std::getenv("PATH"), "HOME=" + Home().string()}) {
            const std::string name = fallback.substr(0, fallback.find('=') + 1);
            if (std::none_of(environment.begin(), environment.end(),
                             [&](const std::string& entry) { return entry.rfind(name, 0) == 0; }))
                environment.push_back(fallback);
        }
        app_ = std::make_unique<ChildProcess>(argv, environment);
    }
    std::filesystem::path Home() const { return folder_ / "home"; }

    // Switches the action log on beside the installed copy; it is written in
    // "temp" of the folder the program starts in, which is then the test's.
    void SwitchOnTheActionLog() {
        std::ofstream(Install().parent_path() / "logar_Tarvenix");
        std::filesystem::create_directories(folder_ / "temp");
    }
    // The action log as UTF-8; it is written in the ANSI code page.
    std::string ActionLog() const {
        std::ifstream in(folder_ / "temp" / "TarvenixLog.txt", std::ios::binary);
        return ToUtf8(platform::PosixCodePage().FromAnsi(std::string(std::istreambuf_iterator<char>(in), {})));
    }

    // What the default browser was given, a line each.
    std::string Opened() const {
        std::ifstream in(folder_ / "opened.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool OpenedLines(size_t lines, int timeoutMs = 15000) const {
        return WaitUntil([&] {
            const std::string opened = Opened();
            return static_cast<size_t>(std::count(opened.begin(), opened.end(), '\n')) >= lines;
        }, timeoutMs);
    }
    // Nothing but the window titled `title`: no prompt, no message box.
    bool OnlyTheWindow(const std::string& title = kChatTitle) const {
        return VisibleWindows(app_->Pid(), ".") == VisibleWindows(app_->Pid(), title);
    }
    // A click of the user's in the window where the test pages show nothing:
    // what the page does in the next moments is the user's act.
    static void ClickOnThePage(const std::string& window) { ClickAt(window, 300, 14); }

    // Waits for the window titled `title` to go, then for the process; its
    // exit code. No engine process of it may outlive it by more than a
    // moment.
    std::optional<int> EndAfterTheWindowCloses(const std::string& title = kChatTitle, int endLimitMs = 3000) {
        if (!WaitUntil([&] { return VisibleWindows(app_->Pid(), title).empty(); }, 30000)) return std::nullopt;
        const auto code = app_->WaitExit(endLimitMs);
        if (code) {
            EXPECT_TRUE(WaitUntil([&] { return EngineProcesses().empty(); }, 5000)) << "engine processes left: " << ::testing::PrintToString(EngineProcesses());
        }
        return code;
    }

    // The chat page of `service` closes its window, and the program ends.
    void CloseTheChat(auto& service) {
        service.Send("CloseChatWindow");
        EXPECT_EQ(EndAfterTheWindowCloses(), 0);
    }

    // The engine's processes of the program (its process group), the
    // program's own descendants even after it has ended.
    std::vector<pid_t> EngineProcesses() const {
        std::vector<pid_t> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const pid_t pid = std::stoi(name);
            std::error_code failed;
            const auto exe = std::filesystem::read_symlink(entry.path() / "exe", failed);
            if (!failed && exe.filename() == "QtWebEngineProcess" && ::getpgid(pid) == app_->Pid())
                found.push_back(pid);
        }
        return found;
    }
    // The processes that run pages: the engine's processes started by
    // another engine process (the one that makes them) that start none.
    std::vector<pid_t> Renderers() const {
        const auto engine = EngineProcesses();
        const auto parentOf = [](pid_t pid) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), {});
            // "pid (name) state ppid ...": the name may hold blanks.
            const auto end = text.rfind(')');
            return end == std::string::npos ? 0 : std::atoi(text.c_str() + end + 4);
        };
        std::vector<pid_t> renderers;
        for (pid_t pid : engine) {
            const bool startedByEngine = std::count(engine.begin(), engine.end(), parentOf(pid)) > 0;
            const bool startsNone =
                std::none_of(engine.begin(), engine.end(), [&](pid_t other) { return parentOf(other) == pid; });
            if (startedByEngine && startsNone) renderers.push_back(pid);
        }
        return renderers;
    }

    std::filesystem::path folder_;
    std::filesystem::path program_;
    std::unique_ptr<ChildProcess> app_;
};

}  // namespace testing_support
