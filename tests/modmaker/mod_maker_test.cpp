// The mod editor's window: opening with its fallback chain, closing, the three
// areas and their pages, Test and Edit, Export, the rules copy, the object
// defaults, the camera across an apply and the camera keys.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/tab.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/window.hpp>

#include <algorithm>
#include <cmath>

#include "app/camera_view.h"
#include "simulation/multiplayer.h"
#include "tests/modmaker/mod_maker_fixture.h"

namespace {

class ModMakerCore : public ModMakerTest {};

// Counts how often item appears in a listener list. The editor has several listener bases whose
// addresses can differ, so callers pass it already cast to the list's base type.
template <class L, class T>
int count_of(const std::list<L*>& list, T* item)
{
    return (int)std::count(list.begin(), list.end(), static_cast<L*>(item));
}

TEST_F(ModMakerCore, OpeningWithoutAModFileEditsTheBuiltInWorldAsModmaker)
{
    // A mod that does not exist makes the editor fall back to the built-in world. That world is
    // written out and named modmaker.vkm in the field, in the local rules and in the editor.
    n_strncpyz(get_local_rules()->mod, "missing.vkm", RULE_TEXT_SIZE);
    open_editor();
    EXPECT_TRUE(file_exists(EDITED_MOD));
    EXPECT_EQ("modmaker.vkm", editor->name_field()->getText());
    EXPECT_STREQ("modmaker.vkm", get_local_rules()->mod);
    EXPECT_STREQ("modmaker.vkm", editor->edited_mod_name());
    EXPECT_EQ(gui()->top(), editor->frame()->getParent());
    // Frame and view field are both added to the GUI's top container, with the view field sized
    // 1280 by 720.
    EXPECT_EQ(gui()->top(), editor->view_field()->getParent());
    EXPECT_EQ(1280, editor->view_field()->getWidth());
    EXPECT_EQ(720, editor->view_field()->getHeight());
    EXPECT_EQ("Mod Maker (Alt + M)", editor->frame()->getCaption());
    EXPECT_EQ(1, gui()->mod_maker_open());
    // -1 means no environment object is selected on opening.
    EXPECT_EQ(-1, get_client_state()->selected_env_obj);
    gui()->logic_and_draw();
    // Draws one frame and expects 0 back from saving it as the modmaker_window artefact.
    EXPECT_EQ(0, gl_test_save_artefact("modmaker_window"));
}

TEST_F(ModMakerCore, ElevenPagesInThreeAreasWithTheirCaptions)
{
    open_editor();
    // Captions are compared exactly, so "Adv " keeps its trailing space.
    static const char* const captions[MM_PAGES] = {"Objects", "Joint Objects", "Rules",      "Adv ",
                                                   "Body",    "Body II",       "Joint",      "Misc",
                                                   "Console", "Body Score",    "Joint Score"};
    for (int i = 0; i < MM_PAGES; i++) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, editor->page_tab(i));
        EXPECT_EQ(captions[i], editor->page_tab(i)->getCaption());
    }
    for (int a = 0; a < MM_AREAS; a++) {
        // Only area 0 is visible on opening, each area starts on its first tab, and no area takes
        // focus.
        EXPECT_EQ(a == 0, editor->area(a)->isVisible()) << a;
        EXPECT_EQ(0, editor->area(a)->getSelectedTabIndex()) << a;
        EXPECT_FALSE(editor->area(a)->isFocusable()) << a;
    }
    EXPECT_EQ("modName", editor->name_field()->getId());
    EXPECT_EQ("modName", editor->name_field()->getActionEventId());
    // Each button's caption doubles as its action event id.
    static const char* const buttons[4] = {"Export", "Test", "Edit", "Next Page"};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(buttons[i]);
        EXPECT_EQ(buttons[i], editor->button(i)->getCaption());
        EXPECT_EQ(buttons[i], editor->button(i)->getActionEventId());
        EXPECT_EQ(editor->button(0)->getY(), editor->button(i)->getY());
        // The buttons sit on one row, each 12 pixels right of the previous button's right edge.
        // For example, with a 60-wide Export button at x 5, Test starts at 77.
        if (i > 0) {
            EXPECT_EQ(editor->button(i - 1)->getX() + editor->button(i - 1)->getWidth() + 12,
                      editor->button(i)->getX());
        }
    }
    EXPECT_EQ(5, editor->button(0)->getX());
    // The row sits below the name field: at a field height of 20, y is 485.
    EXPECT_EQ(465 + editor->name_field()->getHeight(), editor->button(0)->getY());
}

