// The Objects page and the Adv page's object rows: what a typed value becomes in the written and
// reloaded mod and what the page shows of it, the refused values, the trigger widgets, "Enable"
// giving the defaults, "Copy Param", "Paste" and "Duplicate", the wheel and the flag boxes.
// Values are read back from the world the apply loaded from data/mod/modmaker.vkm.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <cmath>
#include <functional>

#include "tests/modmaker/mod_maker_fixture.h"

namespace {

// Each test opens the editor on tab 0. obj returns a pointer into the world currently loaded,
// fetched afresh on each call, so it stays valid after an apply reloads the world.
class ModMakerObjects : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        open_editor();
        show_tab(0);
    }
    EnvObjDef* obj(int i) { return &get_world_def()->objects[i]; }
    /// The object numbered `n` (1..128) typed into the page's number field.
    void select_object(int n)
    {
        // The number is typed into the focused field, and Escape then leaves the field, which
        // selects the object.
        click(editor->obj_number());
        type(std::to_string(n).c_str());
        press(SDLK_ESCAPE);
    }
};

TEST_F(ModMakerObjects, EnablingAnObjectGivesTheDefaultGreenBoxAndHighlightsIt)
{
    // Objects are numbered from 1 on the page and indexed from 0, so number 5 is index 4.
    select_object(5);
    EXPECT_EQ(4, editor->edited_object());
    EXPECT_EQ(-1, get_client_state()->selected_env_obj) << "an undefined object is not highlighted";
    EXPECT_FALSE(editor->obj_enable()->isSelected());
    // Ticking Enable writes the object straight away, under its 1-based number.
    click(editor->obj_enable());
    EXPECT_TRUE(has_line(EDITED_MOD, "env_obj 5"));
    ASSERT_EQ(1, obj(4)->defined);
    EXPECT_EQ(4, get_client_state()->selected_env_obj);
    EXPECT_EQ(SHAPE_BOX, obj(4)->shape);
    EXPECT_FLOAT_EQ(0.1f, (float)obj(4)->mass);
    // The page shows x one less than stored and y 0.1 more. The default stored position of 1.0,
    // -0.1 therefore shows as 0.00, 0.00. Colours show as 0 to 255, and mass shows with four
    // decimals.
    const char* shown[14] = {"0.00", "0.00", "0.25", "0.50", "0.50", "0.50", "0.00",
                             "0.00", "0.00", "0",    "255",  "0",    "255",  "0.1000"};
    for (int i = 0; i < 14; i++)
        EXPECT_EQ(shown[i], editor->obj_param(i)->getText()) << i;
    EXPECT_TRUE(editor->obj_shape(SHAPE_BOX)->isSelected());
    EXPECT_TRUE(editor->obj_visible()->isSelected());
    EXPECT_FALSE(editor->obj_trigger()->isSelected());
    // The Adv page's object field follows the object selected on this page.
    EXPECT_EQ("5", editor->adv_object()->getText()) << "the Adv page shows the same object";
    gui()->logic_and_draw();
    EXPECT_EQ(0, gl_test_save_artefact("modmaker_objects_page"));
    show_tab(3);
    gui()->logic_and_draw();
    EXPECT_EQ(0, gl_test_save_artefact("modmaker_adv_page"));
}

TEST_F(ModMakerObjects, TheNumberFieldWrapsSelectsWithoutApplyingAndKeepsTheKeys)
{
    // The mod is deleted first, so the final file_exists check shows that selecting an object
    // never writes it.
    remove(EDITED_MOD);
    struct Row {
        const char* typed;
        int index;
    } rows[] = {{"2", 1}, {"200", 0}, {"0", 127}, {"-3", 127}, {"128", 127}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        select_object(0);  // a fresh start: "0" selects 128
        click(editor->obj_number());
        type(r.typed);
        press(SDLK_RETURN);
        EXPECT_EQ(r.index, editor->edited_object());
        // The field is rewritten with the number actually selected.
        EXPECT_EQ(std::to_string(r.index + 1), editor->obj_number()->getText());
        press(SDLK_ESCAPE);
    }
    EXPECT_FALSE(file_exists(EDITED_MOD)) << "selecting an object applies nothing";
    // Keys typed into the page's fields never move the camera.
    for (gcn::EditField* f : {editor->obj_number(), editor->obj_param(0)}) {
        f->requestFocus();
        // The camera keys are cleared, and a W key-down then arrives while a page field has the
        // focus.
        set_camera_keys(0);
        key_event(SDL_KEYDOWN, SDLK_w);
        EXPECT_EQ(0, get_camera_keys());
        key_event(SDL_KEYUP, SDLK_w);
    }
}

