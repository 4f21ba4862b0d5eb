// The chat for a user at the keyboard or with a screen reader: what is typed
// reaches the page's field without a Tab or a click, and a screen reader
// announced on the session's accessibility bus reads the page.

#include "testlib/PageServer.h"
#include "testlib/Prerequisites.h"
#include "testlib/RealProgram.h"

#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

const auto* const needs = ::testing::AddGlobalTestEnvironment(
    new testing_support::NeedsDisplay({"xdotool", "dbus-daemon", "dbus-send"}));

using testing_support::ChildProcess;
using testing_support::kChatTitle;
using testing_support::PressKey;
using testing_support::RunAndRead;
using testing_support::WaitForWindow;
using testing_support::WaitUntil;

constexpr char kAccessibilityVariable[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
constexpr char kPage[] = R"page(<h1>Atendimento Tarvenix</h1><p>Escreva a sua mensagem.</p>
    <label for="m">Mensagem</label><input id="m" autofocus oninput="report('typed:' + this.value)">
    <button>Enviar</button><script>window.addEventListener('load', function () { report('loaded'); });</script>)page";

class Accessibility : public testing_support::RealProgram {
protected:
    void SetUp() override {
        RealProgram::SetUp();
        ::unsetenv(kAccessibilityVariable);
        chat_.Page(R"(/ChatWidget/Login/.*)", kPage);
    }
    void StartTheChat(std::vector<std::string> environment = {}) {
        Start({"-Url", chat_.Root(), "-token", "abc"}, std::move(environment));
        ASSERT_TRUE(chat_.Received("loaded", 30000));
        window_ = testing_support::SettledWindow(app_->Pid(), kChatTitle);
        ASSERT_FALSE(window_.empty());
    }
    void Type(const std::string& text) {
        RunAndRead("xdotool windowfocus --sync " + window_ + " 2>/dev/null; xdotool key --delay 50 " + text);
    }

    testing_support::PageServer chat_;
    std::string window_;
};

TEST_F(Accessibility, WhatTheUserTypesReachesThePagesFieldAndComesBackThereAfterOurQuestion) {
    StartTheChat();
    Type("a b");
    EXPECT_TRUE(chat_.Received("typed:ab")) << "the keys went nowhere";

    chat_.Send("ConnectRemoteAttendantListening|127.0.0.1:5500|tight");
    const std::string question = WaitForWindow(app_->Pid(), "^TarveNix - Permissão$");
    ASSERT_FALSE(question.empty());
    PressKey(question, "Escape");
    ASSERT_TRUE(WaitUntil([&] { return testing_support::VisibleWindows(app_->Pid(), "Permissão").empty(); }, 5000));
    Type("c");
    EXPECT_TRUE(chat_.Received("typed:abc")) << "the keys did not come back to the page";
    CloseTheChat(chat_);
}

// A session bus of the test's own with the desktop's accessibility bus on it.
class AccessibilityBus {
public:
    AccessibilityBus() {
        const std::string line = session_.ReadLine(10000);
        address_ = line.substr(0, line.find('\n'));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        launcher_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher"});
        running_ = WaitUntil([] { return Send("org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus").find("true") != std::string::npos; }, 10000);
    }
    ~AccessibilityBus() { ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
    bool Running() const { return running_; }
    std::string Address() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }
    static void AnnounceAScreenReader() {
        Send("org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set string:org.a11y.Status "
             "string:ScreenReaderEnabled variant:boolean:true");
    }

private:
    static std::string Send(const std::string& call) {
        return RunAndRead("dbus-send --session --print-reply --dest=" + call + " 2>&1");
    }

    ChildProcess session_{{"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}};
    std::unique_ptr<ChildProcess> launcher_;
    std::string address_;
    bool running_ = false;
};

// The names in the program's accessibility tree, one per line.
std::string NamesInTheTree(pid_t pid) {
    std::string names;
    const auto walk = [&](auto& self, AtspiAccessible* node, int depth) -> void {
        if (!node || depth > 60) return;
        if (gchar* name = atspi_accessible_get_name(node, nullptr)) {
            if (*name) names += std::string(name) + "\n";
            g_free(name);
        }
        const int children = atspi_accessible_get_child_count(node, nullptr);
        for (int i = 0; i < children; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
            self(self, child, depth + 1);
            if (child) g_object_unref(child);
        }
    };
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < apps; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (app && static_cast<pid_t>(atspi_accessible_get_process_id(app, nullptr)) == pid) walk(walk, app, 0);
        if (app) g_object_unref(app);
    }
    g_object_unref(desktop);
    return names;
}

bool EnvironmentHas(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(in)), {});
    return environment.find(std::string(1, '\0') + name + "=") != std::string::npos ||
           environment.rfind(name + "=", 0) == 0;
}

TEST_F(Accessibility, AnAnnouncedScreenReaderReadsThePageAndOtherwiseTheEngineBuildsNoTree) {
    AccessibilityBus bus;
    ASSERT_TRUE(bus.Running()) << "the accessibility bus did not start";

    StartTheChat({bus.Address()});
    ASSERT_FALSE(EngineProcesses().empty());
    for (pid_t engine : EngineProcesses()) EXPECT_FALSE(EnvironmentHas(engine, kAccessibilityVariable));
    CloseTheChat(chat_);

    AccessibilityBus::AnnounceAScreenReader();
    StartTheChat({bus.Address()});
    ASSERT_EQ(atspi_init(), 0);
    std::string names;
    EXPECT_TRUE(WaitUntil([&] {
        names = NamesInTheTree(app_->Pid());
        return names.find("Atendimento Tarvenix") != std::string::npos &&
               names.find("Mensagem") != std::string::npos && names.find("Enviar") != std::string::npos;
    }, 20000, {}, 250))
        << names;
    CloseTheChat(chat_);
}

}  // namespace
