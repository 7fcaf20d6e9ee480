// The Cut sets page: the minimal cut sets of the model as it stands at the
// Options page's end time, the table's ordering, an event selecting its node
// in the tree, and the refusals shown as messages.
#include <cmath>
#include <string>
#include <vector>

#include <wx/notebook.h>

#include "gui_test_support.h"
#include "tree_item_data.h"

namespace {

std::string g(double v)
{
    return wxString::Format("%g", v).ToStdString();
}

}  // namespace

class CutSetsPageTest : public FrameTest {
protected:
    /// Opens the two pump trains sharing one supply (the supply defined in
    /// train A, referred to from train B) and calculates at the end time.
    CutSetsPage &calculate_trains(const wxString &end_time)
    {
        MainFrame &f = open_example("shared_supply.xml", "trains.xml");
        f.end_time_text->ChangeValue(end_time);
        click(f.cut_sets_page->calc_button);
        return *f.cut_sets_page;
    }
    void click_column(CutSetsPage &page, int column) { FrameTest::click_column(page.table, column); }
    void activate_row(CutSetsPage &page, long row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, page.table->GetId());
        event.SetEventObject(page.table);
        event.m_itemIndex = row;
        page.table->ProcessWindowEvent(event);
    }
    std::vector<std::string> column(CutSetsPage &page, int c) { return cells(page.table, c); }
    const rel::relBaseLight *selected() { return selected_element(frame->model_tree); }
};

TEST_F(CutSetsPageTest, TwoTrainsGiveTheSupplyFirst)
{
    CutSetsPage &page = calculate_trains("100");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_EQ(frame->m_notebook87->GetPageText(static_cast<size_t>(frame->m_notebook87->FindPage(&page))), "Cut sets");
    // At t = 100 h: the supply (mean 50000 h) alone, q = 1 - e^(-0.002) = 0.001998;
    // both pumps (mean 5000 h), (1 - e^(-0.02))^2 = 0.000392. The exact Q of
    // the file's comment: 1 - e^(-s t) (2 e^(-p t) - e^(-2 p t)).
    const double supply = 1 - std::exp(-0.002), pump = 1 - std::exp(-0.02), sum = supply + pump * pump;
    using C = CutSetsPage;
    EXPECT_EQ(column(page, C::rank_column), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(page, C::order_column), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(page, C::probability_column), (std::vector<std::string>{g(supply), g(pump * pump)}));
    EXPECT_EQ(column(page, C::share_column), (std::vector<std::string>{g(supply / sum), g(pump * pump / sum)}));
    EXPECT_EQ(column(page, C::events_column), (std::vector<std::string>{"Power supply", "Pump A, Pump B"}));
    const double exact = 1 - std::exp(-0.002) * (2 * std::exp(-0.02) - std::exp(-0.04));
    EXPECT_NE(page.sum_text->GetLabel().Find(wxString::Format("exact Q %g", exact)), wxNOT_FOUND)
        << page.sum_text->GetLabel();
    // The model itself is not touched: not edited, no file written beside it.
    EXPECT_FALSE(frame->doc.edited());
    EXPECT_FALSE(exists("trains.xml.cutsets.txt"));
}

TEST_F(CutSetsPageTest, ColumnsOrderTheTableBothWays)
{
    CutSetsPage &page = calculate_trains("1000");
    ASSERT_TRUE(dialogs.shown.empty());
    // At t = 1000 h the pumps' pair (0.0328585) comes before the supply (0.0198013).
    using C = CutSetsPage;
    EXPECT_EQ(column(page, C::order_column), (std::vector<std::string>{"2", "1"}));
    click_column(page, C::order_column);
    EXPECT_EQ(column(page, C::order_column), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(page, C::rank_column), (std::vector<std::string>{"2", "1"}));
    EXPECT_TRUE(page.sort_ascending);
    click_column(page, C::order_column);
    EXPECT_EQ(column(page, C::order_column), (std::vector<std::string>{"2", "1"}));
    click_column(page, C::probability_column);
    EXPECT_EQ(column(page, C::events_column), (std::vector<std::string>{"Power supply", "Pump A, Pump B"}));
    click_column(page, C::events_column);
    EXPECT_EQ(column(page, C::events_column), (std::vector<std::string>{"Power supply", "Pump A, Pump B"}));
    click_column(page, C::events_column);
    EXPECT_EQ(column(page, C::events_column), (std::vector<std::string>{"Pump A, Pump B", "Power supply"}));
}

TEST_F(CutSetsPageTest, AnEventSelectsItsNode)
{
    CutSetsPage &page = calculate_trains("100");
    ASSERT_EQ(page.table->GetItemCount(), 2);
    // The pair: its events listed, the second one chosen.
    page.select_row(1);
    ASSERT_EQ(items(page.event_list), (std::vector<std::string>{"Pump A", "Pump B"}));
    pick(page.event_list, 1);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->label, "Pump B");
    // The supply's set, activated: its one event is the supply as defined in
    // train A, the node train B's reference names.
    activate_row(page, 0);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->label, "Power supply");
    EXPECT_FALSE(selected()->is_reference());
    EXPECT_EQ(selected()->parent->label, "Train A");
}

TEST_F(CutSetsPageTest, RefusalsAreShownAsMessages)
{
    MainFrame &f = open_written(
        "not.xml", "<?xml version=\"1.0\"?>\n<maint />\n<print />\n<operation />\n"
                   "<element type=\"or\" label=\"Top\">\n"
                   "<element type=\"element\" label=\"V\"><fail distr=\"fixed\" p=\"0.5\" /></element>\n"
                   "<element type=\"not\" label=\"Not W\">\n"
                   "<element type=\"element\" label=\"W\"><fail distr=\"fixed\" p=\"0.5\" /></element>\n"
                   "</element>\n</element>\n");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    f.end_time_text->ChangeValue("10");
    click(f.cut_sets_page->calc_button);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Cut sets");
    EXPECT_NE(dialogs.shown[0].text.Find("Not W"), wxNOT_FOUND) << dialogs.shown[0].text;
    EXPECT_EQ(f.cut_sets_page->table->GetItemCount(), 0);
    // A cut-off that is not a probability is refused before anything is computed.
    f.cut_sets_page->cut_off_text->ChangeValue("2");
    click(f.cut_sets_page->calc_button);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[1].text.Find("cut-off"), wxNOT_FOUND) << dialogs.shown[1].text;
}
