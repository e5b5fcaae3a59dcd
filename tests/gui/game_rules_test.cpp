// The game rules form: its rows, where its values come from, and what OK and Cancel hand to the
// console (watched through the console's rule spy), on a real GL window (run under xvfb-run).

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/widgets/container.hpp>

#include <string>
#include <vector>

#include "gui/edit_field.h"
#include "gui/game_rules.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "script/console_ops.h"
#include "script/console_rule_spy.h"
#include "simulation/fight_start.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

// Each console rule operation the form sends, in order, as the spy records it, for example "set
// matchframes 300" or "reset".
std::vector<std::string> calls;

// Joins the operation and its text with a blank, or keeps the operation alone when the text is
// empty, so ("reset", "") gives "reset".
void spy(const char* op, const char* text) { calls.push_back(std::string(op) + (text[0] ? " " : "") + text); }

class GameRulesTest : public testing::Test {
protected:
    // One GL window and the faces serve every test in the suite.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, gl_test_window_open(800, 600));
        ASSERT_EQ(0, fonts.open(800, 600));
    }
    static void TearDownTestSuite()
    {
        fonts.close();
        gl_test_window_close();
    }
    void SetUp() override
    {
        calls.clear();
        console_rule_spy_set(spy);
        get_client_state()->game_type = GAME_OFFLINE;
        // Both rule sets are refilled with defaults, so values a test changed (such as matchframes
        // 777) do not reach the next test.
        fill_default_rules(0, get_local_rules());
        fill_default_rules(1, get_match_rules());
        top = new gcn::Container();
        top->setSize(800, 600);
        form = new GameRules(top);
    }
    void TearDown() override
    {
        // The form is deleted before the container it was built on.
        delete form;
        delete top;
        console_rule_spy_set(nullptr);
        get_client_state()->game_type = GAME_OFFLINE;
    }
    // The source is always the OK button, so the form must tell OK and Cancel apart by the id
    // alone.
    void press(const char* id) { form->action(gcn::ActionEvent(form->ok_button(), id)); }
    gcn::Container* top = nullptr;
    GameRules* form = nullptr;
    static GuiFonts fonts;
};

GuiFonts GameRulesTest::fonts;

TEST_F(GameRulesTest, RowsFollowTheRuleTable)
{
    EXPECT_EQ("Game Rules (Ctrl + G)", form->form()->getCaption());
    for (int row = 0; row < NUM_GAME_RULES; row++) {
        SCOPED_TRACE(row);
        const RuleDef* def = rule_def_get(row);
        EXPECT_EQ(def->name, form->label(row)->getCaption());
        // Rows are 20 pixels apart; for example, row 3 sits at y 60.
        EXPECT_EQ(20 * row, form->label(row)->getY());
        // Switch rows get a check box and every other row gets a text field, never both.
        EXPECT_EQ(def->type == RULE_TYPE_SWITCH, form->box(row) != nullptr);
        EXPECT_EQ(def->type != RULE_TYPE_SWITCH, form->field(row) != nullptr);
        if (form->field(row)) {
            EXPECT_EQ(GAME_RULES_FIELD_WIDTH, form->field(row)->getWidth());
            EXPECT_GT(form->field(row)->getHeight(), 0);
        }
    }
    EXPECT_EQ("mod", form->label(0)->getCaption());
    EXPECT_EQ("reactiontime", form->label(23)->getCaption());
    EXPECT_EQ("drawwinner", form->label(24)->getCaption());
    EXPECT_EQ("maxcontacts", form->label(25)->getCaption());
    // The table ends after row 25, so row 26 has no label.
    EXPECT_EQ(nullptr, form->label(26));
    EXPECT_EQ(10, form->new_game_box()->getX());
    EXPECT_EQ(525, form->new_game_box()->getY());
    EXPECT_TRUE(form->new_game_box()->isSelected());
    EXPECT_EQ("OK", form->ok_button()->getCaption());
    EXPECT_EQ("Cancel", form->cancel_button()->getCaption());
    EXPECT_EQ(form->cancel_button()->getWidth(), form->ok_button()->getWidth());
    form->open();
    EXPECT_TRUE(form->is_open());
    EXPECT_EQ(5, form->form()->getX());
    EXPECT_EQ(5, form->form()->getY());
    form->close();
    EXPECT_FALSE(form->is_open());
    // A second close on a closed form must pass without effect.
    form->close();
}

