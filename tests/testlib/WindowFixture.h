#pragma once
// A request window of the test's own over a fake browser host, with the
// fake platform and the chat's arguments. The window goes first, its
// threads with it, before any fake does.

#include "testlib/FakeChromiumHost.h"
#include "testlib/FakePlatform.h"
#include "startup/nTarvenixClasses_U.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

template <class Window>
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform.SetArguments({u"-Url", u"tarvenix.example", u"-token", u"abc"});
        const ChromiumHostFactory hosts = [this](QWidget* parent) {
            host = new FakeChromiumHost(parent);
            return host;
        };
        if constexpr (std::is_constructible_v<Window, ChromiumHostFactory, ParameterValues>)
            window = std::make_unique<Window>(hosts, ParameterValues::FromCommandLine());
        else
            window = std::make_unique<Window>(hosts);
        window->OnClosed = [this] { ++closedNotices; };
    }
    void TearDown() override { window.reset(); }

    fakes::FakePlatform platform;
    FakeChromiumHost* host = nullptr;
    std::unique_ptr<Window> window;
    int closedNotices = 0;
};
