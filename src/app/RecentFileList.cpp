/*
 * Keeps a list of paths in step with a block of menu items and with numbered keys in a settings
 * file. Changes to the list end in updateMenu, which adjusts the existing items instead of
 * rebuilding the menu and does nothing until attach has supplied one. Storing is a separate step:
 * write has to be called for a change to last.
 */
#include "app/RecentFileList.h"

#include "app/SettingsFile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>

namespace vokabrix::app {

RecentFileList::RecentFileList(int capacity, bool separatorBefore)
    : capacity_(capacity), separatorBefore_(separatorBefore) {}

wxString RecentFileList::key(int index) {
    return wxString::Format("RecentFiles%d", index);
}

void RecentFileList::add(const wxString& path) {
    // Erasing first keeps a path from appearing twice.
    std::erase(entries_, path);
    entries_.insert(entries_.begin(), path);
    updateMenu();
}

wxString RecentFileList::entryAt(std::size_t index) const {
    return index < entries_.size() ? entries_[index] : wxString();
}

void RecentFileList::attach(wxMenu* menu, int firstId) {
    menu_ = menu;
    firstId_ = firstId;
    // The block starts after the items present now, so the menu's own items have to be in place
    // before this call. The ids firstId to firstId + 8 are used for entries.
    insertPos_ = menu->GetMenuItemCount();
    separatorShown_ = false;
    updateMenu();
}

void RecentFileList::read(const wxString& file) {
    const wxString baseFolder = wxFileName(file).GetPath();
    if (!validCapacity())
        return;
    const std::unique_ptr<wxFileConfig> config = readConfigFile(file);
    if (!config)
        return;
    for (int i = 0; i < capacity_; ++i) {
        wxString value;
        // A gap in the numbering is skipped, it does not end the list.
        if (!config->Read(key(i), &value) || value.empty())
            continue;
        wxFileName name(value);
        if (!name.IsAbsolute())
            name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, baseFolder);
        const wxString path = name.GetFullPath();
        // Of equal paths the last one keeps its place: a, b, a is read as b, a.
        std::erase(entries_, path);
        entries_.push_back(path);
    }
    updateMenu();
}

bool RecentFileList::write(const wxString& file) const {
    if (!validCapacity())
        return false;
    // Empty names and style 0 keep this object in memory, tied to no file of its own.
    wxFileConfig config(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    const int count = std::min<int>(capacity_, static_cast<int>(entries_.size()));
    for (int i = 0; i < count; ++i) {
        wxFileName name(entries_[i]);
        name.MakeAbsolute();
        config.Write(key(i), name.GetFullPath());
    }
    return writeConfigFile(file, config);
}

void RecentFileList::updateMenu() {
    if (!menu_)
        return;
    if (separatorBefore_) {
        if (!entries_.empty() && !separatorShown_) {
            // In a menu of 5 items the separator goes to position 5 and the first entry to 6; when
            // the list becomes empty, the position steps back to 5 and the separator there is
            // destroyed.
            menu_->InsertSeparator(insertPos_);
            ++insertPos_;
            separatorShown_ = true;
        } else if (entries_.empty() && separatorShown_) {
            --insertPos_;
            menu_->Destroy(menu_->FindItemByPosition(insertPos_));
            separatorShown_ = false;
        }
    }
    // Runs over all nine ids, not just the entries, so that items left without an entry are
    // removed.
    for (int i = 0; i < 9; ++i) {
        const int id = firstId_ + i;
        wxMenuItem* item = menu_->FindChildItem(id);
        if (i < capacity_ && static_cast<std::size_t>(i) < entries_.size()) {
            wxString path = entries_[i];
            path.Replace("&", "&&"); // shown as it is, not as a mnemonic
            const wxString label = wxString::Format("&%d ", i + 1) + path;
            if (item)
                item->SetItemLabel(label);
            else
                menu_->Insert(insertPos_ + i, id, label, wxEmptyString);
        } else if (item) {
            menu_->Destroy(item);
        }
    }
}

} // namespace vokabrix::app
