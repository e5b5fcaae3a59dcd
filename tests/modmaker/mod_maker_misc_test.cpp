// The mod editor's Misc and Console pages: the resets, the standard player,
// removing every object, the camera buttons, wire frames, translucency, the
// message of the day and the loader's warnings on the Console. Written mods
// are read back with the mod reader.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/tab.hpp>
#include <guichan/widgets/textbox.hpp>

#include <cmath>

#include "modmaker/modmaker.h"
#include "simulation/text.h"
#include "tests/modmaker/mod_maker_fixture.h"

namespace {

// Each test starts with the editor open and the Misc page selected in the second area. TearDown
// puts the global wireframe_mode back to 0 so that a test ticking the wire-frame box does not pass
// it on to the next test.
class ModMakerMisc : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        // The base SetUp has to run first, because open_editor works on the state it prepares.
        open_editor();
        // The second area, Misc page.
        click(editor->button(3));
        // Tabs inside an area are counted from MM_PAGE_BODY, so the Misc page's tab index is its
        // offset from that page.
        editor->area(1)->setSelectedTab((unsigned int)(MM_PAGE_MISC - MM_PAGE_BODY));
    }
    void TearDown() override
    {
        // The wire-frame check box writes this global directly, and nothing else clears it between
        // tests.
        wireframe_mode = 0;
        ModMakerTest::TearDown();
    }
    /// Button `i` of the Misc page clicked; 0 "Reset Mod" .. 8 "Normal".
    void misc(int i) { click(editor->misc_button(i)); }
    // x and y must match within 1e-5, and z must match after dz is added to the wanted value. With
    // the default dz of 0 the two positions must be the same.
    static void expect_pos(const float* want, const float* got, float dz = 0.0f)
    {
        EXPECT_NEAR(want[0], got[0], 1e-5);
        EXPECT_NEAR(want[1], got[1], 1e-5);
        EXPECT_NEAR(want[2] + dz, got[2], 1e-5);
    }
};

TEST_F(ModMakerMisc, NineButtonsWithTheirActionIdsCentredOnTheArea)
{
    // Action ids and captions differ only for button 1, whose id is "Reset Both" but whose caption
    // is " All ", spaces included.
    static const char* const ids[9] = {"Reset Mod", "Reset Both", "Reset You", "Reset Vav", "Remove All Objects",
                                       "You",       "Vav",        "Free",      "Normal"};
    static const char* const captions[9] = {"Reset Mod", " All ", "You",  "Vav",   "Remove All Objects",
                                            "You",       "Vav",   "Free", "Normal"};
    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE(ids[i]);
        ASSERT_NE(nullptr, editor->misc_button(i));
        EXPECT_EQ(ids[i], editor->misc_button(i)->getActionEventId());
        EXPECT_EQ(captions[i], editor->misc_button(i)->getCaption());
    }
    // u is the middle of the area: the "You" button ends there and the "Vav" button starts there,
    // so the pair is centred.
    const int u = editor->area(1)->getWidth() / 2;
    EXPECT_EQ(u, editor->misc_button(5)->getX() + editor->misc_button(5)->getWidth());
    EXPECT_EQ(u, editor->misc_button(6)->getX());
    // "Reset Both" starts exactly where "Reset You" ends, so the two buttons sit side by side.
    EXPECT_EQ(editor->misc_button(1)->getX(), editor->misc_button(2)->getX() + editor->misc_button(2)->getWidth());
    EXPECT_EQ(80, editor->misc_button(1)->getY());
    EXPECT_EQ(editor->area(0)->getWidth() - 10, editor->message()->getWidth());
    EXPECT_EQ(370, editor->message()->getY());
    EXPECT_FALSE(editor->wireframe_box()->isSelected());
    gui()->logic_and_draw();
    // The drawn page is saved as an image under this name, and the test expects 0 back from the
    // save.
    EXPECT_EQ(0, gl_test_save_artefact("modmaker_misc_page"));
}