TEST_F(ModMakerCore, NextPageShowsOneAreaAtATimeAndComesBack)
{
    open_editor();
    // Next Page cycles the areas 0, 1, 2 and back to 0, showing one at a time.
    const int expected[] = {1, 2, 0, 1};
    for (int shown : expected) {
        SCOPED_TRACE(shown);
        click(editor->button(3));
        EXPECT_EQ(shown, editor->shown_area());
        for (int a = 0; a < MM_AREAS; a++)
            EXPECT_EQ(a == shown, editor->area(a)->isVisible()) << a;
    }
}

// The field over the 3-D view is never drawn: the window shows the same pixels without it, and it
// still takes no click that belongs to the window above it.
TEST_F(ModMakerCore, TheViewFieldShowsNothingAndLeavesTheWindowItsClicks)
{
    open_editor();
    auto frame_pixels = [this]() {
        // A fixed clear colour gives both frames the same background, so any pixel the field drew
        // would show up as a difference.
        glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        gui()->logic_and_draw();
        glFinish();
        return gl_test_read_window();
    };
    const std::vector<unsigned char> with_field = frame_pixels();
    editor->view_field()->setVisible(false);
    const std::vector<unsigned char> without_field = frame_pixels();
    editor->view_field()->setVisible(true);
    ASSERT_FALSE(with_field.empty());
    EXPECT_TRUE(with_field == without_field);
    // A frame drawn, then the first click on "Next Page".
    frame_pixels();
    click(editor->button(3));
    // Area 1 being shown proves the click went to the button rather than to the field lying over
    // the view.
    EXPECT_EQ(1, editor->shown_area());
}

TEST_F(ModMakerCore, ClosingRestoresTheLocalRulesButTeamsAndThreshold)
{
    // Closing copies the saved local rules back, with two exceptions: num_teams becomes 2, and
    // pointthreshold takes the value applied in the editor.
    MatchRules* local = get_local_rules();
    n_strncpyz(local->mod, "classic", RULE_TEXT_SIZE);
    local->matchframes = 777;
    local->maxcontacts = 50;
    local->num_teams = 0;
    local->pointthreshold = 9;
    open_editor();
    // Adv field 17 holds the threshold, and apply puts it into the mod rules before the editor
    // closes.
    editor->adv_field(17)->setText("4");
    editor->apply();
    EXPECT_EQ(4, get_mod_rules()->pointthreshold);
    gui()->toggle_display(SCREEN_MOD_MAKER);
    EXPECT_FALSE(editor->is_open());
    EXPECT_EQ(nullptr, editor->frame()->getParent());
    EXPECT_EQ(nullptr, editor->view_field()->getParent());
    EXPECT_EQ(777, local->matchframes);
    EXPECT_STREQ("classic", local->mod);
    EXPECT_EQ(50, local->maxcontacts);
    EXPECT_EQ(2, local->num_teams);
    EXPECT_EQ(4, local->pointthreshold);
    // Closing returns to the play screen with the edited mod still loaded.
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
    EXPECT_STREQ("modmaker.vkm", get_loaded_mod_name());
}

