/*
 * Tests what display_frame, draw_hud, draw_screen_page and the cursor and menu-page helpers call,
 * and in which order. Every FrameSteps entry and scene hook is replaced by a spy that appends a
 * label to the shared calls log, so each test compares that log with an expected list. The fixture
 * saves the option table and scene hooks, zeroes game and client state, installs the spies and
 * restores everything in TearDown. Tests set the answer globals before calling frame() or hud().
 * Text draws log their face, alignment and position after " @", and texts() strips that suffix so
 * content can be matched alone.
 */
#include "scene/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/camera_view.h"
#include "app/input.h"
#include "base/camera.h"
#include "base/options.h"
#include "base/user_list.h"
#include "gui/screens.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "scene/frame_steps.h"
#include "scene/scene_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/support/layer_hooks.h"

// What one frame draws and in which order, watched through a recording
// FrameSteps record: no window and no renderer are needed.

namespace {

// The shared log. SetUp clears it, and table loops clear it per row because has() searches the
// whole log.
std::vector<std::string> calls;
// Values returned by the repeat, minimised and connection spies. SetUp resets all three to 0.
int repeat_answer = 0;
int minimized_answer = 0;
int connected_answer = 0;
// A value of -1 leaves the screen alone. Any other value makes the draw3d hook call set_screen in
// the middle of the frame.
int hook3d_switches_to = -1;

void rec(const std::string& what) { calls.push_back(what); }

int spy_is_frame_repeat() { return repeat_answer; }
int spy_is_window_minimized() { return minimized_answer; }
void spy_emit_flames() { rec("emit_flames"); }
void spy_step_hair(int fighter) { rec("step_hair " + std::to_string(fighter)); }
void spy_update_chat_layer() { rec("update_chat_layer"); }
// Logs "camera 0.97" only when the factor equals CAMERA_SMOOTHING exactly. Any other factor logs
// "camera ?", which breaks every expected list that contains the camera step.
void spy_update_camera_view(GameState*, float smoothing)
{
    rec(smoothing == CAMERA_SMOOTHING ? "camera 0.97" : "camera ?");
}
int spy_get_camera_mode() { return 0; }
void spy_draw_scene() { rec("draw_scene"); }
void spy_draw_grips(const GameState*) { rec("grips"); }
void spy_draw_cached_grips(int) { rec("cached_grips"); }
// Always reports fighter 1, body 0 and returns 0, so the altimeter step logs "altimeter 1 0".
int spy_highest_body(int* fighter, int* body)
{
    *fighter = 1;
    *body = 0;
    return 0;
}
// Puts every projected position at 0,0 so the altimeter text is predictable.
void spy_project_body_pos(int fighter, int body, double out[2])
{
    rec("altimeter " + std::to_string(fighter) + " " + std::to_string(body));
    out[0] = out[1] = 0.0;
}
// Ignores the body index and logs only the fighter whose emote label is placed.
void spy_project_body_label_pos(int fighter, int, double out[2])
{
    rec("emote_label " + std::to_string(fighter));
    out[0] = out[1] = 0.0;
}
void spy_draw_blood_drops() { rec("blood"); }
void spy_draw_ghosts(const GameState*) { rec("ghosts"); }
void spy_draw_camera_target() { rec("camera_target"); }
void spy_hook_draw3d()
{
    rec("draw3d");
    if (hook3d_switches_to >= 0)
        set_screen(hook3d_switches_to);
}
void spy_finish_scene() { rec("finish_scene"); }
void spy_draw_shout_texts() { rec("shouts"); }
void spy_draw_keyframe_markers(const GameState*) { rec("keyframes"); }
void spy_draw_avatars_3d() { rec("avatars_3d"); }
void spy_draw_hud(const GameState*, const MatchRules*, const MpMatch*) { rec("hud"); }
void spy_begin_2d() { rec("begin_2d"); }
void spy_end_2d() { rec("end_2d"); }
// Matches the page function pointer against the three known pages. Any other page logs "page ?",
// which fails the exact-list tests.
void spy_draw_page(PageFn page)
{
    if (page == draw_about_page)
        rec("page about");
    else if (page == draw_menu_page)
        rec("page menu");
    else if (page == draw_credits_page)
        rec("page credits");
    else
        rec("page ?");
}
void spy_update_mouse_cursor() { rec("cursor"); }
void spy_draw_avatars_2d() { rec("avatars_2d"); }
void spy_hook_draw2d() { rec("draw2d"); }
void spy_draw_debug_overlay(const GameState*) { rec("debug"); }
void spy_draw_scores(int) { rec("scores"); }
void spy_draw_turn_timers(const GameState*, const MatchRules*) { rec("timers"); }
int spy_net_game_connected() { return connected_answer; }
// Whole-number coordinates keep positions comparable. For example, face 2, align 2, x 0, y 300
// logs "text Not Connected @2,2,0,300".
void spy_text(int face, int align, float x, float y, const char* text)
{
    char where[96];
    snprintf(where, sizeof where, " @%d,%d,%.0f,%.0f", face, align, x, y);
    rec(std::string("text ") + text + where);
}
void spy_draw_joint_feedback(const GameState*) { rec("feedback"); }
void spy_draw_hint(const GameState*, const MpMatch*) { rec("hint"); }
void spy_draw_player_info() { rec("names"); }
void spy_draw_message() { rec("message"); }
void spy_draw_chat(int cache) { rec("chat " + std::to_string(cache)); }
void spy_draw_speedometer() { rec("speedometer"); }
void spy_draw_damagemeter(const GameState*) { rec("damagemeter"); }
void spy_draw_scoring_meters(const GameState*) { rec("scoringmeters"); }
void spy_draw_emotes(const GameState*) { rec("emotes"); }
void spy_draw_name_flashes() { rec("name_flashes"); }

// Value-initialising the struct first leaves any member that is not assigned below null.
FrameSteps make_spy()
{
    FrameSteps s{};
    s.emit_flames = &spy_emit_flames;
    s.step_hair = &spy_step_hair;
    s.update_chat_layer = &spy_update_chat_layer;
    s.get_camera_mode = &spy_get_camera_mode;
    s.draw_scene = &spy_draw_scene;
    s.draw_grips = &spy_draw_grips;
    s.draw_cached_grips = &spy_draw_cached_grips;
    s.highest_body = &spy_highest_body;
    s.project_body_pos = &spy_project_body_pos;
    s.project_body_label_pos = &spy_project_body_label_pos;
    s.draw_blood_drops = &spy_draw_blood_drops;
    s.draw_ghosts_and_transparent = &spy_draw_ghosts;
    s.draw_camera_target = &spy_draw_camera_target;
    s.finish_scene = &spy_finish_scene;
    s.draw_shout_texts = &spy_draw_shout_texts;
    s.draw_keyframe_markers = &spy_draw_keyframe_markers;
    s.draw_avatars_3d = &spy_draw_avatars_3d;
    s.draw_hud = &spy_draw_hud;
    s.begin_2d = &spy_begin_2d;
    s.end_2d = &spy_end_2d;
    s.draw_page = &spy_draw_page;
    s.update_mouse_cursor = &spy_update_mouse_cursor;
    s.draw_avatars_2d = &spy_draw_avatars_2d;
    s.draw_debug_overlay = &spy_draw_debug_overlay;
    s.draw_scores = &spy_draw_scores;
    s.draw_turn_timers = &spy_draw_turn_timers;
    s.net_game_connected = &spy_net_game_connected;
    s.text = &spy_text;
    s.draw_joint_feedback = &spy_draw_joint_feedback;
    s.draw_hint = &spy_draw_hint;
    s.draw_player_info = &spy_draw_player_info;
    s.draw_message = &spy_draw_message;
    s.draw_chat = &spy_draw_chat;
    s.draw_speedometer = &spy_draw_speedometer;
    s.draw_damagemeter = &spy_draw_damagemeter;
    s.draw_scoring_meters = &spy_draw_scoring_meters;
    s.draw_emotes = &spy_draw_emotes;
    s.draw_name_flashes = &spy_draw_name_flashes;
    return s;
}

// Built once at namespace scope, so the address given to set_frame_steps stays valid for every
// test.
const FrameSteps spy_steps = make_spy();

typedef std::vector<std::string> Calls;

bool has(const std::string& what) { return std::find(calls.begin(), calls.end(), what) != calls.end(); }

// Every drawn text, without its position.
Calls texts()
{
    Calls out;
    for (const std::string& c : calls)
        if (c.compare(0, 5, "text ") == 0)
            out.push_back(c.substr(5, c.find(" @") - 5));
    return out;
}

class FrameComposition : public testing::Test {
protected:
    void SetUp() override
    {
        // Copied before any set_option call so TearDown can put every option back.
        memcpy(saved_options, option_table, sizeof saved_options);
        memset(get_game_state(), 0, sizeof(GameState));
        memset(get_client_state(), 0, sizeof(ClientState));
        // Set after the zeroing because 0 would mean joint 0 is selected. The cursor test uses -1
        // as no selection.
        get_client_state()->selected_joint = -1;
        // Empty emote texts mean no emote label step runs unless a test writes one, as the
        // play-screen test does for fighter 1.
        for (int i = 0; i < NUM_FIGHTERS; i++)
            player_get(i)->emote.text[0] = 0;
        replaycache_set_playback(0);
        calls.clear();
        repeat_answer = minimized_answer = connected_answer = 0;
        hook3d_switches_to = -1;
        set_frame_steps(&spy_steps);
        // The whole hook struct is copied before any entry is overwritten; TearDown assigns it
        // back.
        saved_hooks = *scene_hooks();
        SceneHooks* h = scene_hooks();
        h->is_frame_repeat = &spy_is_frame_repeat;
        h->is_window_minimized = &spy_is_window_minimized;
        h->update_camera_view = &spy_update_camera_view;
        h->script_draw3d = &spy_hook_draw3d;
        h->script_draw2d = &spy_hook_draw2d;
        // Points the frame code at fixture-owned lists. TearDown clears the pointers so nothing
        // keeps referring to members of a destroyed fixture.
        set_user_lists(&room, tabs);
        // Runs in both SetUp and TearDown so a screen chosen with set_screen does not carry over
        // to the next test.
        restore_screen_state();
        // Pieces whose texts the tables look for start switched off.
        for (int id : {OPT_ALTIMETER, OPT_EQUIPMENT, OPT_MONEY, OPT_DL, OPT_INFO, OPT_AVATAR, OPT_PARTICLES, OPT_HAIR})
            set_option(id, 0);
    }
    void TearDown() override
    {
        set_frame_steps(nullptr);
        *scene_hooks() = saved_hooks;
        set_user_lists(nullptr, nullptr);
        restore_screen_state();
        memcpy(option_table, saved_options, sizeof saved_options);
    }
    // Writes the option value directly.
    static void set_option(int id, int value) { option_get(id)->value = value; }
    // Passes no multiplayer match.
    void frame() { display_frame(get_match_rules(), nullptr); }
    void hud() { draw_hud(get_game_state(), get_match_rules(), nullptr); }