TEST_F(ModMakerObjects, TypedValuesAreStoredInTheWorldsUnitsAndShownInThePages)
{
    define_objects(1, 1);
    show_tab(0);
    editor->show_env_object(0);
    // Traced examples: x typed as 2 is stored as 3.0, and y typed as 0.5 is stored as 0.4, the
    // same display offsets as the defaults. 90 degrees becomes pi/2 radians. A colour is divided
    // by 255, with 300 or an overflowing number held to 255, -20 turning into 20, and text giving
    // 0. A refused size, mass or sound leaves both the record and the shown text as they were.
    struct Row {
        int field;
        const char* typed;
        std::function<double(const EnvObjDef*)> value;
        double stored;
        const char* shown;
    } rows[] = {
        {0, "2", [](const EnvObjDef* o) { return o->pos[0]; }, 3.0, "2.00"},
        {1, "0.5", [](const EnvObjDef* o) { return o->pos[1]; }, 0.4, "0.50"},
        {2, "1.25", [](const EnvObjDef* o) { return o->pos[2]; }, 1.25, "1.25"},
        {6, "90", [](const EnvObjDef* o) { return o->rot[0]; }, 1.5707963267948966, "90.00"},
        {4, "1.5", [](const EnvObjDef* o) { return o->sides[1]; }, 1.5, "1.50"},
        {9, "128", [](const EnvObjDef* o) { return o->color[0]; }, 128 / 255.0, "128"},
        {9, "300", [](const EnvObjDef* o) { return o->color[0]; }, 1.0, "255"},
        {9, "-20", [](const EnvObjDef* o) { return o->color[0]; }, 20 / 255.0, "20"},
        {9, "-2147483648", [](const EnvObjDef* o) { return o->color[0]; }, 1.0, "255"},
        {9, "99999999999", [](const EnvObjDef* o) { return o->color[0]; }, 1.0, "255"},
        {10, "abc", [](const EnvObjDef* o) { return o->color[1]; }, 0.0, "0"},
        {13, "2.5", [](const EnvObjDef* o) { return o->mass; }, 2.5, "2.5000"},
        // Sizes and mass must be above 0: the record stays as it was.
        {4, "0", [](const EnvObjDef* o) { return o->sides[1]; }, 1.5, "1.50"},
        {4, "-1", [](const EnvObjDef* o) { return o->sides[1]; }, 1.5, "1.50"},
        {4, "-2147483648", [](const EnvObjDef* o) { return o->sides[1]; }, 1.5, "1.50"},
        {4, "abc", [](const EnvObjDef* o) { return o->sides[1]; }, 1.5, "1.50"},
        {13, "0", [](const EnvObjDef* o) { return o->mass; }, 2.5, "2.5000"},
        {13, "-1", [](const EnvObjDef* o) { return o->mass; }, 2.5, "2.5000"},
        // Sounds 0-7; above 7 the old text comes back.
        {18, "5", [](const EnvObjDef* o) { return o->trigger.sound; }, 5, "5"},
        {18, "9", [](const EnvObjDef* o) { return o->trigger.sound; }, 5, "5"},
        {18, "-2147483648", [](const EnvObjDef* o) { return o->trigger.sound; }, 5, "5"},
        {18, "99999999999", [](const EnvObjDef* o) { return o->trigger.sound; }, 5, "5"},
        {18, "-3", [](const EnvObjDef* o) { return o->trigger.sound; }, 3, "3"},
        {18, "abc", [](const EnvObjDef* o) { return o->trigger.sound; }, 0, "0"},
        {18, "7", [](const EnvObjDef* o) { return o->trigger.sound; }, 7, "7"},
        {18, "8", [](const EnvObjDef* o) { return o->trigger.sound; }, 7, "7"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.typed);
        // commit_param types the text into the field and commits it. After each row the object is
        // read from the reloaded world.
        commit_param(editor->obj_param(r.field), r.typed);
        EXPECT_NEAR(r.stored, r.value(obj(0)), 1e-6);
        EXPECT_EQ(r.shown, editor->obj_param(r.field)->getText());
    }
}