TEST_F(ModMakerCore, ListenersAreAddedOnceHoweverOftenItOpens)
{
    // Three open-close rounds come before the check, so any listener added on each opening would
    // show as a count above 1.
    for (int round = 0; round < 3; round++) {
        open_editor();
        gui()->toggle_display(SCREEN_MOD_MAKER);
    }
    open_editor();
    gcn::EditField* view = editor->view_field();
    EXPECT_EQ(1, count_of(view->_getMouseListeners(), (gcn::MouseListener*)editor));
    EXPECT_EQ(1, count_of(view->_getKeyListeners(), (gcn::KeyListener*)editor));
    EXPECT_EQ(1, count_of(editor->frame()->_getKeyListeners(), (gcn::KeyListener*)editor));
    gcn::EditField* f = editor->rules_field(0);
    // Focusing a rules field moves the editor's key listener from the frame onto the field.
    // Switching focus back and forth twice must not add it twice.
    show_tab(2);
    for (int i = 0; i < 2; i++) {
        f->requestFocus();
        editor->rules_field(1)->requestFocus();
    }
    f->requestFocus();
    EXPECT_EQ(1, count_of(f->_getKeyListeners(), (gcn::KeyListener*)editor));
    EXPECT_EQ(0, count_of(editor->frame()->_getKeyListeners(), (gcn::KeyListener*)editor));
    gui()->toggle_display(SCREEN_MOD_MAKER);
    // Closing during a replay takes the view's listeners away too.
    get_client_state()->replay_mode = 1;
    open_editor();
    gui()->toggle_display(SCREEN_MOD_MAKER);
    get_client_state()->replay_mode = 0;
    // After the replay-mode close, the view's mouse listener and the field's key listener are both
    // gone, and no text field keeps focus.
    EXPECT_EQ(0, count_of(view->_getMouseListeners(), (gcn::MouseListener*)editor));
    EXPECT_EQ(0, count_of(f->_getKeyListeners(), (gcn::KeyListener*)editor));
    EXPECT_EQ(0, get_text_focus());
}

TEST_F(ModMakerCore, CopyRulesKeepsThresholdAndContactsAndMakesTwoTeams)
{
    // dst starts with its own threshold and contact limit, so the copy can be seen to keep them.
    MatchRules src{}, dst{};
    fill_default_rules(0, &src);
    src.matchframes = 321;
    src.turnframes[0] = 7;
    src.turnframes[1] = 9;
    src.turnframes_count = 2;
    src.pointthreshold = 11;
    src.maxcontacts = 99;
    src.num_teams = 0;
    n_strncpyz(src.mod, "other.vkm", RULE_TEXT_SIZE);
    dst.pointthreshold = 3;
    dst.maxcontacts = 40;
    // Every other field comes from src, including the turn frame list and the mod name. num_teams
    // is forced to 2 even though src has 0.
    ModMaker::copy_rules(&dst, &src);
    EXPECT_EQ(321, dst.matchframes);
    EXPECT_EQ(2, dst.turnframes_count);
    EXPECT_EQ(9, dst.turnframes[1]);
    EXPECT_STREQ("other.vkm", dst.mod);
    EXPECT_EQ(3, dst.pointthreshold);
    EXPECT_EQ(40, dst.maxcontacts);
    EXPECT_EQ(2, dst.num_teams);
}

