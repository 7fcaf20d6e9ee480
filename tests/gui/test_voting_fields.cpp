// Votes and common cause on the Element page: a vote group and its k, voted
// units and their k, the common-cause share, shown, applied, saved and
// refused in the model's own words.
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

}  // namespace

class VotingFieldsTest : public FrameTest {};

TEST_F(VotingFieldsTest, TheSafetyFunctionShowsItsVotesAndCommonCauses)
{
    copy_example("sis_2oo3.xml", "default.xml");
    MainFrame &f = open_frame();
    select(f.model_tree, "Pressure transmitter");
    EXPECT_EQ(f.count_text->GetValue(), "3");
    EXPECT_EQ(items(f.count_mode_combo), (Strings{"or", "and", "vote"}));
    EXPECT_EQ(f.count_mode_combo->GetSelection(), 2);
    EXPECT_EQ(f.count_k_text->GetValue(), "2");
    // Model files hold reals in single precision; the field shows the value held.
    const auto shown = [](wxTextCtrl *text) {
        double v = -1;
        return text->GetValue().ToCDouble(&v) ? v : -1;
    };
    EXPECT_EQ(shown(f.ccf_beta_text), static_cast<double>(0.05f));
    EXPECT_TRUE(f.count_k_text->IsThisEnabled());
    EXPECT_TRUE(f.ccf_beta_text->IsThisEnabled());
    EXPECT_FALSE(f.vote_k_text->IsThisEnabled());

    select(f.model_tree, "Shut-down valve");
    EXPECT_EQ(f.count_mode_combo->GetSelection(), 1);
    EXPECT_EQ(f.count_k_text->GetValue(), "");
    EXPECT_FALSE(f.count_k_text->IsThisEnabled());
    EXPECT_EQ(shown(f.ccf_beta_text), static_cast<double>(0.1f));

    // Units in series take no common cause; a group has no units to share it.
    select(f.model_tree, "Logic solver");
    EXPECT_EQ(f.ccf_beta_text->GetValue(), "");
    EXPECT_FALSE(f.ccf_beta_text->IsThisEnabled());
    select(f.model_tree, "High-pressure trip");
    EXPECT_FALSE(f.ccf_beta_text->IsThisEnabled());
    EXPECT_FALSE(f.vote_k_text->IsThisEnabled());
}

TEST_F(VotingFieldsTest, AVoteGroupOfDistinctPartsIsBuiltAndSaved)
{
    MainFrame &f = open_frame();
    select(f.model_tree, "System");
    fill({{f.name_text, "Channels"}, {f.count_text, "1"}, {f.vote_k_text, "2"}});
    choose(f.type_combo, rel::rel_type_vote);
    EXPECT_TRUE(f.vote_k_text->IsThisEnabled());
    click(f.element_add_button);
    select(f.model_tree, "Channels");
    for (const char *label : {"A", "B", "C"}) {
        fill({{f.name_text, label}, {f.param1_text, "1000"}});
        choose(f.type_combo, rel::rel_type_element);
        choose(f.distr_combo, rel::rel_distr_exp);
        click(f.element_add_button);
    }
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    rel::relBaseLight *group = find_label(f.model.root, "Channels");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->type, rel::rel_type_vote);
    EXPECT_EQ(group->vote_k, 2);
    EXPECT_EQ(group->children.size(), 3u);

    dialogs.files.push_back(path("voted.xml"));
    menu(f.save_as_item);
    const std::string saved = read("voted.xml");
    EXPECT_NE(saved.find("type=\"vote\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("k=\"2\""), std::string::npos) << saved;
}

TEST_F(VotingFieldsTest, VotedUnitsTakeTheirKAndShareAndWrongOnesAreRefused)
{
    MainFrame &f = open_frame();
    select(f.model_tree, "System");
    fill({{f.name_text, "Transmitter"}, {f.count_text, "3"}, {f.count_k_text, "2"}, {f.ccf_beta_text, "0.05"},
          {f.param1_text, "300000"}});
    choose(f.type_combo, rel::rel_type_element);
    choose(f.distr_combo, rel::rel_distr_exp);
    choose(f.count_mode_combo, 2);
    click(f.element_add_button);
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    rel::relBaseLight *t = find_label(f.model.root, "Transmitter");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 3);
    EXPECT_EQ(t->count_k, 2);
    EXPECT_FALSE(t->count_and);
    EXPECT_EQ(t->beta, 0.05);

    // k above the units, a share above 1, a share on units in series: each
    // refused in the model's words, naming the element, which keeps its values.
    struct Case {
        int mode;
        const char *k;
        const char *beta;
        const char *says;
    };
    for (const Case &c : {Case{2, "4", "0.05", "count_k must be between 1 and count_vote 3"},
                          Case{2, "2", "1.5", "beta must be between 0 and 1"},
                          Case{0, "", "0.05", "does not apply to units in series"}}) {
        select(f.model_tree, "Transmitter");
        choose(f.count_mode_combo, c.mode);
        fill({{f.count_k_text, c.k}, {f.ccf_beta_text, c.beta}});
        dialogs.shown.clear();
        click(f.element_edit_button);
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.says;
        EXPECT_NE(dialogs.shown[0].text.find(c.says), wxString::npos) << dialogs.shown[0].text;
        EXPECT_NE(dialogs.shown[0].text.find("Transmitter"), wxString::npos) << dialogs.shown[0].text;
        EXPECT_EQ(t->count_k, 2);
        EXPECT_EQ(t->beta, 0.05);
        EXPECT_FALSE(t->count_and);
        dialogs.answer = wxNO;  // leaving drops the refused values
        select(f.model_tree, "System");
        dialogs.answer = wxOK;
    }
}