TEST_F(ModMakerObjects, ASoundAboveSevenBringsBackTheTextOfBeforeTheEdit)
{
    define_objects(1, 0);
    show_tab(0);
    obj(0)->trigger.sound = 2;
    editor->show_env_object(0);
    click(editor->obj_param(18));
    // The field is emptied when it takes the focus.
    EXPECT_EQ("", editor->obj_param(18)->getText());
    // A return of 1 means the value was refused. The text from before the edit, "2", comes back
    // even though the field had been emptied, and the stored sound stays 2.
    EXPECT_EQ(1, editor->set_env_object_field(18, 9.0f, 9));
    EXPECT_EQ("2", editor->obj_param(18)->getText());
    EXPECT_EQ(2, obj(0)->trigger.sound);
    // A mass of 0 is refused (1), while a mass of 1 is accepted (0).
    EXPECT_EQ(1, editor->set_env_object_field(13, 0.0f, 0));
    EXPECT_EQ(0, editor->set_env_object_field(13, 1.0f, 1));
}

TEST_F(ModMakerObjects, ThinRoundObjectsAreHeldToACentimetre)
{
    define_objects(1, 0);
    show_tab(0);
    editor->show_env_object(0);
    click(editor->obj_shape(SHAPE_SPHERE));
    EXPECT_EQ(SHAPE_SPHERE, obj(0)->shape);
    // A sphere's size typed as 0.005 is raised to 0.01 before it is stored.
    commit_param(editor->obj_param(3), "0.005");
    EXPECT_NEAR(0.01, obj(0)->sides[0], 1e-9) << "a sphere is stored with sides x 0.01";
    // A cylinder keeps what it has; only the page shows it as 0.01.
    obj(0)->shape = SHAPE_CYLINDER;
    obj(0)->sides[0] = 0.001;
    obj(0)->sides[1] = 0.002;
    obj(0)->mass = -1;
    editor->show_env_object(0);
    EXPECT_EQ("0.01", editor->obj_param(3)->getText());
    EXPECT_EQ("0.01", editor->obj_param(4)->getText());
    EXPECT_EQ("0.0001", editor->obj_param(13)->getText());
    EXPECT_EQ(0.001, obj(0)->sides[0]);
}

TEST_F(ModMakerObjects, TheTriggerWidgetsSetIdMaskActionAndColour)
{
    define_objects(1, 0);
    show_tab(0);
    editor->show_env_object(0);
    // With the system off, a group button clears every trigger widget and changes nothing.
    click(editor->obj_trigger_id(2));
    EXPECT_FALSE(editor->obj_trigger_id(2)->isSelected());
    EXPECT_EQ(0, obj(0)->trigger.id);
    // Ticking the trigger system gives the object id 1 and selects the first id button.
    click(editor->obj_trigger());
    EXPECT_EQ(1, obj(0)->trigger.id);
    EXPECT_TRUE(editor->obj_trigger_id(0)->isSelected());
    // Id buttons are single bits: button 2 gives 1 << 2, which is 4.
    click(editor->obj_trigger_id(2));
    EXPECT_EQ(4, obj(0)->trigger.id);
    click(editor->obj_trigger_mask(0));
    click(editor->obj_trigger_mask(3));
    // Mask buttons combine bits: buttons 0 and 3 give 1 | 8, which is 9.
    EXPECT_EQ(9, obj(0)->trigger.mask);
    click(editor->obj_trigger_act(2));
    EXPECT_EQ(2, obj(0)->trigger.action);
    // Trigger lines are written with three leading spaces inside the object block.
    EXPECT_TRUE(has_line(EDITED_MOD, "   trig_id 4"));
    EXPECT_TRUE(has_line(EDITED_MOD, "   trig_mask 9"));
    EXPECT_TRUE(has_line(EDITED_MOD, "   trig_action 2"));
    // Any trigger colour component above 0 gives the object a trigger colour; all 0 take it away.
    commit_param(editor->obj_param(15), "51");
    EXPECT_EQ(1, obj(0)->trigger.color_armed);
    // 51 out of 255 is stored as 0.2.
    EXPECT_NEAR(0.2, obj(0)->trigger.color[1], 1e-6);
    EXPECT_EQ("51", editor->obj_param(15)->getText());
    commit_param(editor->obj_param(15), "0");
    EXPECT_EQ(0, obj(0)->trigger.color_armed);
    // Unchecking the system puts id, mask and action to 0.
    click(editor->obj_trigger());
    EXPECT_EQ(0, obj(0)->trigger.id);
    EXPECT_EQ(0, obj(0)->trigger.mask);
    EXPECT_EQ(0, obj(0)->trigger.action);
    for (int k = 0; k < 4; k++) {
        EXPECT_FALSE(editor->obj_trigger_id(k)->isSelected()) << k;
        EXPECT_FALSE(editor->obj_trigger_mask(k)->isSelected()) << k;
        EXPECT_FALSE(editor->obj_trigger_act(k)->isSelected()) << k;
    }
    // A trigger id that is no single bit shows as none.
    obj(0)->trigger.id = 3;
    editor->show_env_object(0);
    EXPECT_FALSE(editor->obj_trigger()->isSelected());
}

