// The Joint Objects page: enabling a joint, the two connected objects (the two boxes clicked
// last), the ten fields in the page's frame, "Visible", and a joint that is not defined or only
// selected changing nothing. Values are read back from the world the apply loaded from
// data/mod/modmaker.vkm.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>

#include <vector>

#include "tests/modmaker/mod_maker_fixture.h"

namespace {

// Each test starts with the editor open and tab 1 shown. The helpers below read the live world
// definition, so a check made after a click sees the values that the apply loaded back, not the
// typed text.
class ModMakerJoints : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        open_editor();
        show_tab(1);
    }
    // Points into the world's env_joints with no range check, so i must be a valid joint index.
    EnvJointDef* joint(int i) { return &get_world_def()->env_joints[i]; }
    /// Objects 1..n defined, written and loaded back, and the page on joint `j` (0..15).
    void define_objects_on_joint(int n, int j)
    {
        // define_objects ends in an apply, and the tab is selected again before the joint's button
        // is clicked.
        define_objects(n);
        show_tab(1);
        click(editor->ejoint_button(j));
    }
    // The snapshot covers every connect box in order, so a comparison with only(a, b) also fails
    // when a third box is ticked.
    std::vector<bool> boxes()
    {
        std::vector<bool> b;
        for (int i = 0; i < MM_EJOINT_CONNECTS; i++)
            b.push_back(editor->ejoint_connect(i)->isSelected());
        return b;
    }
    // Exactly boxes a and b are ticked: only(0, 1) gives true, true, false, and so on.
    static std::vector<bool> only(int a, int b)
    {
        std::vector<bool> v(MM_EJOINT_CONNECTS, false);
        v[a] = v[b] = true;
        return v;
    }
};

TEST_F(ModMakerJoints, EnablingAJointConnectsObjectsOneAndTwoAndMakesItVisible)
{
    // Objects 0 and 1 are the defined ones, and the page shows the third joint (index 2).
    define_objects_on_joint(2, 2);
    EXPECT_EQ(2, editor->edited_env_joint());
    click(editor->ejoint_enable());
    ASSERT_EQ(1, joint(2)->defined);
    EXPECT_EQ(0, joint(2)->obj1);
    EXPECT_EQ(1, joint(2)->obj2);
    EXPECT_EQ(1, joint(2)->visible);
    // The file counts from 1, so joint index 2 with objects 0 and 1 is written as "env_obj_joint 3
    // 1 2".
    EXPECT_TRUE(has_line(EDITED_MOD, "env_obj_joint 3 1 2"));
    EXPECT_EQ(2, get_client_state()->selected_env_joint) << "the scene highlights the edited joint";
    EXPECT_EQ(only(0, 1), boxes());
    // Of the ten parameter fields checked next, only field 3 (the axis's first component) shows
    // 1.00.
    EXPECT_TRUE(editor->ejoint_visible()->isSelected());
    // The loader gives a joint without an axis the axis 1 0 0.
    for (int i = 0; i < MM_EJOINT_PARAMS; i++)
        EXPECT_EQ(i == 3 ? "1.00" : "0.00", editor->ejoint_param(i)->getText()) << i;
    // One logic-and-draw pass makes the saved artefact show the page as it now stands.
    gui()->logic_and_draw();
    EXPECT_EQ(0, gl_test_save_artefact("modmaker_joint_objects_page"));
    // Each click applies at once: unticking Visible rewrites the joint's block with "visible 0".
    click(editor->ejoint_visible());
    EXPECT_EQ(0, joint(2)->visible);
    EXPECT_TRUE(has_line(EDITED_MOD, "   visible 0"));
}

TEST_F(ModMakerJoints, AJointBetweenUndefinedObjectsIsRefusedByTheLoader)
{
    // This test defines no object, so the loader has no pair to connect and drops the joint. The
    // Enable box is unticked again and no joint is highlighted.
    click(editor->ejoint_button(0));
    click(editor->ejoint_enable());
    EXPECT_EQ(0, joint(0)->defined);
    EXPECT_FALSE(editor->ejoint_enable()->isSelected());
    EXPECT_EQ(-1, get_client_state()->selected_env_joint);
}