    OptionEntry saved_options[NUM_OPTIONS + 1];
    SceneHooks saved_hooks;
    UserList room;
    UserList tabs[NUM_TAB_USER_LISTS];
};

// A repeated frame only advances particles and hair. One emit_flames runs, then step_hair for each
// fighter enabled by OPT_ZULI (0) and OPT_VAV (1).
TEST_F(FrameComposition, RepeatedRunMovesFlamesAndHairButDrawsNothing)
{
    set_option(OPT_PARTICLES, 1);
    set_option(OPT_HAIR, 1);
    set_option(OPT_ZULI, 1);
    set_option(OPT_VAV, 1);
    repeat_answer = 1;
    frame();
    EXPECT_EQ(calls, (Calls{"emit_flames", "step_hair 0", "step_hair 1"}));
}

// Pins the full 3D order. Grips come from the live step because cache playback is off. The
// altimeter and the emote label both use fighter 1, whose emote text is "hi". The hud step runs
// last.
TEST_F(FrameComposition, PlayScreenDrawsTheSceneStepsInOrderThenTheHud)
{
    set_option(OPT_PARTICLES, 0);
    set_option(OPT_HAIR, 0);
    set_option(OPT_GRIP, 1);
    set_option(OPT_ALTIMETER, 1);
    set_option(OPT_BLOOD, 1);
    set_option(OPT_FLUID, 1);
    set_option(OPT_AVATAR, 1);
    get_client_state()->game_type = GAME_SERVER;
    strcpy(player_get(1)->emote.text, "hi");
    frame();
    EXPECT_EQ(calls, (Calls{"update_chat_layer", "camera 0.97", "draw_scene", "grips", "altimeter 1 0", "emote_label 1",
                            "blood", "ghosts", "draw3d", "finish_scene", "shouts", "keyframes", "avatars_3d", "hud"}));
}

// During cache playback the cached grips replace the live ones.
TEST_F(FrameComposition, CachePlaybackDrawsTheCachedGrips)
{
    set_option(OPT_GRIP, 1);
    replaycache_set_playback(1);
    frame();
    replaycache_set_playback(0);
    EXPECT_TRUE(has("cached_grips"));
    EXPECT_FALSE(has("grips"));
}

// On the main menu the scene is drawn, but the HUD and 3D avatars are not, even with avatars on.
// The last five calls are the keyframes step and then the 2D page pass.
TEST_F(FrameComposition, MainMenuShowsTheSceneUnderItsPageWithoutHudOrAvatars)
{
    set_option(OPT_AVATAR, 1);
    get_client_state()->game_type = GAME_SERVER;
    set_screen(SCREEN_MAIN_MENU);
    frame();
    ASSERT_TRUE(has("draw_scene"));
    EXPECT_FALSE(has("hud"));
    EXPECT_FALSE(has("avatars_3d"));
    const Calls tail(calls.end() - 5, calls.end());
    EXPECT_EQ(tail, (Calls{"keyframes", "begin_2d", "page menu", "cursor", "end_2d"}));
}

// Screen 2 neither shows the scene nor has a page. Only the chat layer update runs, so that update
// comes before any screen check.
TEST_F(FrameComposition, SceneLessScreenWithoutPageDrawsNothing)
{
    set_screen(2);
    frame();
    EXPECT_EQ(calls, (Calls{"update_chat_layer"}));
}

// Screen 11 is the about page (see ScreenTable) and shows no scene, so only the 2D page pass
// follows the chat update.
TEST_F(FrameComposition, AboutScreenDrawsOnlyItsPage)
{
    set_screen(11);
    frame();
    EXPECT_EQ(calls, (Calls{"update_chat_layer", "begin_2d", "page about", "cursor", "end_2d"}));
}

// Without the application's hooks the frame knows no window, no scripts and no screen table:
// nothing is repeated or minimised, no screen shows the scene or a page, the pointer stays.
TEST_F(FrameComposition, EmptySceneHooksDrawNeitherSceneNorPage)
{
    *scene_hooks() = SceneHooks{};
    frame();
    EXPECT_EQ(calls, (Calls{"update_chat_layer"}));
    // Called directly with empty hooks. The test requires only that it returns.
    update_mouse_cursor();
}

// A minimised window still updates the camera, then stops on both a scene screen and a menu
// screen.
TEST_F(FrameComposition, MinimizedWindowStopsAfterTheCamera)
{
    minimized_answer = 1;
    for (int screen : {SCREEN_PLAY, SCREEN_MAIN_MENU}) {
        SCOPED_TRACE(screen);
        calls.clear();
        set_screen(screen);
        frame();
        EXPECT_EQ(calls, (Calls{"update_chat_layer", "camera 0.97"}));
    }
}

// The page is chosen after the draw3d hook runs, so the switch to screen 11 made inside it shows
// the about page. The menu page and the HUD do not appear.
TEST_F(FrameComposition, ScreenChangeInTheDraw3dHookSelectsThePageAtOnce)
{
    set_screen(SCREEN_MAIN_MENU);
    hook3d_switches_to = 11;
    frame();
    EXPECT_TRUE(has("page about"));
    EXPECT_FALSE(has("page menu"));
    EXPECT_FALSE(has("hud"));
}

// Each page screen yields the four calls seen in the about test: begin_2d, the page, the cursor
// and end_2d. Screen 2 has no page and yields none.
TEST_F(FrameComposition, ScreenPagePassDrawsOnlyThePage)
{
    for (int screen : {11, 16, 38, 2}) {
        SCOPED_TRACE(screen);
        calls.clear();
        set_screen(screen);
        draw_screen_page();
        if (screen == 2)
            EXPECT_TRUE(calls.empty());
        else
            EXPECT_EQ(calls.size(), 4u);
    }
}

// Flames are emitted in a running fight (not paused, no ghosts), at match frame 0, or with the
// flame preview on. During cache playback they need a nonzero playback speed. The repeat answer
// and hair off keep the log to emit_flames alone.
TEST_F(FrameComposition, FlamesBurnWhileTheFightRunsAtFrameZeroOrInThePreview)
{
    struct Case {
        int paused, ghost, frame, preview, playback;
        double speed;
        bool emitted;
    } cases[] = {
        {0, 0, 10, 0, 0, 1.0, true},   // running
        {1, 0, 10, 0, 0, 1.0, false},  // frozen between turns
        {0, 1, 10, 0, 0, 1.0, false},  // ghosts shown
        {1, 0, 0, 0, 0, 1.0, true},    // first frame
        {1, 0, 10, 1, 0, 1.0, true},   // the flame forge previews
        {0, 0, 10, 0, 1, 0.0, false},  // cache playback stopped
        {0, 0, 10, 0, 1, 0.5, true},   // cache playback running
    };
    set_option(OPT_PARTICLES, 1);
    set_option(OPT_HAIR, 0);
    repeat_answer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paused << c.ghost << c.frame << c.preview << c.playback << c.speed);
        calls.clear();
        GameState* gs = get_game_state();
        gs->game_paused = c.paused;
        gs->ghost_mode = c.ghost;
        gs->match_frame = c.frame;
        gs->flame_preview = c.preview;
        replaycache_set_playback(c.playback);
        set_playback_speed(c.speed);
        frame();
        EXPECT_EQ(has("emit_flames"), c.emitted);
    }
    replaycache_set_playback(0);
}

