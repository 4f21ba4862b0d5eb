#pragma once
// The service page window on Qt: the browser host control filling it,
// showing what the service window's controller says.

#include "browser/qt/ChromiumHostWidget.h"
#include "startup/RequestWindows.h"
#include "windows/ServiceWindowController.h"
#include "windows/qt/RequestWindow.h"

#include <QWidget>

#include <string>

class TnFrmWebBrowserPadrao : public RequestWindow<IServiceRequestWindow, IWindowView> {
public:
    explicit TnFrmWebBrowserPadrao(ChromiumHostFactory hostFactory, QWidget* parent = nullptr);

    void FormCreate(QObject* Sender);
    void Abrir(const std::u16string& _AUrl) override { FController.Abrir(_AUrl); }
    bool HasClosed() const override { return FController.HasClosed(); }
    void Destroyed() override { FController.Destroyed(); }

    ServiceWindowController& Controller() { return FController; }
    ChromiumHostWidget* ChromiumWindow() const { return FChromiumWindow; }

protected:
    void MessageArrived(unsigned message) override { FController.MessageArrived(message); }
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ChromiumHostFactory hostFactory_;
    ServiceWindowController FController;
};
