#include "export/ZipProgressDialog.h"

#include "gui/ProgressWork.h"

namespace vokabrix::exporting {

ZipResult runWithProgress(wxWindow* parent, const wxString& title, const wxString& message,
                          const std::function<ZipResult(const ZipProgress&)>& work) {
    ZipResult result;
    gui::runWithProgress(parent, title, message,
                         [&](const gui::ProgressReport& progress) { result = work(progress); });
    return result;
}

} // namespace vokabrix::exporting