TEST_F(ModMakerObjects, EnableDisableEnableGivesTheDefaultsNotTheOldValues)
{
    define_objects(1, 0);
    show_tab(0);
    editor->show_env_object(0);
    commit_param(editor->obj_param(0), "3");
    commit_param(editor->obj_param(9), "200");
    commit_param(editor->obj_param(13), "4");
    click(editor->obj_visible());
    // The object is made invisible here, so the later re-enable can show that visibility comes
    // back as a default.
    ASSERT_EQ(0, obj(0)->visible);
    click(editor->obj_enable());
    EXPECT_EQ(0, obj(0)->defined);
    EXPECT_FALSE(has_line(EDITED_MOD, "env_obj 1"));
    EXPECT_EQ(-1, get_client_state()->selected_env_obj);
    // Edits of an undefined object are ignored: its fields are not even emptied.
    const std::string shown = editor->obj_param(0)->getText();
    click(editor->obj_param(0));
    EXPECT_EQ(shown, editor->obj_param(0)->getText());
    press(SDLK_ESCAPE);
    click(editor->obj_enable());
    ASSERT_EQ(1, obj(0)->defined);
    // Re-enabling gives the default record: x is stored as 1.0 (shown 0.00), the colour is green,
    // the mass is 0.1 and the object is visible. The typed 3, 200 and 4 are gone.
    EXPECT_EQ(1.0, obj(0)->pos[0]);
    EXPECT_EQ(0.0f, obj(0)->color[0]);
    EXPECT_EQ(1.0f, obj(0)->color[1]);
    EXPECT_NEAR(0.1, obj(0)->mass, 1e-9);
    EXPECT_EQ(1, obj(0)->visible);
}

TEST_F(ModMakerObjects, PasteKeepsTheTargetsPositionVisibilityAndSound)
{
    define_objects(7, 0);
    EnvObjDef* a = obj(1);
    a->shape = SHAPE_SPHERE;
    a->sides[0] = 0.75;
    a->rot[2] = 0.5;
    a->color[0] = 0.2f;
    a->mass = 3.0;
    a->trigger.id = 2;
    a->trigger.mask = 5;
    a->trigger.action = 1;
    a->trigger.sound = 4;
    a->trigger.color[0] = 0.6f;
    a->trigger.color_armed = 1;
    a->pos[2] = 2.0;
    EnvObjDef* b = obj(6);
    b->pos[0] = 4.0;
    b->visible = 0;
    b->trigger.sound = 6;
    b->trigger.id = 8;
    editor->apply();
    show_tab(0);
    editor->show_env_object(1);
    // Copy Param (button 0) fills the editor's copy buffer. Paste (button 1) writes that buffer
    // into the shown object.
    click(editor->obj_copy(0));
    EXPECT_EQ(SHAPE_SPHERE, editor->copy_buffer()->shape);
    editor->show_env_object(6);
    click(editor->obj_copy(1));
    EXPECT_EQ(SHAPE_SPHERE, b->shape);
    EXPECT_NEAR(0.75, b->sides[0], 1e-9);
    // 0.5 radians is written as 28.65 degrees, which reads back as about 0.50004 radians, so a
    // tolerance of 1e-4 is used.
    EXPECT_NEAR(0.5, b->rot[2], 1e-4) << "written in degrees with two places";
    EXPECT_NEAR(0.2, b->color[0], 1e-6);
    EXPECT_NEAR(3.0, b->mass, 1e-9);
    // Id, mask and action are taken from the copy, replacing the target's id of 8.
    EXPECT_EQ(2, b->trigger.id);
    EXPECT_EQ(5, b->trigger.mask);
    EXPECT_EQ(1, b->trigger.action);
    // The target's own position, visibility and sound survive the paste.
    EXPECT_EQ(4.0, b->pos[0]);
    EXPECT_EQ(0.25, b->pos[2]);
    EXPECT_EQ(0, b->visible);
    EXPECT_EQ(6, b->trigger.sound);
    EXPECT_EQ(6, editor->edited_object());
}

