// The screen and remote assistance in a Wayland session, against the real
// desktop: sway on its headless backend with a red background, its portals,
// XWayland and wayvnc, as scripts/wayland-session starts them.

#include "platform/Screen.h"
#include "platform/posix/PosixScreenRelay.h"
#include "testlib/DecodedJpeg.h"
#include "testlib/PageServer.h"
#include "testlib/RealProgram.h"
#include "text/TextUtils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The share of pixels that are the background's red, in RGB bytes.
double RedShare(const std::vector<std::uint8_t>& rgb) {
    size_t red = 0;
    for (size_t at = 0; at + 2 < rgb.size(); at += 3) red += rgb[at] > 200 && rgb[at + 1] < 60 && rgb[at + 2] < 60;
    return rgb.empty() ? 0 : double(red) * 3 / double(rgb.size());
}

// The attendant's viewer, listening for the reverse connection: it speaks
// enough of the RFB protocol to ask for one whole frame, 32-bit true colour.
class ListeningViewer {
public:
    ListeningViewer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ListeningViewer() {
        if (server_ >= 0) ::close(server_);
        ::close(listener_);
    }
    std::uint16_t Port() const { return port_; }

    // The first frame the server sends, as RGB.
    platform::RgbPicture FirstFrame() {
        timeval limit{20, 0};
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        server_ = ::accept(listener_, nullptr, nullptr);
        if (server_ < 0) return {};
        ::setsockopt(server_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (Read(12).substr(0, 4) != "RFB ") return {};
        Write("RFB 003.008\n");
        const std::string types = Read(static_cast<unsigned char>(Read(1)[0]));
        if (types.find('\x01') == std::string::npos) return {};
        Write(std::string(1, '\x01'));       // no authentication: the relay is the way in
        if (Number(Read(4)) != 0) return {};  // security result
        Write(std::string(1, '\x01'));       // shared
        const std::string init = Read(24);
        const int width = int(Number(init.substr(0, 2))), height = int(Number(init.substr(2, 2)));
        Read(Number(init.substr(20, 4)));  // the desktop's name
        Write(std::string("\x00\x00\x00\x00" "\x20\x18\x00\x01" "\x00\xff\x00\xff\x00\xff" "\x10\x08\x00" "\x00\x00\x00", 20));
        Write(std::string("\x02\x00\x00\x01" "\x00\x00\x00\x00", 8));  // raw only
        Write(std::string("\x03\x00\x00\x00\x00\x00", 6) + Big(width) + Big(height));
        platform::RgbPicture picture{width, height, std::vector<std::uint8_t>(size_t(width) * height * 3)};
        std::string header = Read(4);
        while (!header.empty() && header[0] != 0) header = Read(4);  // only a frame update is wanted
        for (unsigned rects = Number(header.substr(2, 2)); rects > 0; --rects) {
            const std::string rect = Read(12);
            const int x = int(Number(rect.substr(0, 2))), y = int(Number(rect.substr(2, 2)));
            const int w = int(Number(rect.substr(4, 2))), h = int(Number(rect.substr(6, 2)));
            if (Number(rect.substr(8, 4)) != 0) return {};
            const std::string pixels = Read(size_t(w) * h * 4);
            for (int row = 0; row < h && y + row < height; ++row)
                for (int column = 0; column < w && x + column < width; ++column) {
                    const char* in = pixels.data() + (size_t(row) * w + column) * 4;
                    std::uint8_t* out = picture.pixels.data() + (size_t(y + row) * width + x + column) * 3;
                    out[0] = std::uint8_t(in[2]), out[1] = std::uint8_t(in[1]), out[2] = std::uint8_t(in[0]);
                }
        }
        return picture;
    }

private:
    std::string Read(size_t size) {
        std::string data(size, '\0');
        for (size_t got = 0; got < size;) {
            const ssize_t n = ::recv(server_, data.data() + got, size - got, 0);
            if (n <= 0) return {};
            got += size_t(n);
        }
        return data;
    }
    void Write(const std::string& data) { ::send(server_, data.data(), data.size(), MSG_NOSIGNAL); }
    static unsigned Number(const std::string& bytes) {
        unsigned value = 0;
        for (char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
        return value;
    }
    static std::string Big(int value) { return {char(value >> 8), char(value & 0xff)}; }

    int listener_ = -1, server_ = -1;
    std::uint16_t port_ = 0;
};

// Ours: its socket lies in the relay's own folder.
bool WayvncRuns() { return std::system("pgrep -f '^/usr/bin/wayvnc .*tarvenix-vnc-' >/dev/null") == 0; }

// The chat as the user meets it in the session, the program started as the
// session's user, as a native Wayland client or through XWayland.
class WaylandChat : public testing_support::RealProgram, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        RealProgram::SetUp();
        user_ = ::getpwnam(std::getenv("TARVENIX_SESSION_USER"));
        ASSERT_TRUE(user_);
        for (const auto& folder : {Home(), Home() / "Downloads"})
            ASSERT_EQ(::chown(folder.c_str(), user_->pw_uid, user_->pw_gid), 0);
        server_.Page("/ChatWidget/.*", R"(<p>Atendimento</p><script>
            function notifySendPrintScreen() { report('notifySendPrintScreen'); }
            function enabledButton() { report('enabledButton'); }
            function uploadFile() { report('uploadFile'); }
            report('load');</script>)");
        server_.Uploads("/arquivo/upload");
        const std::string uid = std::to_string(user_->pw_uid), gid = std::to_string(user_->pw_gid);
        Start({"--reuid=" + uid, "--regid=" + gid, "--clear-groups", "--", Install().string(), "-Url", server_.Root(),
               "-token", "abc"},
              {"QT_QPA_PLATFORM=" + std::string(GetParam()), "HOME=" + Home().string()}, {}, "/usr/bin/setpriv");
        ASSERT_TRUE(server_.Received("load", 60000)) << "the chat page did not load";
    }

