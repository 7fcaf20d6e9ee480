/*
 * Builds by hand the widgets of the editor's main window: a splitter with the model tree on the
 * left and a notebook of pages with tabs at the bottom on the right, plus the menus, tool bar and
 * status bar that the derived window and the pages work through. Pictures are served from an
 * in-memory file system and loaded as XRC bitmap resources once per process, guarded by
 * bBitmapLoaded. Small helpers create captions, text boxes, combo boxes, list boxes, two-column
 * grids and three-button rows, so every page is laid out alike. Each build_ method adds one
 * notebook page in tab order, and the notebook and the frame are registered with the persistence
 * manager so that the open page and the window geometry are restored.
 */
#include "main_frame_base.h"

#include <wx/cursor.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/persist.h>
#include <wx/persist/bookctrl.h>
#include <wx/persist/toplevel.h>
#include <wx/sizer.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

#include "bitmap_data.h"

// Set once the first frame has installed the bitmap handler and the pictures, so a second frame
// does not register them again.
bool bBitmapLoaded = false;

namespace {

// Names of the in-memory files; the XRC document refers to the pictures by
// these names relative to its own location.
const char *const bitmaps_xrc = "kestorgui_res/bitmaps.xrc";

// Registers one picture under kestorgui_res/, the directory the XRC document refers to its
// pictures from, with the PNG mime type.
void add_png(const char *name, const unsigned char *data, unsigned int size)
{
    wxMemoryFSHandler::AddFileWithMimeType(wxString("kestorgui_res/") + name, data, size, "image/png");
}

// Each wxBitmap object names a resource and the picture file that holds it; the file names resolve
// relative to bitmaps_xrc, so they must match the names given to add_png.
const char xrc_document[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">\n"
    "  <object class=\"wxBitmap\" name=\"m_bmp190\">lambda.png</object>\n"
    "  <object class=\"wxBitmap\" name=\"m_bmp71\">or_group.png</object>\n"
    "  <object class=\"wxBitmap\" name=\"m_bmp73\">and_group.png</object>\n"
    "  <object class=\"wxBitmap\" name=\"m_bmp75\">power_on.png</object>\n"
    "  <object class=\"wxBitmap\" name=\"m_bmp77\">power_cycle.png</object>\n"
    "</resource>\n";

// Adds a static text caption to a sizer the usual way.
wxStaticText *add_caption(wxWindow *parent, wxSizer *sizer, const wxString &text)
{
    // Each caption takes its natural size with a border of 5 on every side; in a page grid it
    // fills the first column of a row.
    auto *label = new wxStaticText(parent, wxID_ANY, text);
    sizer->Add(label, 0, wxALL, 5);
    return label;
}

// Adds a single-line text control to a sizer the usual way.
wxTextCtrl *add_text(wxWindow *parent, wxSizer *sizer, int flags = wxALL)
{
    // The default flags leave the box at its natural width; callers pass wxALL | wxEXPAND to
    // stretch it across the growable column.
    auto *text = new wxTextCtrl(parent, wxID_ANY, wxEmptyString);
    sizer->Add(text, 0, flags, 5);
    return text;
}

// The boxes that offer a fixed choice are pick-only: typed text would be a
// kind, law or system that does not exist. Their text is not typed in, so the
// pointer over them is the arrow, not the text cursor.
wxComboBox *make_combo(wxWindow *parent, const wxArrayString &items, bool pick_only = true)
{
    // A fixed width of 140; a pick-only box is read-only, so its text can only be one of the items
    // given.
    auto *box = new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(140, -1), items,
                               pick_only ? wxCB_DROPDOWN | wxCB_READONLY : wxCB_DROPDOWN);
    if (pick_only) box->SetCursor(wxCursor(wxCURSOR_ARROW));
    return box;
}

wxListBox *make_listbox(wxWindow *parent)
{
    // Starts empty and allows one selection at a time; the pages fill it later.
    return new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
}

wxFlexGridSizer *make_page_grid()
{
    // Zero rows means as many as the items need; the two columns hold a caption and its control,
    // and only column 1 grows, so controls take the extra width while rows grow only when a page
    // marks one.
    auto *grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    grid->AddGrowableCol(1);
    return grid;
}

// The "+", "..." and "-" style button row of a catalogue page.
// Returns the empty caption in front of the row.
wxStaticText *add_button_row(wxWindow *parent, wxSizer *grid, wxButton *(&buttons)[3], const wxString (&labels)[3],
                             int proportion, int border)
{
    // The empty caption fills column 0, so the button row sits under the controls of column 1.
    wxStaticText *gap = add_caption(parent, grid, wxEmptyString);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    // The row expands across column 1; proportion 0 keeps each button at its natural size, while 1
    // makes the three buttons share the width equally.
    grid->Add(row, 1, wxALL | wxEXPAND, 5);
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new wxButton(parent, wxID_ANY, labels[i]);
        row->Add(buttons[i], proportion, wxALL, border);
    }
    return gap;
}

