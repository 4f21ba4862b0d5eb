// Screenshot of a 1920x1080 screen: our encode + save against cjpeg -quality
// 90 of the same picture, and the whole screenshot command without its wait.

#include "platform/Platform.h"
#include "text/TextUtils.h"
#include "uploads/ChatUploads.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Something like a desktop: flat panels, gradients, lines of "text" and a
// photo-like noisy area.
RgbPicture MakeScreen() {
    RgbPicture p{1920, 1080, std::vector<std::uint8_t>(1920 * 1080 * 3)};
    std::mt19937 random(7);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* px = &p.pixels[(static_cast<size_t>(y) * p.width + x) * 3];
            if (x > 1200 && y > 500) {
                px[0] = static_cast<std::uint8_t>((x + random() % 40) & 0xFF);
                px[1] = static_cast<std::uint8_t>((y + random() % 40) & 0xFF);
                px[2] = static_cast<std::uint8_t>(random() % 256);
            } else if (y % 18 < 12 && (x / 7) % 9 != 0 && x < 1100 && y > 80) {
                const bool ink = ((x * 31 + y * 17) % 5) < 2;
                px[0] = px[1] = px[2] = ink ? 30 : 250;
            } else {
                px[0] = static_cast<std::uint8_t>(x * 255 / 1920);
                px[1] = static_cast<std::uint8_t>(y * 255 / 1080);
                px[2] = 180;
            }
        }
    return p;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

class NoWaitClock : public platform::IClock {
public:
    platform::LocalDateTime Now() override { return platform::NativeServices().clock->Now(); }
    void Sleep(int) override {}
};

class SilentDialogs : public platform::IDialogs {
public:
    int MessageDlg(const std::u16string&, platform::DialogKind, platform::DialogButtons,
                   const std::vector<std::u16string>&, const platform::DialogTitle&) override {
        return platform::ResultOK;
    }
    void ShowMessage(const std::u16string&) override {}
    std::u16string PromptOpenFile(const std::u16string&, const std::u16string&, const std::u16string&,
                                  platform::FileListing) override {
        return {};
    }
};

class BenchWindow : public IChatUploadWindow {
public:
    explicit BenchWindow(const RgbPicture& screen) : screen_(screen) {}
    void HideWindow() override {}
    void ShowWindow() override {}
    void RepaintWindow() override {}
    void RepaintBrowser() override {}
    RgbPicture CaptureScreen() override { return screen_; }  // a copy, as a capture makes one
    void RunScript(const std::u16string&) override {}
    std::u16string GetUrlRoot() override { return u"http://127.0.0.1:9"; }
    // The bench's own thread is the window thread: work runs at once.
    WindowThreadCall CallOnWindowThread() override {
        return [](const std::function<void()>& work) { return work(), true; };
    }
    bool OnWindowThread() override { return true; }
    platform::IDialogs& Dialogs() override { return *platform::Current().dialogs; }
    std::shared_ptr<platform::IDialogs> LastingDialogs() override { return nullptr; }

private:
    const RgbPicture& screen_;
};

}  // namespace

int main() {
    const RgbPicture screen = MakeScreen();
    const auto folder = std::filesystem::temp_directory_path() / ("tarvenix-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto& files = *platform::Current().files;
    const int rounds = 21;

    std::vector<double> ours, cjpeg;
    size_t size = 0;
    const auto ppm = folder / "tela.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n1920 1080\n255\n";
        out.write(reinterpret_cast<const char*>(screen.pixels.data()), static_cast<std::streamsize>(screen.pixels.size()));
    }
    const std::string command = "cjpeg -quality 90 -outfile '" + (folder / "cjpeg.jpg").string() + "' '" + ppm.string() + "'";
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        const std::string jpeg = EncodeJpeg(screen, 90);
        files.WriteFile(FromUtf8((folder / "ours.jpg").string()), jpeg);
        ours.push_back(Ms(start));
        size = jpeg.size();
        start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) std::printf("cjpeg failed\n");
        cjpeg.push_back(Ms(start));
    }
    const double o = Median(ours), c = Median(cjpeg);
    std::printf("encode + save 1920x1080, median of %d: ours %.2f ms (%zu bytes); cjpeg -quality 90 %.2f ms "
                "(process and reading the picture included, %ju bytes)\n",
                rounds, o, size, c, static_cast<uintmax_t>(std::filesystem::file_size(folder / "cjpeg.jpg")));
    std::printf("  ours / cjpeg = %.3f (target <= 1.20)\n", o / c);

    // The whole command: the program's folder is the bench folder.
    NoWaitClock clock;
    SilentDialogs dialogs;
    struct Environment : platform::IProcessEnvironment {
        std::u16string exe;
        std::vector<std::u16string> Arguments() override { return {exe}; }
        std::u16string OperatingSystemName() override { return u"Linux"; }
        std::u16string UserDataFolder() override { return {}; }
        std::u16string WritableFolder() override { return exe.substr(0, exe.rfind(u'/') + 1); }
    } environment;
    environment.exe = FromUtf8((folder / "PTarveNixApp").string());
    platform::ScopedServices services(platform::Services{.process = &environment, .clock = &clock, .dialogs = &dialogs});
    BenchWindow window(screen);
    ChatUploads uploads(window);
    std::vector<double> totals;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        uploads.PrintScreenClient();
        totals.push_back(Ms(start));
        uploads.ThreadScreenshot()->WaitFor();  // nothing listens; the upload fails at once
    }
    std::printf("screenshot command without the 500 ms wait (capture copy, encode, save, thread start), median: "
                "%.2f ms (target < 80 ms)\n",
                Median(totals));
    std::filesystem::remove_all(folder);
}
