// The options window: its rows, the graphics presets, writing only what changed, the live volume
// and chat key, and the scroll slider of a window taller than the screen, on a real GL window (run
// under xvfb-run).

#include "render/gl.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/widgets/container.hpp>

#include <string>

#include "app/input.h"
#include "base/config.h"
#include "base/music.h"
#include "base/options.h"
#include "base/settings_changes.h"
#include "gui/sdlinput.h"
#include "gui/setup.h"
#include "gui/text_gui.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

// Size in pixels of the test GL window and of the top container the options window is built in.
const int W = 800;
const int H = 600;

// Expected label captions in row order. The leading spaces are part of the expected captions.
const char* const captions[SETUP_ROWS] = {
    "Mouse Buttons",
    "Background Click",
    "Effects Volume",
    "Music Volume",
    "Chat Toggle",
    "Fullscreen",
    "Autosave replays",
    "Remember Game Rules",
    "Lower Frame Rate Cap",
    "Shaders",
    "    Fluid Blood",
    "    Reflections",
    "    Soft Shadows",
    "    Ambient Occlusion",
    "    Bump-mapping",
    "    Ray Tracing",
    "Particles",
    "Trails",
    "Hair",
    "Shader Hair",
    "Body Textures",
    "Disable Graphics Reloading",
    "Window Width ",
    "Window Height",
};

// The option behind each graphics row 8..20.
const int graphics_options[13] = {
    OPT_FRAMERATE,  OPT_SHADERS,   OPT_FLUID,  OPT_REFLECTION, OPT_SOFTSHADOW,  OPT_AMBIENTOCCLUSION, OPT_BUMPMAPPING,
    OPT_RAYTRACING, OPT_PARTICLES, OPT_TRAILS, OPT_HAIR,       OPT_HAIRQUALITY, OPT_BODYTEXTURES,
};

// SetUp saves every option value, the chat key and the music volume, and zeroes
// settings_change_count. Only then does it build a Setup inside a W by H container. TearDown
// deletes both and restores everything saved, so one test's writes do not reach the next.
class SetupTest : public GuiFontsSuite<W, H> {
protected:
    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        for (int i = 0; i < NUM_OPTIONS; i++)
            saved[i] = option_table[i].value;
        saved_key = get_chat_toggle_key();
        saved_music = music_get_volume();
        settings_change_count = 0;
        top = new gcn::Container();
        top->setSize(W, H);
        // The options are saved before this constructor runs. TallWindowGetsTheScrollSlider
        // rebuilds Setup after changing OPT_HEIGHT.
        setup = new ::Setup(top);
    }
    void TearDown() override
    {
        // setup is deleted before top, the container it was built on.
        delete setup;
        delete top;
        for (int i = 0; i < NUM_OPTIONS; i++)
            option_table[i].value = saved[i];
        set_chat_toggle_key(saved_key);
        music_set_volume(saved_music);
        settings_change_count = 0;
    }
    // Every action id is sent with the advanced button as its source, whichever control it stands
    // for.
    void press(const char* id) { setup->action(gcn::ActionEvent(setup->advanced_button(), id)); }
    // The window's OK and the close that leaving the options screen makes.
    void ok()
    {
        press("ok");
        setup->close();
    }
    gcn::Container* top = nullptr;
    ::Setup* setup = nullptr;
    int saved[NUM_OPTIONS];
    int saved_key = 0;
    int saved_music = 0;
};

