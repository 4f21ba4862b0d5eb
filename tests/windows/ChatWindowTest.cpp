#include "windows/qt/nFrmChatTarvenixClient_U.h"

#include "startup/nTarvenixClasses_U.h"
#include "testlib/WindowFixture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

class ChatWindowTest : public WindowFixture<TnFrmChatTarvenixClient> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window->Iniciar();
    }
    // Out of sight, the browser stays on screen under the loading page: the
    // engine takes no click for a page it has not drawn.
    bool BrowserCovered() const {
        const QObjectList stacked = window->children();
        return !host->isHidden() && stacked.indexOf(window->pgc1) > stacked.indexOf(host);
    }
};

TEST_F(ChatWindowTest, TheHostFillsTheWindowUnderTheLoadingPicture) {
    ASSERT_EQ(window->FChromiumWindow, host);
    window->resize(500, 600);
    window->show();
    ProcessPosted();
    EXPECT_EQ(host->geometry(), window->rect()) << "the host keeps filling the client area";
    EXPECT_EQ(window->pgc1->geometry(), window->rect());
    EXPECT_TRUE(BrowserCovered());
    EXPECT_EQ(window->pgc1->currentIndex(), 1);
    EXPECT_EQ(window->img2->pixmap().size(), QSize(376, 439));
    EXPECT_EQ(window->windowIcon().availableSizes().size(), 4);
}

TEST_F(ChatWindowTest, ALoadEndPostedFromTheEngineShowsTheChatThatCanBeMaximised) {
    window->Abrir();
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    std::thread engine([this] { host->OnLoadEnd(true, 200); });
    engine.join();
    EXPECT_TRUE(BrowserCovered()) << "nothing happens until the window thread runs";
    ProcessPosted();
    EXPECT_FALSE(BrowserCovered());
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(window->pgc1->currentIndex(), 0);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->isVisible()) << "changing the border buttons must not hide the window";
}

TEST_F(ChatWindowTest, ImageClickOpensTheChatInTheBrowserAndCloses) {
    window->Abrir();
    window->Controller().SetConfirmarSair(true);
    const QPointF inside(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, inside, window->img1->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, window->img1->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->img1, &press);
    QApplication::sendEvent(window->img1, &release);
    EXPECT_EQ(platform.shell.opened, std::vector<std::u16string>{TnTarvenixUtils::MontarUrlChat(false)});
    EXPECT_TRUE(platform.dialogs.shown.empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closedNotices, 1);
}

}  // namespace
