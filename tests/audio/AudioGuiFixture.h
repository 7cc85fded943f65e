/*
 * Installs factories for outputs and inputs before each test, so code that asks for a sound device
 * gets a MemoryWaveOut or MemoryWaveIn. Outputs share one log, from which the tests read how often
 * an output was opened and how many frames it took; inputs are reached through a pointer to the
 * latest one. A test may call useOutput or useInput again to change the options for devices made
 * from then on.
 */
#pragma once

// GUI sound tests run with in-memory devices and a scripted prompter, inside a
// frame that is destroyed after each test.

#include "AudioFixtures.h"
#include "audio/MemoryWaveIn.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <atomic>

namespace vokabrix::audio::test {

class AudioGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Test");
        frame->Show();
        useOutput({true, 1.0, true, std::nullopt});
        useInput({true, std::nullopt, nullptr, std::nullopt, std::nullopt});
    }
    void TearDown() override {
        // Destroy only queues a top-level window for deletion. Processing events here lets it go
        // while the factories are still set and the fixture, which the input factory points to,
        // still exists.
        frame->Destroy();
        vokabrix::test::processEvents();
        setWaveOutFactory(nullptr);
        setWaveInFactory(nullptr);
        setMp3DecoderFactory(nullptr);
        setMp3EncoderFactory(nullptr);
    }

    void useOutput(MemoryWaveOut::Options options) {
        // The lambda holds its own reference to the log, not to the fixture. A second useOutput
        // keeps the same log, so its counts run on over the whole test.
        auto log = outputLog;
        setWaveOutFactory([log, options] { return std::make_unique<MemoryWaveOut>(options, log); });
    }
    void useInput(MemoryWaveIn::Options options) {
        // Captures the fixture itself, so this factory must be cleared before the fixture dies, as
        // TearDown does.
        setWaveInFactory([this, options] {
            auto in = std::make_unique<MemoryWaveIn>(options);
            lastInput = in.get();
            ++inputsMade;
            return in;
        });
    }
    std::uint64_t framesPlayed() {
        std::lock_guard lock(outputLog->mutex);
        return outputLog->frames;
    }
    std::size_t opens() {
        std::lock_guard lock(outputLog->mutex);
        return outputLog->opened.size();
    }

    // Clicks a button as a user would: nothing happens while it is disabled.
    static void click(wxWindow* parent, int id) {
        auto* button = dynamic_cast<wxButton*>(parent->FindWindow(id));
        // A fatal assertion leaves only this function; the calling test goes on after it.
        ASSERT_NE(button, nullptr) << id;
        if (!button->IsEnabled())
            return;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // Labels of the panel's direct children, in order, with their ids.
    static std::vector<std::pair<int, wxString>> controls(wxWindow* panel) {
        std::vector<std::pair<int, wxString>> out;
        for (wxWindow* child : panel->GetChildren())
            out.emplace_back(child->GetId(), child->GetLabel());
        return out;
    }

    wxFrame* frame = nullptr;
    std::shared_ptr<MemoryOutputLog> outputLog = std::make_shared<MemoryOutputLog>();
    // Does not own the input: usable only while whoever got it from the factory keeps it. Null
    // until an input is made.
    std::atomic<MemoryWaveIn*> lastInput{nullptr};
    std::atomic<int> inputsMade{0};
    vokabrix::test::ScriptedPrompter prompter;
    TempDir dir;
};

} // namespace vokabrix::audio::test
