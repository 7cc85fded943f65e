#pragma once

// The card entry dialog as the commands open it: the rows the "Karte eingeben:"
// options choose, the card view as preview and the LaTeX typesetter.

#include "editing/karteneingabe_neu2.h"

namespace vokabrix {
class Kartei;
}

namespace vokabrix::editing {
class LatexRenderer;
}

namespace vokabrix::app {

// Created with parent; media go to the working directory, the folder of the
// open card file kartei, whose cards' files the dialog does not write over.
editing::karteneingabe_neu2* createCardEntryDialog(wxWindow* parent, const Kartei& kartei);

// The typesetter the dialogs use; tests may install their own (nullptr
// restores pdflatex and gs).
editing::LatexRenderer& cardLatexRenderer();
void setCardLatexRenderer(editing::LatexRenderer* renderer);

// True when a screen this high cannot show the whole dialog.
bool screenTooLowForCardEntry(int height);

} // namespace vokabrix::app
