#include "support/ProxyLogins.h"

#include "testlib/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

using platform::Login;

class TypedLogins : public fakes::Dialogs {
public:
    std::vector<std::optional<Login>> typed;
    int asked = 0;
    std::optional<Login> PromptProxyLogin(const std::u16string&) override {
        return asked < static_cast<int>(typed.size()) ? typed[asked++] : (++asked, std::nullopt);
    }
};

TEST(ProxyLogins, ALoginTypedOrCarriedIsReusedUntilTheProxyTurnsItDown) {
    ProxyLogins logins;
    TypedLogins dialogs;
    const Login ana{u"ana", u"s3gr3do"}, bia{u"bia", u"x"};
    // Carried by the setting, percent-encoded: known from then on, by any letter case.
    EXPECT_EQ(logins.Known("Proxy.LAN", "http://ana:s3gr%33do@proxy.lan:3128"), ana);
    EXPECT_EQ(logins.Known("proxy.lan"), ana);
    EXPECT_EQ(dialogs.asked, 0);
    // Another client's refusal of an older login does not drop the known one.
    EXPECT_EQ(logins.Next("proxy.lan", bia, dialogs), ana);
    // Turned down: the user is asked, once, and the answer is kept.
    dialogs.typed = {bia};
    EXPECT_EQ(logins.Next("proxy.lan", ana, dialogs), bia);
    EXPECT_EQ(logins.Next("proxy.lan", std::nullopt, dialogs), bia);
    EXPECT_EQ(dialogs.asked, 1);
    // Cancelled: nothing is known any more.
    EXPECT_EQ(logins.Next("proxy.lan", bia, dialogs), std::nullopt);
    EXPECT_EQ(logins.Known("proxy.lan"), std::nullopt);
    EXPECT_EQ(ProxyLogins::HostOf("http://u:p@[::1]:8080/"), "::1");
    // A password typed with an "@" in it stays whole and out of the address.
    EXPECT_EQ(ProxyLogins::WithoutLogin("http://ana:p@ss@proxy.lan:3128/"), "http://proxy.lan:3128");
    EXPECT_EQ(ProxyLogins::LoginIn("http://ana:p@ss@proxy.lan:3128")->password, u"p@ss");
}

}  // namespace
