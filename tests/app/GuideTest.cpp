// The user guide names every menu and menu command as the program shows it.

#include "MainWindowFixture.h"

#include <wx/menu.h>

#include <fstream>
#include <sstream>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// The labels as the menus show them (without the mnemonic marks); the recent
// card files are not commands of their own.
void collectLabels(wxMenu& menu, std::vector<wxString>& labels) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator() ||
            (item->GetId() >= ids::kRecentFirst && item->GetId() <= ids::kRecentLast))
            continue;
        labels.push_back(item->GetItemLabelText());
        if (item->GetSubMenu())
            collectLabels(*item->GetSubMenu(), labels);
    }
}

using GuideTest = MainWindowFixture;

TEST_F(GuideTest, NamesEveryMenuAndMenuCommand) {
    std::ifstream in(VOKABRIX_DOC_SOURCE);
    ASSERT_TRUE(in) << VOKABRIX_DOC_SOURCE;
    std::stringstream source;
    source << in.rdbuf();
    const wxString guide = wxString::FromUTF8(source.str());

    wxMenuBar& bar = *window().GetMenuBar();
    std::vector<wxString> labels;
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i) {
        labels.push_back(bar.GetMenuLabelText(i));
        collectLabels(*bar.GetMenu(i), labels);
    }
    ASSERT_GE(labels.size(), 40u);
    // A menu or command is named as an argument of the guide's menu macros or
    // as the term of a description list: "{Speichern}" or "[Speichern]".
    for (const wxString& label : labels)
        EXPECT_TRUE(guide.Contains("{" + label + "}") || guide.Contains("[" + label + "]"))
            << "the guide does not name \"" << label.utf8_string() << "\"";
}

} // namespace
} // namespace vokabrix::test