    // Whether sway shows a window titled `title`.
    static bool Shows(const std::string& title) {
        const auto tree = nlohmann::json::parse(testing_support::RunAndRead("swaymsg -r -t get_tree"), nullptr, false);
        std::function<bool(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
            if (node.value("name", "") == title) return true;
            for (const char* children : {"nodes", "floating_nodes"})
                if (node.contains(children))
                    for (const auto& child : node.at(children))
                        if (find(child)) return true;
            return false;
        };
        return find(tree);
    }

    void AllowOurQuestion() {
        ASSERT_TRUE(testing_support::WaitUntil([] { return Shows("TarveNix - Permissão"); }, 15000));
        // "Não permitir" has the focus; the user moves back to "Permitir".
        testing_support::RunAndRead("wtype -s 200 -M shift -k Tab -m shift -s 200 -k space");
    }

    passwd* user_ = nullptr;
    testing_support::PageServer server_;
};

// The headless desktop has a keyboard but no pointer: the user's act is the
// yes to our question, given with the keys.
TEST_P(WaylandChat, AScreenshotTheUserAllowsSendsTheScreenAndThePageGetsItsButtonBack) {
    server_.Send("PrintScreenClient");
    ASSERT_NO_FATAL_FAILURE(AllowOurQuestion());
    ASSERT_TRUE(server_.Received("uploadFile", 60000)) << ::testing::PrintToString(server_.Calls());
    EXPECT_TRUE(server_.Received("enabledButton", 5000));
    const auto uploaded = server_.Uploaded();
    ASSERT_EQ(uploaded.size(), 1u);
    const auto picture = testing_support::Decode(uploaded[0]);
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 1024);
    EXPECT_GT(RedShare(picture.pixels), 0.5) << "the session's screen, not a black picture";
    EXPECT_FALSE(fs::exists("/tmp/out.png")) << "the file this desktop's portal writes was left behind";

    server_.Send("CloseChatWindow");
    EXPECT_EQ(app_->WaitExit(15000), 0);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return EngineProcesses().empty(); }, 5000));
}

TEST_P(WaylandChat, RemoteAssistanceTheUserAllowsShowsTheListeningViewerTheScreenUntilTheChatCloses) {
    ListeningViewer viewer;
    server_.Send("ConnectRemoteAttendantListening|127.0.0.1:" + std::to_string(viewer.Port()) + "|tight");
    ASSERT_NO_FATAL_FAILURE(AllowOurQuestion());
    EXPECT_GT(RedShare(viewer.FirstFrame().pixels), 0.5);
    server_.Send("CloseChatWindow");
    EXPECT_EQ(app_->WaitExit(15000), 0);
    EXPECT_TRUE(testing_support::WaitUntil([] { return !WayvncRuns(); }, 5000)) << "wayvnc outlived the program";
}

INSTANTIATE_TEST_SUITE_P(NativeAndXWayland, WaylandChat, testing::Values("wayland", "xcb"));

TEST(WaylandRemote, WayvncThroughTheRelayShowsTheViewerTheScreenAndEndsWithIt) {
    ListeningViewer viewer;
    platform::PosixScreenRelay relay;
    const auto started = relay.Start(u"/usr/bin/wayvnc", u"127.0.0.1", viewer.Port());
    ASSERT_FALSE(started) << ToUtf8(started->reason + u"\n" + started->serverOutput);
    EXPECT_GT(RedShare(viewer.FirstFrame().pixels), 0.5);
    relay.Stop();
    EXPECT_FALSE(WayvncRuns());

    // Nobody listens: the user is told, and the server does not stay.
    const auto failure = relay.Start(u"/usr/bin/wayvnc", u"127.0.0.1", 9);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, u"Não foi possível conectar ao visualizador do atendente.");
    EXPECT_FALSE(WayvncRuns());
}

}  // namespace