TEST_F(ModMakerJoints, WithoutObjectsOneAndTwoAJointConnectsTheFirstTwoDefinedObjects)
{
    // Objects 2 and 3 are marked defined directly in the world. define_objects(0, 1) defines no
    // more objects; it only applies and opens joint 1.
    ModMaker::set_object_defaults();
    get_world_def()->objects[2].defined = 1;
    get_world_def()->objects[3].defined = 1;
    define_objects_on_joint(0, 1);
    click(editor->ejoint_enable());
    ASSERT_EQ(1, joint(1)->defined) << "the loader keeps it";
    EXPECT_EQ(2, joint(1)->obj1);
    EXPECT_EQ(3, joint(1)->obj2);
    EXPECT_EQ(only(2, 3), boxes());
    // Joint 1 between objects 2 and 3 is written counted from 1 as "env_obj_joint 2 3 4".
    EXPECT_TRUE(has_line(EDITED_MOD, "env_obj_joint 2 3 4"));
}

TEST_F(ModMakerJoints, WithOnlyOneOfObjectsOneAndTwoAJointConnectsTheFirstTwoDefinedObjects)
{
    // In row {0, 2}, object 0 is defined but object 1 is not, so the joint takes objects 0 and 2
    // and is written as "env_obj_joint 2 1 3".
    struct Row {
        int first, second;  // the only objects defined, counted from 0
        const char* line;
    } rows[] = {{0, 2, "env_obj_joint 2 1 3"}, {1, 3, "env_obj_joint 2 2 4"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // Each row first clears every object and joint 1, so the row before leaves no defined
        // object or joint behind.
        ModMaker::set_object_defaults();
        for (int i = 0; i < MAX_ENV_OBJS; i++)
            get_world_def()->objects[i].defined = 0;
        joint(1)->defined = 0;
        get_world_def()->objects[r.first].defined = 1;
        get_world_def()->objects[r.second].defined = 1;
        define_objects_on_joint(0, 1);
        click(editor->ejoint_enable());
        ASSERT_EQ(1, joint(1)->defined) << "the loader keeps it";
        EXPECT_EQ(r.first, joint(1)->obj1);
        EXPECT_EQ(r.second, joint(1)->obj2);
        EXPECT_EQ(only(r.first, r.second), boxes());
        EXPECT_TRUE(has_line(EDITED_MOD, r.line));
    }
}

TEST_F(ModMakerJoints, AJointConnectsTheTwoObjectsClickedLast)
{
    // Four objects are defined, and enabling joint 0 connects objects 0 and 1 first.
    define_objects_on_joint(4, 0);
    click(editor->ejoint_enable());
    ASSERT_EQ(1, joint(0)->defined);
    struct Row {
        int box;
        int obj1, obj2;
    } rows[] = {
        {2, 1, 2},  // box 3: 2 and 3
        {3, 2, 3},  // box 4: 3 and 4
        {5, 2, 3},  // object 6 is not defined: nothing, and its box stays clear
        {2, 2, 3},  // clearing a selected box selects it again and changes nothing
    };
    // Each click keeps the newer of the two connected objects and adds the clicked one. From 0,1,
    // box 2 gives 1,2 and then box 3 gives 2,3. An undefined box or an already selected box leaves
    // the pair at 2,3.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        click(editor->ejoint_connect(r.box));
        EXPECT_EQ(r.obj1, joint(0)->obj1);
        EXPECT_EQ(r.obj2, joint(0)->obj2);
        EXPECT_EQ(only(r.obj1, r.obj2), boxes());
    }
    // The last pair is written counted from 1 for joint 1: objects 2 and 3 become 3 and 4.
    EXPECT_TRUE(has_line(EDITED_MOD, "env_obj_joint 1 3 4"));
}

