#include "windows/ServiceWindowController.h"

#include "testlib/FakePlatform.h"
#include "testlib/FakeWindowView.h"
#include "windows/WaitingPage.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr char16_t kLoadErrorText[] =
    u"Não foi possível conectar ao Tarvenix. Deseja abrir o endereço pelo seu navegador ? ";

class ServiceWindowControllerTest : public testing::Test {
protected:
    void SetUp() override {
        view.messageArrived = [this](unsigned message) { controller.MessageArrived(message); };
        view.closeRequested = [this] { return controller.CloseRequested(); };
        controller.WhenClosed([this] { ++closedNotices; });
    }
    void OpenAndFail(const std::u16string& url, int answer) {
        controller.Abrir(url);
        platform.dialogs.answers = {answer};
        std::thread engine([this] { view.host.OnLoadError(false, -3, u"ABORTED", u""); });
        engine.join();
        view.windowThread.Run();
    }

    fakes::FakePlatform platform;
    FakeView<IWindowView> view;
    ServiceWindowController controller{view};
    int closedNotices = 0;
};

TEST_F(ServiceWindowControllerTest, AbrirSetsTheWaitingPageTheServicesSiteAndOnlyTheLoadErrorEvent) {
    const std::u16string url = u"http://h/novo?token=x&isDravelt=true";
    controller.Abrir(url);
    EXPECT_EQ(view.host.defaultUrl, WaitingPageUrl(url));
    EXPECT_EQ(view.host.siteAddress, url);
    EXPECT_TRUE(view.host.OnLoadError);
    EXPECT_FALSE(view.host.OnLoadEnd);
    EXPECT_FALSE(view.host.OnProcessMessageReceived) << "its pages' bridge messages go nowhere";
}

TEST_F(ServiceWindowControllerTest, LoadErrorYesOpensTheAddressWithoutTheFirstMarker) {
    OpenAndFail(u"http://h/s?a=1&isDravelt=true&b=2&isDravelt=true", platform::ResultYes);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    const auto& dialog = platform.dialogs.shown[0];
    EXPECT_EQ(dialog.text, kLoadErrorText);
    EXPECT_EQ(dialog.kind, platform::DialogKind::Error);
    EXPECT_EQ(dialog.buttons, (std::vector<platform::DialogButton>{platform::DialogButton::Yes,
                                                                    platform::DialogButton::No}));
    EXPECT_EQ(dialog.captions, (std::vector<std::u16string>{u"Sim", u"Não"}));
    EXPECT_EQ(dialog.title, u"Tarvenix");
    EXPECT_EQ(platform.shell.opened, std::vector<std::u16string>{u"http://h/s?a=1&b=2&isDravelt=true"});
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(closedNotices, 1);
}

TEST_F(ServiceWindowControllerTest, LoadErrorNoClosesWithoutOpeningAndFurtherErrorsAreNotAsked) {
    OpenAndFail(u"http://h/s?isDravelt=true", platform::ResultNo);
    EXPECT_TRUE(platform.shell.opened.empty());
    EXPECT_TRUE(view.closed);
    view.host.OnLoadError(true, -2, u"", u"");
    view.windowThread.Run();
    EXPECT_EQ(platform.dialogs.shown.size(), 1u);
}

TEST_F(ServiceWindowControllerTest, ClosingByTheUserAsksAndDeletesNothing) {
    controller.Abrir(u"http://h/");
    view.CloseWindow();
    EXPECT_TRUE(platform.dialogs.shown.empty());
    EXPECT_TRUE(platform.files.deleted.empty());
    EXPECT_TRUE(view.host.closeCalls.empty());
    EXPECT_EQ(closedNotices, 1);
}

}  // namespace