TEST_F(ModMakerObjects, CopyFunctionKeepsExactlyItsFiveFields)
{
    EnvObjDef from, to;
    // The two records are filled with different byte patterns. Every byte of the target must then
    // come from the source, except the five fields expected to keep 0x22.
    memset(&from, 0x11, sizeof from);
    memset(&to, 0x22, sizeof to);
    ModMaker::copy_env_object(&to, &from);
    EnvObjDef expected;
    memset(&expected, 0x11, sizeof expected);
    memset(&expected.defined, 0x22, sizeof expected.defined);
    memset(expected.pos, 0x22, sizeof expected.pos);
    memset(&expected.visible, 0x22, sizeof expected.visible);
    memset(&expected.trigger.sound, 0x22, sizeof expected.trigger.sound);
    memset(&expected.trigger.color_armed, 0x22, sizeof expected.trigger.color_armed);
    EXPECT_EQ(0, memcmp(&expected, &to, sizeof to));
}

TEST_F(ModMakerObjects, APasteBeforeAnyCopyPastesTheDefaultObject)
{
    const EnvObjDef* d = editor->copy_buffer();
    EXPECT_EQ(1, d->defined);
    EXPECT_EQ(SHAPE_BOX, d->shape);
    EXPECT_EQ(0.5, d->sides[2]);
    EXPECT_EQ(0.1, d->mass);
    EXPECT_EQ(1.0f, d->color[1]);
    EXPECT_EQ(1, d->material);
    // bounce holds a float-precision 0.1, so it is compared with (double)0.1f rather than 0.1.
    EXPECT_EQ((double)0.1f, d->bounce);
    // y is the default -0.1, again at float precision; the page shows it as 0.00.
    EXPECT_EQ(-(double)0.1f, d->pos[1]);
}

TEST_F(ModMakerObjects, DuplicateTakesTheLowestFreeSlotAtTheSamePlace)
{
    define_objects(3, 0);
    // Slot 4 is defined by hand; the duplicate must land in slot 3, below it.
    obj(4)->defined = 1;
    obj(0)->pos[0] = 2.0;
    obj(0)->shape = SHAPE_CYLINDER;
    editor->apply();
    show_tab(0);
    editor->show_env_object(0);
    // Button 2 is Duplicate. The copy keeps the source's position and shape, is visible, becomes
    // the object being edited and highlighted, and is written as env_obj 4.
    click(editor->obj_copy(2));
    EXPECT_EQ(3, editor->edited_object());
    EXPECT_EQ("4", editor->obj_number()->getText());
    EXPECT_EQ(1, obj(3)->defined);
    EXPECT_EQ(2.0, obj(3)->pos[0]);
    EXPECT_EQ(SHAPE_CYLINDER, obj(3)->shape);
    EXPECT_EQ(1, obj(3)->visible);
    EXPECT_EQ(3, get_client_state()->selected_env_obj);
    EXPECT_TRUE(has_line(EDITED_MOD, "env_obj 4"));
}

TEST_F(ModMakerObjects, AllObjectsAndJointsUsedDuplicateDoesNothing)
{
    WorldDef* w = get_world_def();
    ModMaker::set_object_defaults();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        w->objects[i].defined = 1;
        // The objects are spread on a grid of 16 per row, 0.6 apart.
        w->objects[i].pos[0] = 1.0 + (i % 16) * 0.6;
        w->objects[i].pos[1] = 3.0 + (i / 16) * 0.6;
    }
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        w->env_joints[j].defined = 1;
        // Each joint links object j to object j + 1.
        w->env_joints[j].obj1 = j;
        w->env_joints[j].obj2 = j + 1;
    }
    editor->apply();
    show_tab(0);
    editor->show_env_object(127);
    // With every slot used, Duplicate changes nothing and the object being edited stays index 127.
    click(editor->obj_copy(2));
    EXPECT_EQ(127, editor->edited_object());
    for (int i = 0; i < MAX_ENV_OBJS; i++)
        EXPECT_EQ(1, w->objects[i].defined) << i;
    EXPECT_EQ("128", editor->obj_number()->getText());
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        EXPECT_EQ(1, w->env_joints[j].defined) << j;
        // Each joint is shown in turn, so the last one shown stays the joint being edited.
        editor->show_env_joint(j);
    }
    EXPECT_EQ(15, editor->edited_env_joint());
    // Indexes past either end, and -1, are ignored, and what was being edited stays shown.
    editor->show_env_object(128);
    editor->show_env_joint(16);
    editor->show_env_object(-1);
    EXPECT_EQ(127, editor->edited_object()) << "out of range shows nothing";
    EXPECT_EQ(15, editor->edited_env_joint());
}