// Registers the window with the persistence manager and restores its saved
// state, or only restores it when it is registered already.
template <typename Window>
void persist(Window *window)
{
    wxPersistenceManager &manager = wxPersistenceManager::Get();
    // Find guards against registering the same window a second time, so a later call on an already
    // registered window only restores its saved state.
    if (!manager.Find(window))
        manager.RegisterAndRestore(window);
    else
        manager.Restore(window);
}

}  // namespace

void register_kestorgui_bitmaps()
{
    // Make sure the memory file system handler is installed.
    wxMemoryFSHandler::AddFile("kestorgui_res/dummy", "x");
    {
        wxFileSystem fs;
        wxFSFile *probe = fs.OpenFile("memory:kestorgui_res/dummy");
        if (probe)
            delete probe;
        else
            wxFileSystem::AddHandler(new wxMemoryFSHandler);
    }
    // The probe file is removed once the handler is known to be installed, leaving only the
    // pictures and the document.
    wxMemoryFSHandler::RemoveFile("kestorgui_res/dummy");

    using namespace kestorgui_bitmaps;
    add_png("lambda.png", lambda_png, lambda_png_size);
    add_png("or_group.png", or_group_png, or_group_png_size);
    add_png("and_group.png", and_group_png, and_group_png_size);
    add_png("power_on.png", power_on_png, power_on_png_size);
    add_png("power_cycle.png", power_cycle_png, power_cycle_png_size);
    // sizeof counts the terminating null, which is left out so the document ends at its last line.
    wxMemoryFSHandler::AddFileWithMimeType(bitmaps_xrc, xrc_document, sizeof(xrc_document) - 1, "text/xml");

    // The document is loaded last, since it refers to pictures that must already be in the memory
    // file system.
    wxXmlResource::Get()->Load(wxString("memory:") + bitmaps_xrc);
}

