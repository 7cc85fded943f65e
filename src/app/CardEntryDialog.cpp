/*
 * Builds the card entry dialog from the current row options, the working directory, the preview
 * and the typesetter. The last two are passed as pointers, so they are statics that outlive each
 * dialog.
 */
#include "app/CardEntryDialog.h"

#include "app/CardEntryOptions.h"
#include "app/DefaultTex.h"
#include "common/ProcessRunner.h"
#include "display/CardViewPreview.h"
#include "editing/core/PdfLatexRenderer.h"

#include <wx/filefn.h>

namespace vokabrix::app {
namespace {

editing::LatexRenderer* g_renderer = nullptr;

} // namespace

editing::LatexRenderer& cardLatexRenderer() {
    static editing::PdfLatexRenderer real(processRunner(), std::string(defaultTexContent()));
    return g_renderer ? *g_renderer : real;
}

// Only the pointer is kept, so the caller must keep the renderer alive until another one or
// nullptr is installed.
void setCardLatexRenderer(editing::LatexRenderer* renderer) {
    g_renderer = renderer;
}

editing::karteneingabe_neu2* createCardEntryDialog(wxWindow* parent, const Kartei& kartei) {
    static display::CardViewPreview preview;
    const CardEntryOptions& o = cardEntryOptions();
    const editing::CardEntryRows rows{o.mitBild, o.mitText, o.mitTabelle, o.mitSound};
    auto* dialog =
        new editing::karteneingabe_neu2(parent, rows, wxGetCwd(), &preview, &cardLatexRenderer());
    dialog->setCardFile(&kartei);
    return dialog;
}

bool screenTooLowForCardEntry(int height) {
    // 699 is too low, 700 is enough.
    return height < 700;
}

} // namespace vokabrix::app
