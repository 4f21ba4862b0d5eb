#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace platform {

// What a command line wrote and how it ended.
struct CommandOutcome {
    std::u16string output;
    // The interpreter's exit status; empty when it could not be started or
    // did not end by itself (ended at the limit, or by a signal).
    std::optional<int> exitCode;
};

class IProcessRunner {
public:
    virtual ~IProcessRunner() = default;
    // Runs `commandLine` through the command interpreter with `workFolder` as
    // current directory and no input. Its output is what it wrote to
    // standard output and standard error, decoded from the 8-bit code page
    // chunk by chunk up to a zero byte. A child still running after `limit`
    // is ended.
    virtual CommandOutcome RunCommandLine(const std::u16string& commandLine, const std::u16string& workFolder,
                                          std::chrono::milliseconds limit) = 0;
    // The same, output only: empty when the process cannot be started.
    std::u16string GetDosOutput(const std::u16string& commandLine, const std::u16string& workFolder,
                                std::chrono::milliseconds limit) {
        return RunCommandLine(commandLine, workFolder, limit).output;
    }
};

}  // namespace platform
