/*
 * Gives tests of the card entry two doubles that log a call before they answer from fields the
 * test has set, so a rendering that fails is logged too. Since a modal dialog blocks its caller,
 * runModal queues the test's action first; from there clickButton finds a button through
 * directChild and sends it an event.
 */
#include "CardEntrySupport.h"

#include "audio/Mp3Encoder.h"
#include "common/AtomicFile.h"
#include "support/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>

#include <cmath>
#include <stdexcept>

namespace vokabrix::test {

std::string mp3Bytes() {
    audio::PcmAudio pcm;
    pcm.sampleRate = 44100;
    pcm.channels = 1;
    // 44100 / 4 is 11025 samples, a quarter of a second, at 0.3 of the 32-bit range.
    for (int i = 0; i < 44100 / 4; ++i)
        pcm.samples.push_back(
            static_cast<std::int32_t>(std::sin(i * 2 * M_PI * 440 / 44100) * 0.3 * 2147483647.0));
    std::string mp3;
    if (!audio::encodePcm(pcm, {}, mp3).ok)
        throw std::runtime_error("MP3 encoding failed");
    return mp3;
}

SeitenLayout RecordingPreview::show(wxWindow*, const Karte& card, int side,
                                    const wxString& folder) {
    shown.push_back({card, side, folder});
    // Runs after the push, so the callback already finds this call in shown.
    if (whileShown)
        whileShown();
    return answer;
}

editing::LatexOutcome RecordingLatex::render(const editing::LatexJob& job) {
    // Keeps jobs and threads in step when several threads render: equal indexes belong to one
    // call.
    std::lock_guard lock(mutex_);
    jobs.push_back(job);
    threads.push_back(std::this_thread::get_id());
    if (!error.empty())
        return {false, error};
    writeFileAtomically(job.folder + "/" + job.target, picture, {false});
    return {true, {}};
}

int runModal(wxDialog* dialog, std::function<void()> action) {
    // Queued beforehand because ShowModal returns only when the dialog ends.
    wxTheApp->CallAfter([action] {
        processEvents(std::chrono::milliseconds(20));
        action();
    });
    return dialog->ShowModal();
}

wxWindow* directChild(wxWindow* parent, int id) {
    for (wxWindow* child : parent->GetChildren())
        if (child->GetId() == id)
            return child;
    return nullptr;
}

void clickButton(wxWindow* parent, int id) {
    wxWindow* button = directChild(parent, id);
    if (!button)
        throw std::runtime_error("no button " + std::to_string(id));
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

} // namespace vokabrix::test
