// The toolkit's dialogs speak German whatever LANG says. The test runs with
// LANG=C, and once more with a locale folder that lacks de_DE.UTF-8.

#include "gui/GermanLanguage.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vokabrix::test {
namespace {

void collectLabels(GtkWidget* widget, std::vector<std::string>& labels) {
    const char* text = nullptr;
    if (GTK_IS_LABEL(widget))
        text = gtk_label_get_text(GTK_LABEL(widget));
    else if (GTK_IS_BUTTON(widget))
        text = gtk_button_get_label(GTK_BUTTON(widget));
    if (text) {
        std::string label(text);
        label.erase(std::remove(label.begin(), label.end(), '_'), label.end());
        labels.push_back(label);
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                collectLabels(child, *static_cast<std::vector<std::string>*>(data));
            },
            &labels);
}

bool has(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// What a modal GTK dialog showed: its title and every label in it. The dialog
// is answered with Cancel as soon as it is on the screen.
struct SeenDialog {
    std::string title;
    std::vector<std::string> labels;
    bool seen = false;
};

gboolean inspectDialog(gpointer data) {
    auto* seen = static_cast<SeenDialog*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* window = GTK_WIDGET(w->data);
        if (!GTK_IS_DIALOG(window) || !gtk_widget_get_mapped(window))
            continue;
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        seen->title = title ? title : "";
        collectLabels(window, seen->labels);
        seen->seen = true;
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        break;
    }
    g_list_free(windows);
    return seen->seen ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Runs show (which shows a modal dialog) and reads the dialog meanwhile.
SeenDialog whileModal(const std::function<void()>& show) {
    SeenDialog seen;
    const guint source = g_timeout_add(20, inspectDialog, &seen);
    show();
    if (!seen.seen)
        g_source_remove(source);
    return seen;
}

class LanguageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As on a machine left at LANG=C whose user prefers English.
        ::setenv("LANG", "C", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANGUAGE", "en", 1);
        std::setlocale(LC_ALL, "C");
        if (std::getenv("VOKABRIX_WITHOUT_GERMAN_LOCALE"))
            ::setenv("LOCPATH", VOKABRIX_C_ONLY_LOCALES, 1);
        locale_ = gui::useGermanLanguage();
    }
    static wxString locale_;
};
wxString LanguageTest::locale_;

TEST_F(LanguageTest, MessageLocaleIsTheExpectedOne) {
    // The second run sees a locale folder without de_DE.UTF-8.
    EXPECT_EQ(locale_, std::getenv("VOKABRIX_WITHOUT_GERMAN_LOCALE") ? "C.UTF-8" : "de_DE.UTF-8");
}

TEST_F(LanguageTest, MessageBoxButtonsAreGerman) {
    const SeenDialog seen = whileModal([] {
        wxMessageDialog dialog(nullptr, "Vor dem Beenden speichern?",
                               "Frage:", wxYES_NO | wxCANCEL);
        dialog.ShowModal();
    });
    ASSERT_TRUE(seen.seen);
    EXPECT_TRUE(has(seen.labels, "Ja"));
    EXPECT_TRUE(has(seen.labels, "Nein"));
    EXPECT_TRUE(has(seen.labels, "Abbrechen"));
    EXPECT_FALSE(has(seen.labels, "Cancel"));
}

TEST_F(LanguageTest, ErrorBoxHasTheCaptionFehler) {
    wxLog* previous = wxLog::SetActiveTarget(new gui::GermanLogGui);
    const SeenDialog seen = whileModal([] {
        wxLogError("Die Datei fehlt.");
        wxLog::FlushActive();
    });
    delete wxLog::SetActiveTarget(previous);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.title, "Fehler");
    EXPECT_TRUE(has(seen.labels, "Die Datei fehlt."));
}

TEST_F(LanguageTest, FileSelectorIsGerman) {
    const SeenDialog seen = whileModal([] {
        wxFileDialog dialog(nullptr, "Laden", wxEmptyString, wxEmptyString, "*.*", wxFD_OPEN);
        dialog.ShowModal();
    });
    ASSERT_TRUE(seen.seen);
    EXPECT_TRUE(has(seen.labels, "Abbrechen"));
    EXPECT_TRUE(has(seen.labels, "\xC3\x96"
                                 "ffnen")); // "Öffnen"
    EXPECT_TRUE(has(seen.labels, "Andere Orte")) << "GTK's own texts";
    EXPECT_FALSE(has(seen.labels, "Other Locations"));
}

} // namespace
} // namespace vokabrix::test
