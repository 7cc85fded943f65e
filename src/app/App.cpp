// The program: start-up creates the main window; one argument names a card
// file to open at once.

#include "app/CardEntryOptions.h"
#include "app/MainWindow.h"
#include "gui/GermanLanguage.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

namespace vokabrix::app {
namespace {

class VokabrixApp : public wxApp {
public:
    bool OnInit() override {
        gui::useGermanLanguage();
        delete wxLog::SetActiveTarget(new gui::GermanLogGui);
        cardEntryOptions() = CardEntryOptions{};
        // These decide which picture files the program can read anywhere.
        wxImage::AddHandler(new wxXPMHandler);
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        wxImage::AddHandler(new wxGIFHandler);

        auto* frame = new lern_hauptfenster();
        frame->Show();
        if (argc > 1) {
            wxFileName file(argv[1]);
            file.MakeAbsolute();
            frame->openCardFile(file.GetFullPath());
        }
        return true;
    }
};

} // namespace
} // namespace vokabrix::app

wxIMPLEMENT_APP(vokabrix::app::VokabrixApp);
