#pragma once

// The report of "Kartei prüfen…": the sections of the check with their counts
// and the cards concerned, and the actions on them. The dialog only shows; a
// button ends it with its id, and the command does what the button says.

#include "check/CardFileCheck.h"

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace vokabrix::app {

namespace check_ids {
inline constexpr int kReport = 10211;
inline constexpr int kMoveUnused = 10212;
inline constexpr int kUnifyPaths = 10213;
inline constexpr int kSaveReport = 10214;
} // namespace check_ids

class CheckReportDialog : public wxDialog {
public:
    explicit CheckReportDialog(wxWindow* parent);

    // Shows the report; the actions are enabled when they have something to do.
    void show(const check::CheckReport& report);

    wxStaticText* summary() const { return summary_; }
    wxTextCtrl* reportView() const { return report_; }
    wxButton* moveButton() const { return move_; }
    wxButton* unifyButton() const { return unify_; }

private:
    wxStaticText* summary_ = nullptr;
    wxTextCtrl* report_ = nullptr;
    wxButton* move_ = nullptr;
    wxButton* unify_ = nullptr;
};

} // namespace vokabrix::app