// With only OPT_VAV on, hair steps only for fighter 1. Each row then sets all three fields, so a
// pause, ghosts or cache playback alone each stop every hair step.
TEST_F(FrameComposition, HairStepsOnlyForShownFightersOfARunningLiveFight)
{
    set_option(OPT_PARTICLES, 0);
    set_option(OPT_HAIR, 1);
    set_option(OPT_ZULI, 0);
    set_option(OPT_VAV, 1);
    repeat_answer = 1;
    frame();
    EXPECT_EQ(calls, (Calls{"step_hair 1"}));
    // A fight shown from the cache carries its hair in the frames: nothing steps it.
    struct Row {
        const char* what;
        int paused, ghosts, cache;
    } rows[] = {{"paused", 1, 0, 0}, {"ghosts", 0, 1, 0}, {"cache playback", 0, 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        calls.clear();
        get_game_state()->game_paused = r.paused;
        get_game_state()->ghost_mode = r.ghosts;
        replaycache_set_playback(r.cache);
        frame();
        EXPECT_TRUE(calls.empty());
    }
    replaycache_set_playback(0);
}

// All four combinations run; drops appear only when both options are on.
TEST_F(FrameComposition, BloodDropsNeedBloodAndFluid)
{
    struct Row {
        int blood, fluid;
    } rows[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "blood " << r.blood << " fluid " << r.fluid);
        set_option(OPT_BLOOD, r.blood);
        set_option(OPT_FLUID, r.fluid);
        calls.clear();
        frame();
        EXPECT_EQ(r.blood && r.fluid, has("blood"));
    }
}

