#pragma once
// A fixture that opens the real main window in a scratch working directory,
// answers its message boxes and drives its controls the way a user would.
#include <deque>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menuitem.h>
#include <wx/combobox.h>
#include <wx/treectrl.h>

#include "main_frame.h"
#include "user_dialogs.h"

/// Lets failing comparisons print the text.
inline void PrintTo(const wxString &s, std::ostream *os)
{
    *os << '"' << s.utf8_str() << '"';
}

/// Records every message instead of showing it and answers with `answer`.
class RecordingDialogs : public UserDialogs {
public:
    struct Shown {
        wxString text;
        wxString caption;
    };
    struct Asked {
        wxString title;
        wxString wildcard;
        long style;
        wxString default_name;  ///< the file name offered
    };
    int message(const wxString &text, const wxString &caption, long style, wxWindow *parent) override;
    /// Answers with the next of `files` (empty, as a cancelled dialog, when none is left).
    wxString choose_file(wxWindow *parent, const wxString &title, const wxString &wildcard, long style,
                         const wxString &default_name) override;
    void about(const wxAboutDialogInfo &info, wxWindow *parent) override;

    std::vector<Shown> shown;
    int answer = wxOK;
    std::deque<wxString> files;
    std::vector<Asked> asked;
    std::vector<wxString> about_descriptions;
    std::vector<wxString> about_versions;
};

/// The first node of the subtree with this label (pre-order), or null.
rel::relBaseLight *find_label(rel::relBaseLight &e, const std::string &label);

/// A model file: a root "or" group holding one exponential element, and one
/// record in each catalogue section; an empty label leaves the section empty.
std::string model_xml(const std::string &root, const std::string &maint = "M", const std::string &oper = "O",
                      const std::string &print = "P");

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the main window (load_default runs in the scratch directory).
    MainFrame &open_frame();
    void close_frame();
    /// Copies a file of examples/ into the scratch directory under another name.
    void copy_example(const std::string &example, const std::string &name) const;
    /// Opens the main window and loads a file of examples/, copied under another name, through File > Load.
    MainFrame &open_example(const std::string &example, const std::string &name);
    /// Opens the main window and loads a file of the scratch directory through File > Load.
    MainFrame &open_loaded(const std::string &name);
    /// Writes a model file of that text and opens the main window on it through File > Load.
    MainFrame &open_written(const std::string &name, const std::string &text);
    void write(const std::string &name, const std::string &text) const;

    /// A full path in the scratch directory.
    wxString path(const std::string &name) const;
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;

    void click(wxButton *button);
    /// Chooses a menu command of the main window.
    void menu(wxMenuItem *item);
    /// Selects a position of a list box (wxNOT_FOUND: none) and reports the selection.
    void pick(wxListBox *list, int position);
    void tick(wxCheckBox *box, bool value);
    /// Item texts of a list box or combo box.
    std::vector<std::string> items(const wxItemContainerImmutable *control);
    void choose(wxComboBox *combo, int position);
    /// Clicks a column heading of a table.
    void click_column(wxListCtrl *table, int column);
    /// The cells of a table's column, top to bottom.
    std::vector<std::string> cells(const wxListCtrl *table, int column);
    /// Selects the first item of the tree with this text (depth first); fails when none.
    wxTreeItemId select(wxTreeCtrl *tree, const wxString &text);
    wxTreeItemId find_text(wxTreeCtrl *tree, const wxString &text);
    /// Texts of the tree in pre-order, each indented by two blanks per level.
    std::vector<std::string> tree_lines(wxTreeCtrl *tree);
    /// Fills the element fields; entries absent from the list keep their text.
    void fill(const std::vector<std::pair<wxTextCtrl *, wxString>> &fields);

    std::filesystem::path dir;
    std::filesystem::path old_cwd;
    RecordingDialogs dialogs;
    MainFrame *frame = nullptr;
};

/// A FrameTest whose calculations run the engine of this build.
class EngineFrameTest : public FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The Options page's fixed grid from 0 to end, step 10 h.
    void fixed_grid(const wxString &end);
    /// An engine that writes these words to its standard error and ends with status 2.
    void failing_engine(const std::string &words);
    /// Follows the run going on to its end, as the window's timer would.
    void wait_for_run();
};