TEST_F(ModMakerObjects, TheWheelStepsPositionsByHalfAndColoursByOne)
{
    define_objects(1, 1);
    show_tab(0);
    editor->show_env_object(0);
    struct Row {
        int field;
        int direction;
        const char* shown;
    } rows[] = {{0, 1, "0.50"}, {0, -1, "0.00"}, {0, -1, "-0.50"}, {9, -1, "1"}, {9, 1, "2"}, {18, 1, "1"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.direction);
        gcn::EditField* f = editor->obj_param(r.field);
        click(f);
        // The emptied field steps from the text it had.
        wheel(f, r.direction);
        EXPECT_EQ(r.shown, f->getText());
        press(SDLK_ESCAPE);
    }
    // The last x shown was -0.50, which is stored as 0.5 because of the page's offset of one. The
    // colour stored is 2/255.
    EXPECT_NEAR(0.5, obj(0)->pos[0], 1e-6);
    EXPECT_NEAR(2 / 255.0, obj(0)->color[0], 1e-6);
    // Over the number field the wheel selects the next object and applies nothing.
    remove(EDITED_MOD);
    click(editor->obj_number());
    // The wheel over the number field moves from object index 0 to index 1 and writes nothing.
    wheel(editor->obj_number(), 1);
    EXPECT_EQ(1, editor->edited_object());
    EXPECT_FALSE(file_exists(EDITED_MOD));
}

