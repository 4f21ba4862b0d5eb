#pragma once
// What a window's page may do, decided for every engine alike. A browser
// host tells the guard each event of its engine in plain values (an address,
// whether the user acted, the time) and carries out the answer: which
// navigations, frames, new windows and downloads pass, which addresses leave
// for the default browser, which bridge calls are honoured, what a load's end
// means for the window, which login a proxy gets, and what follows when the
// page's process ends. Refusals go to the action log, a page's burst of them
// only up to a cap.
//
// Free of Qt and of any engine: the Qt WebEngine host and the WebView2 host
// both ask it.

#include "browser/BridgeSenders.h"
#include "browser/RendererEnds.h"
#include "browser/UserActs.h"
#include "browser/WindowAddresses.h"
#include "platform/Dialogs.h"

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Codes of the failures the guard itself reports, as the engine numbers
// such failures.
inline constexpr int kLoadAborted = -3;
inline constexpr int kLoadTimedOut = -7;
inline constexpr int kProxyLoginNotGiven = -127;
// The engine itself cannot run (missing, or refusing to start): no engine
// numbers this, so it stays clear of theirs.
inline constexpr int kEngineUnavailable = -20001;

// Whether the user is told a failure's reason: the guard's own reasons are
// the user's language and true; the engine's are neither.
bool ReasonIsForTheUser(int errorCode);

// How the process that ran a page ended.
enum class RendererEnd { Normal, Abnormal, Crashed, Killed };

// The end of a top-frame load, as the engine reports it.
struct LoadEnd {
    std::string url;
    enum class Kind {
        Loaded,     // the page came, with HTTP status `code` (an error status included)
        Aborted,    // ended before a page came, with no error of its own: a cancel, a refusal, a download
        Failed,     // the engine's error `code`, with its text
    } kind = Kind::Loaded;
    int code = 200;
    std::u16string text;
};

// What the window is told of a load.
struct LoadReport {
    enum class Kind {
        Nothing,    // no load of the window's ended, or failed
        Loaded,     // OnLoadEnd with `code` as the status
        Failed,     // OnLoadError with `code` and `text`
        CheckLater, // ask AbortedLoadChecked after kDownloadNotice
    } kind = Kind::Nothing;
    int code = 0;
    std::u16string text;
};

class PageGuard {
public:
    using Clock = std::chrono::steady_clock;

    // How long an aborted load may take to show up as a download; the
    // engines announce one within milliseconds.
    static constexpr std::chrono::milliseconds kDownloadNotice{1000};
    // A first load that makes no progress for this long is not coming.
    static constexpr std::chrono::seconds kFirstLoadStall{30};
    // A page that keeps calling or navigating must not fill the action log.
    static constexpr int kRefusalsLogged = 100;

    // A browser is being created: its first address, and the address whose
    // site is the window's own (the first address's when empty).
    void Start(const std::string& firstAddress, const std::string& siteAddress);

    // The sites the window shows and whose documents may use the bridge.
    std::vector<Site> Sites() const { return senders_.Sites(); }
    bool FirstLoadHasEnded() const { return senders_.FirstLoadHasEnded(); }

    // A click or touch (`pointer`) or a key of the user's in the page.
    void UserActed(bool pointer, Clock::time_point now = Clock::now());
    // Takes the user's latest act for a page command that reaches the screen:
    // only a click or touch within the span, and only once.
    bool TakeUserActForScreen(Clock::time_point now = Clock::now());

    // Navigations. `ownLoad`: the host loads its own first address. `byUser`:
    // the engine says a click of the user's started it. Whether the engine
    // goes on; what leaves goes to the default browser from here.
    bool AdmitTopNavigation(const std::string& url, bool ownLoad);
    bool AdmitFrameNavigation(const std::string& url, bool byUser);
    // A new window the page asks for, "open link" in the context menu, and a
    // scheme the engine would hand to the system: never the program's own
    // window, and never the system by itself.
    void NewWindowRequested(const std::string& url, bool byUser);
    void OpenLinkOutside(const std::string& url);
    void ExternalSchemeRequested(const std::string& url, bool byUser);

    // A file the page sends: whether the user's act asked for it, which it
    // then uses up.
    bool AdmitDownload(const std::string& url);

    // The top frame began to show `url`. True when the window refuses it:
    // after the first load, a document that is no web page (about:blank from
    // a script, say) takes the top frame's place without asking anyone.
    bool TopLoadStarted(const std::string& url);
    // The top frame's load ended. `takeBack` is set when the page the top
    // frame left is to be shown again (LastShown, or the history's entry
    // before).
    LoadReport TopLoadEnded(const LoadEnd& end, bool& takeBack);
    // After kDownloadNotice: whether the aborted load was a failure after all.
    LoadReport AbortedLoadChecked(const LoadEnd& end);
    // The last web address the top frame showed.
    const std::string& LastShown() const { return lastShown_; }

    // Whether the first load is still watched for a stall.
    bool WatchingFirstLoad() const { return !senders_.FirstLoadHasEnded() && !reported_; }
    // No progress for kFirstLoadStall: the failure the window is told.
    LoadReport FirstLoadStalled(const std::string& url);

    // Whether a bridge call is honoured while the top frame shows `top`: the
    // top frame's own, or a frame's whose origin the engine gives.
    bool AdmitBridgeCall(const std::string& top, const std::optional<std::string>& frameOrigin,
                         const std::u16string& text);
    // A call that the page's own check refused.
    void BridgeCallRefused(const std::string& sender, const std::u16string& text);

    // The login for the proxy at `proxyHost` that the page's request to
    // `url` passes through: the one known or the system's setting carries,
    // else the user's, asked with `dialogs`. None when the user cancels: the
    // engine then cancels the request, that proxy is asked no more for this
    // browser, and the load's end is a failure that says why.
    std::optional<platform::Login> ProxyLogin(const std::string& url, const std::string& proxyHost,
                                              platform::IDialogs& dialogs);

    // The page's process ended: whether the host loads the page again.
    bool RendererEnded(RendererEnd how, int exitCode, const std::string& url,
                       Clock::time_point now = Clock::now());

private:
    bool MayLetOutAddress(Clock::time_point now) const { return acts_.MayLetOutAddress(now); }
    void SendOut(const std::string& url, Destination destination, const char16_t* refusal);
    void LogRefusal(const std::u16string& line);
    LoadReport Failure(const std::string& url, int code, const std::u16string& text);
    static bool Take(std::deque<std::string>& urls, const std::string& url);
    static void Remember(std::deque<std::string>& urls, const std::string& url);

    std::string firstAddress_;
    BridgeSenders senders_;
    UserActs acts_;
    RendererEnds rendererEnds_;
    int refusalsLogged_ = 0;
    std::string lastShown_;
    // Navigations the window turned away, and those that became downloads:
    // their end is no failure to load.
    std::deque<std::string> turnedAway_;
    std::deque<std::string> downloaded_;
    // A failure of this load has been reported.
    bool reported_ = false;
    // The login last given for each proxy host: asked again, the proxy
    // turned it down.
    std::map<std::string, platform::Login> proxyLoginsGiven_;
    // Proxies whose login the user did not give, and whether one was asked
    // for during the top frame's load under way.
    std::vector<std::string> proxiesRefused_;
    bool proxyRefusedThisLoad_ = false;
};

}  // namespace engine