TEST_F(ModMakerJoints, FieldsAreStoredInTheWorldsFrameAndShownInThePages)
{
    // Two objects are defined and joint 0 is enabled, so the fields edit a defined joint.
    define_objects_on_joint(2, 0);
    click(editor->ejoint_enable());
    // The page's frame is offset from the world's: a typed x of 2 is stored as 3.0 and a typed y
    // of 0.5 as 0.4. Z, the ranges, strength and velocity are stored as typed, and unreadable text
    // ("abc") stores 0.
    struct Row {
        int field;
        const char* typed;
        float EnvJointDef::*member;
        int k;
        float stored;
        const char* shown;
    } rows[] = {
        {0, "2", nullptr, 0, 3.0f, "2.00"},
        {1, "0.5", nullptr, 1, 0.4f, "0.50"},
        {2, "-1.25", nullptr, 2, -1.25f, "-1.25"},
        {6, "1.5", &EnvJointDef::range_hi, 0, 1.5f, "1.50"},
        {7, "-0.75", &EnvJointDef::range_lo, 0, -0.75f, "-0.75"},
        {8, "120", &EnvJointDef::strength, 0, 120.0f, "120.00"},
        {9, "abc", &EnvJointDef::velocity, 0, 0.0f, "0.00"},
        {9, "6", &EnvJointDef::velocity, 0, 6.0f, "6.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        commit_param(editor->ejoint_param(r.field), r.typed);
        // A null member pointer selects pos[k]; otherwise the row's float member of the joint is
        // read.
        const float v = r.member ? joint(0)->*r.member : joint(0)->pos[r.k];
        EXPECT_NEAR(r.stored, v, 1e-6);
        EXPECT_EQ(r.shown, editor->ejoint_param(r.field)->getText());
    }
    // A y of 1 on the axis 1 0 0 gives 1 1 0, which is 0.7071 per component before the two
    // decimals.
    commit_param(editor->ejoint_param(4), "1");
    EXPECT_NEAR(0.71f, joint(0)->axis[1], 1e-6) << "made unit length, then read back at two decimals";
    EXPECT_TRUE(has_line(EDITED_MOD, "   pos 3.00 0.40 -1.25"));
    EXPECT_TRUE(has_line(EDITED_MOD, "   axis 0.71 0.71 0.00")) << "held to unit length";
    EXPECT_TRUE(has_line(EDITED_MOD, "   range 1.50 -0.75"));
    // The wheel steps by half a unit.
    gcn::EditField* strength = editor->ejoint_param(8);
    // The field is clicked first. A notch down then takes 120 to 119.50 and stores 119.5 in the
    // joint at once.
    click(strength);
    wheel(strength, -1);
    EXPECT_EQ("119.50", strength->getText());
    EXPECT_EQ(119.5f, joint(0)->strength);
    press(SDLK_ESCAPE);
}

TEST_F(ModMakerJoints, SelectingAJointAppliesNothingAndAnUndefinedOneIgnoresEdits)
{
    define_objects_on_joint(2, 0);
    click(editor->ejoint_enable());
    ASSERT_EQ(0, get_client_state()->selected_env_joint);
    // The file is removed so that any later write shows up as the file existing again.
    remove(EDITED_MOD);
    // Joint 4 is not defined, so clicking its button only selects it for editing. The scene's
    // highlight is cleared and every box shows clear.
    click(editor->ejoint_button(4));
    EXPECT_EQ(4, editor->edited_env_joint());
    EXPECT_EQ(-1, get_client_state()->selected_env_joint);
    EXPECT_FALSE(editor->ejoint_enable()->isSelected());
    EXPECT_EQ(std::vector<bool>(MM_EJOINT_CONNECTS, false), boxes());
    // Unlike a rules field, the focused parameter field of an undefined joint keeps its text.
    click(editor->ejoint_param(0));
    EXPECT_EQ("0.00", editor->ejoint_param(0)->getText()) << "not emptied";
    // Typing, the wheel, a connect box and Visible are all ignored for the undefined joint.
    type("7");
    wheel(editor->ejoint_param(0), 1);
    press(SDLK_ESCAPE);
    click(editor->ejoint_connect(1));
    click(editor->ejoint_visible());
    EXPECT_FALSE(file_exists(EDITED_MOD)) << "nothing applied";
    EXPECT_EQ(0, joint(4)->defined);
    EXPECT_EQ(0, joint(4)->visible);
    // Going back to joint 0 restores its highlight and its pair of boxes without writing anything.
    click(editor->ejoint_button(0));
    EXPECT_EQ(0, get_client_state()->selected_env_joint);
    EXPECT_EQ(only(0, 1), boxes());
    EXPECT_FALSE(file_exists(EDITED_MOD));
}

TEST_F(ModMakerJoints, SixteenJointsOnSeventeenObjectsAllSurviveTheApply)
{
    WorldDef* w = get_world_def();
    ModMaker::set_object_defaults();
    // Every object is defined and placed on a grid of 16 per row spaced 0.6 apart; object index
    // 17, for example, sits at x 1.6, y 3.6.
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        w->objects[i].defined = 1;
        w->objects[i].pos[0] = 1.0 + (i % 16) * 0.6;
        w->objects[i].pos[1] = 3.0 + (i / 16) * 0.6;
    }
    // Joint j chains object j to object j + 1, so the last joint reaches object index 16.
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        w->env_joints[j].defined = 1;
        w->env_joints[j].obj1 = j;
        w->env_joints[j].obj2 = j + 1;
    }
    // One apply writes and loads everything back before the joints are checked one by one.
    editor->apply();
    show_tab(1);
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        SCOPED_TRACE(j);
        click(editor->ejoint_button(j));
        ASSERT_EQ(1, joint(j)->defined);
        EXPECT_EQ(j + 1, joint(j)->obj2);
        // Object 17 has no box: the joint 16 shows only the box of object 16.
        if (j + 1 < MM_EJOINT_CONNECTS) {
            EXPECT_EQ(only(j, j + 1), boxes());
        }
    }
    // After the loop the page shows joint 15, whose only ticked box is that of object index 15.
    EXPECT_TRUE(editor->ejoint_connect(15)->isSelected());
    EXPECT_TRUE(has_line(EDITED_MOD, "env_obj_joint 16 16 17"));
    EXPECT_TRUE(has_line(EDITED_MOD, "env_obj 128"));
}