TEST_F(GameRulesTest, OkSendsOnlyChangedRowsInTableOrder)
{
    struct Case {
        const char* what;
        int matchframes_row_text;  // -1 leaves the field
        bool untick_sumo;
        bool new_game;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no change, new game", -1, false, true, {"reset"}},
        {"no change, no new game", -1, false, false, {}},
        {"matchframes", 300, false, false, {"set matchframes 300"}},
        {"two rows in order", 300, true, true, {"set matchframes 300", "set sumo 0", "reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // Sumo starts at 1 so its box opens ticked, and unticking it counts as a change.
        get_local_rules()->sumo = 1;
        form->open();
        if (c.matchframes_row_text >= 0)
            form->field(1)->setText(std::to_string(c.matchframes_row_text));
        if (c.untick_sumo)
            form->box(22)->setSelected(false);
        form->new_game_box()->setSelected(c.new_game);
        press("ok");
        // Only rows that differ are sent, in table order (matchframes, row 1, before sumo, row
        // 22), followed by "reset" when the new-game box is ticked. With no change and no new
        // game, nothing is sent.
        EXPECT_EQ(c.expected, calls);
        form->close();
    }
}

TEST_F(GameRulesTest, AnyFlagTextButZeroShowsTickedAndUntickingSendsZero)
{
    const int values[] = {1, 7, 0};
    for (int v : values) {
        SCOPED_TRACE(v);
        calls.clear();
        get_local_rules()->sumo = v;
        form->open();
        // Any nonzero value, 7 included, shows ticked. Unticking then sends "set sumo 0", while a
        // box already unticked at 0 sends nothing.
        EXPECT_EQ(v != 0, form->box(22)->isSelected());
        form->new_game_box()->setSelected(false);
        form->box(22)->setSelected(false);
        press("ok");
        form->close();
        if (v != 0)
            EXPECT_EQ(std::vector<std::string>{"set sumo 0"}, calls);
        else
            EXPECT_TRUE(calls.empty());
    }
}

TEST_F(GameRulesTest, CancelSendsNothing)
{
    // Cancel sends none of the edits and sets the current screen back to 0 from 14.
    screens_set_current(14);
    form->open();
    form->field(1)->setText("123");
    form->box(22)->setSelected(!form->box(22)->isSelected());
    press("cancel");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(0, get_current_screen());
}

TEST_F(GameRulesTest, ServerMatchShowsTheMatchRulesOfflineTheLocalOnes)
{
    get_local_rules()->matchframes = 777;
    get_match_rules()->matchframes = 1500;
    struct Case {
        int game_type;
        const char* shown;
    };
    // The offline case comes back after the server case, showing that each open reads its rules
    // afresh.
    const Case cases[] = {{GAME_OFFLINE, "777"}, {GAME_SERVER, "1500"}, {GAME_OFFLINE, "777"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_type);
        get_client_state()->game_type = c.game_type;
        form->open();
        EXPECT_EQ(c.shown, form->field(1)->getText());
        form->close();
    }
}

// Without the spy the form's changes really reach the next local game's rules.
TEST_F(GameRulesTest, OfflineOkSetsTheLocalRules)
{
    // With the spy removed, the form's operations go to the console itself.
    console_rule_spy_set(nullptr);
    form->open();
    form->field(1)->setText("300");
    form->new_game_box()->setSelected(false);
    press("ok");
    EXPECT_EQ(300, get_local_rules()->matchframes);
    // The local rules hold the new value both as a number and as the text form the console reads
    // back.
    EXPECT_STREQ("300", rule_text_by_name("matchframes", 0, get_local_rules()));
}

}  // namespace