TEST_F(ModMakerObjects, AdvRowsShowAndStoreBounceFrictionThrustAndForce)
{
    define_objects(1, 0);
    show_tab(3);
    editor->show_env_object(0);
    EXPECT_EQ("0.10", editor->adv_field(0)->getText());
    gcn::EditField* bounce = editor->adv_field(0);
    click(bounce);
    EXPECT_EQ("", bounce->getText());
    // Bounce goes up by 0.5 per wheel step, from 0.10 to 0.60, and the step is stored at once.
    wheel(bounce, 1);
    EXPECT_EQ("0.60", bounce->getText());
    EXPECT_NEAR(0.6, obj(0)->bounce, 1e-6);
    press(SDLK_ESCAPE);
    gcn::EditField* frames = editor->adv_field(2);
    click(frames);
    wheel(frames, -1);
    EXPECT_EQ("0", frames->getText()) << "the thrust frames never go below 0";
    EXPECT_EQ(0, obj(0)->thrust.frames);
    press(SDLK_ESCAPE);
    struct Row {
        int field;
        const char* typed;
        const char* shown;
    } rows[] = {{1, "0.8", "0.80"}, {2, "-4", "0"}, {2, "12", "12"}, {3, "1.5", "1.50"}, {8, "-20", "-20.00"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        click(editor->adv_field(r.field));
        type(r.typed);
        press(SDLK_ESCAPE);
        EXPECT_EQ(r.shown, editor->adv_field(r.field)->getText());
    }
    EXPECT_NEAR(0.8, obj(0)->friction, 1e-6);
    EXPECT_EQ(12, obj(0)->thrust.frames);
    EXPECT_NEAR(1.5, obj(0)->thrust.force[0], 1e-6);
    EXPECT_NEAR(-20.0, obj(0)->force[2], 1e-6);
    // The thrust line holds the frame count followed by three force components with two decimals.
    EXPECT_TRUE(has_line(EDITED_MOD, "   thrust 12 1.50 0.00 0.00"));
    // No thrust frames: the thrust shows as 0 whatever it holds.
    obj(0)->thrust.frames = 0;
    editor->show_env_object(0);
    EXPECT_EQ("0.00", editor->adv_field(3)->getText());
}

TEST_F(ModMakerObjects, AdvRowsOfAnUndefinedObjectIgnoreFocusCommitsAndTheWheel)
{
    show_tab(3);
    editor->show_env_object(9);
    ASSERT_EQ(0, obj(9)->defined);
    remove(EDITED_MOD);
    gcn::EditField* bounce = editor->adv_field(0);
    // For an undefined object the bounce field is neither emptied on focus nor stepped by the
    // wheel, and its typed text is not committed.
    click(bounce);
    EXPECT_EQ("0.10", bounce->getText()) << "not emptied";
    wheel(bounce, 1);
    EXPECT_EQ("0.10", bounce->getText());
    type("5");
    press(SDLK_ESCAPE);
    EXPECT_FALSE(file_exists(EDITED_MOD)) << "nothing committed";
    EXPECT_NEAR(0.1, obj(9)->bounce, 1e-6);
    // The rule rows always take the focus.
    click(editor->adv_field(15));
    EXPECT_EQ("", editor->adv_field(15)->getText());
    press(SDLK_ESCAPE);
}

TEST_F(ModMakerObjects, FlagBoxesReplaceTheWordAndObjectsPastSeventeenStayStatic)
{
    define_objects(20, 0);
    show_tab(3);
    struct Row {
        int object;
        int box;
        int flag;
        bool static_shown;
    } rows[] = {{0, 0, 6, false}, {0, 2, 22, false}, {0, 0, 16, false}, {17, 0, 6 | 8, true}, {19, 2, 16 | 8, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.object << " " << r.box);
        editor->show_env_object(r.object);
        click(editor->adv_flag(r.box));
        EXPECT_EQ(r.flag, obj(r.object)->flag);
        EXPECT_EQ(r.static_shown, editor->adv_flag(1)->isSelected());
        // The whole flag value is written as one line in the object block.
        EXPECT_TRUE(has_line(EDITED_MOD, "   flag " + std::to_string(r.flag)));
    }
    // An undefined object shows no flags.
    editor->show_env_object(40);
    for (int k = 0; k < 3; k++)
        EXPECT_FALSE(editor->adv_flag(k)->isSelected()) << k;
}

// A typed value is held to what the mod reader keeps, at the writer's precision: the page shows
// what a reload gives, and the written mod read back and written again is the same file.
TEST_F(ModMakerObjects, TypedValuesAreHeldToWhatAReloadGives)
{
    define_objects(1);
    show_tab(0);
    struct Row {
        int field;
        const char* typed;
        std::function<float(const EnvObjDef*)> value;
        float stored;
        const char* shown;
    } rows[] = {
        {0, "1e20", [](const EnvObjDef* o) { return o->pos[0]; }, 10000.0f, "9999.00"},
        {2, "-1e30", [](const EnvObjDef* o) { return o->pos[2]; }, -10000.0f, "-10000.00"},
        {3, "0.004", [](const EnvObjDef* o) { return o->sides[0]; }, 0.01f, "0.01"},
        {5, "500", [](const EnvObjDef* o) { return o->sides[2]; }, 100.0f, "100.00"},
        {13, "0.00001", [](const EnvObjDef* o) { return o->mass; }, 0.0001f, "0.0001"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.typed);
        commit_param(editor->obj_param(r.field), r.typed);
        EXPECT_NEAR(r.stored, r.value(obj(0)), 1e-6);
        EXPECT_EQ(r.shown, editor->obj_param(r.field)->getText());
    }
    // The fighters' tables too: a joint sphere or a part too small for the writer's decimals.
    WorldDef* w = get_world_def();
    // The fighters' values are set below the limits directly in the world; the apply must raise
    // them in the written mod.
    w->joints[0][4].radius = 0.004f;
    w->bodies[1][6].sides[0] = 0.003f;
    w->bodies[1][6].density = 0.00001f;
    editor->apply();
    w = get_world_def();
    EXPECT_FLOAT_EQ(0.01f, w->joints[0][4].radius);
    EXPECT_FLOAT_EQ(0.01f, w->bodies[1][6].sides[0]);
    EXPECT_FLOAT_EQ(0.0001f, w->bodies[1][6].density);
    const std::string written = file_text(EDITED_MOD);
    // The full fixed-point digits of 1e20 as a float never reach the file.
    EXPECT_EQ(std::string::npos, written.find("100000002004087734272"));
    // The mod read back and written again must match the first file byte for byte.
    write_mod(read_back(), "data/mod/again");
    EXPECT_TRUE(written == file_text("data/mod/again.vkm")) << "read back and written again, the mod is the same file";
}

}  // namespace