// A typed axis is made unit length as it is committed: an axis too short for the writer's decimals
// keeps its direction instead of coming back from the file as 1 0 0.
TEST_F(ModMakerJoints, ATypedAxisIsMadeUnitLength)
{
    define_objects_on_joint(2, 0);
    click(editor->ejoint_enable());
    ASSERT_EQ(1, joint(0)->defined);
    // Traced from the loaded axis 1 0 0: y 1 gives 0.71 0.71 0. Then x 0 leaves 0 0.71 0, which is
    // scaled to 0 1 0. A y of 0.004 keeps the direction 0 1 0. A z of -2 gives 0 1 -2, divided by
    // √5 to 0.45 -0.89. Finally y 0 leaves 0 0 -0.89, which is scaled to 0 0 -1. The shown text is
    // always that of field 4, the y component.
    struct Row {
        int field;
        const char* typed;
        float axis[3];
        const char* shown;
    } rows[] = {
        {4, "1", {0.71f, 0.71f, 0.0f}, "0.71"},   {3, "0", {0.0f, 1.0f, 0.0f}, "1.00"},
        {4, "0.004", {0.0f, 1.0f, 0.0f}, "1.00"}, {5, "-2", {0.0f, 0.45f, -0.89f}, "0.45"},
        {4, "0", {0.0f, 0.0f, -1.0f}, "0.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.typed);
        commit_param(editor->ejoint_param(r.field), r.typed);
        // Matching the two-decimal values within 1e-6 shows that the stored axis is the one loaded
        // back from the file.
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(r.axis[k], joint(0)->axis[k], 1e-6) << k;
        EXPECT_EQ(r.shown, editor->ejoint_param(4)->getText());
    }
    EXPECT_TRUE(has_line(EDITED_MOD, "   axis 0.00 0.00 -1.00"));
    // The written file is read back with the mod reader and written under a second name. Byte
    // equality means a read and a write lose nothing for this mod.
    const std::string written = file_text(EDITED_MOD);
    write_mod(read_back(), "data/mod/again");
    EXPECT_TRUE(written == file_text("data/mod/again.vkm")) << "read back and written again, the mod is the same file";
}

}  // namespace
