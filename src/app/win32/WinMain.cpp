// The Windows program's entry: the operating-system gate, the engine check
// and the one request of this process, in windows of its own.

#include <windows.h>

#include "platform/Platform.h"
#include "platform/ProcessEnd.h"
#include "startup/ProgramStart.h"
#include "startup/nRequestHandlers_U.h"
#include "support/LocalFiles.h"
#include "windows/win32/Win32RequestWindowFactory.h"

#include <objbase.h>

namespace {

class Win32ProgramSteps : public IProgramSteps {
public:
    // The engine is the system's: a missing runtime is told by the chat's
    // window, which then offers the default browser.
    bool StartEngine(const std::u16string&, const std::u16string&) override { return true; }
    void RunRequest() override {
        // Once the window has closed the request is over: the process ends
        // there, without tearing the engine down.
        win32ui::Win32RequestWindowFactory windows(win32ui::SystemHostSetup(), [] { platform::EndProcess(0); });
        TnRequestHandler::Iniciar(windows);
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The engine and the system's dialogs are COM objects of this thread.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    platform::Install(platform::NativeServices());
    // Where the program writes is settled before anything is written.
    TnTarvenixUtils::WritableFolder();
    Win32ProgramSteps steps;
    platform::EndProcess(RunProgram(steps, u"PTarveNixApp"));
}
