#include "platform/ProxyConfig.h"

#include <proxy.h>

#include <mutex>

namespace platform {

std::vector<std::string> ProxiesFor(const std::string& url) {
    // Made once: it keeps what it has read, a PAC file included.
    static std::mutex mutex;
    static pxProxyFactory* const factory = px_proxy_factory_new();
    std::vector<std::string> proxies;
    if (!factory) return {"direct://"};
    char** found = nullptr;
    {
        const std::lock_guard lock(mutex);
        found = px_proxy_factory_get_proxies(factory, url.c_str());
    }
    for (char** proxy = found; proxy && *proxy; ++proxy) proxies.emplace_back(*proxy);
    px_proxy_factory_free_proxies(found);
    if (proxies.empty()) proxies.push_back("direct://");
    return proxies;
}

}  // namespace platform
