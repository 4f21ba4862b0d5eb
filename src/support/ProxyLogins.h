#pragma once
// The logins of the network's proxies, kept in memory for the rest of the
// process and never written anywhere or logged: the page and the uploads use
// the same one, so the user types a proxy's login once.

#include "platform/Dialogs.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

class ProxyLogins {
public:
    // The process's one store.
    static ProxyLogins& Process();

    // The login known for the proxy at `host` (a name or address, in any
    // letter case); without one, the login `proxyUrl` carries
    // ("http://user:password@host:port"), which is then known.
    std::optional<platform::Login> Known(const std::string& host, const std::string& proxyUrl = {});

    // After the proxy at `host` turned down `tried` (or asked for a login
    // when none was given): a login known meanwhile, else the one the user
    // types, asked with `dialogs`; none when the user cancels. `tried` is
    // never offered again.
    std::optional<platform::Login> Next(const std::string& host, const std::optional<platform::Login>& tried,
                                        platform::IDialogs& dialogs);

    // The host of a proxy address, in lower case, and the login it carries.
    static std::string HostOf(const std::string& proxyUrl);
    static std::optional<platform::Login> LoginIn(const std::string& proxyUrl);
    // "scheme://host:port" of a proxy address: what may be handed on or
    // logged.
    static std::string WithoutLogin(const std::string& proxyUrl);

private:
    std::mutex mutex_;
    std::map<std::string, platform::Login> known_;
};
