#include "platform/EngineSandbox.h"

#include <errno.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

EngineSandbox EngineSandboxSupport() {
    if (::geteuid() == 0) return EngineSandbox::Administrator;
    // The engine's sandbox puts each renderer in new user, process and
    // network namespaces. Whether the system allows that (a switched-off
    // sysctl, a security module's rule) shows only by trying: a child does.
    const pid_t child = ::fork();
    if (child < 0) return EngineSandbox::NotOffered;
    if (child == 0) ::_exit(::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? EngineSandbox::Usable : EngineSandbox::NotOffered;
}

}  // namespace platform