// Labels sit 20 pixels apart starting at y 5, so row 3 is at 65. Opening shows only the first
// SETUP_BASIC_ROWS rows plus the graphics label and presets. Each press of advanced flips the page
// and the button's caption.
TEST_F(SetupTest, RowsAndPages)
{
    EXPECT_EQ("Options", setup->window()->getCaption());
    EXPECT_FALSE(setup->window()->isMovable());
    for (int row = 0; row < SETUP_ROWS; row++) {
        SCOPED_TRACE(row);
        EXPECT_EQ(captions[row], setup->label(row)->getCaption());
        EXPECT_EQ(5 + 20 * row, setup->label(row)->getY());
        if (setup->field(row)) {
            EXPECT_GT(setup->field(row)->getHeight(), 0);
        }
    }
    const char* presets[SETUP_PRESETS] = {"Minimum", "Low", "Medium", "High", "Maximum"};
    for (int i = 0; i < SETUP_PRESETS; i++)
        EXPECT_EQ(presets[i], setup->preset_button(i)->getCaption());
    setup->open();
    EXPECT_EQ("Advanced", setup->advanced_button()->getCaption());
    EXPECT_TRUE(setup->graphics_label()->isVisible());
    for (int row = 0; row < SETUP_ROWS; row++)
        EXPECT_EQ(row < SETUP_BASIC_ROWS, setup->label(row)->isVisible()) << row;
    press("advanced");
    EXPECT_EQ("Basic", setup->advanced_button()->getCaption());
    EXPECT_FALSE(setup->graphics_label()->isVisible());
    EXPECT_FALSE(setup->preset_button(0)->isVisible());
    for (int row = 0; row < SETUP_ROWS; row++)
        EXPECT_TRUE(setup->label(row)->isVisible()) << row;
    press("advanced");
    EXPECT_EQ("Advanced", setup->advanced_button()->getCaption());
    setup->close();
}