// With the HUD off the 2D pass still opens, runs the script draw2d hook and closes, without
// updating the cursor.
TEST_F(FrameComposition, HudOffRunsOnlyTheScriptsAndLeavesTheCursor)
{
    set_option(OPT_HUD, 0);
    hud();
    EXPECT_EQ(calls, (Calls{"begin_2d", "draw2d", "end_2d"}));
}

// The chat is drawn even with texts off, and the OPT_CHATCACHE value is passed through unchanged
// (2 gives "chat 2").
TEST_F(FrameComposition, TextOffStillDrawsTheChat)
{
    set_option(OPT_HUD, 1);
    set_option(OPT_TEXT, 0);
    set_option(OPT_CHATCACHE, 2);
    hud();
    EXPECT_TRUE(has("chat 2"));
    for (const char* piece : {"hint", "names", "message", "feedback"})
        EXPECT_FALSE(has(piece)) << piece;
}

// Pins the HUD order in a connected server game. Chat cache 0 logs "chat 0", and the script hook
// and cursor come just before end_2d.
TEST_F(FrameComposition, HudStepsRunInOrder)
{
    set_option(OPT_HUD, 1);
    set_option(OPT_TEXT, 1);
    set_option(OPT_AVATAR, 1);
    set_option(OPT_CHATCACHE, 0);
    get_client_state()->game_type = GAME_SERVER;
    connected_answer = 1;
    hud();
    EXPECT_EQ(calls, (Calls{"begin_2d", "avatars_2d", "debug", "scores", "timers", "feedback", "hint", "names",
                            "message", "chat 0", "speedometer", "damagemeter", "scoringmeters", "emotes",
                            "name_flashes", "draw2d", "cursor", "end_2d"}));
}

