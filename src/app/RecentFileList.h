#pragma once

// The recently used card files, most recent first, shown as items at the end
// of a menu and kept in the settings file under the keys "RecentFiles0" to
// "RecentFiles8" as absolute paths.

#include <wx/string.h>

#include <vector>

class wxMenu;

namespace vokabrix::app {

class RecentFileList {
public:
    explicit RecentFileList(int capacity = 9, bool separatorBefore = true);

    // Moves the path to the front (exact, case-sensitive comparison). The list is
    // not cut to the capacity; only the first entries are shown and stored.
    void add(const wxString& path);
    // The path for menu item firstId + index; "" when there is none.
    wxString entryAt(std::size_t index) const;
    const std::vector<wxString>& entries() const { return entries_; }
    int capacity() const { return capacity_; }

    // Shows the entries as items firstId, firstId + 1, ... at the menu's end.
    void attach(wxMenu* menu, int firstId);

    // Reads the entries from the settings file; relative paths (written by
    // earlier versions) are taken against the settings file's folder. A missing
    // or unreadable file leaves the list as it is.
    void read(const wxString& file);
    // Replaces the settings file with the first entries, as absolute paths:
    // the program starts in a different folder each time. Creates the file's
    // folder. False when writing failed.
    bool write(const wxString& file) const;

private:
    bool validCapacity() const { return capacity_ >= 1 && capacity_ <= 9; }
    static wxString key(int index);
    void updateMenu();

    std::vector<wxString> entries_;
    int capacity_;
    bool separatorBefore_;
    wxMenu* menu_ = nullptr;
    int firstId_ = 0;
    std::size_t insertPos_ = 0;
    bool separatorShown_ = false;
};

} // namespace vokabrix::app