TEST_F(ModMakerMisc, CopyOffsetOnlyForVavInOldWorlds)
{
    struct Row {
        int vav, version;
        float offset;
    } rows[] = {{0, 10, 0}, {1, 10, 0.05f}, {1, 11, 0}, {0, 12, 0}, {1, 0, 0.05f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.vav << " " << r.version);
        EXPECT_FLOAT_EQ(r.offset, mod_copy_offset(r.vav, r.version));
    }
    // 0.0500000007f is the same float as 0.05f, so this checks the exact bits, which is stricter
    // than EXPECT_FLOAT_EQ's few-ULP tolerance.
    EXPECT_EQ(0.0500000007f, mod_copy_offset(1, 10));
}

TEST_F(ModMakerMisc, ResetsPutTheTemplatesBack)
{
    struct Row {
        const char* name;
        int button;
        // Each row says whose values the button puts back to the templates, and whether vav's
        // positions are then copied from zuli's.
        bool zuli_reset, vav_reset, vav_follows_zuli;
    } rows[] = {
        {"Reset You", 2, true, false, false},
        {"Reset Vav", 3, false, true, true},
        {"Reset Both", 1, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The world is fetched again on each row, because the previous row's clicks applied the
        // mod and reloaded it.
        WorldDef* w = get_world_def();
        // Zuli's head moved, his neck stronger, vav's biceps denser.
        w->bodies[0][BODY_HEAD].pos[0] += 0.3f;
        w->bodies[0][BODY_HEAD].pos[2] += 0.2f;
        w->joints[0][JOINT_NECK].strength += 5.0f;
        w->bodies[1][BODY_R_BICEPS].density += 1.0f;
        // These snapshots are taken after the edits and before the click. They are what a fighter
        // the button does not reset must still hold once the mod is read back.
        const BodyDef zuli_head = w->bodies[0][BODY_HEAD];
        const float zuli_strength = w->joints[0][JOINT_NECK].strength;
        const float vav_density = w->bodies[1][BODY_R_BICEPS].density;
        misc(r.button);
        const WorldDef* back = read_back();
        if (r.zuli_reset) {
            // live_bodies and live_joints hold the template values that a reset restores.
            expect_pos(live_bodies[BODY_HEAD].pos, back->bodies[0][BODY_HEAD].pos);
            EXPECT_NEAR(live_joints[JOINT_NECK].strength, back->joints[0][JOINT_NECK].strength, 1e-4);
        } else {
            expect_pos(zuli_head.pos, back->bodies[0][BODY_HEAD].pos);
            EXPECT_NEAR(zuli_strength, back->joints[0][JOINT_NECK].strength, 1e-4);
        }
        if (r.vav_reset) {
            EXPECT_NEAR(live_bodies[BODY_R_BICEPS].density, back->bodies[1][BODY_R_BICEPS].density, 1e-4);
        } else {
            EXPECT_NEAR(vav_density, back->bodies[1][BODY_R_BICEPS].density, 1e-4);
        }
        if (r.vav_follows_zuli) {
            // Vav's rows take zuli's x and y (and z, the Body page not showing vav).
            expect_pos(back->bodies[0][BODY_HEAD].pos, back->bodies[1][BODY_HEAD].pos);
            expect_pos(back->joints[0][JOINT_NECK].pos, back->joints[1][JOINT_NECK].pos);
        }
        // "Reset Both" returns both fighters to the templates, so the next row starts from the
        // same place.
        misc(1);
    }
}

TEST_F(ModMakerMisc, ResetModBringsBackTheBuiltInWorld)
{
    WorldDef* w = get_world_def();
    w->objects[3].defined = 1;
    w->bodies[0][BODY_HEAD].pos[2] += 0.4f;
    // The local rule is changed and then applied, so that "Reset Mod" has to clear it in both the
    // mod rules and the local rules.
    get_local_rules()->engage_pos[1][0] = 2.0f;
    editor->apply();
    misc(0);
    const WorldDef* back = read_back();
    EXPECT_EQ(0, back->objects[3].defined);
    expect_pos(live_bodies[BODY_HEAD].pos, back->bodies[0][BODY_HEAD].pos);
    // After the reset, vav's head sits where zuli's does.
    expect_pos(back->bodies[0][BODY_HEAD].pos, back->bodies[1][BODY_HEAD].pos);
    EXPECT_EQ(0.0f, get_mod_rules()->engage_pos[1][0]);
    EXPECT_EQ(0.0f, get_local_rules()->engage_pos[1][0]);
}

TEST_F(ModMakerMisc, StandardPlayerCopiesValuesButNotNamesOrPoints)
{
    WorldDef* w = get_world_def();
    w->bodies[0][BODY_CHEST].sides[0] = 0.33f;
    w->bodies[0][BODY_CHEST].point_hit = 7;
    w->joints[0][JOINT_NECK].radius = 0.2f;
    w->joints[0][JOINT_NECK].point_dm = 9;
    // Vav's point values are saved before the click so the test can show that "You" as standard
    // leaves them alone while it copies sizes and radii.
    const int vav_points = w->bodies[1][BODY_CHEST].point_hit;
    const int vav_dm = w->joints[1][JOINT_NECK].point_dm;
    misc(5);  // "You" as standard
    const WorldDef* back = read_back();
    EXPECT_NEAR(0.33f, back->bodies[1][BODY_CHEST].sides[0], 1e-5);
    EXPECT_NEAR(0.2f, back->joints[1][JOINT_NECK].radius, 1e-5);
    EXPECT_EQ(vav_points, back->bodies[1][BODY_CHEST].point_hit);
    EXPECT_EQ(vav_dm, back->joints[1][JOINT_NECK].point_dm);
    // Positions follow as well: vav's chest ends up where zuli's is.
    expect_pos(back->bodies[0][BODY_CHEST].pos, back->bodies[1][BODY_CHEST].pos);
    // And back the other way: vav's values become zuli's.
    w = get_world_def();
    w->bodies[1][BODY_HEAD].sides[0] = 0.21f;
    misc(6);
    EXPECT_NEAR(0.21f, read_back()->bodies[0][BODY_HEAD].sides[0], 1e-5);
}

TEST_F(ModMakerMisc, RemoveAllObjectsLeavesNoObjectOrJointLine)
{
    WorldDef* w = get_world_def();
    for (int i = 0; i < 3; i++) {
        w->objects[i].defined = 1;
        w->objects[i].flag = OBJ_FLAG_STATIC;
        // The three objects are given distinct x positions and the static flag, so each one is
        // written as its own env_obj block.
        w->objects[i].pos[0] = 3.0 + i;
    }
    w->env_joints[0].defined = 1;
    editor->apply();
    // This assertion proves the objects reached the file, so their absence after the removal means
    // something.
    ASSERT_NE(std::string::npos, file_text(EDITED_MOD).find("env_obj "));
    misc(4);
    const std::string text = file_text(EDITED_MOD);
    EXPECT_EQ(std::string::npos, text.find("env_obj "));
    // The environment joint line goes too, not only the object lines.
    EXPECT_EQ(std::string::npos, text.find("env_obj_joint "));
    const WorldDef* back = read_back();
    for (int i = 0; i < MAX_ENV_OBJS; i++)
        EXPECT_EQ(0, back->objects[i].defined) << i;
    EXPECT_EQ(0, back->env_joints[0].defined);
}

TEST_F(ModMakerMisc, FreeThenNormalCameraWireframesAndTranslucency)
{
    misc(7);
    EXPECT_EQ(CAMERA_FREE, get_camera_mode());
    misc(8);
    EXPECT_EQ(CAMERA_DEFAULT, get_camera_mode());
    // After "Normal", every camera coordinate must be a finite number.
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(std::isfinite(camera_pos[k])) << k;

    // Each click toggles wireframe_mode between 1 and 0. One frame is drawn while wire frames are
    // on.
    click(editor->wireframe_box());
    EXPECT_EQ(1, wireframe_mode);
    gui()->logic_and_draw();
    click(editor->wireframe_box());
    EXPECT_EQ(0, wireframe_mode);

    struct Row {
        double value;
        int alpha;
    } rows[] = {{1.0, 255}, {0.5, 127}, {0.0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        editor->translucency()->setValue(r.value);
        // The editor's action handler is called directly with the slider's id, so the new value
        // takes effect.
        editor->action(gcn::ActionEvent(editor->translucency(), "Translucent"));
        // Only the alpha changes; the red, green and blue stay at 128, 128 and 144.
        const gcn::Color want(128, 128, 144, r.alpha);
        // Every area, every page and every page tab take the same colour.
        for (int a = 0; a < MM_AREAS; a++)
            EXPECT_EQ(want, editor->area(a)->getBaseColor()) << a;
        for (int p = 0; p < MM_PAGES; p++) {
            EXPECT_EQ(want, editor->page(p)->getBaseColor()) << p;
            EXPECT_EQ(want, editor->page_tab(p)->getBaseColor()) << p;
        }
    }
}

TEST_F(ModMakerMisc, TheMessageOfTheDayIsWrittenWhenTheFieldIsLeft)
{
    gcn::EditField* m = editor->message();
    m->setText("old");
    // Unlike the object fields, the message field keeps its text when it takes the focus.
    click(m);
    EXPECT_EQ("old", m->getText()) << "the message field is not emptied";
    m->setText("Welcome to the dojo");
    click(editor->misc_button(7));  // leaving the field commits it
    EXPECT_TRUE(has_line(EDITED_MOD, "message Welcome to the dojo"));
    EXPECT_STREQ("Welcome to the dojo", mod_message_text());

    click(m);
    m->setText(std::string(300, 'x'));
    click(editor->misc_button(7));
    // 255 characters are written; the reader's 255-character lines keep 247 of them.
    EXPECT_TRUE(has_line(EDITED_MOD, "message " + std::string(255, 'x')));
    // The loaded message is never longer than 255 characters.
    EXPECT_LE(strlen(mod_message_text()), 255u);

    click(m);
    m->setText("");
    click(editor->misc_button(7));
    // An empty message leaves no message line in the mod at all.
    EXPECT_EQ(std::string::npos, file_text(EDITED_MOD).find("message"));
}

TEST_F(ModMakerMisc, TheConsoleShowsTheLoadersWarningAfterTheNextApply)
{
    // The editor is closed before the bad mod is written and named in the local rules, so that
    // reopening it loads that mod and runs the loader on it.
    editor->close();
    // The shape name is unknown, so the loader produces a warning that contains it.
    std::ofstream("data/mod/bad.vkm") << "env_obj 1\nshape nosuchshape\n";
    n_strncpyz(get_local_rules()->mod, "bad.vkm", RULE_TEXT_SIZE);
    open_editor();
    const std::string text = editor->console()->getText();
    EXPECT_NE(std::string::npos, text.find("nosuchshape")) << text;
    // Button 3 is pressed until the second area is the one shown.
    while (editor->shown_area() != 1)
        click(editor->button(3));
    editor->area(1)->setSelectedTab((unsigned int)(MM_PAGE_CONSOLE - MM_PAGE_BODY));
    EXPECT_EQ(editor->area(1)->getWidth(), editor->console()->getWidth());
    // The console fills the area's width and is 100 pixels shorter than it.
    EXPECT_EQ(editor->area(1)->getHeight() - 100, editor->console()->getHeight());
    gui()->logic_and_draw();
    EXPECT_EQ(0, gl_test_save_artefact("modmaker_console_warning"));
}

}  // namespace
