/*
 * Decides whether a command may run, in two steps: a table maps the command id to a rule, and the
 * rule is then tested against a MenuState the caller has filled. Nothing is stored between calls.
 * commandEnabled in the main window goes through both steps before a shortcut runs.
 */
#include "app/MenuRules.h"

#include "app/MainWindowIds.h"

namespace vokabrix::app {
namespace {

struct Rule {
    int id;
    EnableRule rule;
};

// WhenLoaded and NeedsCards differ for an open but empty card file: kZipSave is enabled there,
// kSave is not.
constexpr Rule kRules[] = {
    {ids::kMerge, EnableRule::WhenLoaded},
    {ids::kZipMerge, EnableRule::WhenLoaded},
    {ids::kSave, EnableRule::NeedsCards},
    {ids::kSaveAs, EnableRule::Never},
    {ids::kZipSave, EnableRule::WhenLoaded},
    {ids::kLatexSave, EnableRule::WhenLoaded},
    {ids::kExportWordList, EnableRule::NeedsCards},
    {ids::kCheckCardFile, EnableRule::WhenLoaded},
    {ids::kCut, EnableRule::NeedsRowsAndCards},
    {ids::kCopy, EnableRule::NeedsRowsAndCards},
    {ids::kPaste, EnableRule::NeedsRowsCardsClipboard},
    {ids::kEditDelete, EnableRule::NeedsRowsAndCards},
    {ids::kNewCloze, EnableRule::WhenLoaded},
    {ids::kCardsDelete, EnableRule::NeedsRows},
    {ids::kEditCard, EnableRule::NeedsRows},
    {ids::kAddReversed, EnableRule::NeedsCards},
    {ids::kBrowse, EnableRule::NeedsCards},
    {ids::kLearnBoxes, EnableRule::NeedsCards},
    {ids::kLearnTime, EnableRule::NeedsCards},
    {ids::kOrderMenu, EnableRule::WhenLoaded},
    {ids::kResetTimeMethod, EnableRule::WhenLoaded},
    {ids::kStatsTime, EnableRule::WhenLoaded},
    {ids::kStatsTimeBar, EnableRule::WhenLoaded},
};

} // namespace

EnableRule enableRuleOf(int id) {
    for (const auto& r : kRules)
        if (r.id == id)
            return r.rule;
    return EnableRule::Always;
}

// commandEnabled fills s.rows just for the three rules that read it, so a new rule using rows has
// to be added there too. Example: kPaste with a selected row and cards but an empty clipboard
// gives false.
bool isEnabled(EnableRule rule, const MenuState& s) {
    switch (rule) {
    case EnableRule::Always:
        return true;
    case EnableRule::Never:
        return false;
    case EnableRule::WhenLoaded:
        return s.loaded;
    case EnableRule::NeedsCards:
        return s.cards;
    case EnableRule::NeedsRows:
        return s.rows;
    case EnableRule::NeedsRowsAndCards:
        return s.rows && s.cards;
    case EnableRule::NeedsRowsCardsClipboard:
        return s.rows && s.cards && s.clipboard;
    }
    return true;
}

} // namespace vokabrix::app
