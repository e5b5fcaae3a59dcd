// The Joint page: what a commit makes of each field as the mod file gives it
// back, vav's old offset, the axis kept unnormalised, the radius and sound
// refused, dm_threshold and the wheel, the trigger widgets apart from the Body
// II page's, and a figure whose radio a show never selects.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <cmath>
#include <functional>

#include "tests/modmaker/mod_maker_fixture.h"

namespace {

// Each test opens the editor, clicks button 3 to show the second tab area and selects its tab 2,
// the Joint page.
class ModMakerJoint : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        open_editor();
        click(editor->button(3));
        ASSERT_TRUE(editor->area(1)->isVisible());
        editor->area(1)->setSelectedTab(2u);
    }
    // row points into the live world; file_row loads the written mod through the mod reader and
    // returns a copy of one joint.
    JointDef* row(int player, int joint) { return &get_world_def()->joints[player][joint]; }
    /// The row as the written mod gives it to the mod reader.
    JointDef file_row(int player, int joint) { return read_back()->joints[player][joint]; }
};

TEST_F(ModMakerJoint, EveryValueComesBackAsTheModFileHoldsIt)
{
    // The page shows player 0's left knee.
    editor->show_joint(JOINT_L_KNEE);
    using Get = std::function<float(const JointDef&)>;
    // Values commit at two decimals. "0.123" is shown as 0.12 and stored as 1.12, since the
    // world's x is the page's plus 1. "12.345" rounds to 12.35, and a threshold of "1e30" reads as
    // the integer 1.
    struct Row {
        int field;
        const char* typed;
        const char* shown;
        Get value;
        double expected;
    } rows[] = {
        {0, "0.123", "0.12", [](const JointDef& j) { return j.pos[0]; }, 1.12},
        {1, "-1.456", "-1.46", [](const JointDef& j) { return j.pos[1]; }, -1.46},
        // An axis is made unit length: 1 0 2 is written 0.45 0.00 0.89 and read back so.
        {5, "2", "0.89", [](const JointDef& j) { return j.axis[2]; }, 0.89},
        {3, "0", "0.00", [](const JointDef& j) { return j.axis[0]; }, 0},
        {4, "0", "0.00", [](const JointDef& j) { return j.axis[1]; }, 0},
        {6, "1.234", "1.23", [](const JointDef& j) { return j.range_hi; }, 1.23},
        {7, "-0.5", "-0.50", [](const JointDef& j) { return j.range_lo; }, -0.5},
        {8, "12.345", "12.35", [](const JointDef& j) { return j.velocity; }, 12.35},
        {9, "0.177", "0.18", [](const JointDef& j) { return j.radius; }, 0.18},
        // The world keeps a strength the physics can take.
        {10, "1e30", "10000.00", [](const JointDef& j) { return j.strength; }, 10000},
        {10, "45.5", "45.50", [](const JointDef& j) { return j.strength; }, 45.5},
        {11, "1e30", "1", [](const JointDef& j) { return (float)j.dm_threshold; }, 1},
        // The reader makes any negative threshold the rule's own (-1).
        {11, "-2147483648", "-1", [](const JointDef& j) { return (float)j.dm_threshold; }, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.typed);
        commit(editor->joint_field(r.field), r.typed);
        EXPECT_EQ(r.shown, editor->joint_field(r.field)->getText());
        // Each value is checked both in the live world and in the file read back, with a tolerance
        // that grows with its size.
        EXPECT_NEAR(r.expected, r.value(*row(0, JOINT_L_KNEE)), 1e-5 * (1 + fabs(r.expected)));
        EXPECT_NEAR(r.expected, r.value(file_row(0, JOINT_L_KNEE)), 1e-5 * (1 + fabs(r.expected)));
    }
    // After 1 0 2 became 0.45 0 0.89, setting x to 0 and y to 0 leaves 0 0 0.89, which is rescaled
    // to 0 0 1.
    EXPECT_TRUE(file_text(EDITED_MOD).find("axis 0.00 0.00 1.00") != std::string::npos) << "written at unit length";
}

TEST_F(ModMakerJoint, VavStandsOffsetInModsOlderThanVersion11)
{
    // Only player 1 in a version-10 world shows its z 0.05 above the world's: a stored 1.00 shows
    // as 1.05, and a typed 1.05 stores 1.00. In version 11, and for player 0, z is shown and
    // stored as is.
    struct Row {
        int version, player;
        const char* shown_z;
        double stored_after;
    } rows[] = {{10, 1, "1.05", 1.00}, {11, 1, "1.00", 1.05}, {10, 0, "1.00", 1.05}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "version " << r.version << " player " << r.player);
        set_world_version(r.version);
        editor->player_radio(r.player)->setSelected(true);
        row(r.player, JOINT_NECK)->pos[0] = 0.5f;
        row(r.player, JOINT_NECK)->pos[2] = 1.0f;
        editor->show_joint(JOINT_NECK);
        // X shows the world value minus 1, so 0.5 is shown as -0.50 for both players.
        EXPECT_EQ("-0.50", editor->joint_field(0)->getText());
        EXPECT_EQ(r.shown_z, editor->joint_field(2)->getText());
        commit(editor->joint_field(2), "1.05");
        EXPECT_NEAR(r.stored_after, file_row(r.player, JOINT_NECK).pos[2], 1e-5);
    }
}

