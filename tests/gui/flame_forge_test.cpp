// The flame forge over a bare top container: its rows, steps and sliders
// written through to fighter 0's first flame, opening and closing with the
// flame preview, the name field's hold on the keys, and "create" starting the
// browser (a fake one) with the preview address.

#include "gui/flame_forge.h"

#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/gui.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "gui/edit_field.h"
#include "gui/preview_url.h"
#include "gui/screens.h"
#include "net/content_server.h"
#include "script/browser.h"
#include "simulation/world.h"

namespace {

// Every test reads and writes this slot, fighter 0's first flame, which is the flame the forge
// edits.
FlameParams* flame() { return &player_get(0)->customs.flames[0]; }

// Linear search of flame_param_table by name. The index found serves as the raw[] index, the row
// of label(), slider(), plus() and minus(), and the slider's action id. It returns -1 when no row
// has that name.
int row_of(const char* name)
{
    for (int i = 0; i < FLAME_PARAMS; i++) {
        if (std::string(flame_param_table[i].name) == name)
            return i;
    }
    return -1;
}

class FlameForgeTest : public testing::Test {
protected:
    gcn::Container top;
    // The GUI is given the container as its top before the forge is built, so the forge's widgets
    // join the GUI's focus handling, which the name-field test relies on.
    gcn::Gui gui;
    std::unique_ptr<FlameForge> forge;

    void SetUp() override
    {
        // Zeroing the flame makes the defaults that the first test finds in raw[] the forge
        // constructor's doing, not a leftover from an earlier test.
        memset(flame(), 0, sizeof *flame());
        // The preview flag and the text focus are process-wide, so they are reset both before and
        // after each test.
        get_game_state()->flame_preview = 0;
        set_text_focus(0);
        top.setSize(800, 600);
        gui.setTop(&top);
        forge.reset(new FlameForge(&top));
    }
    void TearDown() override
    {
        // The forge is destroyed before the flags are reset, because destroying it can itself give
        // back the text focus, as the rebuilt-while-typing case checks.
        forge.reset();
        get_game_state()->flame_preview = 0;
        set_text_focus(0);
    }