MainFrameBaseClass::MainFrameBaseClass(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
                                       const wxSize &size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    // The bitmap XML handler must be added before the document is loaded, because every object in
    // it is a wxBitmap.
    if (!bBitmapLoaded) {
        wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
        register_kestorgui_bitmaps();
        bBitmapLoaded = true;
    }

    // Containment runs frame sizer, main_panel, main_splitter, then tree_panel on the left and
    // notebook_panel on the right.
    auto *frame_sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frame_sizer);

    main_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    frame_sizer->Add(main_panel, 1, wxEXPAND, 0);
    auto *main_sizer = new wxBoxSizer(wxVERTICAL);
    main_panel->SetSizer(main_sizer);

    main_splitter = new wxSplitterWindow(main_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D,
                                         "splitter");
    // Gravity 0.5 splits a change of width evenly between the tree and the notebook; a minimum
    // pane of 10 keeps either side from being dragged to nothing.
    main_splitter->SetSashGravity(0.5);
    main_splitter->SetMinimumPaneSize(10);
    // The splitter's minimum size makes the frame's Fit at least 960 by 640.
    main_splitter->SetMinSize(wxSize(960, 640));
    main_sizer->Add(main_splitter, 1, wxEXPAND, 0);

    tree_panel = new wxPanel(main_splitter, wxID_ANY);
    auto *tree_sizer = new wxBoxSizer(wxVERTICAL);
    tree_panel->SetSizer(tree_sizer);
    model_tree = new wxTreeCtrl(tree_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE);
    tree_sizer->Add(model_tree, 1, wxEXPAND, 0);

    notebook_panel = new wxPanel(main_splitter, wxID_ANY);
    // The sash starts at 0; MainFrame::show_every_tab sets its real position once all pages are
    // known.
    main_splitter->SplitVertically(tree_panel, notebook_panel, 0);
    auto *notebook_sizer = new wxBoxSizer(wxVERTICAL);
    notebook_panel->SetSizer(notebook_sizer);

    m_notebook87 = new wxNotebook(notebook_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBK_BOTTOM);
    // The persistence manager keys the notebook's saved page by this name, so renaming it loses
    // the page last open.
    m_notebook87->SetName("m_notebook87");
    notebook_sizer->Add(m_notebook87, 1, wxEXPAND, 0);

    // The order of the build calls fixes the order of the tabs: Element, Main report, Report,
    // Maint., Add rep., Operations, Options.
    build_element_page();

    main_report_page = new wxPanel(m_notebook87, wxID_ANY);
    m_notebook87->AddPage(main_report_page, _("Main report"), false);
    auto *main_report_sizer = new wxBoxSizer(wxVERTICAL);
    main_report_page->SetSizer(main_report_sizer);
    main_report_text = new wxTextCtrl(main_report_page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxTE_MULTILINE);
    main_report_sizer->Add(main_report_text, 1, wxEXPAND, 0);

    report_page = new wxPanel(m_notebook87, wxID_ANY);
    m_notebook87->AddPage(report_page, _("Report"), false);
    auto *report_sizer = new wxBoxSizer(wxVERTICAL);
    report_page->SetSizer(report_sizer);
    report_text =
        new wxTextCtrl(report_page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    report_sizer->Add(report_text, 1, wxEXPAND, 0);

    build_maint_page();
    build_report_param_page();
    build_oper_page();
    build_options_page();
    build_menus_and_bars();

    // The notebook is registered once the base pages exist; MainFrame restores it again after
    // adding its own pages, when the saved page can exist.
    persist(m_notebook87);

    SetName("MainFrameBaseClass");
    // The size is set in dialog units, then Fit adjusts it to what the sizers need.
    SetSize(wxDLG_UNIT(this, wxSize(800, 800)));
    if (GetSizer()) GetSizer()->Fit(this);
    if (GetParent())
        CentreOnParent(wxBOTH);
    else
        CentreOnScreen(wxBOTH);

    // The frame's saved geometry is restored last, so it overrides the size and centring computed
    // above.
    persist(static_cast<wxTopLevelWindow *>(this));
}

MainFrameBaseClass::~MainFrameBaseClass() = default;

