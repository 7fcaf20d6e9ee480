#pragma once
// A fixture that opens the real main window in a scratch working directory,
// answers its message boxes and drives its controls the way a user would.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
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
    int message(const wxString &text, const wxString &caption, long style, wxWindow *parent) override;
    wxString choose_file(wxWindow *parent, const wxString &title, const wxString &wildcard, long style) override;

    std::vector<Shown> shown;
    int answer = wxOK;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the main window (load_default runs in the scratch directory).
    MainFrame &open_frame();
    void close_frame();
    /// Copies a file of examples/ into the scratch directory under another name.
    void copy_example(const std::string &example, const std::string &name) const;
    void write(const std::string &name, const std::string &text) const;

    void click(wxButton *button);
    void choose(wxComboBox *combo, int position);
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
