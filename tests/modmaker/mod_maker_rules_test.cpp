// The Rules page and the Adv page's rules: what refresh_pages shows of the mod
// rules, what commit_rules makes of the widgets, the "Mod Rule" switches that
// start a new game on the written mod, the engage player choice and "Upgrade
// Mod".

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include "tests/modmaker/mod_maker_fixture.h"

namespace {

class ModMakerRules : public ModMakerTest {};

TEST_F(ModMakerRules, TurnFramesShowUpToTheFirstValueBelowOne)
{
    // Each row sets three turn frame values and a count: the text stops at the count or at the
    // first value below one, so {10, 0, 5} with count 3 shows only "10", and {10, 20, 5} with
    // count 2 shows "10,20".
    struct Row {
        int values[3];
        int count;
        const char* text;
    } rows[] = {{{10, 20, 5}, 3, "10,20,5"}, {{10, 0, 5}, 3, "10"}, {{30, 0, 0}, 1, "30"}, {{10, 20, 5}, 2, "10,20"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        MatchRules* m = get_mod_rules();
        for (int k = 0; k < 3; k++)
            m->turnframes[k] = r.values[k];
        m->turnframes_count = r.count;
        editor->refresh_pages();
        EXPECT_EQ(r.text, editor->rules_field(1)->getText());
        // refresh_pages keeps the first value and the count as set, whatever text it shows.
        EXPECT_EQ(r.values[0], m->turnframes[0]);
        EXPECT_EQ(0, m->turnframes[1]) << "the list after the first value is cleared";
        EXPECT_EQ(r.count, m->turnframes_count);
    }
}

TEST_F(ModMakerRules, RefreshShowsTheModRulesInTheirFormats)
{
    MatchRules* m = get_mod_rules();
    m->matchframes = 321;
    m->gravity[2] = -9.825f;
    m->dojotype = 1;
    // With fracture and bit 4 set, checks 1 and 3 come on; check 4 comes on because dqflag is not
    // zero.
    m->flags = RULE_FLAG_FRACTURE | 4;
    m->dqflag = 2;
    m->drawwinner = 7;
    m->sumo = -1;
    m->engage_pos[0][0] = 1.5f;
    m->engage_rot[0][2] = 90;
    m->pointthreshold = 3;
    editor->refresh_pages();
    EXPECT_EQ("321", editor->rules_field(0)->getText());
    // The field keeps two decimals, so -9.825 shows as -9.82.
    EXPECT_EQ("-9.82", editor->rules_field(9)->getText());
    EXPECT_TRUE(editor->dojo_radio(1)->isSelected());
    const bool checks[5] = {false, true, false, true, true};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(checks[i], editor->rules_check(i)->isSelected()) << i;
    EXPECT_TRUE(editor->rules_radio(2)->isSelected()) << "drawwinner held to 2";
    EXPECT_TRUE(editor->rules_radio(3)->isSelected()) << "sumo held to 0";
    // Engage fields 9 to 11 hold the chosen fighter's position with two decimals, and 12 to 14 its
    // whole-degree rotation; field 17 holds the point threshold.
    EXPECT_EQ("1.50", editor->adv_field(9)->getText());
    EXPECT_EQ("90", editor->adv_field(14)->getText());
    EXPECT_EQ("3", editor->adv_field(17)->getText());
}

TEST_F(ModMakerRules, CommitReadsTheSwitchesIntoFlagsAndTheDqTimeout)
{
    // Check 0 sets bit 2 and check 3 sets bit 4, while checks 1 and 2 together make up bits 1 and
    // 8, so all four give 15. Check 4 sets dqflag to 1 and zeroes the timeout, so even "abc" gives
    // 0 there. With check 4 off, the timeout is read from field 10.
    struct Row {
        bool checks[5];
        const char* frames_till_dq;
        int flags, dqflag, dqtimeout;
    } rows[] = {
        {{false, false, false, false, false}, "30", 0, 0, 30}, {{false, false, false, true, false}, "30", 4, 0, 30},
        {{true, true, true, true, false}, "30", 15, 0, 30},    {{true, false, false, false, true}, "30", 2, 1, 0},
        {{false, true, true, false, true}, "abc", 9, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.flags << " " << r.dqflag);
        for (int i = 0; i < 5; i++)
            editor->rules_check(i)->setSelected(r.checks[i]);
        editor->rules_field(10)->setText(r.frames_till_dq);
        editor->commit_rules();
        // A commit writes both rule sets alike.
        for (MatchRules* m : {get_local_rules(), get_mod_rules()}) {
            EXPECT_EQ(r.flags, m->flags);
            EXPECT_EQ(r.dqflag, m->dqflag);
            EXPECT_EQ(r.dqtimeout, m->dqtimeout);
        }
    }
}

TEST_F(ModMakerRules, CommitReadsTurnFramesDojoDrawWinnerAndSumo)
{
    // "600" comes back as 500, and the 700 in "5,0,700" becomes 500 as its last value. The 0 there
    // still counts, so the count is 3. The draw radios 0 to 2 give drawwinner 0 to 2, and the sumo
    // radios 3 and 4 give sumo 0 and 1.
    struct Row {
        const char* turns;
        int first, count, last;
        int dojo_radio, dojotype;
        int draw_radio, drawwinner;
        int sumo_radio, sumo;
    } rows[] = {
        {"30,20,10", 30, 3, 10, 0, 0, 0, 0, 3, 0},
        {"600", 500, 1, 500, 1, 1, 2, 2, 4, 1},
        {"5,0,700", 5, 3, 500, 0, 0, 1, 1, 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.turns);
        editor->rules_field(1)->setText(r.turns);
        editor->dojo_radio(r.dojo_radio)->setSelected(true);
        editor->rules_radio(r.draw_radio)->setSelected(true);
        editor->rules_radio(r.sumo_radio)->setSelected(true);
        editor->commit_rules();
        const MatchRules* m = get_mod_rules();
        EXPECT_EQ(r.first, m->turnframes[0]);
        EXPECT_EQ(r.count, m->turnframes_count);
        EXPECT_EQ(r.last, m->turnframes[r.count - 1]);
        EXPECT_EQ(r.dojotype, m->dojotype);
        EXPECT_EQ(r.drawwinner, m->drawwinner);
        EXPECT_EQ(r.sumo, m->sumo);
    }
}

TEST_F(ModMakerRules, EngagePositionsOfThePlayerChosenAndWhetherTheyDiffer)
{
    editor->refresh_pages();
    // With all six engage fields at zero, both fighters' positions come out equal, so engage_set
    // stays 0.
    for (int k = 9; k < 15; k++)
        editor->adv_field(k)->setText("0");
    editor->commit_rules();
    EXPECT_EQ(0, get_local_rules()->engage_set) << "equal positions";
    // "Vav" shows vav's values and changes nothing; a commit then writes vav's only.
    open_editor();
    // Set in the local rules before the page shows them, so the radio click has vav's values to
    // load.
    get_local_rules()->engage_pos[1][1] = 2.25f;
    get_local_rules()->engage_rot[1][0] = 45;
    show_tab(3);
    click(editor->adv_player_radio(1));
    EXPECT_EQ("2.25", editor->adv_field(10)->getText());
    EXPECT_EQ("45", editor->adv_field(12)->getText());
    editor->adv_field(9)->setText("1.5");
    editor->commit_rules();
    const MatchRules* r = get_local_rules();
    EXPECT_FLOAT_EQ(1.5f, r->engage_pos[1][0]);
    EXPECT_FLOAT_EQ(2.25f, r->engage_pos[1][1]);
    EXPECT_EQ(45, r->engage_rot[1][0]);
    // Zuli's x stays at the zero the first commit wrote; only vav's fields took the typed 1.5.
    EXPECT_EQ(0.0f, r->engage_pos[0][0]);
    EXPECT_EQ(1, r->engage_set);
    EXPECT_EQ(1, get_mod_rules()->engage_set);
}

TEST_F(ModMakerRules, TheThresholdReachesTheWrittenMod)
{
    open_editor();
    editor->adv_field(17)->setText("3");
    editor->adv_field(15)->setText("120");
    editor->apply();
    // Apply writes each threshold on its own line, indented by three spaces, in the mod it then
    // reads back.
    EXPECT_TRUE(has_line(EDITED_MOD, "   pointthreshold 3"));
    EXPECT_TRUE(has_line(EDITED_MOD, "   dismemberthreshold 120"));
    EXPECT_EQ(3, get_mod_rules()->pointthreshold);
    EXPECT_EQ("3", editor->adv_field(17)->getText());
}

TEST_F(ModMakerRules, ARuleSwitchStartsANewGameOnTheWrittenMod)
{
    open_editor();
    show_tab(2);
    ASSERT_FALSE(editor->rules_check(1)->isSelected());
    // A nonzero frame shows that the switch's click restarted the match.
    get_game_state()->match_frame = 20;
    click(editor->rules_check(1));
    EXPECT_EQ(0, get_game_state()->match_frame);
    EXPECT_NE(0, get_mod_rules()->flags & RULE_FLAG_FRACTURE) << "read back from the written mod";
    EXPECT_TRUE(editor->rules_check(1)->isSelected());
    // Radio 4 is the second sumo choice and gives sumo 1.
    click(editor->rules_radio(4));
    EXPECT_EQ(1, get_mod_rules()->sumo);
}

TEST_F(ModMakerRules, UpgradeModRaisesVavAndTheVersionOnce)
{
    open_editor();
    // From version 10 the upgrade lifts vav's first body and first joint by 0.05 and leaves player
    // 0 alone. It raises the version to 12 and hides its own button, so a second click cannot
    // happen.
    set_world_version(10);
    WorldDef* w = get_world_def();
    const float vav_head = w->bodies[1][0].pos[2];
    const float vav_neck = w->joints[1][0].pos[2];
    const float you_head = w->bodies[0][0].pos[2];
    show_tab(3);
    editor->upgrade()->setVisible(true);
    click(editor->upgrade());
    w = get_world_def();
    EXPECT_NEAR(vav_head + 0.05f, w->bodies[1][0].pos[2], 1e-4);
    EXPECT_NEAR(vav_neck + 0.05f, w->joints[1][0].pos[2], 1e-4);
    EXPECT_NEAR(you_head, w->bodies[0][0].pos[2], 1e-6);
    EXPECT_EQ(12, get_client_state()->world_version);
    EXPECT_FALSE(editor->upgrade()->isVisible());
}

// Every committed edit rebuilds the world from the mod just loaded: a rule left by Enter and the
// same rule left by clicking away give the same world and the same written file, the arena's
// objects included; and no edit of the live tables reaches the start-up templates.
TEST_F(ModMakerRules, AnAdvRuleCommittedEitherWayKeepsTheEditedWorld)
{
    open_editor();
    define_objects(2);
    // The moved second object shows that a rebuild keeps the edited arena and does not fall back
    // to a default.
    get_world_def()->objects[1].pos[0] = 2.5f;
    editor->apply();
    struct Row {
        const char* how;
        bool enter;
        int field;
        const char* typed;
    } rows[] = {
        {"Enter", true, 15, "150"},
        {"click away", false, 15, "220"},
        {"click away", false, 15, "150"},
        {"Escape on the fracture", false, 16, "40"},
        {"Escape on the engage x", false, 9, "0.50"},
    };
    std::string first;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.how << " " << r.field << " " << r.typed);
        show_tab(3);
        if (r.enter)
            commit(editor->adv_field(r.field), r.typed);
        else
            commit_param(editor->adv_field(r.field), r.typed);
        const WorldDef* w = get_world_def();
        EXPECT_EQ(1, w->objects[0].defined);
        EXPECT_EQ(1, w->objects[1].defined);
        EXPECT_FLOAT_EQ(2.5f, w->objects[1].pos[0]);
        // A body edited in the live world stays out of the templates the Reset buttons copy.
        const float template_side = live_bodies[3].sides[0];
        float* side = &get_world_def()->bodies[0][3].sides[0];
        const float was = *side;
        *side = template_side + 0.25f;
        EXPECT_FLOAT_EQ(template_side, live_bodies[3].sides[0]);
        *side = was;
        // The next committed edit writes what the world now holds.
        editor->apply();
        const std::string text = file_text(EDITED_MOD);
        int objects = 0;
        // Searching again from one past each match counts every "env_obj " entry once.
        for (size_t at = text.find("env_obj "); at != std::string::npos; at = text.find("env_obj ", at + 1))
            objects++;
        EXPECT_EQ(2, objects);
        // The first row's file becomes the reference that the later 150 row is compared with.
        if (first.empty())
            first = text;
        else if (r.field == 15 && std::string(r.typed) == "150") {
            EXPECT_TRUE(first == text) << "the same rule left either way writes the same mod";
        }
    }
}

}  // namespace
