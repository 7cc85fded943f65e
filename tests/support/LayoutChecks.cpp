/*
 * Walks the tree of shown windows depth first and writes a line for each geometry fault.
 * layoutFaults owns the list and check() passes it down by reference, so a child's own faults come
 * before those of its descendants. Positions are read as they are at the call, so the window must
 * have been laid out by then.
 */
#include "support/LayoutChecks.h"

#include <wx/stattext.h>
#include <wx/window.h>

#include <vector>

namespace vokabrix::test {
namespace {

std::string nameOf(const wxWindow& w) {
    std::string name = wxString(w.GetClassInfo()->GetClassName()).utf8_string();
    if (const auto* text = dynamic_cast<const wxStaticText*>(&w))
        name += " \"" + text->GetLabel().Left(30).utf8_string() + "\"";
    else if (!w.GetLabel().empty())
        name += " \"" + w.GetLabel().Left(30).utf8_string() + "\"";
    return name + " #" + std::to_string(w.GetId());
}

std::string rectText(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

void check(const wxWindow& parent, std::vector<std::string>& faults) {
    // Hidden children take no space on screen, and a top-level child such as a dialog is placed on
    // the screen, not in its parent; comparing either would report false faults.
    std::vector<const wxWindow*> shown;
    for (const wxWindow* child : parent.GetChildren())
        if (child->IsShown() && !child->IsTopLevel())
            shown.push_back(child);
    // Child rectangles are relative to the parent's client area, hence the origin 0,0.
    const wxRect inside(wxPoint(0, 0), parent.GetClientSize());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const wxWindow& child = *shown[i];
        const wxRect rect = child.GetRect();
        if (!inside.Contains(rect))
            faults.push_back(nameOf(child) + " at " + rectText(rect) + " lies outside " +
                             nameOf(parent) + " (" + rectText(inside) + ")");
        // Starting at i + 1 reports each pair once. Neighbours that only touch are no fault: x 0
        // with width 10 covers 0 to 9, and the next may begin at 10.
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (rect.Intersects(shown[j]->GetRect()))
                faults.push_back(nameOf(child) + " at " + rectText(rect) + " overlaps " +
                                 nameOf(*shown[j]) + " at " + rectText(shown[j]->GetRect()));
        if (dynamic_cast<const wxStaticText*>(&child)) {
            const wxSize needed = child.GetBestSize();
            if (rect.width < needed.x || rect.height < needed.y)
                faults.push_back(nameOf(child) + " is cut: " + rectText(rect) + ", needs " +
                                 std::to_string(needed.x) + "x" + std::to_string(needed.y));
        }
        check(child, faults);
    }
}

} // namespace

std::vector<std::string> layoutFaults(const wxWindow& window) {
    std::vector<std::string> faults;
    check(window, faults);
    return faults;
}

} // namespace vokabrix::test
