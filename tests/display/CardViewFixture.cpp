/*
 * Sets up what a card view test needs: a folder with real media files, a host frame with a card
 * view in it, and a player that writes down its orders instead of making sound. SetUp has to run
 * first, since writeMedia and show work in the folder and view it creates. A player appends to the
 * log of the RecordingSound that made it, so a test reads the orders back in sequence.
 */
#include "CardViewFixture.h"

#include "display/CardViewIds.h"

#include <wx/frame.h>

#include <filesystem>

namespace vokabrix::display::test {
namespace {

class RecordingPlayer : public CardSoundPlayer {
public:
    RecordingPlayer(wxWindow* parent, int id, long style, SoundLog& log)
        : panel_(new wxPanel(parent, id, wxDefaultPosition, wxSize(200, 30), style)), log_(log) {}
    wxWindow* window() override { return panel_; }
    void stopPlayback() override { log_.calls.push_back("stop"); }
    void setFile(const wxString& path) override {
        log_.calls.push_back("set " + path.utf8_string());
    }
    void play() override { log_.calls.push_back("play"); }

private:
    // Not owned here: wxWidgets deletes the panel together with its parent window.
    wxPanel* panel_;
    SoundLog& log_;
};

} // namespace

std::unique_ptr<CardSoundPlayer> RecordingSound::createPlayer(wxWindow* parent, int id,
                                                              long style) {
    return std::make_unique<RecordingPlayer>(parent, id, style, log);
}

void CardViewTest::SetUp() {
    using vokabrix::test::RealFiles;
    // The folder carries the name of the running test because copy_file below throws when its
    // target already exists.
    folder = RealFiles::get().folder + "/karten-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
        std::filesystem::create_directories(folder + "/" + sub);
    std::filesystem::copy_file(RealFiles::get().png, folder + "/bitmaps/1bild1.png");
    std::filesystem::copy_file(RealFiles::get().emfHalves, folder + "/metafiles/1meta1.emf");
    wxFrame* frame = vokabrix::test::hostFrame(wxSize(500, 700));
    // A plain container: a frame would stretch its only child over its whole area.
    auto* container = new wxPanel(frame, wxID_ANY);
    view = new karteanschauen_neu(container, 10004, wxDefaultPosition, wxSize(500, 700));
    vokabrix::test::waitFor([&] { return view->IsShownOnScreen(); });
}

void CardViewTest::writeMedia(const std::string& relative, const std::string& bytes) {
    vokabrix::test::writeBytes(folder + "/" + relative, bytes);
}

// Any side other than 1 takes its size from the front's layout.
void CardViewTest::show(const Karte& card, int side) {
    view->showCard(card, side, wxString::FromUTF8(folder));
    // As a hosting window does: give the panel the size its layout asks for.
    const SeitenLayout& layout = side == 1 ? card.layoutHinten : card.layoutVorne;
    view->SetSize(layout.weite, layout.hoehe);
    vokabrix::test::processEvents();
}

} // namespace vokabrix::display::test
