// The main window's layout: pages, menus, toolbar, initial states, event
// table, stored window state and the embedded pictures.
#include <set>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include "gui_test_support.h"
#include "my_images.h"

namespace {

// Copies every entry of a list control, in list order, into a UTF-8 std::string so it can be
// compared with a Strings literal. A control with no entries gives an empty vector.
std::vector<std::string> items_of(const wxItemContainerImmutable *c)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < c->GetCount(); ++i) out.push_back(std::string(c->GetString(i).utf8_str()));
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

using LayoutTest = FrameTest;

// Checks the frame as it opens with no stored state: the tab labels in order, the selected page,
// the object names, the splitter arrangement and the report fonts.
TEST_F(LayoutTest, NotebookPagesAndFirstStart)
{
    MainFrame &f = open_frame();
    Strings pages;
    // Collects the tab labels in page order. The comparison below therefore fails if a page is
    // added, dropped or moved.
    for (size_t i = 0; i < f.m_notebook87->GetPageCount(); ++i)
        pages.push_back(std::string(f.m_notebook87->GetPageText(i).utf8_str()));
    EXPECT_EQ(pages,
              (Strings{"Element", "Summary", "Main report", "Report", "Maint.", "Add rep.", "Operations", "Options", "Curves",
                       "Importance", "Cut sets"}));
    // A first start opens on page 0, the "Element" page.
    EXPECT_EQ(f.m_notebook87->GetSelection(), 0);
    EXPECT_EQ(f.m_notebook87->GetName(), "m_notebook87");
    EXPECT_EQ(f.GetName(), "MainFrameBaseClass");
    EXPECT_EQ(f.GetTitle(), "Kestor");
    // Ties the labels "Element" (page 0) and "Options" (page 7) to the frame members that other
    // tests use.
    EXPECT_EQ(f.m_notebook87->GetPage(0), f.element_page);
    EXPECT_EQ(f.m_notebook87->GetPage(7), f.options_page);
    EXPECT_EQ(f.main_splitter->GetWindow1(), f.tree_panel);
    EXPECT_EQ(f.main_splitter->GetWindow2(), f.notebook_panel);
    EXPECT_EQ(f.main_splitter->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_EQ(f.element_splitter->GetWindow1(), f.element_panel);
    EXPECT_EQ(f.element_splitter->GetWindow2(), f.base_tree_panel);
    EXPECT_EQ(f.element_splitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
    // A gravity of 0.8 gives 80% of any change in height to the upper window (element_panel) and
    // 20% to the base tree below it.
    EXPECT_DOUBLE_EQ(f.element_splitter->GetSashGravity(), 0.8);
    EXPECT_TRUE(f.main_report_text->IsMultiLine());
    // Fixed-width fonts keep the columns of the text reports aligned.
    EXPECT_TRUE(f.main_report_text->GetFont().IsFixedWidth());
    EXPECT_TRUE(f.report_text->GetFont().IsFixedWidth());
}

TEST_F(LayoutTest, MenusWithLabelsHelpIdsAndAccelerators)
{
    MainFrame &f = open_frame();
    ASSERT_EQ(f.menu_bar->GetMenuCount(), 3u);
    EXPECT_EQ(f.menu_bar->GetMenuLabelText(0), "File");
    EXPECT_EQ(f.menu_bar->GetMenuLabelText(1), "Edit");
    EXPECT_EQ(f.menu_bar->GetMenuLabelText(2), "Help");
    // Each row gives the expected label, help text, command id and Alt accelerator letter for one
    // menu item. An accel_key of 0 means the item must have no accelerator.
    struct Row {
        wxMenuItem *item;
        const char *label;
        const char *help;
        int id;  // wxID_ANY: any id
        int accel_key;
    };
    // Only Open, Save, Exit and About use stock ids. Load, Save and Exit carry Alt+L, Alt+S and
    // Alt+X in their labels.
    const Row rows[] = {
        {f.new_item, "New", "", wxID_ANY, 0},
        {f.load_item, "Load", "Load model", wxID_OPEN, 'L'},
        {f.load_node_item, "Load node", "Load node model", wxID_ANY, 0},
        {f.load_base_item, "Load as base", "Load model to base", wxID_ANY, 0},
        {f.load_base_maint_item, "Load as base maint.", "", wxID_ANY, 0},
        {f.load_base_rep_item, "Load as base rep. params", "", wxID_ANY, 0},
        {f.load_base_oper_item, "Load as base operations", "", wxID_ANY, 0},
        {f.save_item, "Save", "Save model", wxID_SAVE, 'S'},
        {f.save_as_item, "Save as...", "Save model as ...", wxID_ANY, 0},
        {f.save_as_node_item, "Save as node", "", wxID_ANY, 0},
        {f.import_mef_item, "Import MEF...", "Read an Open-PSA MEF fault tree as a new model", wxID_ANY, 0},
        {f.export_mef_item, "Export MEF...", "Write the model as an Open-PSA MEF fault tree", wxID_ANY, 0},
        {f.calc_item, "Calculation model", "", wxID_ANY, 0},
        {f.exit_item, "Exit", "Quit", wxID_EXIT, 'X'},
        {f.about_item, "About...", "", wxID_ABOUT, 0},
    };
    for (const Row &r : rows) {
        // Puts the item label into every failure message from this loop iteration.
        SCOPED_TRACE(r.label);
        EXPECT_EQ(r.item->GetItemLabelText(), r.label);
        // wxWidgets gives the standard About item its stock help text.
        if (r.id != wxID_ABOUT) {
            EXPECT_EQ(r.item->GetHelp(), r.help);
        }
        if (r.id != wxID_ANY) {
            EXPECT_EQ(r.item->GetId(), r.id);
        }
        // GetAccel returns a newly allocated entry, or null, and the caller owns it. That is why
        // it is deleted at the end of each pass; deleting null does nothing.
        wxAcceleratorEntry *accel = r.item->GetAccel();
        if (r.accel_key) {
            // ASSERT ends the test here if the entry is null, so the two lines below never
            // dereference null.
            ASSERT_NE(accel, nullptr);
            EXPECT_EQ(accel->GetFlags(), wxACCEL_ALT);
            EXPECT_EQ(accel->GetKeyCode(), r.accel_key);
        } else {
            EXPECT_EQ(accel, nullptr);
        }
        delete accel;
    }
    // File menu: ten items, the two MEF commands, the HTML report, the recent
    // files, separator, calculation, separator, the two plot exports,
    // separator, exit.
    wxMenuItemList &file = f.file_menu->GetMenuItems();
    // There are 21 entries: the ten load and save items at indices 0 to 9, then the eleven entries
    // listed in the comment above, checked by index below.
    ASSERT_EQ(file.GetCount(), 21u);
    EXPECT_EQ(file[10], f.import_mef_item);
    EXPECT_EQ(file[11], f.export_mef_item);
    EXPECT_EQ(file[12], f.export_html_item);
    // The recent-files entry is a submenu item, so it is matched through its submenu rather than
    // by item pointer.
    EXPECT_EQ(file[13]->GetSubMenu(), f.recent_menu);
    EXPECT_TRUE(file[14]->IsSeparator());
    EXPECT_EQ(file[15], f.calc_item);
    EXPECT_TRUE(file[16]->IsSeparator());
    // The plot exports are items owned by the results object, yet they appear in the File menu.
    EXPECT_EQ(file[17], f.results->export_png_item);
    EXPECT_EQ(file[18], f.results->export_svg_item);
    EXPECT_TRUE(file[19]->IsSeparator());
    EXPECT_EQ(file[20], f.exit_item);

    // Undo and Redo; the keys users expect besides the menus' own.
    for (wxMenuItem *item : {f.undo_item, f.redo_item}) {
        wxAcceleratorEntry *accel = item->GetAccel();
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
        // Undo uses Ctrl+Z and Redo uses Ctrl+Y.
        EXPECT_EQ(accel->GetKeyCode(), item == f.undo_item ? 'Z' : 'Y');
        delete accel;
    }
    struct Key {
        int flags, code, id;
    };
    // These shortcuts are not part of any menu label. New and Save as have no stock id, so their
    // expected command is read from the item itself.
    const Key keys[] = {{wxACCEL_CTRL, 'O', wxID_OPEN},
                        {wxACCEL_CTRL, 'S', wxID_SAVE},
                        {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', f.save_as_item->GetId()},
                        {wxACCEL_CTRL, 'N', f.new_item->GetId()}};
    // extra_accelerators returns the extra shortcut table built for this frame.
    const std::vector<wxAcceleratorEntry> extra = MainFrame::extra_accelerators(f);
    for (const Key &k : keys) {
        bool found = false;
        // This is a linear search: it checks only that each key is present, so the order of
        // entries and any further entries do not matter.
        for (const wxAcceleratorEntry &e : extra)
            found = found || (e.GetFlags() == k.flags && e.GetKeyCode() == k.code && e.GetCommand() == k.id);
        // On failure, prints the key code that was not found.
        EXPECT_TRUE(found) << k.code;
    }
}

TEST_F(LayoutTest, ChoiceBoxesArePickOnlyAndEveryPageIsReachable)
{
    MainFrame &f = open_frame();
    for (wxComboBox *box :
         {f.type_combo, f.distr_combo, f.maint_combo, f.count_mode_combo, f.report_type_combo, f.ref_combo}) {
        // Read-only boxes let the user only pick from the list; no free text can be typed.
        EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
        EXPECT_TRUE(box->GetCursor().IsOk());  // the arrow, set for the box, not the text cursor
    }
    // Every tab is visible at the default size: a point on each tab label
    // selects that page, so no scroll arrow is needed.
    wxTheApp->Yield();
    // Collects the distinct page indices hit. The Yield above first lets the notebook finish
    // laying out its tabs.
    std::set<int> hit;
    const wxSize size = f.m_notebook87->GetClientSize();
    // Scans a 4-pixel grid across the full width of the bottom 40 pixels of the notebook, the
    // strip where this test expects the tab labels.
    for (int x = 0; x < size.x; x += 4)
        for (int y = size.y - 40; y < size.y; y += 4) {
            const int page = f.m_notebook87->HitTest(wxPoint(x, y));
            if (page != wxNOT_FOUND) hit.insert(page);
        }
    // The count equals the page count only if each of the 11 pages was hit at least once. A tab
    // pushed out of view would be missing from the set.
    EXPECT_EQ(hit.size(), f.m_notebook87->GetPageCount());
}

TEST_F(LayoutTest, ItemListsLabelsAndInitialStates)
{
    MainFrame &f = open_frame();
    // Kinds and distributions as the library names them, in enum order.
    EXPECT_EQ(items_of(f.type_combo), (Strings{"unknown", "element", "and", "or", "vote", "ref", "not"}));
    EXPECT_EQ(items_of(f.distr_combo), (Strings{"unknown", "exp", "weibull", "normal", "gamma", "rayleigh", "fixed"}));
    EXPECT_EQ(items_of(f.count_mode_combo), (Strings{"or", "and", "vote"}));
    EXPECT_EQ(items_of(f.report_type_combo), (Strings{"P(t)", "Koaf(t)"}));
    // The maintenance and operation lists start empty; the layout fixes no entries for them.
    EXPECT_TRUE(f.maint_combo->IsListEmpty());
    EXPECT_TRUE(f.operation_combo->IsListEmpty());

    // FromUTF8 decodes the Greek letters from UTF-8 whatever the current locale is.
    EXPECT_EQ(f.ratio_label->GetLabel(), wxString::FromUTF8("Rα/Rβ"));
    EXPECT_EQ(f.alpha_label->GetLabel(), wxString::FromUTF8("α supplier risk"));
    EXPECT_EQ(f.beta_label->GetLabel(), wxString::FromUTF8("β consumer risk"));
    EXPECT_EQ(f.param1_label->GetLabel(), "Scale");
    EXPECT_EQ(f.param2_label->GetLabel(), "Shape");
    EXPECT_EQ(f.spta_limit_label->GetLabel(), "Limit:");
    EXPECT_EQ(f.analogy_check->GetLabel(), "replace by analogy");
    EXPECT_EQ(f.element_add_button->GetLabel(), "+");
    EXPECT_EQ(f.element_edit_button->GetLabel(), "...");
    EXPECT_EQ(f.element_del_button->GetLabel(), "-");
    EXPECT_EQ(f.report_add_button->GetLabel(), "Add");
    EXPECT_EQ(f.report_edit_button->GetLabel(), "Change");
    EXPECT_EQ(f.report_del_button->GetLabel(), "Del");
    EXPECT_EQ(f.load_button->GetLabel(), "Load");
    EXPECT_EQ(f.save_button->GetLabel(), "Save");
    EXPECT_EQ(f.calc_button->GetLabel(), "Calc..");
    EXPECT_TRUE(f.tool_text->IsEmpty());
    // The status bar has two fields.
    EXPECT_EQ(f.status_bar->GetFieldsCount(), 2);

    // The precision slider runs from 0 to 7 and starts at 0.
    EXPECT_EQ(f.precision_slider->GetMin(), 0);
    EXPECT_EQ(f.precision_slider->GetMax(), 7);
    EXPECT_EQ(f.precision_slider->GetValue(), 0);
    // Automatic grid is the only option checkbox that starts ticked.
    EXPECT_TRUE(f.autosizer_check->GetValue());
    for (wxCheckBox *off : {f.analogy_check, f.auto_change_check, f.no_maint_check, f.no_spta_check,
                            f.no_restore_check})
        EXPECT_FALSE(off->GetValue());

    // The root cannot be deleted; nothing is saved or calculated yet.
    for (wxWindow *disabled : {(wxWindow *)f.element_del_button, (wxWindow *)f.oper_edit_button,
                               (wxWindow *)f.oper_del_button, (wxWindow *)f.start_time_text,
                               (wxWindow *)f.end_time_text, (wxWindow *)f.incr_time_text,
                               (wxWindow *)f.calc_button})
        EXPECT_FALSE(disabled->IsThisEnabled()) << disabled->GetLabel();
    // Save asks for a name.
    EXPECT_TRUE(f.save_button->IsThisEnabled());
    // The menu items follow the buttons: Save is on, Calculation is off. IsThisEnabled above
    // checks each control's own state, not its parents'.
    EXPECT_TRUE(f.save_item->IsEnabled());
    EXPECT_FALSE(f.calc_item->IsEnabled());
    EXPECT_TRUE(f.element_add_button->IsThisEnabled());
    EXPECT_TRUE(f.oper_add_button->IsThisEnabled());
}

// The parts of the window (pages and commands) bind the handlers of the
// controls they serve: every command event of the layout is handled, none
// falls through to the window unhandled.
TEST_F(LayoutTest, EveryEventReachesItsHandler)
{
    MainFrame &f = open_frame();
    // A null source means the frame itself gets a menu event, and menu_id supplies the command id.
    // Otherwise the event id comes from the source control.
    struct Row {
        wxWindow *source;  // null: a menu command of the frame
        wxEventType type;
        int menu_id;
        const char *command;
    };
    const Row rows[] = {
        {f.name_text, wxEVT_TEXT, 0, "name"},
        {f.type_combo, wxEVT_COMBOBOX, 0, "type"},
        {f.distr_combo, wxEVT_COMBOBOX, 0, "distribution"},
        {f.element_add_button, wxEVT_BUTTON, 0, "add element"},
        {f.element_edit_button, wxEVT_BUTTON, 0, "change element"},
        {f.element_del_button, wxEVT_BUTTON, 0, "delete element"},
        {f.maint_list, wxEVT_LISTBOX, 0, "maintenance list"},
        {f.maint_add_button, wxEVT_BUTTON, 0, "add maintenance"},
        {f.maint_edit_button, wxEVT_BUTTON, 0, "change maintenance"},
        {f.maint_del_button, wxEVT_BUTTON, 0, "delete maintenance"},
        {f.base_maint_listbox, wxEVT_LISTBOX, 0, "maintenance base"},
        {f.report_listbox, wxEVT_LISTBOX, 0, "report list"},
        {f.report_add_button, wxEVT_BUTTON, 0, "add report"},
        {f.report_edit_button, wxEVT_BUTTON, 0, "change report"},
        {f.report_del_button, wxEVT_BUTTON, 0, "delete report"},
        {f.base_report_listbox, wxEVT_LISTBOX, 0, "report base"},
        {f.oper_listbox, wxEVT_LISTBOX, 0, "operation list"},
        {f.oper_add_button, wxEVT_BUTTON, 0, "add operation"},
        {f.oper_edit_button, wxEVT_BUTTON, 0, "change operation"},
        {f.oper_del_button, wxEVT_BUTTON, 0, "delete operation"},
        {f.base_oper_listbox, wxEVT_LISTBOX, 0, "operation base"},
        {f.autosizer_check, wxEVT_CHECKBOX, 0, "automatic grid"},
        {nullptr, wxEVT_MENU, f.new_item->GetId(), "new"},
        {nullptr, wxEVT_MENU, f.load_item->GetId(), "open"},
        {nullptr, wxEVT_MENU, f.load_node_item->GetId(), "load node"},
        {nullptr, wxEVT_MENU, f.load_base_item->GetId(), "load base"},
        {nullptr, wxEVT_MENU, f.load_base_maint_item->GetId(), "load maintenance base"},
        {nullptr, wxEVT_MENU, f.load_base_rep_item->GetId(), "load report base"},
        {nullptr, wxEVT_MENU, f.load_base_oper_item->GetId(), "load operation base"},
        {nullptr, wxEVT_MENU, f.save_item->GetId(), "save"},
        {nullptr, wxEVT_MENU, f.save_as_item->GetId(), "save as"},
        {nullptr, wxEVT_MENU, f.save_as_node_item->GetId(), "save node"},
        {nullptr, wxEVT_MENU, f.import_mef_item->GetId(), "import MEF"},
        {nullptr, wxEVT_MENU, f.export_mef_item->GetId(), "export MEF"},
        {nullptr, wxEVT_MENU, f.calc_item->GetId(), "calculate"},
        {nullptr, wxEVT_MENU, f.undo_item->GetId(), "undo"},
        {nullptr, wxEVT_MENU, f.redo_item->GetId(), "redo"},
        {nullptr, wxEVT_MENU, f.about_item->GetId(), "about"},
        {f.load_button, wxEVT_BUTTON, 0, "open button"},
        {f.save_button, wxEVT_BUTTON, 0, "save button"},
        {f.calc_button, wxEVT_BUTTON, 0, "calculate button"},
        {f.cancel_button, wxEVT_BUTTON, 0, "cancel button"},
    };
    for (const Row &r : rows) {
        wxWindow *target = r.source ? r.source : &f;
        // Builds the event the control or menu would send, using the same id that its handler was
        // bound to.
        wxCommandEvent event(r.type, r.source ? r.source->GetId() : r.menu_id);
        event.SetEventObject(target);
        // ProcessWindowEvent returns true only when a bound handler took the event without
        // skipping it. So a control left unbound fails here, and the message names its command.
        EXPECT_TRUE(target->ProcessWindowEvent(event)) << r.command;
    }
    // Exit closes the window (the changes made above dropped).
    dialogs.answer = wxNO;
    // The events above changed the model, so closing may ask a yes/no question. The answer set
    // just above is No, which drops the changes.
    wxCommandEvent exit(wxEVT_MENU, f.exit_item->GetId());
    exit.SetEventObject(&f);
    EXPECT_TRUE(f.ProcessWindowEvent(exit));
    // Closing a top-level window queues it on wxPendingDelete instead of deleting it at once.
    // Membership there shows the window was destroyed.
    EXPECT_TRUE(wxPendingDelete.Member(&f));
}

// The page and size are stored when the window closes and read back by the next frame. Because
// main gives the run a private HOME, only this run sees them.
TEST_F(LayoutTest, NotebookPageAndGeometryRestoredAtNextStart)
{
    MainFrame &first = open_frame();
    first.m_notebook87->SetSelection(3);
    first.SetSize(wxSize(1111, 777));
    // Closing the frame is what stores the selection and size, so it must come before the second
    // open.
    close_frame();

    MainFrame &second = open_frame();
    EXPECT_EQ(second.m_notebook87->GetSelection(), 3);
    EXPECT_EQ(second.GetSize(), wxSize(1111, 777));
    // Puts the notebook back on the first page, so that state stored from this frame does not
    // start later tests on page 3.
    second.m_notebook87->SetSelection(0);
}

TEST_F(LayoutTest, PicturesAreRegisteredOnceAndFillTheImageList)
{
    MainFrame &f = open_frame();
    // The global flag shows that the embedded pictures were registered when the frame was built.
    EXPECT_TRUE(bBitmapLoaded);
    for (const char *name : {"m_bmp71", "m_bmp73", "m_bmp75", "m_bmp77", "m_bmp190"}) {
        // Looks up each picture by its resource name. All five are 32×32.
        wxBitmap bmp = wxXmlResource::Get()->LoadBitmap(name);
        ASSERT_TRUE(bmp.IsOk()) << name;
        EXPECT_EQ(bmp.GetSize(), wxSize(32, 32)) << name;
    }
    // A separate MyImages instance holds exactly the five pictures, with no duplicates.
    MyImages images;
    EXPECT_EQ(images.GetImageCount(), 5);
    EXPECT_EQ(images.GetSize(), wxSize(32, 32));
    EXPECT_TRUE(images.Bitmap("m_bmp190").IsOk());
    // An unknown name yields an invalid bitmap. Because main turns a wxWidgets assertion into a
    // test failure, the lookup must also not assert.
    EXPECT_FALSE(images.Bitmap("m_bmp1").IsOk());
    // The window icon is the lambda picture, the last of the list.
    ASSERT_EQ(f.GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(f.GetIcons().GetIconByIndex(0).GetWidth(), 32);
}