TEST_F(ModMakerJoint, RadiusAboveZeroAndSoundsFrom0To7)
{
    editor->show_joint(JOINT_R_HIP);
    row(0, JOINT_R_HIP)->trigger.id = 4;
    // The radius must be above 0, so 0 and -1 leave 0.25. The sound takes only 0 to 7, so 8, -1
    // and INT_MIN leave the previous sound. Field 16 shows the kept value after each commit.
    struct Row {
        int field;
        const char* typed;
        float radius;
        int sound;
    } rows[] = {{9, "0.25", 0.25f, 0}, {9, "0", 0.25f, 0},   {9, "-1", 0.25f, 0}, {16, "7", 0.25f, 7},
                {16, "8", 0.25f, 7},   {16, "-1", 0.25f, 7}, {16, "0", 0.25f, 0}, {16, "-2147483648", 0.25f, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.typed);
        commit(editor->joint_field(r.field), r.typed);
        const JointDef j = file_row(0, JOINT_R_HIP);
        EXPECT_FLOAT_EQ(r.radius, j.radius);
        EXPECT_EQ(r.sound, j.trigger.sound);
        EXPECT_EQ(std::to_string(r.sound), editor->joint_field(16)->getText());
    }
}

TEST_F(ModMakerJoint, TheWheelStepsDmThresholdByOneAndRealsByAHalf)
{
    editor->show_joint(JOINT_NECK);
    ASSERT_EQ(-1, row(0, JOINT_NECK)->dm_threshold) << "the built-in value";
    gcn::EditField* dm = editor->joint_field(11);
    EXPECT_EQ("-1", dm->getText());
    click(dm);
    // Each notch up adds 1 and commits, so the second notch writes 1 to the file.
    wheel(dm, 1);
    EXPECT_EQ("0", dm->getText());
    wheel(dm, 1);
    EXPECT_EQ(1, file_row(0, JOINT_NECK).dm_threshold);
    // At the int maximum, a notch up changes nothing.
    dm->setText("2147483647");
    wheel(dm, 1);
    EXPECT_EQ("2147483647", dm->getText()) << "held to the int range";
    gcn::EditField* strength = editor->joint_field(10);
    const float before = row(0, JOINT_NECK)->strength;
    click(strength);
    // Real fields step by 0.5, so a notch down writes the strength less 0.5.
    wheel(strength, -1);
    EXPECT_NEAR(before - 0.5f, file_row(0, JOINT_NECK).strength, 1e-4);
    gcn::EditField* red = editor->joint_field(12);
    row(0, JOINT_NECK)->trigger.id = 1;
    click(red);
    // Field 12 is the red trigger colour, shown scaled by 255, so a shown 1 is stored as 1/255.
    // Stepping it also sets color_armed.
    wheel(red, 1);
    EXPECT_EQ("1", red->getText());
    EXPECT_NEAR(1 / 255.0, file_row(0, JOINT_NECK).trigger.color[0], 1e-6);
    EXPECT_EQ(1, row(0, JOINT_NECK)->trigger.color_armed);
}

TEST_F(ModMakerJoint, AShowNeverSelectsTheFiguresRadio)
{
    // No figure radio is selected at the start.
    for (int j = 0; j < JOINTS; j++)
        EXPECT_FALSE(editor->joint_radio(j)->isSelected()) << j;
    click(editor->joint_radio(JOINT_L_ELBOW));
    EXPECT_EQ(JOINT_L_ELBOW, editor->edited_joint());
    EXPECT_EQ(row(0, JOINT_L_ELBOW)->name, editor->joint_label(0)->getCaption());
    // show_joint changes the edited joint, the scene's selected joint and the label, but leaves
    // the L_ELBOW radio selected.
    editor->show_joint(JOINT_R_ANCHOR);
    EXPECT_EQ(JOINT_R_ANCHOR, editor->edited_joint());
    EXPECT_EQ(JOINT_R_ANCHOR, get_client_state()->selected_joint);
    EXPECT_EQ(row(0, JOINT_R_ANCHOR)->name, editor->joint_label(0)->getCaption());
    EXPECT_TRUE(editor->joint_radio(JOINT_L_ELBOW)->isSelected());
    EXPECT_FALSE(editor->joint_radio(JOINT_R_ANCHOR)->isSelected());
    // JOINTS is one past the last joint and is ignored.
    editor->show_joint(JOINTS);
    EXPECT_EQ(JOINT_R_ANCHOR, editor->edited_joint()) << "out of range does nothing";
}