// The notice appears only in game type 1 outside a replay while not connected. It is drawn at face
// 2, align 2, position 0,300.
TEST_F(FrameComposition, NotConnectedShowsOnlyInAServerMatchWithoutConnection)
{
    struct Case {
        int game_type, replay, connected;
        bool shown;
    } cases[] = {
        {1, 0, 0, true},
        {1, 0, 1, false},
        {1, 1, 0, false},
        {0, 0, 0, false},
    };
    set_option(OPT_HUD, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.game_type << c.replay << c.connected);
        calls.clear();
        get_client_state()->game_type = c.game_type;
        get_client_state()->replay_mode = c.replay;
        connected_answer = c.connected;
        hud();
        EXPECT_EQ(has("text Not Connected @2,2,0,300"), c.shown);
    }
}

// In a replay with OPT_INFO on, the title reads "<name> by <author>", or just the name when the
// author is empty. An empty name, no replay or info off draws no text at all. The title sits at
// face 1, align 2, position 0,60.
TEST_F(FrameComposition, FightTitleNamesTheAuthorWhenThereIsOne)
{
    struct Case {
        const char* name;
        const char* author;
        int replay;
        int info;
        const char* title;  // nullptr: none drawn
    } cases[] = {
        {"Grand final", "zuli", 1, 1, "Grand final by zuli"},
        {"Grand final", "", 1, 1, "Grand final"},
        {"", "zuli", 1, 1, nullptr},
        {"Grand final", "zuli", 0, 1, nullptr},
        {"Grand final", "zuli", 1, 0, nullptr},
    };
    set_option(OPT_HUD, 1);
    set_option(OPT_TEXT, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.author << "/" << c.replay << c.info);
        calls.clear();
        set_option(OPT_INFO, c.info);
        ClientState* cs = get_client_state();
        strcpy(cs->fight_name, c.name);
        strcpy(cs->replay_author, c.author);
        cs->replay_mode = c.replay;
        hud();
        if (c.title)
            EXPECT_TRUE(has(std::string("text ") + c.title + " @1,2,0,60"));
        else
            EXPECT_TRUE(texts().empty());
    }
}