TEST_F(ModMakerCore, UndefinedObjectsAndJointsGetTheDefaultsDefinedOnesKeepTheirs)
{
    WorldDef* w = get_world_def();
    // Object 0 is defined and must keep its values; object 1 and env joint 0 are undefined and get
    // the defaults.
    w->objects[0].defined = 1;
    w->objects[0].pos[0] = 7.0;
    w->objects[0].mass = 3.0;
    w->objects[1].defined = 0;
    w->objects[1].pos[0] = 7.0;
    w->objects[1].rot[2] = 0.5;
    w->env_joints[0].defined = 0;
    w->env_joints[0].obj1 = 5;
    ModMaker::set_object_defaults();
    EXPECT_EQ(7.0, w->objects[0].pos[0]);
    EXPECT_EQ(3.0, w->objects[0].mass);
    const EnvObjDef& o = w->objects[1];
    EXPECT_EQ(1.0, o.pos[0]);
    EXPECT_EQ(-0.1, o.pos[1]);
    EXPECT_EQ(0.25, o.pos[2]);
    EXPECT_EQ(0.25, o.state_pos[2]);
    EXPECT_EQ(SHAPE_BOX, o.shape);
    EXPECT_EQ(0.5, o.sides[1]);
    EXPECT_EQ(0.1, o.mass);
    EXPECT_EQ(1.0f, o.color[1]);
    EXPECT_EQ(1, o.visible);
    EXPECT_EQ(1, o.material);
    EXPECT_EQ(0.1, o.bounce);
    // rot is left as it was on the undefined object, so 0.5 survives.
    EXPECT_EQ(0.5, o.rot[2]);
    // The undefined joint now links objects 0 and 1 at x 1, replacing obj1 5.
    EXPECT_EQ(0, w->env_joints[0].obj1);
    EXPECT_EQ(1, w->env_joints[0].obj2);
    EXPECT_EQ(1.0f, w->env_joints[0].pos[0]);
}

TEST_F(ModMakerCore, AnApplyRestartsTheMatchWithTheCameraWhereItWas)
{
    open_editor();
    // The camera as the frames leave it once it has settled on the fighters of the edited mod.
    editor->apply();
    // A zero-time camera update after the first apply settles the camera on the edited mod's
    // fighters, so its place can be recorded.
    update_camera_view(get_game_state(), 0.0f);
    float pos[3], target[3];
    memcpy(pos, camera_pos, sizeof pos);
    memcpy(target, camera_target, sizeof target);
    const float angle = camera_get_angle();
    // Frame 30, so the reset to 0 shows that the second apply restarted the match.
    get_game_state()->match_frame = 30;
    editor->apply();
    EXPECT_EQ(0, get_game_state()->match_frame);
    for (int k = 0; k < 3; k++) {
        // Position, target and angle must all come back within 1e-3 of the values before the
        // restart.
        EXPECT_NEAR(pos[k], camera_pos[k], 1e-3) << k;
        EXPECT_NEAR(target[k], camera_target[k], 1e-3) << k;
    }
    EXPECT_NEAR(angle, camera_get_angle(), 1e-3);
}

TEST_F(ModMakerCore, TestPlaysTheModAndEditComesBack)
{
    open_editor();
    // Game input starts disabled and area 1 is shown. Test must then turn input on, hide area 1
    // with the other editing widgets, and drop focus.
    disable_game_input();
    click(editor->button(3));
    const int screen = get_current_screen();
    click(editor->button(1));
    EXPECT_FALSE(editor->area(1)->isVisible());
    EXPECT_FALSE(editor->view_field()->isVisible());
    EXPECT_FALSE(editor->button(3)->isVisible());
    EXPECT_EQ("", editor->frame()->getCaption());
    EXPECT_EQ(1, get_game_input_enabled());
    EXPECT_EQ(nullptr, focused());
    // Edit restores the widgets and the caption, disables input again and leaves the screen as it
    // was before Test.
    click(editor->button(2));
    EXPECT_TRUE(editor->area(1)->isVisible());
    EXPECT_TRUE(editor->view_field()->isVisible());
    EXPECT_TRUE(editor->button(3)->isVisible());
    EXPECT_EQ("Mod Maker (Alt + M)", editor->frame()->getCaption());
    EXPECT_EQ(0, get_game_input_enabled());
    EXPECT_EQ(screen, get_current_screen());
    // Closing while testing ends the test: the next opening shows the pages.
    click(editor->button(1));
    gui()->toggle_display(SCREEN_MOD_MAKER);
    open_editor();
    EXPECT_TRUE(editor->area(editor->shown_area())->isVisible());
    EXPECT_TRUE(editor->view_field()->isVisible());
    EXPECT_EQ("Mod Maker (Alt + M)", editor->frame()->getCaption());
}

