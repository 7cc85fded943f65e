#pragma once

// Cloze and dictation commands under test: an open, empty card file, and a
// way to drive the command's modal window from inside its loop.

#include "MainWindowFixture.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/toplevel.h>

#include <fstream>
#include <functional>
#include <map>

namespace vokabrix::test {

class GapCardFixture : public MainWindowFixture {
protected:
    // An empty card file in root_/k with its media folders; the next card number as given.
    void openCardFile(std::int32_t nextNumber) {
        folder_ = root_ / "k";
        const fs::path file = folder_ / "k.lrn";
        ASSERT_TRUE(writeCardFile(file, {}));
        for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
            fs::create_directories(folder_ / sub);
        window().openCardFile(wx(file));
        window().setNextCardNumber(nextNumber);
        window().forgetChanges();
    }

    // Sends the command; action runs inside the modal loop of the window of type
    // Modal that the command shows (and must end it). False when none was shown.
    template <class Modal> bool runCommand(int id, std::function<void(Modal&)> action) {
        bool shown = false;
        window(); // made first: making it runs pending events
        wxTheApp->CallAfter([&shown, action] {
            processEvents(std::chrono::milliseconds(20));
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* modal = dynamic_cast<Modal*>(w); modal && modal->IsShown()) {
                    shown = true;
                    action(*modal);
                    return;
                }
        });
        command(id);
        // A command that showed nothing leaves the call pending: run it now.
        processEvents();
        return shown;
    }

    // Clicks a button as a user would: nothing happens while it is disabled.
    // The button with the id below parent (other kinds of window may share ids).
    static wxButton* findButton(wxWindow* parent, int id) {
        for (wxWindow* child : parent->GetChildren()) {
            if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetId() == id)
                return b;
            if (wxButton* b = findButton(child, id))
                return b;
        }
        return nullptr;
    }

    static void click(wxWindow* parent, int id) {
        wxButton* button = findButton(parent, id);
        ASSERT_NE(button, nullptr) << id;
        parent->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (!button->IsEnabled())
            return;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static bool isEnabled(wxWindow* parent, int id) {
        parent->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxButton* button = findButton(parent, id);
        return button && button->IsEnabled();
    }

    // A folder outside the card file folder holding the file name with bytes,
    // linked in as the card file folder's sub-folder linkName.
    fs::path linkOutside(const std::string& linkName, const std::string& name,
                         const std::string& bytes) {
        const fs::path outside = root_ / ("draussen-" + linkName);
        fs::create_directories(outside);
        std::ofstream(outside / name, std::ios::binary) << bytes;
        fs::remove_all(folder_ / linkName);
        fs::create_directory_symlink(outside, folder_ / linkName);
        return outside;
    }
    // Every entry below folder with its bytes ("/" for a folder).
    static std::map<std::string, std::string> contents(const fs::path& folder) {
        std::map<std::string, std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            found[fs::relative(e.path(), folder).string()] =
                e.is_directory() ? "/" : readFile(e.path());
        return found;
    }

    fs::path folder_;
};

} // namespace vokabrix::test