// Names are listed from index 0 until the first empty one, at most 18 of them. Row i sits at x 8,
// y 155 + 25*i. For example, row 2 is at y 205, 20 users show 18 rows, and an empty name at index
// 2 shows user0 and user1.
TEST_F(FrameComposition, UserListShowsEighteenNamesUntilTheFirstEmptyOne)
{
    struct Case {
        int users;
        int empty_at;  // -1: none
        size_t shown;
    } cases[] = {{20, -1, 18}, {20, 2, 2}, {0, -1, 0}, {5, -1, 5}};
    set_option(OPT_HUD, 1);
    set_option(OPT_TEXT, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.users << " users, empty at " << c.empty_at);
        calls.clear();
        // Emptied before filling so rows from the previous case do not remain.
        room.clear();
        for (int i = 0; i < c.users; i++)
            snprintf(room.names[i], USER_NAME_SIZE, "user%d", i);
        if (c.empty_at >= 0)
            room.names[c.empty_at][0] = 0;
        hud();
        const Calls shown = texts();
        ASSERT_EQ(shown.size(), c.shown);
        for (size_t i = 0; i < shown.size(); i++) {
            EXPECT_EQ(shown[i], "user" + std::to_string(i));
            char at[64];
            snprintf(at, sizeof at, " @1,1,8,%d", 155 + 25 * (int)i);
            EXPECT_TRUE(has("text user" + std::to_string(i) + at));
        }
    }
}

