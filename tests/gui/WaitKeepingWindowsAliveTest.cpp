/*
 * Checks that waitKeepingWindowsAlive runs work on another thread while the caller goes on
 * handling events with its windows disabled, and that it returns or throws only once the work has
 * ended.
 */
#include "gui/WaitKeepingWindowsAlive.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <future>
#include <stdexcept>

namespace vokabrix::test {

TEST(WaitKeepingWindowsAlive, WindowsAreDisabledMeanwhileAndEnabledAfter) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    frame->Show();
    bool handledMeanwhile = false;
    bool enabledMeanwhile = true;
    gui::waitKeepingWindowsAlive([&] {
        // An event posted from the worker runs while the worker still waits.
        std::promise<void> handled;
        // The worker blocks until this has run on the main thread. If the wait did not handle
        // events, both sides would wait for each other and the test would hang.
        wxTheApp->CallAfter([&] {
            handledMeanwhile = true;
            enabledMeanwhile = frame->IsEnabled();
            handled.set_value();
        });
        handled.get_future().wait();
    });
    EXPECT_TRUE(handledMeanwhile);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
}

TEST(WaitKeepingWindowsAlive, WhatTheWorkThrowsIsThrownToTheCaller) {
    EXPECT_THROW(gui::waitKeepingWindowsAlive([] { throw std::runtime_error("encoder failed"); }),
                 std::runtime_error);
    // The next wait still works.
    int done = 0;
    gui::waitKeepingWindowsAlive([&] { done = 1; });
    EXPECT_EQ(done, 1);
}

} // namespace vokabrix::test