void MainFrameBaseClass::build_element_page()
{
    element_page = new wxPanel(m_notebook87, wxID_ANY);
    m_notebook87->AddPage(element_page, _("Element"), false);
    auto *page_sizer = new wxBoxSizer(wxVERTICAL);
    element_page->SetSizer(page_sizer);

    element_splitter = new wxSplitterWindow(element_page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D,
                                            "splitter");
    // Gravity 0.8 gives the element fields four fifths of any change in height, the base tree the
    // rest.
    element_splitter->SetSashGravity(0.8);
    element_splitter->SetMinimumPaneSize(10);
    page_sizer->Add(element_splitter, 1, wxEXPAND, 0);

    element_panel = new wxPanel(element_splitter, wxID_ANY);
    auto *panel_sizer = new wxBoxSizer(wxVERTICAL);
    element_panel->SetSizer(panel_sizer);
    auto *grid = make_page_grid();
    // Counting from Name as row 0, the Operation list is row 9; adding a row above it means
    // changing this index.
    grid->AddGrowableRow(9);  // the operations
    panel_sizer->Add(grid, 1, wxALL | wxEXPAND, 5);
    wxWindow *p = element_panel;

    name_label = add_caption(p, grid, _("Name"));
    name_text = new wxTextCtrl(p, wxID_ANY, wxEmptyString);
    // The name box stretches across column 1 with a border of only 1, unlike the boxes made by
    // add_text.
    grid->Add(name_text, 0, wxALL | wxEXPAND, 1);

    shared_name_label = add_caption(p, grid, _("Shared name"));
    // Several controls share column 1 of this row through a horizontal box, as in the rows for
    // count, type, maintenance and SPTA.
    auto *shared_box = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(shared_box, 0, wxEXPAND, 0);
    shared_name_text = add_text(p, shared_box);
    ref_label = add_caption(p, shared_box, _("Stands for:"));
    ref_combo = make_combo(p, wxArrayString());
    shared_box->Add(ref_combo, 1, wxALL, 5);
    ref_source_text = add_caption(p, shared_box, wxEmptyString);
    open_source_button = new wxButton(p, wxID_ANY, _("Open source"));
    shared_box->Add(open_source_button, 0, wxALL, 1);

    count_label = add_caption(p, grid, _("Count"));
    auto *count_box = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(count_box, 0, wxEXPAND, 0);
    count_text = new wxTextCtrl(p, wxID_ANY, wxEmptyString);
    count_box->Add(count_text, 1, wxALL | wxEXPAND, 5);
    wxArrayString count_modes;
    count_modes.Add(_("or"));
    count_modes.Add(_("and"));
    count_modes.Add(_("vote"));
    count_mode_combo = make_combo(p, count_modes);
    count_box->Add(count_mode_combo, 1, wxALL, 5);
    count_k_label = add_caption(p, count_box, _("k:"));
    count_k_text = add_text(p, count_box);
    // The caption comes from UTF-8, so the β shows the same whatever the source encoding.
    ccf_beta_label = add_caption(p, count_box, wxString::FromUTF8("β:"));
    ccf_beta_text = add_text(p, count_box);

    type_label = add_caption(p, grid, _("Type"));
    auto *type_box = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(type_box, 1, wxEXPAND, 0);
    wxArrayString types;
    // The position of each name in these lists is the index the box reports when it is picked.
    for (const char *t : {"Unknown", "Distribution", "And", "Or", "Vote", "Ref", "Not"}) types.Add(_(t));
    type_combo = make_combo(p, types);
    type_box->Add(type_combo, 1, wxALL, 5);
    vote_k_label = add_caption(p, type_box, _("k:"));
    vote_k_text = add_text(p, type_box);
    wxArrayString distrs;
    for (const char *d : {"Unknown", "Exp", "Weibull", "Normal", "Gamma", "Rayleigh", "Fixed"}) distrs.Add(_(d));
    distr_combo = make_combo(p, distrs);
    type_box->Add(distr_combo, 1, wxALL, 5);

    param1_label = add_caption(p, grid, _("Scale"));
    param1_text = add_text(p, grid);
    param2_label = add_caption(p, grid, _("Shape"));
    param2_text = add_text(p, grid);

    maint_label = add_caption(p, grid, _("Maint"));
    auto *maint_box = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(maint_box, 1, wxEXPAND, 0);
    maint_combo = make_combo(p, wxArrayString());
    maint_box->Add(maint_combo, 1, wxALL, 5);
    analogy_check = new wxCheckBox(p, wxID_ANY, _("replace by analogy"));
    analogy_check->SetValue(false);
    maint_box->Add(analogy_check, 0, wxALL, 5);

    mttr_label = add_caption(p, grid, _("MTTR (one)"));
    mttr_text = add_text(p, grid);

    spta_label = add_caption(p, grid, _("SPTA"));
    auto *spta_box = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(spta_box, 1, wxEXPAND, 0);
    spta_text = add_text(p, spta_box);
    spta_limit_label = add_caption(p, spta_box, _("Limit:"));
    spta_limit_text = add_text(p, spta_box);

    operation_label = add_caption(p, grid, _("Operation"));
    operations_checklist = new wxCheckListBox(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    // The list gives way first, so that the buttons below stay whole on a short page.
    operations_checklist->SetMinSize(wxSize(-1, 50));
    grid->Add(operations_checklist, 1, wxALL | wxEXPAND, 5);

    wxButton *buttons[3];
    const wxString labels[3] = {_("+"), _("..."), _("-")};
    // The row uses a border of 1 here, against 5 on the other pages.
    buttons_gap_label = add_button_row(p, grid, buttons, labels, 0, 1);
    element_add_button = buttons[0];
    element_edit_button = buttons[1];
    element_del_button = buttons[2];
    // Delete starts disabled.
    element_del_button->Enable(false);

    base_tree_panel = new wxPanel(element_splitter, wxID_ANY);
    // The element fields go above the base tree.
    element_splitter->SplitHorizontally(element_panel, base_tree_panel, 0);
    auto *base_sizer = new wxBoxSizer(wxVERTICAL);
    base_tree_panel->SetSizer(base_sizer);
    base_tree = new wxTreeCtrl(base_tree_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE);
    base_sizer->Add(base_tree, 1, wxEXPAND, 0);
}

void MainFrameBaseClass::build_maint_page()
{
    maint_page = new wxPanel(m_notebook87, wxID_ANY);
    m_notebook87->AddPage(maint_page, _("Maint."), false);
    auto *grid = make_page_grid();
    maint_page->SetSizer(grid);
    wxWindow *p = maint_page;

    add_caption(p, grid, _("List"));
    maint_list = make_listbox(p);
    grid->Add(maint_list, 1, wxALL | wxEXPAND, 5);
    add_caption(p, grid, _("Label"));
    maint_label_text = add_text(p, grid);
    add_caption(p, grid, _("Interval"));
    maint_interval_text = add_text(p, grid);
    add_caption(p, grid, _("Detect"));
    maint_detect_text = add_text(p, grid);
    add_caption(p, grid, _("Coming"));
    maint_coming_text = add_text(p, grid);
    add_caption(p, grid, _("Delay sypply"));
    maint_supply_text = add_text(p, grid);

    wxButton *buttons[3];
    const wxString labels[3] = {_("+"), _("..."), _("-")};
    // Buttons keep their natural size with a border of 5.
    add_button_row(p, grid, buttons, labels, 0, 5);
    maint_add_button = buttons[0];
    maint_edit_button = buttons[1];
    maint_del_button = buttons[2];

    add_caption(p, grid, _("Base list"));
    base_maint_listbox = make_listbox(p);
    grid->Add(base_maint_listbox, 1, wxALL | wxEXPAND, 5);
}

void MainFrameBaseClass::build_report_param_page()
{
    report_param_page = new wxPanel(m_notebook87, wxID_ANY);
    m_notebook87->AddPage(report_param_page, _("Add rep."), false);
    auto *grid = make_page_grid();
    report_param_page->SetSizer(grid);
    wxWindow *p = report_param_page;

    add_caption(p, grid, _("Params"));
    report_listbox = make_listbox(p);
    // The parameters list is added without proportion, unlike the base list below.
    grid->Add(report_listbox, 0, wxALL | wxEXPAND, 5);
    add_caption(p, grid, _("Type"));
    wxArrayString kinds;
    kinds.Add(_("P(t)"));
    kinds.Add(_("Koaf(t)"));
    // Two report kinds; their order gives the indices 0 and 1.
    report_type_combo = make_combo(p, kinds);
    grid->Add(report_type_combo, 1, wxALL, 5);
    add_caption(p, grid, _("Time"));
    report_time_text = add_text(p, grid);
    add_caption(p, grid, _("Label"));
    report_label_text = add_text(p, grid);

    wxButton *buttons[3];
    const wxString labels[3] = {_("Add"), _("Change"), _("Del")};
    add_button_row(p, grid, buttons, labels, 0, 5);
    report_add_button = buttons[0];
    report_edit_button = buttons[1];
    report_del_button = buttons[2];

    add_caption(p, grid, _("Base list"));
    base_report_listbox = make_listbox(p);
    grid->Add(base_report_listbox, 1, wxALL | wxEXPAND, 5);
}

void MainFrameBaseClass::build_oper_page()
{
    oper_page = new wxPanel(m_notebook87, wxID_ANY);
    m_notebook87->AddPage(oper_page, _("Operations"), false);
    auto *grid = make_page_grid();
    oper_page->SetSizer(grid);
    wxWindow *p = oper_page;

    add_caption(p, grid, _("List"));
    oper_listbox = make_listbox(p);
    grid->Add(oper_listbox, 0, wxALL | wxEXPAND, 5);
    add_caption(p, grid, _("Index"));
    oper_index_text = add_text(p, grid);
    add_caption(p, grid, _("Label"));
    oper_label_text = add_text(p, grid, wxALL | wxEXPAND);

    wxButton *buttons[3];
    const wxString labels[3] = {_("+"), _("..."), _("-")};
    // With proportion 1 the three operation buttons share the width of the row, unlike the other
    // pages.
    add_button_row(p, grid, buttons, labels, 1, 5);
    oper_add_button = buttons[0];
    oper_edit_button = buttons[1];
    oper_del_button = buttons[2];
    // Change and delete start disabled; only add is usable on an empty page.
    oper_edit_button->Enable(false);
    oper_del_button->Enable(false);

    add_caption(p, grid, _("Base list"));
    base_oper_listbox = make_listbox(p);
    grid->Add(base_oper_listbox, 0, wxALL | wxEXPAND, 5);
}

void MainFrameBaseClass::build_options_page()
{
    // The page is taller than a small screen leaves it: it scrolls.
    options_page = new wxScrolledWindow(m_notebook87, wxID_ANY);
    // Only the vertical direction scrolls, 10 pixels per step.
    options_page->SetScrollRate(0, 10);
    m_notebook87->AddPage(options_page, _("Options"), false);
    auto *grid = make_page_grid();
    options_page->SetSizer(grid);
    wxWindow *p = options_page;

    // Adds a caption in column 0 and a checkbox with no label of its own in column 1, ticked as
    // given.
    auto add_check = [&](const wxString &caption, bool ticked) {
        add_caption(p, grid, caption);
        auto *check = new wxCheckBox(p, wxID_ANY, wxEmptyString);
        check->SetValue(ticked);
        grid->Add(check, 0, wxALL, 5);
        return check;
    };

    add_caption(p, grid, _("Precesion"));
    // The slider runs from 0 to 7, starts at 0 and shows its value, minimum and maximum.
    precision_slider = new wxSlider(p, wxID_ANY, 0, 0, 7, wxDefaultPosition, wxDefaultSize,
                                    wxSL_HORIZONTAL | wxSL_LABELS);
    grid->Add(precision_slider, 0, wxALL | wxEXPAND, 5);
    add_caption(p, grid, _("Separator"));
    separator_text = add_text(p, grid);
    autosizer_check = add_check(_("Autosizer"), true);
    add_caption(p, grid, _("Start time"));
    start_time_text = add_text(p, grid);
    // The three time boxes are created disabled.
    start_time_text->Enable(false);
    add_caption(p, grid, _("End time"));
    end_time_text = add_text(p, grid);
    end_time_text->Enable(false);
    add_caption(p, grid, _("Incr. time"));
    incr_time_text = add_text(p, grid);
    incr_time_text->Enable(false);
    auto_change_check = add_check(_("Auto change model"), false);
    no_maint_check = add_check(_("Not use maintenance"), false);
    no_spta_check = add_check(_("Not use SPTA"), false);
    no_restore_check = add_check(_("Not use restore element"), false);
    add_caption(p, grid, _("Operation"));
    // Left editable: clearing its text calculates every operation.
    operation_combo = make_combo(p, wxArrayString(), false);
    grid->Add(operation_combo, 0, wxALL, 5);
    ratio_label = add_caption(p, grid, _("Rl/Rb"));
    ratio_text = add_text(p, grid);
    alpha_label = add_caption(p, grid, _("Supplier risk (l)"));
    alpha_text = add_text(p, grid);
    beta_label = add_caption(p, grid, _("Consumer risk (b)"));
    beta_text = add_text(p, grid);

    // Monte Carlo experiments after the calculation (calc code mc).
    monte_carlo_check = add_check(_("Monte Carlo"), false);
    add_caption(p, grid, _("MC experiments"));
    mc_runs_text = add_text(p, grid);
    // ChangeValue sets the defaults, 10000 experiments and seed 1, without raising a text event,
    // so nothing reacts as if the user had typed them.
    mc_runs_text->ChangeValue("10000");
    add_caption(p, grid, _("MC seed"));
    mc_seed_text = add_text(p, grid);
    mc_seed_text->ChangeValue("1");
}

void MainFrameBaseClass::build_menus_and_bars()
{
    menu_bar = new wxMenuBar(0);
    SetMenuBar(menu_bar);

    file_menu = new wxMenu();
    menu_bar->Append(file_menu, _("File"));
    // Each item is appended to the menu given and returned, so the frame can keep a pointer to it.
    auto item = [&](wxMenu *menu, wxWindowID id, const wxString &label, const wxString &help) {
        auto *it = new wxMenuItem(menu, id, label, help, wxITEM_NORMAL);
        menu->Append(it);
        return it;
    };
    new_item = item(file_menu, wxID_ANY, _("New"), wxEmptyString);
    // The text after the tab is the key bound to the item, here Alt+L; MainFrame adds Ctrl+O for
    // the same item.
    load_item = item(file_menu, wxID_OPEN, _("Load\tAlt+L"), _("Load model"));
    load_node_item = item(file_menu, wxID_ANY, _("Load node"), _("Load node model"));
    load_base_item = item(file_menu, wxID_ANY, _("Load as base"), _("Load model to base"));
    load_base_maint_item = item(file_menu, wxID_ANY, _("Load as base maint."), wxEmptyString);
    load_base_rep_item = item(file_menu, wxID_ANY, _("Load as base rep. params"), wxEmptyString);
    load_base_oper_item = item(file_menu, wxID_ANY, _("Load as base operations"), wxEmptyString);
    save_item = item(file_menu, wxID_SAVE, _("Save\tAlt+S"), _("Save model"));
    save_as_item = item(file_menu, wxID_ANY, _("Save as..."), _("Save model as ..."));
    save_as_node_item = item(file_menu, wxID_ANY, _("Save as node"), wxEmptyString);
    // model exchange with other fault-tree tools
    import_mef_item = item(file_menu, wxID_ANY, _("Import MEF..."), _("Read an Open-PSA MEF fault tree as a new model"));
    export_mef_item = item(file_menu, wxID_ANY, _("Export MEF..."), _("Write the model as an Open-PSA MEF fault tree"));
    export_html_item = item(file_menu, wxID_ANY, _("Export report (HTML)..."),
                            _("Write the last calculation of the model as one HTML document to hand on"));
    // The recent files submenu starts empty; set_running enables or disables whatever items it
    // holds then.
    recent_menu = new wxMenu();
    file_menu->AppendSubMenu(recent_menu, _("Recent files"));
    file_menu->AppendSeparator();
    calc_item = item(file_menu, wxID_ANY, _("Calculation model"), wxEmptyString);
    file_menu->AppendSeparator();
    exit_item = item(file_menu, wxID_EXIT, _("Exit\tAlt-X"), _("Quit"));

    edit_menu = new wxMenu();
    menu_bar->Append(edit_menu, _("Edit"));
    undo_item = item(edit_menu, wxID_UNDO, _("Undo\tCtrl+Z"), _("Undo the last change of the model"));
    redo_item = item(edit_menu, wxID_REDO, _("Redo\tCtrl+Y"), _("Redo the change last undone"));
    // Undo and redo start disabled; MainFrame's update_undo_items enables them from the history.
    undo_item->Enable(false);
    redo_item->Enable(false);

    help_menu = new wxMenu();
    menu_bar->Append(help_menu, _("Help"));
    about_item = item(help_menu, wxID_ABOUT, _("About..."), wxEmptyString);

    // Buttons, a text box and a gauge are added to the tool bar as controls; Realize lays them out
    // once all are added.
    tool_bar = CreateToolBar(wxTB_FLAT, wxID_ANY);
    tool_bar->SetToolBitmapSize(wxSize(16, 16));
    load_button = new wxButton(tool_bar, wxID_ANY, _("Load"));
    tool_bar->AddControl(load_button);
    save_button = new wxButton(tool_bar, wxID_ANY, _("Save"));
    tool_bar->AddControl(save_button);
    tool_bar->AddSeparator();
    calc_button = new wxButton(tool_bar, wxID_ANY, _("Calc.."));
    tool_bar->AddControl(calc_button);
    tool_bar->AddSeparator();
    tool_text = new wxTextCtrl(tool_bar, wxID_ANY, wxEmptyString);
    tool_bar->AddControl(tool_text);
    // The range of 1000 matches show_run_state, which sets the gauge to the run's fraction times
    // 1000.
    run_gauge = new wxGauge(tool_bar, wxID_ANY, 1000, wxDefaultPosition, wxSize(160, -1));
    tool_bar->AddControl(run_gauge);
    cancel_button = new wxButton(tool_bar, wxID_ANY, _("Cancel"));
    // Cancel stays disabled until set_running enables it when a run starts.
    cancel_button->Enable(false);
    tool_bar->AddControl(cancel_button);
    tool_bar->Realize();

    status_bar = new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE);
    // A single field for now; MainFrame splits the bar into two fields, the second for the run
    // state.
    status_bar->SetFieldsCount(1);
    SetStatusBar(status_bar);
}
