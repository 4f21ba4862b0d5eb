/*
 * Tests the rules that decide which pages may use the script bridge and where their navigations
 * end up. Sites group host names by registrable domain and plain addresses by exact origin. The
 * trusted senders are the chat's site and wherever the first load ended, honoured only while the
 * top frame is trusted. Navigation, new-window and frame decisions depend on scheme, site and
 * whether the user clicked. Timed user acts, renderer restarts and keyed bridge envelopes are
 * checked with fixed time points and strings, with no window involved.
 */
#include "browser/BridgeSenders.h"
#include "browser/RendererEnds.h"
#include "browser/UserActs.h"
#include "browser/WebViewBridge.h"
#include "text/TextUtils.h"
#include "browser/WindowAddresses.h"

#include <gtest/gtest.h>

namespace {

using engine::BridgeSenders;
using engine::Destination;
using engine::SiteOf;
using engine::WebOrigin;

// A port of -1 is left unstated; for http it compares equal to an explicit 80.
WebOrigin O(std::string scheme, std::string host, int port = -1) { return {std::move(scheme), std::move(host), port}; }

TEST(BridgeSite, NamesGroupByRegistrableDomainAndAddressesByExactOrigin) {
    // Subdomain, letter case and port do not split a named site; the scheme does.
    EXPECT_EQ(SiteOf(O("https", "chat.example.com")), SiteOf(O("https", "www.Example.COM", 8443)));
    // A multi-label public suffix counts as a single suffix, so both hosts share their registrable
    // domain.
    EXPECT_EQ(SiteOf(O("https", "a.example.co.uk")), SiteOf(O("https", "b.example.co.uk")));
    EXPECT_NE(SiteOf(O("https", "chat.example.com")), SiteOf(O("http", "chat.example.com")));
    EXPECT_NE(SiteOf(O("https", "example.co.uk")), SiteOf(O("https", "other.co.uk")));
    // Domains under a private suffix belong to different owners.
    EXPECT_NE(SiteOf(O("https", "a.github.io")), SiteOf(O("https", "b.github.io")));
    // A bare private suffix is a site of its own, named by its host.
    EXPECT_EQ(SiteOf(O("https", "github.io"))->host, "github.io");
    // A single-label suffix the list doesn't know keeps the whole host as its site.
    EXPECT_EQ(SiteOf(O("http", "helpdesk.intranet"))->host, "helpdesk.intranet");

    // IP addresses, localhost and IPv6 group by exact origin, so the port matters.
    EXPECT_EQ(SiteOf(O("http", "127.0.0.1")), SiteOf(O("http", "127.0.0.1", 80)));
    EXPECT_NE(SiteOf(O("http", "127.0.0.1", 5000)), SiteOf(O("http", "127.0.0.1", 5001)));
    // Addresses are not cut into a registrable part at the dots.
    EXPECT_NE(SiteOf(O("http", "10.0.0.1")), SiteOf(O("http", "1.0.0.1")));
    EXPECT_NE(SiteOf(O("http", "localhost", 5000)), SiteOf(O("http", "localhost", 5001)));
    EXPECT_NE(SiteOf(O("http", "::1", 5000)), SiteOf(O("http", "::1", 5001)));

    // Origins with no host, and schemes that are not web schemes, have no site.
    for (const auto& none : {O("", ""), O("data", ""), O("file", ""), O("chrome-error", "chromewebdata"),
                             O("qrc", "tarvenix"), O("https", "")})
        EXPECT_FALSE(SiteOf(none).has_value()) << none.scheme;
}

TEST(BridgeSenders, TheChatSiteAndWhereTheFirstLoadEndedAreTrustedInTheTopFrameOnly) {
    BridgeSenders senders;
    senders.SetChatAddress(O("http", "helpdesk.example.com"));
    const WebOrigin login = O("https", "login.tarvenix.net"), cdn = O("https", "cdn.tarvenix.net"),
                    chat = O("http", "www.helpdesk.example.com"), ad = O("https", "ads.example.org");

    // While the first load is under way, wherever it has got to counts.
    EXPECT_TRUE(senders.Honours(login, login));
    // cdn shares login's site, so it is honoured inside it; ad shares no trusted site.
    EXPECT_TRUE(senders.Honours(login, cdn));
    EXPECT_FALSE(senders.Honours(login, ad));
    EXPECT_TRUE(senders.Honours(chat, chat));

    senders.FirstLoadEnded(login);
    senders.FirstLoadEnded(ad);  // only the first counts
    EXPECT_TRUE(senders.Honours(login, cdn));
    // Frames from either trusted site are honoured inside a top frame from the other.
    EXPECT_TRUE(senders.Honours(login, chat));
    EXPECT_TRUE(senders.Honours(chat, login));
    EXPECT_FALSE(senders.Honours(login, ad));
    // A top frame elsewhere loses the bridge, and so do the trusted frames
    // inside it.
    EXPECT_FALSE(senders.Honours(ad, ad));
    EXPECT_FALSE(senders.Honours(ad, login));
    // The chat's host over https is another site than the chat's http one.
    EXPECT_FALSE(senders.Honours(O("https", "helpdesk.example.com"), O("https", "helpdesk.example.com")));
    // Exactly two sites are kept: the chat's site and the one where the first load ended.
    EXPECT_EQ(senders.Sites().size(), 2u);
}

TEST(BridgeSenders, ALoadEndingOnAPageWithoutSiteTrustsNothingMore) {
    BridgeSenders senders;
    senders.SetChatAddress(O("http", "127.0.0.1", 8080));
    // An end on a page with no site adds nothing, so only the chat's exact origin stays trusted,
    // and port 8081 is a different origin.
    senders.FirstLoadEnded(O("chrome-error", "chromewebdata"));
    EXPECT_FALSE(senders.Honours(O("chrome-error", "chromewebdata"), O("chrome-error", "chromewebdata")));
    EXPECT_FALSE(senders.Honours(O("http", "127.0.0.1", 8081), O("http", "127.0.0.1", 8081)));
    EXPECT_TRUE(senders.Honours(O("http", "127.0.0.1", 8080), O("http", "127.0.0.1", 8080)));
    EXPECT_EQ(senders.Sites().size(), 1u);
}

TEST(WindowAddresses, TheWindowShowsItsSitesAndOnlyWebAndMailAddressesLeaveAndOnlyByTheUser) {
    BridgeSenders sites;
    sites.SetChatAddress(O("http", "helpdesk.example.com"));
    const WebOrigin login = O("https", "login.tarvenix.net"), other = O("https", "news.example.org");

    // The first load goes where the service sends it, on the web only.
    EXPECT_EQ(engine::ForNavigation(sites, login, false), Destination::Window);
    // A scheme that is not a web scheme goes nowhere, even during the first load.
    EXPECT_EQ(engine::ForNavigation(sites, O("tarvx-test", ""), false), Destination::Nowhere);
    sites.FirstLoadEnded(login);

    // Trusted sites stay in the window without a click, whatever their subdomain or port.
    EXPECT_EQ(engine::ForNavigation(sites, O("http", "www.helpdesk.example.com", 8080), false), Destination::Window);
    EXPECT_EQ(engine::ForNavigation(sites, O("https", "cdn.tarvenix.net"), false), Destination::Window);
    EXPECT_EQ(engine::ForNavigation(sites, O("https", "helpdesk.example.com"), true), Destination::DefaultBrowser)
        << "another scheme is another site";
    // Untrusted web pages go to the default browser only when the user clicked, as the last
    // argument shows; otherwise they go nowhere.
    EXPECT_EQ(engine::ForNavigation(sites, other, true), Destination::DefaultBrowser);
    EXPECT_EQ(engine::ForNavigation(sites, other, false), Destination::Nowhere);
    EXPECT_EQ(engine::ForNavigation(sites, O("mailto", ""), true), Destination::DefaultBrowser);
    // Every other scheme, including an empty one, goes nowhere even when clicked, both for
    // navigation and for new windows.
    for (const char* scheme : {"file", "javascript", "data", "blob", "ms-msdt", "search-ms", "tarvx-test", ""}) {
        EXPECT_EQ(engine::ForNavigation(sites, O(scheme, ""), true), Destination::Nowhere) << scheme;
        EXPECT_EQ(engine::ForNewWindow(O(scheme, ""), true), Destination::Nowhere) << scheme;
    }
    // A new window is never the program's, not even of the chat's own site.
    EXPECT_EQ(engine::ForNewWindow(O("http", "helpdesk.example.com"), true), Destination::DefaultBrowser);
    // An unclicked new window goes nowhere.
    EXPECT_EQ(engine::ForNewWindow(other, false), Destination::Nowhere);
}

TEST(WindowAddresses, FramesShowWebPagesAndWhatTheEngineShowsInsideAndHandOutOnlyAClickedMailLink) {
    for (const char* address : {"https://widget.example.org/", "data:text/html,x", "blob:https://a.example/1",
                                "about:blank", "about:srcdoc"}) {
        const std::string_view text(address);
        // The scheme is the text before the first colon. Web pages, data, blob, about:blank and
        // about:srcdoc all load inside the frame.
        EXPECT_EQ(engine::ForFrameNavigation(text.substr(0, text.find(':')), text, false), Destination::Window)
            << address;
    }
    // A mail link in a frame leaves for the default browser only when clicked.
    EXPECT_EQ(engine::ForFrameNavigation("mailto", "mailto:a@example.org", true), Destination::DefaultBrowser);
    EXPECT_EQ(engine::ForFrameNavigation("mailto", "mailto:a@example.org", false), Destination::Nowhere);
    // Any other about page, and every scheme that is not a web scheme, goes nowhere, even when
    // clicked.
    for (const char* scheme : {"about", "ms-msdt", "search-ms", "file", "tarvx-test"})
        EXPECT_EQ(engine::ForFrameNavigation(scheme, std::string(scheme) + ":x", true), Destination::Nowhere) << scheme;
}

TEST(UserActs, EachActLetsOutOneAddressAndOneScreenCommandWithinTheSpanAndOnlyTheLatestCounts) {
    engine::UserActs acts;
    const auto start = engine::UserActs::Clock::time_point{} + std::chrono::hours(1);
    // Before any act, neither an address nor a screen command is allowed.
    EXPECT_FALSE(acts.MayLetOutAddress(start));
    EXPECT_FALSE(acts.TakeForScreen(start));
    acts.Acted(start, true);
    acts.Acted(start + std::chrono::seconds(1), true);  // a second click saves up nothing
    // Four seconds after the latest click is still within the span; using the address spends it.
    EXPECT_TRUE(acts.MayLetOutAddress(start + std::chrono::seconds(5)));
    acts.AddressLetOut();
    EXPECT_FALSE(acts.MayLetOutAddress(start + std::chrono::seconds(5)));
    // The screen command is counted separately from the address, so it is still available once the
    // address is used, and only once.
    EXPECT_TRUE(acts.TakeForScreen(start + std::chrono::seconds(5)));
    EXPECT_FALSE(acts.TakeForScreen(start + std::chrono::seconds(5)));
    acts.Acted(start + std::chrono::seconds(10), true);
    // The span is shorter than five seconds: the screen check five seconds after this click fails.
    EXPECT_FALSE(acts.TakeForScreen(start + std::chrono::seconds(15))) << "past the span";

    // A key lets out an address (a link, a download) but never the screen:
    // the user may be typing a message when the page asks for it.
    acts.Acted(start + std::chrono::seconds(20), true);
    acts.Acted(start + std::chrono::seconds(21), false);
    EXPECT_TRUE(acts.MayLetOutAddress(start + std::chrono::seconds(22)));
    EXPECT_FALSE(acts.TakeForScreen(start + std::chrono::seconds(22))) << "the click before the key is not the latest act";
}

TEST(RendererEnds, ThePageLoadsAgainOnceAndASecondEndWithinAMinuteGivesUp) {
    using engine::RendererEnds;
    const auto start = RendererEnds::Clock::time_point{} + std::chrono::hours(1);
    RendererEnds ends;
    // The first end reloads the page; another end 59 seconds later is within the minute, so it
    // gives up.
    EXPECT_EQ(ends.Ended(start), RendererEnds::Step::LoadAgain);
    EXPECT_EQ(ends.Ended(start + std::chrono::seconds(59)), RendererEnds::Step::GiveUp);
    // Counted from the last end: a page that lived a minute since loads again.
    EXPECT_EQ(ends.Ended(start + std::chrono::seconds(119)), RendererEnds::Step::LoadAgain);
}

// The page can post strings of its own: only those that carry the key of
// the script's browser are calls or acts.
TEST(WebViewBridge, OnlyMessagesWithTheBrowsersKeyAreCallsOrActs) {
    // Each call yields a fresh 32-unit key, and the bridge script carries it.
    const std::u16string key = engine::NewBridgeKey();
    ASSERT_EQ(key.size(), 32u);
    EXPECT_NE(key, engine::NewBridgeKey());
    EXPECT_NE(engine::WebViewBridgeScript(key).find(key), std::u16string::npos);

    // An envelope is the key, then a kind letter, then its text: "n" is a call followed by its
    // name, "p" a pointer act.
    const auto call = engine::OpenEnvelope(key, key + u"nPrintScreenClient");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->kind, engine::BridgeEnvelope::Kind::Call);
    EXPECT_EQ(call->text, u"PrintScreenClient");
    EXPECT_EQ(engine::OpenEnvelope(key, key + u"p")->kind, engine::BridgeEnvelope::Kind::Pointer);
    // Rejected cases: no key, another key, the key alone, an unknown kind letter, and a key
    // missing its first unit.
    for (const std::u16string& forged : {std::u16string(u"nPrintScreenClient"), engine::NewBridgeKey() + u"p", key, key + u"x1",
                                         key.substr(1) + u"p"})
        EXPECT_FALSE(engine::OpenEnvelope(key, forged)) << ToUtf8(forged);
    EXPECT_FALSE(engine::OpenEnvelope(u"", u"p"));
}

}  // namespace