// Every preset lists graphics rows 8 to 20 in order, matching graphics_options. Minimum sets the
// frame-rate value to 30 and the rest to 0. Maximum sets 60 and 1.
TEST_F(SetupTest, PresetTableHasTheSameThirteenSettingsInEachRow)
{
    const int minimum[13] = {30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int maximum[13] = {60, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int p = 0; p < SETUP_PRESETS; p++)
        for (int i = 0; i < SETUP_PRESET_PAIRS; i++)
            EXPECT_EQ(8 + i, graphics_presets[p][i].id) << p << " " << i;
    for (int i = 0; i < SETUP_PRESET_PAIRS; i++) {
        EXPECT_EQ(minimum[i], graphics_presets[0][i].value) << i;
        EXPECT_EQ(maximum[i], graphics_presets[4][i].value) << i;
    }
}

// Each preset writes its 13 values even when the hidden boxes of the advanced page say otherwise.
TEST_F(SetupTest, PresetOnTheBasicPageWinsOverTheHiddenBoxes)
{
    const char* ids[SETUP_PRESETS] = {"minimum", "low", "medium", "high", "maximum"};
    for (int p = 0; p < SETUP_PRESETS; p++) {
        SCOPED_TRACE(ids[p]);
        setup->open();
        for (int i = 0; i < SETUP_PRESET_PAIRS; i++) {
            // row and v drive the opposite setting for each box. A ticked box 8 stands for 30, so
            // it is ticked only when the preset wants 60.
            const int row = graphics_presets[p][i].id;
            const int v = graphics_presets[p][i].value;
            // The opposite of the preset: 60 is an unticked framerate box.
            setup->box(row)->setSelected(row == 8 ? v != 30 : v == 0);
        }
        // Pressing the preset selects its button and records it. After OK, every option behind the
        // 13 rows holds the preset's value, not what the boxes showed.
        press(ids[p]);
        EXPECT_EQ(p, setup->preset());
        EXPECT_TRUE(setup->preset_button(p)->isSelected());
        ok();
        for (int i = 0; i < SETUP_PRESET_PAIRS; i++)
            EXPECT_EQ(graphics_presets[p][i].value, option_table[graphics_options[i]].value) << i;
    }
}

// The options get non-default values before opening, so the boxes and fields are loaded from them.
// OK with no edits leaves the whole table unchanged.
TEST_F(SetupTest, OkWithoutPresetWritesOnlyDifferences)
{
    option_table[OPT_FRAMERATE].value = 60;
    option_table[OPT_PARTICLES].value = 1;
    option_table[OPT_REFLECTION].value = 0;
    option_table[OPT_WIDTH].value = 1024;
    setup->open();
    // A frame rate of 60 shows as an unticked box 8.
    EXPECT_FALSE(setup->box(8)->isSelected());
    EXPECT_EQ("1024", setup->field(22)->getText());
    int before[NUM_OPTIONS];
    for (int i = 0; i < NUM_OPTIONS; i++)
        before[i] = option_table[i].value;
    ok();
    for (int i = 0; i < NUM_OPTIONS; i++)
        EXPECT_EQ(before[i], option_table[i].value) << i;
    EXPECT_EQ(60, option_table[OPT_FRAMERATE].value);
    EXPECT_EQ(1024, option_table[OPT_WIDTH].value);

    setup->open();
    // Four controls change: particles off, reflections on, frame rate box on, and width set to
    // "800". OK should write exactly those, giving 0, 1, 30 and 800.
    setup->box(16)->setSelected(false);
    setup->box(11)->setSelected(true);
    setup->box(8)->setSelected(true);
    setup->field(22)->setText("800");
    ok();
    EXPECT_EQ(0, option_table[OPT_PARTICLES].value);
    EXPECT_EQ(1, option_table[OPT_REFLECTION].value);
    EXPECT_EQ(30, option_table[OPT_FRAMERATE].value);
    EXPECT_EQ(800, option_table[OPT_WIDTH].value);
    // Options behind untouched controls keep their earlier values.
    for (int i : {OPT_HAIR, OPT_TRAILS, OPT_SHADERS, OPT_HEIGHT, OPT_FULLSCREEN})
        EXPECT_EQ(before[i], option_table[i].value) << i;
    setup->open();
    // The saved 30 shows again as a ticked box 8 on reopening.
    EXPECT_TRUE(setup->box(8)->isSelected());
    setup->close();
}

// A box left ticked by a cancelled visit shows its setting again on the next opening.
TEST_F(SetupTest, BoxesShowTheirSettingOnEveryOpening)
{
    // After the cancelled visit ticked box 17, OK on the next visit must still write 0, because
    // the box was reloaded from the option.
    option_table[OPT_TRAILS].value = 0;
    setup->open();
    setup->box(17)->setSelected(true);
    press("cancel");
    setup->close();
    setup->open();
    EXPECT_FALSE(setup->box(17)->isSelected());
    ok();
    EXPECT_EQ(0, option_table[OPT_TRAILS].value);
}

// Each toolkit key from LEFT_ALT to DOWN survives the trip to an SDL code and back. The two meta
// keys are the exception and return as super. key_name agrees on both sides. The table then fixes
// exact names, such as "Right ALT" as key_name spells it.
TEST_F(SetupTest, KeyNamesRoundTripThroughSdlCodes)
{
    for (int k = gcn::Key::LEFT_ALT; k <= gcn::Key::DOWN; k++) {
        SCOPED_TRACE(k);
        // Meta has no SDL key of its own: it comes back as Super.
        int expect = k;
        if (k == gcn::Key::LEFT_META)
            expect = gcn::Key::LEFT_SUPER;
        if (k == gcn::Key::RIGHT_META)
            expect = gcn::Key::RIGHT_SUPER;
        EXPECT_EQ(expect, sdl_key_to_gui_key(gui_key_to_sdl(k), 0));
        EXPECT_EQ(key_name(expect), key_name(sdl_key_to_gui_key(gui_key_to_sdl(k), 0)));
    }
    EXPECT_EQ(SDLK_F5, gui_key_to_sdl(gcn::Key::F5));
    EXPECT_EQ(SDLK_F15, gui_key_to_sdl(gcn::Key::F15));
    EXPECT_EQ(SDLK_RETURN, gui_key_to_sdl(gcn::Key::ENTER));
    EXPECT_EQ('a', gui_key_to_sdl('a'));
    struct Case {
        int key;
        const char* name;
    };
    const Case names[] = {
        {9, "Tab"},       {10, "Enter"},       {32, "Space"},  {1000, "Left Alt"}, {1001, "Right ALT"},
        {1016, "Escape"}, {1018, "Backspace"}, {1019, "F1"},   {1023, "F5"},       {1033, "F15"},
        {1034, "Print"},  {1038, "Alt Graph"}, {1042, "Down"}, {'a', "a"},         {'`', "`"},
    };
    for (const Case& c : names)
        EXPECT_EQ(c.name, key_name(c.key)) << c.key;
}

// Keys and typed text reach the chat key field through the toolkit as in the game.
TEST_F(SetupTest, ChatKeyFieldShowsKeyNamesOnly)
{
    gcn::SDLInput input;
    gcn::TextGui gui;
    gui.setInput(&input);
    gui.setTop(top);
    setup->open();
    setup->field(SETUP_KEY_ROW)->requestFocus();
    // Sends key-down, optional text input and key-up, then runs one gui.logic() so the focused
    // field receives all of them.
    auto key = [&](SDL_Keycode sym, const char* text) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        input.pushInput(e);
        if (text) {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            snprintf(t.text.text, sizeof t.text.text, "%s", text);
            input.pushInput(t);
        }
        e.type = SDL_KEYUP;
        input.pushInput(e);
        gui.logic();
    };
    // F5 updates both the field text and the chat key at once, before any OK.
    key(SDLK_F5, nullptr);
    EXPECT_EQ("F5", setup->field(SETUP_KEY_ROW)->getText());
    EXPECT_EQ((int)SDLK_F5, get_chat_toggle_key());
    // Escape is not taken as a chat key: the field and the key stay at F5.
    key(SDLK_ESCAPE, nullptr);
    EXPECT_EQ("F5", setup->field(SETUP_KEY_ROW)->getText());
    EXPECT_EQ((int)SDLK_F5, get_chat_toggle_key());
    // The letter key plus its typed text shows "k" once, so the text input adds nothing beyond the
    // key name.
    key(SDLK_k, "k");
    EXPECT_EQ("k", setup->field(SETUP_KEY_ROW)->getText());
    EXPECT_EQ((int)SDLK_k, get_chat_toggle_key());
    key(SDLK_F5, nullptr);
    ok();
    // The F5 chosen before OK is shown again on the next opening.
    setup->open();
    EXPECT_EQ("F5", setup->field(SETUP_KEY_ROW)->getText());
    setup->close();
    gui.setTop(nullptr);
}

