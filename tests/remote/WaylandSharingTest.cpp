// The VNC connectors in Wayland sessions: wlroots compositors share the
// screen through wayvnc and our relay, GNOME and KDE not at all.
#include "testlib/RemoteFixture.h"
#include "remote/AttendantAddress.h"
#include "remote/VncConnectors.h"

namespace {

using namespace remote_test;

class WaylandSharing : public Remote {
protected:
    void SetUp() override {
        os.process.variables = {{u"WAYLAND_DISPLAY", u"wayland-1"}, {u"XDG_CURRENT_DESKTOP", u"sway"}};
        Install(u"/usr/bin/", u"wayvnc");
    }
};

TEST_F(WaylandSharing, OnWlrootsBothConnectorsRelayWayvncToTheAttendantsViewer) {
    TnTarvenixUtils::ConectarVNC(u"tight", u"ip=[fd00::5]:5901");
    TnTarvenixUtils::ConectarVNC(u"real", u"ip=viewer.example");
    ASSERT_EQ(os.relay.started.size(), 2u);
    EXPECT_EQ(os.relay.started[0].server, u"/usr/bin/wayvnc");
    EXPECT_EQ(os.relay.started[0].host, u"fd00::5");
    EXPECT_EQ(os.relay.started[0].port, 5901);
    EXPECT_EQ(os.relay.started[1].host, u"viewer.example");
    EXPECT_EQ(os.relay.started[1].port, 5500) << "where viewers listen";
    EXPECT_TRUE(os.processes.runs.empty()) << "no command line at all";
    TnTarvenixUtils::DesconectarVNC(u"tight", u"");
    EXPECT_EQ(os.relay.stops, 1);

    // An address that is none starts nothing.
    TnTarvenixUtils::ConectarVNC(u"tight", u"ip=10.0.0.5$(id)");
    EXPECT_EQ(os.relay.started.size(), 2u);
}

TEST_F(WaylandSharing, AFailedRelayIsToldToTheAttendantAndTheUserWithItsReason) {
    os.relay.failure = platform::RelayFailure{u"Não foi possível conectar ao visualizador do atendente.", u""};
    auto tight = TnTarvenixUtils::CriarObjVNC(u"tight");
    std::vector<std::u16string> told;
    tight->SetFailureReport(std::make_shared<std::function<void(const std::u16string&)>>(
        [&](const std::u16string& text) { told.push_back(text); }));
    tight->Conectar(u"ip=10.0.0.5:5500");
    EXPECT_EQ(told, std::vector<std::u16string>{u"Cliente não conseguiu iniciar a conexão remota via Tight VNC."});
    ASSERT_EQ(os.dialogs.shown.size(), 1u);
    EXPECT_EQ(os.dialogs.shown[0].text, u"Não foi possível iniciar o acesso remoto com o Tight VNC. Não foi possível "
                                        u"conectar ao visualizador do atendente.");
}

TEST_F(WaylandSharing, GnomeAndKdeGetTheReasonAndNothingRuns) {
    os.process.variables[u"XDG_CURRENT_DESKTOP"] = u"GNOME";
    auto tight = TnTarvenixUtils::CriarObjVNC(u"tight");
    bool told = false;
    tight->SetFailureReport(
        std::make_shared<std::function<void(const std::u16string&)>>([&](const std::u16string&) { told = true; }));
    tight->Conectar(u"ip=10.0.0.5");
    EXPECT_TRUE(told);
    ASSERT_EQ(os.dialogs.shown.size(), 1u);
    EXPECT_NE(os.dialogs.shown[0].text.find(u"sessão Xorg (X11)"), std::u16string::npos);
    EXPECT_TRUE(os.relay.started.empty());
    EXPECT_TRUE(os.processes.runs.empty());
    EXPECT_TRUE(os.dialogs.prompts.empty()) << "no tool to look for";
}

}  // namespace
