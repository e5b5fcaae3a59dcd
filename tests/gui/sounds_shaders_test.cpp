// The sound switches and the world-shader chooser, on a real GL window (run under xvfb-run). Each
// shader file sets a distinct fog distance, so a load shows in the world shader and a load that
// did not happen leaves a value planted after the last one.

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/widgets/container.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "base/filelist.h"
#include "base/sound.h"
#include "gui/list_models.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "gui/shaders.h"
#include "gui/sounds.h"
#include "gui/text_gui.h"
#include "gui/vk_list_box.h"
#include "script/console_ops.h"
#include "shader/world_shader.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

// Checks two GUI windows on a real GL window: the sound window, whose check boxes mirror
// `sound_category_table`, and the shader chooser, which lists the `.inc` files in `data/shader`
// and loads one into the world shader. `WindowTest` opens the window and fonts once per suite, and
// gives each test a fresh 800 x 600 container as the GUI's top. `ShadersTest` rebuilds the shader
// folder and registers a new file list before each test, and removes both afterwards. Tests share
// the global sound table, world shader and current screen, so each test puts back what it changes.
// The names below are the label captions the sound window must show, in row order.
const char* const category_names[NUM_SOUND_CATEGORIES] = {
    "shout", "dismember", "fight_alert", "freeze", "game_over", "grading",       "grip",   "hit",    "impact",
    "joint", "menu",      "none",        "pain",   "ready",     "select_player", "splash", "swoosh", "weapon",
};

class WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Assertions in `SetUpTestSuite` stop the suite's setup, so no test in the suite runs
        // against a window or fonts that failed to open.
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
        top = new gcn::Container();
        top->setSize(800, 600);
        // Focus needs the widget tree of a GUI.
        gui.setTop(top);
    }
    void TearDown() override
    {
        gui.setTop(nullptr);
        delete top;
        // Puts back a shared current screen, because each test sets its own screen number before
        // opening a window.
        screens_set_current(SCREEN_PLAY);
    }
    gcn::Container* top = nullptr;
    gcn::TextGui gui;
    static GuiFonts fonts;
};

// One font set serves the whole suite; it is opened and closed with the GL window.
GuiFonts WindowTest::fonts;

using SoundsTest = WindowTest;

