#include "platform/posix/PosixShell.h"

#include "text/TextUtils.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform {

bool SpawnDetached(const std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    // The browser or the tool gets none of our descriptors: it may outlive
    // the program, and must not keep its connections or the engine's open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void PosixShell::OpenUrl(const std::u16string& address) {
    // xdg-open reads a leading "-" as an option and knows no "--"; an
    // address never starts with one.
    if (!address.empty() && address.front() == u'-') return;
    SpawnDetached({"xdg-open", ToUtf8(address)});
}

void PosixShell::OpenFolder(const std::u16string& folder) {
    // Only a full path: a relative one could read as an option.
    if (folder.empty() || folder.front() != u'/') return;
    SpawnDetached({"xdg-open", ToUtf8(folder)});
}

void PosixShell::StartMinimized(const std::u16string& executable) { SpawnDetached({ToUtf8(executable)}); }

}  // namespace platform
