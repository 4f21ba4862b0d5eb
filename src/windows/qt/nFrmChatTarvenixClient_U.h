#pragma once
// The chat window on Qt: the designed controls around the browser host
// control, showing what the chat's controller says and handing it the
// window's events.

#include "browser/qt/ChromiumHostWidget.h"
#include "startup/RequestWindows.h"
#include "windows/ChatWindowController.h"
#include "windows/qt/QtDialogs.h"
#include "windows/qt/RequestWindow.h"

#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;
class TnPanel;
class TnScrollBox;

class TnFrmChatTarvenixClient : public RequestWindow<IChatRequestWindow, IChatView> {
public:
    TnFrmChatTarvenixClient(ChromiumHostFactory hostFactory, ParameterValues parameters, QWidget* parent = nullptr);
    ~TnFrmChatTarvenixClient() override;

    // Controls, as designed.
    QStackedWidget* pgc1;
    QWidget* ts1;
    TnScrollBox* nScrollBox1;
    TnPanel* nPanelBar;
    QLabel* img1;
    QWidget* ts2;
    QLabel* img2;

    // Makes the browser host control, then lets the controller prepare it.
    void Iniciar() override;
    void Abrir() override { FController->Abrir(); }
    bool HasClosed() const override { return FController->HasClosed(); }
    void Destroyed() override { FController->Destroyed(); }

    ChatWindowController& Controller() { return *FController; }

    // What the controller has the window show.
    void ShowPage(int index) override;
    void ShowHost(bool shown) override;
    void SetMaximizeButton(bool shown) override;
    void ShowWindow(bool shown) override { setVisible(shown); }
    void SetNormalState() override { setWindowState(Qt::WindowNoState); }
    void RepaintWindow() override { repaint(); }
    void RepaintHost() override;
    WindowThread::Poster WindowThreadPoster() override { return PostToWindowThread; }
    platform::IDialogs& CommandDialogs() override { return commandDialogs_; }

protected:
    void MessageArrived(unsigned message) override { FController->MessageArrived(message); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ChromiumHostFactory hostFactory_;
    DialogsLeavingWindowsFree commandDialogs_;
    std::unique_ptr<ChatWindowController> FController;
};