    // Sends an action with no source widget, so the forge can go only by the id string.
    void act(const std::string& id) { forge->action(gcn::ActionEvent(nullptr, id)); }
    // Row controls are numbered base + row. For example, plus on row 3 sends "131" (128 + 3), and
    // minus on row 3 sends "259" (256 + 3).
    void press(int base, int row) { act(std::to_string(base + row)); }
};

TEST_F(FlameForgeTest, EveryRowShowsItsDefaultWhichTheFlameHolds)
{
    for (int i = 0; i < FLAME_PARAMS; i++) {
        const FlameParamDef& row = flame_param_table[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ((int)row.default_value, flame()->raw[i]);
        EXPECT_EQ(std::string(row.name) + ": " + std::to_string((int)row.default_value), forge->label(i)->getCaption());
        EXPECT_EQ(row.default_value, forge->slider(i)->getValue());
        EXPECT_EQ(row.min, forge->slider(i)->getScaleStart());
        EXPECT_EQ(row.max, forge->slider(i)->getScaleEnd());
        EXPECT_EQ(std::to_string(i), forge->slider(i)->getActionEventId());
        EXPECT_EQ(std::to_string(128 + i), forge->plus(i)->getActionEventId());
        EXPECT_EQ(std::to_string(256 + i), forge->minus(i)->getActionEventId());
    }
    EXPECT_EQ(nullptr, forge->slider(FLAME_PARAMS));
    EXPECT_EQ("Flame Forge (Ctrl + L)", forge->frame()->getCaption());
    EXPECT_EQ("my zawesome flame", forge->name_field()->getText());
    // One tab per group: each can be selected, none past them.
    for (unsigned t = 0; t < 6u; t++) {
        forge->tabs()->setSelectedTab(t);
        EXPECT_EQ((int)t, forge->tabs()->getSelectedTabIndex());
    }
    // Six tabs exist (indexes 0 to 5), so selecting index 6 must throw.
    EXPECT_ANY_THROW(forge->tabs()->setSelectedTab(6u));
    EXPECT_EQ(310, forge->tabs()->getWidth());
}

TEST_F(FlameForgeTest, OpeningShowsEmissionAndWritesEverySliderThrough)
{
    const int emit = row_of("emit_amount");
    // Opening turns the preview on and raises emit_amount to 30, and the label and slider show
    // that value too.
    forge->open();
    EXPECT_TRUE(forge->is_open());
    EXPECT_EQ(1, get_game_state()->flame_preview);
    EXPECT_EQ(30, flame()->raw[emit]);
    EXPECT_EQ("emit_amount: 30", forge->label(emit)->getCaption());
    EXPECT_EQ(30, forge->slider(emit)->getValue());
    EXPECT_EQ(&top, forge->frame()->getParent());
    EXPECT_EQ(5, forge->frame()->getX());

    // A flame loaded since (another emission, another colour) gets what the sliders show.
    struct Case {
        int loaded_emit;
        int expected_emit;
    };
    // Whatever flame was loaded after the first open, reopening writes the sliders back into it.
    // emit_amount goes from 50 or 0 to 30, and color_r goes from 99 to the 20 its slider shows.
    for (const Case& c : {Case{50, 30}, Case{0, 30}}) {
        SCOPED_TRACE(c.loaded_emit);
        set_flame_param(flame(), emit, (float)c.loaded_emit);
        set_flame_param(flame(), row_of("color_r"), 99.0f);
        forge->open();
        EXPECT_EQ(c.expected_emit, flame()->raw[emit]);
        EXPECT_EQ(20, flame()->raw[row_of("color_r")]);
    }
}

TEST_F(FlameForgeTest, StepsStayInTheirRowsRange)
{
    struct Case {
        const char* name;
        int start;
        int base;
        int expected;
    };
    // Each case starts a row at a value and presses plus or minus once. The result always lands
    // inside the row's range. Examples: color_r 20 + 1 gives 21, color_r at 255 stays 255,
    // age_sigma 250 plus gives its maximum 200, and gravity_x -150 minus gives its minimum -100.
    const Case cases[] = {
        {"color_r", 255, FLAME_FORGE_PLUS_ID, 255},   {"gravity_z", -100, FLAME_FORGE_MINUS_ID, -100},
        {"color_r", 20, FLAME_FORGE_PLUS_ID, 21},     {"gravity_z", 30, FLAME_FORGE_MINUS_ID, 29},
        {"blend", 1, FLAME_FORGE_PLUS_ID, 1},         {"bodypart", 0, FLAME_FORGE_MINUS_ID, 0},
        {"age_sigma", 250, FLAME_FORGE_PLUS_ID, 200}, {"gravity_x", -150, FLAME_FORGE_MINUS_ID, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.start));
        const int i = row_of(c.name);
        set_flame_param(flame(), i, (float)c.start);
        press(c.base, i);
        EXPECT_EQ(c.expected, flame()->raw[i]);
        EXPECT_EQ(std::string(c.name) + ": " + std::to_string(c.expected), forge->label(i)->getCaption());
        EXPECT_EQ(c.expected, forge->slider(i)->getValue());
    }
}

TEST_F(FlameForgeTest, ASwitchSliderStoresZeroExceptAtItsEnd)
{
    for (const char* name : {"blend", "orbit", "follow"}) {
        const int i = row_of(name);
        // On a switch row only the exact end value 1.0 stores 1. Even 0.99 stores 0.
        for (double v : {0.0, 0.25, 0.5, 0.99, 1.0}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(v));
            forge->slider(i)->setValue(v);
            act(std::to_string(i));
            EXPECT_EQ(v == 1.0 ? 1 : 0, flame()->raw[i]);
        }
    }
    const int g = row_of("gravity_z");
    // Other rows cut the fraction toward zero: -42.7 is stored and shown as -42, not -43.
    forge->slider(g)->setValue(-42.7);
    act(std::to_string(g));
    EXPECT_EQ(-42, flame()->raw[g]);
    EXPECT_EQ("gravity_z: -42", forge->label(g)->getCaption());
}

TEST_F(FlameForgeTest, CancelAndCloseEndThePreview)
{
    for (const char* how : {"cancel", "close"}) {
        SCOPED_TRACE(how);
        forge->open();
        ASSERT_EQ(1, get_game_state()->flame_preview);
        // Both ways of leaving must end the preview and detach the frame from the container.
        if (std::string(how) == "cancel")
            act("cancel");
        else
            forge->close();
        EXPECT_FALSE(forge->is_open());
        EXPECT_EQ(0, get_game_state()->flame_preview);
        EXPECT_EQ(nullptr, forge->frame()->getParent());
    }
    // Closed already: the preview flag is not the forge's to touch.
    get_game_state()->flame_preview = 1;
    forge->close();
    EXPECT_EQ(1, get_game_state()->flame_preview);
    // Ids that the test expects the forge to take without failing: empty, non-numeric, negative,
    // and numbers the test picks off the row controls. Nothing is checked after them beyond the
    // forge surviving.
    for (const char* id : {"", "52", "127", "180", "308", "12x", "-1"})
        act(id);
}

TEST_F(FlameForgeTest, TheNameFieldHoldsTheKeysWhileFocused)
{
    forge->open();
    forge->name_field()->requestFocus();
    // The text focus is 1 only while the name field holds the focus. Moving the focus to a slider
    // gives the keys back (0).
    EXPECT_EQ(1, get_text_focus());
    forge->slider(0)->requestFocus();
    EXPECT_EQ(0, get_text_focus());
    // Closed while typing: the keys go back to the game all the same.
    forge->name_field()->requestFocus();
    ASSERT_EQ(1, get_text_focus());
    forge->close();
    EXPECT_EQ(0, get_text_focus());
    // Rebuilt while typing (a new window size): the same.
    forge->open();
    forge->name_field()->requestFocus();
    ASSERT_EQ(1, get_text_focus());
    forge.reset();
    EXPECT_EQ(0, get_text_focus());
    // Another window's text focus is not the forge's to clear.
    forge.reset(new FlameForge(&top));
    // The forge clears only a text focus it set itself. A 1 set elsewhere survives an open and
    // close.
    set_text_focus(1);
    forge->open();
    forge->close();
    EXPECT_EQ(1, get_text_focus());
}