TEST_F(ModMakerJoint, TheJointTriggerIsItsOwn)
{
    // The id radios stand for 1 << k, so id 5 matches none and leaves the box and every radio
    // clear. The action radios cover actions 0 to 3, so action 4 selects none, and a trigger that
    // is off selects none either.
    struct Row {
        int id, mask, action;
        bool enabled;
        int act_radio;
    } rows[] = {{5, 1, 1, false, -1}, {2, 3, 1, true, 1}, {1, 0, 4, true, -1}, {8, 0, 3, true, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Trigger* t = &row(0, JOINT_ABS)->trigger;
        t->id = r.id;
        t->mask = r.mask;
        t->action = r.action;
        editor->show_joint(JOINT_ABS);
        EXPECT_EQ(r.enabled, editor->joint_trigger()->isSelected());
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(r.enabled && r.id == (1 << k), editor->joint_trigger_id(k)->isSelected()) << k;
            EXPECT_EQ(r.enabled && (r.mask & (1 << k)) != 0, editor->joint_mask(k)->isSelected()) << k;
            EXPECT_EQ(k == r.act_radio, editor->joint_act(k)->isSelected()) << k;
        }
    }
    // The trigger is cleared, so ticking the box starts from nothing.
    row(0, JOINT_ABS)->trigger = Trigger{};
    editor->show_joint(JOINT_ABS);
    // The Body II page's box stays unticked; the joint's own box enables the joint's trigger.
    ASSERT_FALSE(editor->body_trigger()->isSelected());
    // Ticking writes id 1, mask 0 and action 0 for the joint only, and the head body's trigger
    // stays 0.
    click(editor->joint_trigger());
    Trigger t = file_row(0, JOINT_ABS).trigger;
    EXPECT_EQ(1, t.id);
    EXPECT_EQ(0, t.mask);
    EXPECT_EQ(0, t.action);
    EXPECT_EQ(0, get_world_def()->bodies[0][BODY_HEAD].trigger.id) << "no body trigger changed";
    // Id radio 1 stands for id 2, mask box 3 for bit 8 and act radio 2 for action 2.
    click(editor->joint_trigger_id(1));
    click(editor->joint_mask(3));
    click(editor->joint_act(2));
    t = file_row(0, JOINT_ABS).trigger;
    EXPECT_EQ(2, t.id);
    EXPECT_EQ(8, t.mask);
    EXPECT_EQ(2, t.action);
    // A red of 256 stores 256/255, which is above 1.
    commit(editor->joint_field(12), "256");
    EXPECT_GT(file_row(0, JOINT_ABS).trigger.color[0], 1.0f);
    // Unticked again: the widgets clear and nothing is written.
    click(editor->joint_trigger());
    // Unticking writes id 0. Afterwards an act radio click is undone and nothing is written.
    EXPECT_EQ(0, file_row(0, JOINT_ABS).trigger.id);
    remove(EDITED_MOD);
    click(editor->joint_act(1));
    EXPECT_FALSE(editor->joint_act(1)->isSelected());
    EXPECT_FALSE(file_exists(EDITED_MOD));
}

TEST_F(ModMakerJoint, VavIsEditedWhenChosenOnAnyPage)
{
    row(0, JOINT_L_HIP)->velocity = 3.0f;
    row(1, JOINT_L_HIP)->velocity = 9.0f;
    editor->show_joint(JOINT_L_HIP);
    EXPECT_EQ("3.00", editor->joint_field(8)->getText());
    // The Vav radio is found by its position on the Joint page and checked by its caption.
    gcn::RadioButton* vav = dynamic_cast<gcn::RadioButton*>(editor->page(MM_PAGE_JOINT)->getWidgetAt(195, 25));
    ASSERT_NE(nullptr, vav);
    ASSERT_EQ("Vav", vav->getCaption());
    // Choosing Vav switches the page to player 1's values, so a commit then writes only player 1's
    // row.
    click(vav);
    EXPECT_EQ("9.00", editor->joint_field(8)->getText());
    EXPECT_EQ(1, editor->edited_player());
    commit(editor->joint_field(8), "4");
    EXPECT_FLOAT_EQ(4.0f, file_row(1, JOINT_L_HIP).velocity);
    EXPECT_FLOAT_EQ(3.0f, file_row(0, JOINT_L_HIP).velocity);
}

}  // namespace