TEST_F(SoundsTest, OkStoresTheBoxesCancelDropsThem)
{
    Sounds sounds(top);
    EXPECT_EQ("Sounds (Ctrl + Y)", sounds.window()->getCaption());
    for (int row = 0; row < NUM_SOUND_CATEGORIES; row++) {
        EXPECT_EQ(category_names[row], sounds.label(row)->getCaption()) << row;
        // Every category starts enabled, so each `open` below must show the hit box checked.
        sound_category_table[row].enabled = 1;
    }
    // Row 7 is "hit" in `category_names`.
    const int hit = 7;
    struct Step {
        const char* button;
        int enabled_after;
    };
    // Cancel must leave the table at 1 even though the box was unchecked; ok must copy the
    // unchecked box into the table as 0.
    const Step steps[] = {{"cancel", 1}, {"ok", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        // Any screen other than 0 will do, so the check below can see the button send the screen
        // back to 0.
        screens_set_current(8);
        sounds.open();
        // `open` reloads the boxes from the table, so after the cancel step the box is checked
        // again.
        EXPECT_TRUE(sounds.box(hit)->isSelected());
        sounds.box(hit)->setSelected(false);
        sounds.action(gcn::ActionEvent(sounds.box(hit), s.button));
        EXPECT_EQ(0, get_current_screen());
        sounds.close();
        EXPECT_EQ(s.enabled_after, sound_category_table[hit].enabled);
    }
    sounds.open();
    // After the ok step the table holds 0 for hit, so reopening shows it unchecked while its
    // neighbour stays checked.
    EXPECT_FALSE(sounds.box(hit)->isSelected());
    EXPECT_TRUE(sounds.box(hit + 1)->isSelected());
    sounds.close();
    // Restores the shared table for later tests.
    sound_category_table[hit].enabled = 1;
}

class ShadersTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Starts from an empty folder each time, so no file from an earlier test shows up in the
        // list.
        std::filesystem::remove_all("data/shader");
        std::filesystem::create_directories("data/shader");
        ASSERT_EQ(0, filelist_create(&files));
        set_file_list(SHADER_FILE_LIST, files);
    }
    void TearDown() override
    {
        // Detaches the top before `shaders` is deleted. `WindowTest::TearDown` then detaches it
        // again and deletes the container.
        gui.setTop(nullptr);
        delete shaders;
        // Unregisters the list before destroying it, so the registered file list never points at a
        // freed list.
        set_file_list(SHADER_FILE_LIST, nullptr);
        filelist_destroy(files);
        std::filesystem::remove_all("data/shader");
        WindowTest::TearDown();
    }
    // Files a.inc (fog 1), b.inc (fog 2), c.inc (fog 3) and a name without "inc" that is not listed.
    void write_files()
    {
        const char* names[3] = {"a.inc", "b.inc", "c.inc"};
        for (int i = 0; i < 3; i++)
            std::ofstream("data/shader/" + std::string(names[i])) << "fog_distance " << i + 1 << "\n";
        // Planted with fog 9. If this file were ever loaded, the fog would read 9 and fail the
        // checks.
        std::ofstream("data/shader/readme.txt") << "fog_distance 9\n";
    }
    void make()
    {
        shaders = new Shaders(top);
        // Screen 4 is set before opening, so the tests can tell a load that leaves (screen 0) from
        // one that stays (screen 4).
        screens_set_current(4);
        shaders->open();
    }
    float fog() { return get_world_shader()->fog_distance; }
    void select(int row) { shaders->list()->setSelected(row); }
    void key(int value)
    {
        // A key press with no modifiers, sent straight to the window's key handler rather than
        // through the GUI.
        gcn::KeyEvent e(shaders->list(), false, false, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(value));
        shaders->keyPressed(e);
    }
    void press(const char* id) { shaders->action(gcn::ActionEvent(shaders->list(), id)); }
    // The list row of a file: the folder's order is the directory's.
    int row_of(const char* name)
    {
        gcn::ListModel* m = shaders->list()->getListModel();
        // Compares the list model's strings with `name`. A name that is not listed gives -1, and
        // `select(-1)` then selects nothing.
        for (int i = 0; i < m->getNumberOfElements(); i++)
            if (m->getElementAt(i) == name)
                return i;
        return -1;
    }
    void select_name(const char* name) { select(row_of(name)); }
    Shaders* shaders = nullptr;
    FileList* files = nullptr;
};