// A fake "mozilla" alone on the PATH writes its arguments, one per line, into the test's folder under
// the build tree.
class FlameForgeBrowser : public FlameForgeTest {
protected:
    // PATH is changed for the whole process, so it is kept here and restored in TearDown.
    std::string saved_path;
    std::string dir;

    void SetUp() override
    {
        FlameForgeTest::SetUp();
        // The folder name carries the process id, so test processes running side by side never
        // share a log.
        dir = std::filesystem::current_path().string() + "/FlameForgeBrowser-" + std::to_string(getpid()) + ".tmp";
        std::filesystem::create_directories(dir + "/bin");
        // The script appends its own path ($0) and then each argument, one per line and each in
        // brackets. Two lines therefore mean exactly one argument, and the brackets show where
        // each argument starts and ends.
        std::ofstream(dir + "/bin/mozilla")
            << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + dir + "/args.log'\n";
        ASSERT_EQ(0, chmod((dir + "/bin/mozilla").c_str(), 0755));
        const char* path = getenv("PATH");
        saved_path = path ? path : "";
        // PATH holds only the fake folder, so the fake script is the only browser that can be
        // found.
        setenv("PATH", (dir + "/bin").c_str(), 1);
        // A content server address must be set for the preview address to be built. TearDown
        // unsets it with nullptr.
        ASSERT_EQ(0, content_server_set_url("https://content.example.invalid"));
    }
    void TearDown() override
    {
        setenv("PATH", saved_path.c_str(), 1);
        content_server_set_url(nullptr);
        std::filesystem::remove_all(dir);
        FlameForgeTest::TearDown();
    }
    static void wait_for_browser()
    {
        // Polls until browser_reap_children reports no children left or ten seconds pass. The loop
        // treats a positive return as children still running.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (browser_reap_children() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Fails the test if a child is still running at the deadline.
        ASSERT_EQ(0, browser_reap_children());
    }
    std::string args() const
    {
        std::stringstream s;
        s << std::ifstream(dir + "/args.log").rdbuf();
        return s.str();
    }
};

TEST_F(FlameForgeBrowser, CreateStartsTheBrowserWithOneAddressAndTheWindowStays)
{
    forge->open();
    act("create");
    wait_for_browser();
    char url[PREVIEW_URL_SIZE];
    // The expected address is built the same way from the default name and the current flame.
    flame_preview_url(url, "my zawesome flame", flame());
    // The browser gets the blanks as "%20", the way it would send them itself.
    std::string expected;
    for (const char* c = url; *c; c++)
        expected += *c == ' ' ? std::string("%20") : std::string(1, *c);
    // The name's blanks arrive as %20 inside a single argument, next to the preview flag and
    // bodypart.
    EXPECT_NE(std::string::npos, expected.find("?preview=1&name=my%20zawesome%20flame&bodypart=0&"));
    // Exactly two lines: the script itself and one address. The blanks did not split the name into
    // several arguments.
    EXPECT_EQ("[" + dir + "/bin/mozilla]\n[" + expected + "]\n", args());
    EXPECT_TRUE(forge->is_open());
}

// A replay looping behind the window reloads fighter 0's appearance: the address still carries the
// values the window shows.
TEST_F(FlameForgeBrowser, CreateCarriesTheShownValuesAfterTheFlameWasReloaded)
{
    forge->open();
    char url[PREVIEW_URL_SIZE];
    // The address is taken while the flame still holds the shown values (emit_amount 30). Clearing
    // the flame afterwards stands in for the replay's reload.
    flame_preview_url(url, "my zawesome flame", flame());
    *flame() = FlameParams{};
    // "create" still sends the address captured before the clear, so the values come from what the
    // window shows, not from the cleared flame.
    act("create");
    wait_for_browser();
    std::string expected;
    for (const char* c = url; *c; c++)
        expected += *c == ' ' ? std::string("%20") : std::string(1, *c);
    EXPECT_NE(std::string::npos, expected.find("&emit_amount=30"));
    EXPECT_EQ("[" + dir + "/bin/mozilla]\n[" + expected + "]\n", args());
}

TEST_F(FlameForgeBrowser, ShellSyntaxInTheNameRunsNothing)
{
    const std::string made = dir + "/p";
    // The name carries three shell substitution forms, each of which would create the file p if a
    // shell ran it.
    forge->name_field()->setText("$(touch " + made + ") `touch " + made + "`; touch " + made);
    act("create");
    wait_for_browser();
    const std::string log = args();
    // Two lines mean the name reached the browser as part of the single address argument.
    EXPECT_EQ(2, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_NE(std::string::npos, log.find("name=$(touch%20" + dir)) << log;
    // No shell ran the name's text, so p was never made.
    EXPECT_FALSE(std::filesystem::exists(made));
}

}  // namespace