// The name fills its whole buffer with no terminator. The drawn text must be exactly
// USER_NAME_SIZE characters long.
TEST_F(FrameComposition, FullNameRowIsNeverReadPastItsEnd)
{
    set_option(OPT_HUD, 1);
    set_option(OPT_TEXT, 1);
    room.clear();
    memset(room.names[0], 'x', USER_NAME_SIZE);
    hud();
    EXPECT_EQ(texts(), (Calls{std::string(USER_NAME_SIZE, 'x')}));
}

// Ghost playback mode 0 draws no label, and mode 1 draws "long". With the height option at 720 the
// label sits at y 695, which is 25 below it.
TEST_F(FrameComposition, GhostModeIndexZeroShowsNoName)
{
    set_option(OPT_HUD, 1);
    set_option(OPT_EQUIPMENT, 1);
    option_get(OPT_HEIGHT)->value = 720;
    get_game_state()->ghost_playback_mode = 0;
    hud();
    EXPECT_TRUE(texts().empty());
    calls.clear();
    get_game_state()->ghost_playback_mode = 1;
    hud();
    EXPECT_EQ(texts(), (Calls{"long"}));
    EXPECT_TRUE(has("text long @1,1,10,695"));
}

// With the spy projections at 0,0 the altimeter text reads "0.00 0.00".
TEST_F(FrameComposition, AltimeterShowsHeightsAtTheProjectedPosition)
{
    set_option(OPT_HUD, 1);
    set_option(OPT_ALTIMETER, 1);
    hud();
    EXPECT_EQ(texts(), (Calls{"0.00 0.00"}));
}