TEST_F(ShadersTest, AutoLoadLoadsEachSelectionOnce)
{
    write_files();
    make();
    EXPECT_EQ("Shaders (Ctrl + H)", shaders->window()->getCaption());
    // The window is expected at x = 5 inside the top container.
    EXPECT_EQ(5, shaders->window()->getX());
    EXPECT_TRUE(shaders->auto_load_box()->isSelected());
    ASSERT_EQ(3, shaders->list()->getListModel()->getNumberOfElements());
    // Only the three `.inc` files are listed; readme.txt is left out.
    EXPECT_EQ(-1, row_of("readme.txt"));
    const struct {
        const char* name;
        float fog;
    } steps[] = {{"a.inc", 1.0f}, {"b.inc", 2.0f}, {"c.inc", 3.0f}, {"a.inc", 1.0f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        select_name(s.name);
        EXPECT_EQ(s.fog, fog());
        EXPECT_STREQ(s.name, console_last_world_shader());
        // Selecting the loaded shader again loads nothing.
        get_world_shader()->fog_distance = 42.0f;
        select_name(s.name);
        EXPECT_EQ(42.0f, fog());
    }
    // Auto-loading never leaves the window: the screen is still the 4 set in `make`.
    EXPECT_EQ(4, get_current_screen());
    // Reopening selects the shader loaded last.
    shaders->close();
    shaders->auto_load_box()->setSelected(false);
    // The selection is changed while the window is closed, so `open` has to replace it; a.inc was
    // the last file loaded in the steps above.
    select_name("c.inc");
    shaders->open();
    EXPECT_EQ(row_of("a.inc"), shaders->list()->getSelected());
}

TEST_F(ShadersTest, WithoutAutoLoadOnlyLoadEnterOrDoubleClickLoadAndLeave)
{
    write_files();
    make();
    shaders->auto_load_box()->setSelected(false);
    struct Case {
        const char* how;
        const char* name;
        float fog;
    };
    // The last test left "a.inc" loaded: start elsewhere.
    const Case cases[] = {{"load", "b.inc", 2.0f}, {"enter", "c.inc", 3.0f}, {"double", "a.inc", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case ends by closing the window, so every pass after the first reopens it.
        if (!shaders->is_open())
            shaders->open();
        screens_set_current(4);
        // With auto-load off, selecting a file must leave this planted value untouched.
        get_world_shader()->fog_distance = 42.0f;
        select_name(c.name);
        EXPECT_EQ(42.0f, fog());
        // A single click only selects.
        shaders->list()->setDoubleClick(false);
        press("shaders");
        EXPECT_EQ(42.0f, fog());
        EXPECT_EQ(4, get_current_screen());
        // Each case uses a different way to load: the load button, Enter on the list, or a
        // double-click action on the list.
        if (std::string(c.how) == "load") {
            press("load");
        } else if (std::string(c.how) == "enter") {
            key(gcn::Key::ENTER);
        } else {
            shaders->list()->setDoubleClick(true);
            press("shaders");
        }
        EXPECT_EQ(c.fog, fog());
        // All three ways load the shader and leave the window, taking the screen from 4 to 0.
        EXPECT_EQ(0, get_current_screen());
        shaders->close();
    }
}

TEST_F(ShadersTest, LettersJumpToTheNextNameStartingWithThem)
{
    write_files();
    make();
    shaders->auto_load_box()->setSelected(false);
    select_name("a.inc");
    // Each letter starts exactly one of the three names, so the row found does not depend on the
    // order the directory lists files in.
    key('c');
    EXPECT_EQ(row_of("c.inc"), shaders->list()->getSelected());
    // No name starts with z, so the selection stays where it was.
    key('z');
    EXPECT_EQ(row_of("c.inc"), shaders->list()->getSelected());
    key('a');
    EXPECT_EQ(row_of("a.inc"), shaders->list()->getSelected());
}

TEST_F(ShadersTest, EmptyFolderLoadStaysCloseLeaves)
{
    make();
    // No files were written, so the list is empty.
    EXPECT_EQ(0, shaders->list()->getListModel()->getNumberOfElements());
    press("load");
    // Load with nothing selected stays on the window's screen.
    EXPECT_EQ(4, get_current_screen());
    key(gcn::Key::ENTER);
    // Close leaves even with an empty list.
    press("close");
    EXPECT_EQ(0, get_current_screen());
}

TEST(ConsoleRuleOps, WorldShaderNamesStayInTheirFolder)
{
    // Each name either leaves the shader folder or names nothing in it. Both load and export must
    // return 1 for every one of them.
    const char* refused[] = {"../x.inc", "/etc/passwd", "a/b.inc", "..", ""};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(1, console_load_world_shader(name));
        EXPECT_EQ(1, console_export_world_shader(name));
    }
    EXPECT_EQ(1, console_export_world_shader(nullptr));
    // None of the refused exports wrote a file into the working directory.
    EXPECT_FALSE(std::filesystem::exists("x.inc"));
    EXPECT_EQ(1, console_load_world_shader(nullptr));
    // A name that stays in the folder but has no file is also refused.
    EXPECT_EQ(1, console_load_world_shader("missing.inc"));
}

TEST(WorldShader, SettingsAreStoredByKind)
{
    // Keeps the shared world shader, so it can be restored at the end for other tests.
    WorldShader saved = *get_world_shader();
    // Kind 34 is rejected with 1. Kinds 9 and 6 below are accepted with 0.
    EXPECT_EQ(1, set_background(34, 1, 2, 3));
    EXPECT_EQ(0, set_background(9, 0, 0, 2));
    // The third component reads 1.0 although 2 was passed.
    EXPECT_EQ(1.0f, get_world_shader()->sun_light_dir[2]);
    EXPECT_EQ(0, set_background(6, 0.5f, 0, 0));
    EXPECT_TRUE(get_world_shader()->sharp_shadow);
    // A line starting with # and a key in upper case are both ignored, so the fog keeps its saved
    // value.
    parse_worldshader_line("# fog_distance 5");
    parse_worldshader_line("FOG_DISTANCE 5");
    EXPECT_EQ(saved.fog_distance, get_world_shader()->fog_distance);
    // A key with no value still sets the fog, to 0.
    parse_worldshader_line("fog_distance");
    EXPECT_EQ(0.0f, get_world_shader()->fog_distance);
    *get_world_shader() = saved;
}

}  // namespace
