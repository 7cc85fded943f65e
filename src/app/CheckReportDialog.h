#pragma once

// The report of "Kartei prüfen…": the sections of the check with their counts
// and the cards concerned, and the actions on them. The dialog shows; what a
// button does is the command's (app/CheckCommand.cpp), which runs it while the
// report stays open and then shows the new report.

#include "check/CardFileCheck.h"

#include <wx/dialog.h>

#include <functional>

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
    // act runs the action of a button (one of check_ids) for the report shown.
    CheckReportDialog(wxWindow* parent, std::function<void(int action)> act);

    // Shows the report; note (UTF-8), when given, says what the last action did.
    // The actions are enabled when they have something to do.
    void show(const check::CheckReport& report, const std::string& note = {});

    wxStaticText* summary() const { return summary_; }
    wxTextCtrl* reportView() const { return report_; }
    wxButton* moveButton() const { return move_; }
    wxButton* unifyButton() const { return unify_; }

private:
    std::function<void(int)> act_;
    wxStaticText* summary_ = nullptr;
    wxTextCtrl* report_ = nullptr;
    wxButton* move_ = nullptr;
    wxButton* unify_ = nullptr;
};

} // namespace vokabrix::app
