#include "export/ZipProgressDialog.h"

#include "gui/CancellableWork.h"

namespace vokabrix::exporting {

ZipResult runWithProgress(wxWindow* parent, const wxString& title, const wxString& message,
                          const std::function<ZipResult(const ZipProgress&)>& work) {
    ZipResult result;
    // A stop the work saw ends it with a cancelled result; one that came after
    // it had ended leaves the result as the work gave it.
    gui::runCancellable(parent, title, message,
                        [&](const gui::WorkProgress& progress) { result = work(progress); });
    return result;
}

} // namespace vokabrix::exporting
