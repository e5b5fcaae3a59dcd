// The Body Score and Joint Score pages: a commit sets the value of both
// fighters and starts a new game on the rewritten mod; the fields show player
// 0; the threshold goes through commit_rules into the written mod and names
// label 0; the figures choose for the Body and Joint pages too; no wheel.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include "tests/modmaker/mod_maker_fixture.h"

namespace {

// Sets up the shared fixture. It opens the editor and presses Next Page twice, which goes from
// area 0 through area 1 to area 2. Area 2 holds the Body Score and Joint Score pages, and the
// assertion stops the test if that cycle changes.
class ModMakerScore : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        open_editor();
        click(editor->button(3));
        click(editor->button(3));
        ASSERT_TRUE(editor->area(2)->isVisible());
        page(0);
    }
    /// Tab `tab` of the third area: 0 Body Score, 1 Joint Score.
    void page(int tab) { editor->area(2)->setSelectedTab((unsigned int)tab); }
};

TEST_F(ModMakerScore, ABodyPartsScoreIsSetForBothFightersWithANewGame)
{
    // Each row pairs the typed text with the value the commit must store. Leading digits are read,
    // so "7 points" gives 7 and "1e30" gives 1. Text with no digits gives 0, a number beyond int
    // clamps to INT_MAX, and INT_MIN itself is kept.
    struct Row {
        int part;
        const char* typed;
        int points;
    } rows[] = {{BODY_HEAD, "3", 3},
                {BODY_L_FOOT, "4", 4},
                {BODY_CHEST, "-2147483648", INT_MIN},
                {BODY_CHEST, "1e30", 1},
                {BODY_CHEST, "99999999999", INT_MAX},
                {BODY_R_HAND, "7 points", 7},
                {BODY_R_HAND, "x", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        click(editor->score_body_button(r.part));
        EXPECT_EQ(r.part, editor->edited_body());
        // A nonzero frame, so reading 0 afterwards proves that the commit restarted the match.
        get_game_state()->match_frame = 20;
        commit(editor->score_body_field(0), r.typed);
        EXPECT_EQ(0, get_game_state()->match_frame) << "a new game";
        WorldDef* w = read_back();
        // Field 0 is edited for player 0, but the commit writes the same points into both
        // fighters' records in the mod read back from disk.
        EXPECT_EQ(r.points, w->bodies[0][r.part].point_hit);
        EXPECT_EQ(r.points, w->bodies[1][r.part].point_hit);
        // The field is rewritten from the stored value, so "7 points" comes back as "7" and
        // "99999999999" as the digits of INT_MAX.
        EXPECT_EQ(std::to_string(r.points), editor->score_body_field(0)->getText());
    }
}

TEST_F(ModMakerScore, AJointsHitAndDismemberScoresAreSetForBoth)
{
    // The Joint page's label follows the joint chosen on the Joint Score page, so both pages share
    // one edited joint.
    page(1);
    click(editor->score_joint_radio(JOINT_L_GLUTE));
    EXPECT_EQ(JOINT_L_GLUTE, editor->edited_joint());
    EXPECT_EQ(get_world_def()->joints[0][JOINT_L_GLUTE].name, editor->joint_label(0)->getCaption())
        << "the Joint page shows the joint chosen here";
    // Field 0 holds the hit points and field 2 the dismember points; field 1 is the threshold,
    // tested further down.
    commit(editor->score_joint_field(0), "6");
    commit(editor->score_joint_field(2), "-9");
    WorldDef* w = read_back();
    for (int p = 0; p < 2; p++) {
        EXPECT_EQ(6, w->joints[p][JOINT_L_GLUTE].point_hit) << p;
        EXPECT_EQ(-9, w->joints[p][JOINT_L_GLUTE].point_dm) << p;
    }
    EXPECT_EQ("6", editor->score_joint_field(0)->getText());
    EXPECT_EQ("-9", editor->score_joint_field(2)->getText());
}

TEST_F(ModMakerScore, TheFieldsShowTheFirstFighterAndACommitMakesBothEqual)
{
    // The two fighters start with different values, so the fields can be seen to read player 0
    // even while player 1 is selected.
    WorldDef* w = get_world_def();
    w->bodies[0][BODY_HEAD].point_hit = 2;
    w->bodies[1][BODY_HEAD].point_hit = 9;
    w->joints[0][JOINT_NECK].point_hit = 5;
    w->joints[1][JOINT_NECK].point_hit = 8;
    w->joints[0][JOINT_NECK].point_dm = 1;
    w->joints[1][JOINT_NECK].point_dm = 4;
    editor->player_radio(1)->setSelected(true);
    editor->show_body(BODY_HEAD);
    editor->show_joint(JOINT_NECK);
    EXPECT_EQ("2", editor->score_body_field(0)->getText());
    EXPECT_EQ("5", editor->score_joint_field(0)->getText());
    EXPECT_EQ("1", editor->score_joint_field(2)->getText());
    // Committing the value already shown still writes it to both fighters, so player 1's head goes
    // from 9 to 2.
    commit(editor->score_body_field(0), "2");
    w = read_back();
    EXPECT_EQ(2, w->bodies[1][BODY_HEAD].point_hit);
    EXPECT_EQ(1, editor->edited_player()) << "the fighter choice is left alone";
}

TEST_F(ModMakerScore, AFieldLeftEmptyGetsItsTextBackAndTheWheelDoesNothing)
{
    gcn::EditField* points = editor->score_body_field(0);
    const std::string before = points->getText();
    // Deleting the mod first lets file_exists prove below that nothing was committed.
    remove(EDITED_MOD);
    // Clicking the field empties it for typing, and the wheel must not step the empty text.
    click(points);
    EXPECT_EQ("", points->getText());
    wheel(points, 1);
    wheel(points, -1);
    EXPECT_EQ("", points->getText());
    // Moving focus to another field while the first is empty puts the previous text back without
    // writing the mod.
    click(editor->score_body_field(1));
    EXPECT_EQ(before, points->getText());
    EXPECT_FALSE(file_exists(EDITED_MOD)) << "nothing committed, nothing written";
    // The wheel neither changes nor commits text that was typed but not yet committed.
    type("12");
    wheel(editor->score_body_field(1), 1);
    EXPECT_EQ("12", editor->score_body_field(1)->getText());
    EXPECT_FALSE(file_exists(EDITED_MOD));
}

TEST_F(ModMakerScore, TheThresholdReachesTheWrittenModAndNamesLabelZero)
{
    // Label 0 reads Points for a threshold above zero (5, 1) and Scoring Multiplier for zero or
    // below (0, INT_MIN). The tab alternates to show that field 1 on either page writes the one
    // threshold.
    struct Row {
        int tab;
        const char* typed;
        const char* line;
        const char* label;
    } rows[] = {{0, "5", "   pointthreshold 5", "Points"},
                {1, "0", "   pointthreshold 0", "Scoring Multiplier"},
                {1, "1", "   pointthreshold 1", "Points"},
                {0, "-2147483648", "   pointthreshold -2147483648", "Scoring Multiplier"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        page(r.tab);
        gcn::EditField* f = r.tab == 0 ? editor->score_body_field(1) : editor->score_joint_field(1);
        commit(f, r.typed);
        // The written mod gets the threshold as a line indented by three spaces.
        EXPECT_TRUE(has_line(EDITED_MOD, r.line));
        EXPECT_EQ(r.label, editor->score_body_label(0)->getCaption());
        EXPECT_EQ(r.label, editor->score_joint_label(0)->getCaption());
        EXPECT_EQ(r.typed, editor->score_body_field(1)->getText());
        EXPECT_EQ(r.typed, editor->score_joint_field(1)->getText());
        EXPECT_EQ(r.typed, editor->adv_field(17)->getText()) << "the Adv page shows it too";
        // commit_rules also carries the threshold into the local rules, read the way the mod file
        // reads it.
        EXPECT_EQ(mod_field_int(r.typed), get_local_rules()->pointthreshold);
    }
}

TEST_F(ModMakerScore, TheFiguresChooseForTheBodyAndJointPages)
{
    // Each body button selects its part, and the Body page's label shows that part's name for
    // player 0.
    for (int part = 0; part < BODYPARTS; part++) {
        click(editor->score_body_button(part));
        EXPECT_EQ(part, editor->edited_body()) << part;
        EXPECT_EQ(get_world_def()->bodies[0][part].name, editor->body_label(0)->getCaption()) << part;
    }
    page(1);
    for (int j = 0; j < JOINTS; j++) {
        click(editor->score_joint_radio(j));
        EXPECT_EQ(j, editor->edited_joint()) << j;
        EXPECT_TRUE(editor->score_joint_radio(j)->isSelected()) << j;
    }
    // The Joint Score radios form their own group: selecting the last joint here leaves the Joint
    // page's radio for it unselected.
    EXPECT_FALSE(editor->joint_radio(JOINTS - 1)->isSelected()) << "the Joint page's figure is its own";
}

}  // namespace
