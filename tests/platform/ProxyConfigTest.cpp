#include "platform/ProxyConfig.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::ProxiesFromVariables;
using platform::ProxiesFromWindowsSettings;
using Proxies = std::vector<std::string>;

TEST(ProxyConfig, VariablesAreReadAsCurlReadsThemInEitherCase) {
    std::map<std::string, std::string> set;
    const platform::EnvironmentVariable variable = [&](const char* name) -> std::optional<std::string> {
        const auto found = set.find(name);
        return found == set.end() ? std::nullopt : std::optional(found->second);
    };
    EXPECT_EQ(ProxiesFromVariables("https://helpdesk.example/x", variable), Proxies{});
    set = {{"HTTPS_PROXY", "proxy:3128"}, {"http_proxy", "http://other:80"}};
    EXPECT_EQ(ProxiesFromVariables("https://helpdesk.example/x", variable), Proxies{"http://proxy:3128"});
    EXPECT_EQ(ProxiesFromVariables("http://helpdesk.example/x", variable), Proxies{"http://other:80"});
    set["https_proxy"] = "http://ana:s@lower:1";
    set["NO_PROXY"] = "intranet.example, .example.org";
    EXPECT_EQ(ProxiesFromVariables("https://helpdesk.example/x", variable), Proxies{"http://ana:s@lower:1"});
    EXPECT_EQ(ProxiesFromVariables("https://a.intranet.example/", variable), Proxies{"direct://"});
    EXPECT_EQ(ProxiesFromVariables("https://example.org:8443/", variable), Proxies{"direct://"});
    EXPECT_EQ(ProxiesFromVariables("https://notintranet.example/", variable), Proxies{"http://ana:s@lower:1"});
}

TEST(ProxyConfig, InternetOptionsGiveAutomaticConfigurationFirstThenTheSchemesProxyOutsideTheBypassList) {
    platform::WindowsProxySettings settings;
    settings.proxy = "http=web:80;https=secure:443";
    settings.bypass = "*.intranet.local; 10.*;<local>";
    const auto none = platform::AutomaticProxyLookup();
    EXPECT_EQ(ProxiesFromWindowsSettings("https://helpdesk.example/", settings, none), Proxies{"http://secure:443"});
    EXPECT_EQ(ProxiesFromWindowsSettings("http://helpdesk.example/", settings, none), Proxies{"http://web:80"});
    for (const char* bypassed : {"http://srv.intranet.local/", "http://10.1.2.3:8080/", "http://helpdesk/"})
        EXPECT_EQ(ProxiesFromWindowsSettings(bypassed, settings, none), Proxies{"direct://"}) << bypassed;

    settings.autoConfigUrl = "http://wpad/proxy.pac";
    std::string pacAnswer = "pac:8080; backup:8080";
    bool answers = true;
    const platform::AutomaticProxyLookup lookup = [&](const std::string&, std::string& proxies) {
        proxies = pacAnswer;
        return answers;
    };
    EXPECT_EQ(ProxiesFromWindowsSettings("https://helpdesk.example/", settings, lookup),
              (Proxies{"http://pac:8080", "http://backup:8080"}));
    pacAnswer.clear();
    EXPECT_EQ(ProxiesFromWindowsSettings("https://helpdesk.example/", settings, lookup), Proxies{"direct://"});
    answers = false;  // no PAC file to be had: the plain setting holds
    EXPECT_EQ(ProxiesFromWindowsSettings("https://helpdesk.example/", settings, lookup), Proxies{"http://secure:443"});
}

}  // namespace