TEST_F(SetupTest, VolumeSliderActsAtOnceAndCancelRestoresIt)
{
    music_set_volume(40);
    setup->open();
    // Slider 3 is the Music Volume row and starts at the current volume.
    EXPECT_EQ(40, (int)setup->slider(3)->getValue());
    setup->slider(3)->setValue(100.7);
    // The press applies the slider at once, truncating 100.7 to 100. Cancel then restores the 40
    // that was in place when the window opened.
    press("3");
    EXPECT_EQ(100, music_get_volume());
    press("cancel");
    setup->close();
    EXPECT_EQ(40, music_get_volume());
    // After OK the new volume stays.
    setup->open();
    setup->slider(3)->setValue(90);
    press("3");
    ok();
    EXPECT_EQ(90, music_get_volume());
}

// Under the options saved at SetUp the scroll slider stays hidden. With OPT_HEIGHT at 400, the
// rebuilt window is at least that tall and gets a slider.
TEST_F(SetupTest, TallWindowGetsTheScrollSlider)
{
    setup->open();
    EXPECT_FALSE(setup->scroll_slider()->isVisible());
    setup->close();
    delete setup;
    const int short_h = 400;
    option_table[OPT_HEIGHT].value = short_h;
    setup = new ::Setup(top);
    setup->open();
    ASSERT_GE(setup->window()->getHeight(), short_h);
    EXPECT_TRUE(setup->scroll_slider()->isVisible());
    // The slider is 400 - 50 = 350 high, starts at y 40, and sits against the window's right edge.
    EXPECT_EQ(short_h - 50, setup->scroll_slider()->getHeight());
    EXPECT_EQ(40, setup->scroll_slider()->getY());
    EXPECT_EQ(setup->window()->getX() + setup->window()->getWidth(), setup->scroll_slider()->getX());
    EXPECT_EQ(10, setup->window()->getY());
    // Slider value 0 moves the window up until its bottom meets y 400. Value 1 brings its top back
    // to y 10.
    setup->scroll_slider()->setValue(0.0);
    press("scroll");
    EXPECT_EQ(short_h, setup->window()->getY() + setup->window()->getHeight());
    setup->scroll_slider()->setValue(1.0);
    press("scroll");
    EXPECT_EQ(10, setup->window()->getY());
    setup->close();
}

}  // namespace
