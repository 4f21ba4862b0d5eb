#pragma once
// The recording browser host as a Qt widget, for the Qt windows.

#include "browser/qt/ChromiumHostWidget.h"
#include "testlib/FakeHost.h"

#include <QApplication>

class FakeChromiumHost : public RecordingHost<ChromiumHostWidget> {
public:
    explicit FakeChromiumHost(QWidget* parent) : RecordingHost(parent) {}
};

// Delivers what has been posted to the windows.
inline void ProcessPosted() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