TEST_F(ModMakerCore, ExportNamesStayOneFileNameInTheExportFolder)
{
    // Slashes and backslashes are dropped and dots are kept, so "../../x" becomes "....x". A name
    // left empty becomes Untitled. A name that reduces to "." or ".." ("./", "/..\\") returns 1
    // with empty output, while "..." passes.
    struct Row {
        const char* typed;
        int result;
        const char* name;
    } rows[] = {
        {"mymod", 0, "mymod"},   {"mymod.vkm", 0, "mymod.vkm"},
        {"../../x", 0, "....x"}, {"a\\b/c", 0, "abc"},
        {"", 0, "Untitled"},     {"//", 0, "Untitled"},
        {"..", 1, ""},           {"./", 1, ""},
        {"/..\\", 1, ""},        {"...", 0, "..."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        char out[MM_TEXT_SIZE];
        // out is MM_TEXT_SIZE bytes, and that size is passed in as the limit.
        EXPECT_EQ(r.result, mod_export_name(r.typed, out, (int)sizeof out));
        EXPECT_STREQ(r.name, out);
    }
}

TEST_F(ModMakerCore, ExportWritesInsideItsFolderAndShowsThePath)
{
    open_editor();
    // The .vkm suffix is added only when missing, so "mymod.vkm" is not doubled, and every file
    // lands in the export folder.
    struct Row {
        const char* typed;
        const char* file;
    } rows[] = {{"../../x", "player exported mods/....x.vkm"},
                {"mymod.vkm", "player exported mods/mymod.vkm"},
                {"", "player exported mods/Untitled.vkm"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        editor->name_field()->setText(r.typed);
        click(editor->button(0));
        EXPECT_TRUE(file_exists(r.file));
        EXPECT_NE(std::string::npos, editor->console()->getText().find(std::string("Exported mod to: ") + r.file));
    }
    // An empty name is written back into the field as Untitled.
    EXPECT_EQ("Untitled", editor->name_field()->getText());
    // The dots kept from "../../x" stay inside the file name, so nothing is written above the
    // working folder.
    EXPECT_FALSE(file_exists("../x.vkm"));
    EXPECT_FALSE(file_exists("../../x.vkm"));
    editor->name_field()->setText("..");
    // A refused name writes nothing and is reported in the console with its reason.
    click(editor->button(0));
    EXPECT_NE(std::string::npos, editor->console()->getText().find("Unable to export ..: not a file name"));
}

TEST_F(ModMakerCore, CameraKeysSetBitsOnTheViewAndNotInAField)
{
    open_editor();
    // Each camera key sets one bit while held. w and Up share 0x01, s and Down 0x02, a and Left
    // 0x04, d and Right 0x08, q 0x10 and e 0x20. With left Shift, w and Up give 0x40 and e gives
    // 0x800; x sets none.
    struct Row {
        SDL_Keycode key;
        Uint16 mod;
        int bits;
    } rows[] = {
        {SDLK_w, 0, 0x01},
        {SDLK_UP, 0, 0x01},
        {SDLK_s, 0, 0x02},
        {SDLK_DOWN, 0, 0x02},
        {SDLK_a, 0, 0x04},
        {SDLK_LEFT, 0, 0x04},
        {SDLK_d, 0, 0x08},
        {SDLK_RIGHT, 0, 0x08},
        {SDLK_q, 0, 0x10},
        {SDLK_e, 0, 0x20},
        {SDLK_w, KMOD_LSHIFT, 0x40},
        {SDLK_UP, KMOD_LSHIFT, 0x40},
        {SDLK_e, KMOD_LSHIFT, 0x800},
        {SDLK_x, 0, 0},
    };
    editor->view_field()->requestFocus();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        set_camera_keys(0);
        key_event(SDL_KEYDOWN, r.key, r.mod);
        EXPECT_EQ(r.bits, get_camera_keys());
        // Keys on the view move the camera and type nothing into it, and key up clears the bits
        // again.
        EXPECT_EQ("", editor->view_field()->getText());
        key_event(SDL_KEYUP, r.key, r.mod);
        EXPECT_EQ(0, get_camera_keys());
    }
    show_tab(2);
    // In a rules field the same key is text, so no camera bit is set.
    editor->rules_field(0)->requestFocus();
    set_camera_keys(0);
    key_event(SDL_KEYDOWN, SDLK_w);
    EXPECT_EQ(0, get_camera_keys());
    key_event(SDL_KEYUP, SDLK_w);
}

// The fighters' looks come from their files at every game start; an edit applied on the world
// already loaded must not drop them, whichever of the two applies ran before.
TEST_F(ModMakerCore, EveryApplyKeepsTheFightersLooks)
{
    // Item files for two fighters: zuli's sets body colours 3 and 7, and vav's sets colour 5.
    ASSERT_EQ(0, system("mkdir -p custom/zuli custom/vav"));
    {
        std::ofstream("custom/zuli/item.dat") << "BODCOL 0;3 9\nBODCOL 0;7 12\n";
        std::ofstream("custom/vav/item.dat") << "BODCOL 0;5 21\n";
    }
    player_set_name(0, "zuli");
    // Opening loads the fighters from their files, so zuli's colour 9 is in place before any
    // apply.
    open_editor();
    ASSERT_STREQ("zuli", player_get(0)->name);
    ASSERT_EQ(9, player_get(0)->customs.body_color[3]);
    struct Row {
        const char* how;
        bool new_game;
    } rows[] = {
        {"apply", false},
        {"apply_new_game", true},
        {"apply again", false},
        {"apply once more", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        // Marking object 0 defined gives each apply an edit to carry into the world.
        get_world_def()->objects[0].defined = 1;
        if (r.new_game)
            editor->apply_new_game();
        else
            editor->apply();
        // After every apply, of either kind and in either order, both fighters keep all three
        // colours from their files.
        EXPECT_EQ(9, player_get(0)->customs.body_color[3]);
        EXPECT_EQ(12, player_get(0)->customs.body_color[7]);
        EXPECT_EQ(21, player_get(1)->customs.body_color[5]);
    }
}

// The built-in world has no file: opening on it warns about nothing the player did not name, while
// a mod the player named and that is missing is still reported.
TEST_F(ModMakerCore, OpeningWarnsOnlyAboutAModThePlayerNamed)
{
    struct Row {
        const char* mod;
        const char* warning;  // nullptr: no "Unable to open" line at all
    } rows[] = {
        {"classic", nullptr},
        {"default", nullptr},
        {"missing.vkm", "Unable to open mod data/mod/missing.vkm"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mod);
        // Setting the mod maker screen while the editor is open closes it, as the assertion
        // checks.
        if (editor->is_open())
            set_screen(SCREEN_MOD_MAKER);
        ASSERT_FALSE(editor->is_open());
        (void)remove(EDITED_MOD);
        // Warnings are cleared so each row reads only what its own opening reported.
        mod_warnings_reset();
        n_strncpyz(get_local_rules()->mod, r.mod, RULE_TEXT_SIZE);
        open_editor();
        const std::string text = mod_warnings_text();
        if (r.warning) {
            EXPECT_NE(std::string::npos, text.find(r.warning)) << text;
            // The missing mod is reported by its own path, not by the fallback modmaker.vkm.
            EXPECT_EQ(std::string::npos, text.find("data/mod/modmaker.vkm")) << text;
        } else {
            EXPECT_EQ(std::string::npos, text.find("Unable to open")) << text;
        }
    }
}

}  // namespace