// A hand appears only on the play screen outside a replay. It needs either a joint hover with a
// joint selected, or a hand hover that the rule flags allow. The game is paused in every case, and
// flags and hover are restored afterwards.
TEST_F(FrameComposition, PointerIsAHandOnlyWhereAClickEditsTheFighter)
{
    struct Case {
        int screen, replay, hover, joint, rule_flags;
        int kind;
    } cases[] = {
        {SCREEN_PLAY, 0, HOVER_JOINT, 3, 0, CURSOR_HAND},
        {SCREEN_PLAY, 0, HOVER_JOINT, -1, 0, CURSOR_ARROW},  // no joint selected
        {SCREEN_PLAY, 0, HOVER_HAND, -1, 0, CURSOR_HAND},
        {SCREEN_PLAY, 0, HOVER_HAND, -1, 4, CURSOR_ARROW},  // the rules forbid gripping
        {SCREEN_PLAY, 0, HOVER_NOTHING, 3, 0, CURSOR_ARROW},
        {SCREEN_MAIN_MENU, 0, HOVER_JOINT, 3, 0, CURSOR_ARROW},  // not the game view
        {SCREEN_PLAY, 1, HOVER_JOINT, 3, 0, CURSOR_ARROW},       // a replay cannot be edited
    };
    const int saved_flags = get_match_rules()->flags;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.replay << " " << c.hover << " " << c.joint << " "
                                        << c.rule_flags);
        set_screen(c.screen);
        ClientState* cs = get_client_state();
        cs->replay_mode = c.replay;
        cs->selected_player = 0;
        cs->selected_joint = c.joint;
        get_game_state()->game_paused = 1;
        get_match_rules()->flags = c.rule_flags;
        set_hover_kind(c.hover);
        EXPECT_EQ(mouse_cursor_kind(), c.kind);
    }
    get_match_rules()->flags = saved_flags;
    set_hover_kind(HOVER_NOTHING);
}

// For a 1024x768 window the block origin is x0 = 512-172, y0 = 384-225, and rows 0 and 2 stay
// fixed. Row 1 sways by k = cos(a)*bruise + cos(a/2), where a = t*0.003. For example, t 0 with
// bruise 1 gives k = 2, so row 1 is at y0+12, x0+10+sin 2. Row 3 moves only in x, by sin(a/2).
TEST(MenuPage, SwaysWithTimeAndFighterOnesHeadBruise)
{
    struct Case {
        unsigned t;
        float bruise;
    } cases[] = {{0, 0.0f}, {0, 1.0f}, {1000, 0.0f}, {1000, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " ms, bruise " << c.bruise);
        float xy[MENU_PAGE_ROWS][2];
        menu_page_positions(c.t, c.bruise, 1024, 768, xy);
        const double a = c.t * 0.003;
        const double k = cos(a) * c.bruise + cos(a / 2);
        const float x0 = 512 - 172, y0 = 384 - 225;
        EXPECT_FLOAT_EQ(xy[0][0], x0 + 130);
        EXPECT_FLOAT_EQ(xy[0][1], y0 + 270);
        EXPECT_FLOAT_EQ(xy[2][0], x0);
        EXPECT_FLOAT_EQ(xy[2][1], y0);
        EXPECT_FLOAT_EQ(xy[1][0], (float)(x0 + 10 + sin(k)));
        EXPECT_FLOAT_EQ(xy[1][1], (float)(y0 + 10 + k));
        EXPECT_FLOAT_EQ(xy[3][0], (float)(x0 + 105 + sin(a / 2)));
        EXPECT_FLOAT_EQ(xy[3][1], y0 + 45);
    }
}

// Each row's id equals its index, and the row at NUM_SCREENS ends the table with a null draw. Nine
// screens have pages and fifteen show no scene. The listed screens have no enter function.
TEST(ScreenTable, RowsCarryTheirPagesAndSceneFlags)
{
    for (int id = 0; id < NUM_SCREENS; id++)
        EXPECT_EQ(screen_get(id)->id, id);
    EXPECT_EQ(screen_get(NUM_SCREENS), nullptr);
    EXPECT_EQ(screen_table[NUM_SCREENS].draw, nullptr);
    EXPECT_EQ(screen_page(11), &draw_about_page);
    EXPECT_EQ(screen_page(38), &draw_credits_page);
    for (int id : {16, 17, 20, 21, 22, 29, 30})
        EXPECT_EQ(screen_page(id), &draw_menu_page) << id;
    int pages = 0, scene_less = 0;
    for (int id = 0; id < NUM_SCREENS; id++) {
        pages += screen_page(id) != nullptr;
        scene_less += screen_shows_scene(id) == 0;
    }
    EXPECT_EQ(pages, 9);
    EXPECT_EQ(scene_less, 15);
    for (int id : {9, 13, 18, 19, 27, 34})
        EXPECT_EQ(screen_get(id)->enter, nullptr) << id;
}

}  // namespace
