/*
 * Tests the game's keyboard, mouse-wheel and pointer handling on an offline fight. Key events go
 * through handle_key with the game state. The tests then read back the held camera key bits, the
 * playback speed, joint motor states, the screenshot flag and the selection in the client state.
 * Picking tests use look_at to aim a camera so that a known world point lands on a known window
 * pixel, then click_at casts the pointer ray through that pixel into pick_body. Tests that change
 * the SDL modifier state, the client game type, the Lua host or the hair states set them back
 * before they end.
 */
#include "app/input.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <ode/ode.h>

#include <cmath>

#include "app/joint_actions.h"
#include "app/sdl.h"
#include "app/sdl_local.h"
#include "base/camera_keyframes.h"
#include "base/config.h"
#include "custom/hair.h"
#include "script/lua_host.h"
#include "simulation/frame_step.h"
#include "simulation/motors.h"
#include "tests/app/offline_game_fixture.h"

namespace {

using InputTest = OfflineGameTest;

// The window the pick tests look through.
const int kWidth = 1280;
const int kHeight = 720;
const float kFov = 50.0f;

// Sends a press (last argument 1) and returns handle_key's result, which is 1 when a script hook
// took the key, as AutoRepeatReachesTheScriptOnce shows.
int key_down(int key, int scancode, int mods = 0) { return handle_key(get_game_state(), key, scancode, mods, 1); }

int key_up(int key, int scancode, int mods = 0) { return handle_key(get_game_state(), key, scancode, mods, 0); }

// Down then up, so actions bound to the press and those bound to the release (screenshots, speed
// keys) both run.
void press(int key, int scancode, int mods = 0)
{
    key_down(key, scancode, mods);
    key_up(key, scancode, mods);
}

// Traced: W gives FORWARD, Shift turns it into SHIFTED(FORWARD), A under Shift adds LEFT in
// shifted form, and letting go of Shift turns both back into plain bits. Releasing W under Shift
// must remove its bit in both forms, leaving only SHIFTED(LEFT).
TEST_F(InputTest, ShiftMovesHeldCameraBits)
{
    key_down(SDLK_w, SDL_SCANCODE_W);
    EXPECT_EQ(get_camera_keys(), CAMERA_KEY_FORWARD);
    // SDL's own modifier state is set as well as the mods argument before each shifted event, and
    // reset to none afterwards.
    SDL_SetModState(KMOD_LSHIFT);
    key_down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    EXPECT_EQ(get_camera_keys(), CAMERA_KEY_SHIFTED(CAMERA_KEY_FORWARD));
    key_down(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
    EXPECT_EQ(get_camera_keys(), CAMERA_KEY_SHIFTED(CAMERA_KEY_FORWARD | CAMERA_KEY_LEFT));
    SDL_SetModState(KMOD_NONE);
    key_up(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(get_camera_keys(), CAMERA_KEY_FORWARD | CAMERA_KEY_LEFT) << "back to the plain bits";
    SDL_SetModState(KMOD_LSHIFT);
    key_up(SDLK_w, SDL_SCANCODE_W, KMOD_LSHIFT);
    EXPECT_EQ(get_camera_keys(), CAMERA_KEY_SHIFTED(CAMERA_KEY_LEFT)) << "releasing W clears both its bits";
    key_up(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
    EXPECT_EQ(get_camera_keys(), 0);
}

// Each key sets exactly its bit on press and clears it on release; Z sets none. The bits are
// zeroed before each row so that a leftover bit from one row cannot fail the next.
TEST_F(InputTest, CameraKeyTable)
{
    struct Case {
        int key, scancode, bit;
    } cases[] = {
        {SDLK_w, SDL_SCANCODE_W, CAMERA_KEY_FORWARD},
        {SDLK_UP, SDL_SCANCODE_UP, CAMERA_KEY_FORWARD},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, CAMERA_KEY_FORWARD},
        {SDLK_s, SDL_SCANCODE_S, CAMERA_KEY_BACK},
        {SDLK_KP_2, SDL_SCANCODE_KP_2, CAMERA_KEY_BACK},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, CAMERA_KEY_LEFT},
        {SDLK_d, SDL_SCANCODE_D, CAMERA_KEY_RIGHT},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, CAMERA_KEY_RIGHT},
        {SDLK_q, SDL_SCANCODE_Q, CAMERA_KEY_DOWN},
        {SDLK_e, SDL_SCANCODE_E, CAMERA_KEY_UP},
        {SDLK_z, SDL_SCANCODE_Z, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        set_camera_keys(0);
        key_down(c.key, c.scancode);
        EXPECT_EQ(get_camera_keys(), c.bit);
        key_up(c.key, c.scancode);
        EXPECT_EQ(get_camera_keys(), 0);
    }
    // Two conditions keep W from the camera even though it is in the table: a script block, and
    // any screen other than the game view.
    set_camera_input_blocked(1);
    key_down(SDLK_w, SDL_SCANCODE_W);
    EXPECT_EQ(get_camera_keys(), 0) << "blocked by a script";
    set_camera_input_blocked(0);
    set_screen(SCREEN_CHAT_INPUT);
    key_down(SDLK_w, SDL_SCANCODE_W);
    EXPECT_EQ(get_camera_keys(), 0) << "only in the game view";
}

TEST_F(InputTest, AltGrabsTheCameraWhileHeld)
{
    key_down(SDLK_LALT, SDL_SCANCODE_LALT);
    EXPECT_EQ(get_camera_grab(), 1);
    key_up(SDLK_LALT, SDL_SCANCODE_LALT);
    EXPECT_EQ(get_camera_grab(), 0);
}

// The rows pin the step size on either side of 0.1 and 1. For example, 0.1 steps down a hundredth
// to 0.09, but 0.11 steps down a tenth to 0.01; 1.0 steps down to 0.9, but 1.5 to 0.5. Near zero
// the result lands on 0 (0.104 down, -0.104 up) or crosses to ±0.01 (0.003 down gives -0.01).
TEST_F(InputTest, SpeedStepTable)
{
    struct Case {
        double (*step)(double);
        double from, to;
    } cases[] = {
        {playback_speed_step_up, 0.095, 0.105},   {playback_speed_step_down, 0.012, 0.0},
        {playback_speed_step_up, 2.0, 3.0},       {playback_speed_step_down, 0.5, 0.4},
        {playback_speed_step_up, 0.0, 0.01},      {playback_speed_step_down, 0.0, -0.01},
        {playback_speed_step_down, 0.003, -0.01}, {playback_speed_step_up, -0.004, 0.01},
        {playback_speed_step_down, 0.1, 0.09},    {playback_speed_step_down, 0.11, 0.01},
        {playback_speed_step_down, 1.0, 0.9},     {playback_speed_step_down, 1.5, 0.5},
        {playback_speed_step_down, -0.99, -1.99}, {playback_speed_step_up, -0.1, -0.09},
        {playback_speed_step_up, -1.0, -0.9},     {playback_speed_step_up, 0.99, 1.99},
        {playback_speed_step_up, -0.104, 0.0},    {playback_speed_step_down, 0.104, 0.0},
        {playback_speed_fine_up, 0.5, 0.51},      {playback_speed_fine_up, 0.999, 1.999},
        {playback_speed_fine_down, 1.0, 0.99},    {playback_speed_fine_down, -0.999, -1.999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_NEAR(c.step(c.from), c.to, 1e-9);
    }
    // An exact comparison: stepping down from 0.012 must give 0.0 itself, not a floating-point
    // remainder that the tolerance above would hide.
    EXPECT_EQ(playback_speed_step_down(0.012), 0.0) << "snapped to an exact 0";
}

// The speed keys act on release, so only key_up is sent. Ctrl jumps to -1 or 1 and Alt stops at 0.
// Each row is then replayed with cache playback off, and the speed must stay where it was set.
TEST_F(InputTest, SpeedKeysDuringCachePlayback)
{
    struct Case {
        const char* name;
        int key, scancode, mods;
        double from, to;
    } cases[] = {
        {".", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0, 0.095, 0.105},
        {",", SDLK_COMMA, SDL_SCANCODE_COMMA, 0, 0.5, 0.4},
        {"Ctrl+,", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LCTRL, 0.5, -1.0},
        {"Ctrl+.", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_RCTRL, 0.5, 1.0},
        {"Alt+.", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_LALT, 0.5, 0.0},
        {"Alt+,", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_RALT, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_cache_playback(1);
        get_game_state()->game_paused = 0;
        set_playback_speed(c.from);
        key_up(c.key, c.scancode, c.mods);
        EXPECT_NEAR(get_playback_speed(), c.to, 1e-9);
        set_cache_playback(0);
        set_playback_speed(c.from);
        key_up(c.key, c.scancode, c.mods);
        EXPECT_EQ(get_playback_speed(), c.from) << "only during cache playback";
    }
}

// Shift+"." held: each press, auto-repeated ones too, adds a hundredth.
TEST_F(InputTest, FineSpeedStepsRepeat)
{
    set_cache_playback(1);
    get_game_state()->game_paused = 0;
    set_playback_speed(0.5);
    SDL_SetModState(KMOD_LSHIFT);
    key_down(SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_LSHIFT);
    key_down(SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_LSHIFT);
    key_down(SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_LSHIFT);
    EXPECT_NEAR(get_playback_speed(), 0.53, 1e-9);
    key_up(SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_LSHIFT);
    EXPECT_NEAR(get_playback_speed(), 0.53, 1e-9) << "Shift+. on release goes to the joint keys";
    set_cache_playback(0);
}

// Repeated presses without a release reach the key_down hook once: three F1 downs, an up, then a
// down make downs equal 2. The hook receives the legacy code, not SDL's.
TEST_F(InputTest, AutoRepeatReachesTheScriptOnce)
{
    LuaHost host;
    set_lua_host(&host);
    ASSERT_NE(host.state, nullptr);
    ASSERT_EQ(luaL_dostring(host.state, "downs = 0 set_event_hook('key_down', function(k) downs = downs + 1 "
                                        "last = k return 0 end)"),
              0);
    key_down(SDLK_F1, SDL_SCANCODE_F1);
    key_down(SDLK_F1, SDL_SCANCODE_F1);
    key_down(SDLK_F1, SDL_SCANCODE_F1);
    key_up(SDLK_F1, SDL_SCANCODE_F1);
    key_down(SDLK_F1, SDL_SCANCODE_F1);
    lua_getglobal(host.state, "downs");
    EXPECT_EQ(lua_tointeger(host.state, -1), 2);
    lua_getglobal(host.state, "last");
    EXPECT_EQ(lua_tointeger(host.state, -1), 282) << "the classic code of F1";
    lua_pop(host.state, 2);
    // A script that takes the key stops it here.
    ASSERT_EQ(luaL_dostring(host.state, "set_event_hook('key_down', function(k) return 1 end)"), 0);
    EXPECT_EQ(key_down(SDLK_w, SDL_SCANCODE_W), 1);
    EXPECT_EQ(get_camera_keys(), 0);
    // The host is unset before it leaves scope, so the input code is not left with a pointer to a
    // destroyed host.
    set_lua_host(nullptr);
}

// Letters and space keep their character value; F1 to F12 map to consecutive codes 282 to 293, and
// the keypad digits to 256 to 265.
TEST_F(InputTest, LegacyKeyCodes)
{
    struct Case {
        int key, legacy;
    } cases[] = {
        {SDLK_F1, 282},     {SDLK_F12, 293},      {SDLK_UP, 273},       {SDLK_KP_0, 256},     {SDLK_KP_9, 265},
        {SDLK_LSHIFT, 304}, {SDLK_RGUI, 311},     {SDLK_PAGEDOWN, 281}, {SDLK_KP_ENTER, 271}, {SDLK_a, 'a'},
        {SDLK_SPACE, ' '},  {SDLK_CAPSLOCK, 301}, {SDLK_F15, 296},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl_to_legacy_key(c.key), c.legacy) << c.key;
}

// Starting folded, one press shows more rows and a second press folds the log back to exactly
// CHAT_ROWS_FOLDED.
TEST_F(InputTest, ChatToggleKeyFoldsTheLog)
{
    chatlog_set_visible_lines(CHAT_ROWS_FOLDED);
    press(get_chat_toggle_key(), SDL_SCANCODE_GRAVE);
    EXPECT_GT(chatlog_get_visible_lines(), CHAT_ROWS_FOLDED);
    press(get_chat_toggle_key(), SDL_SCANCODE_GRAVE);
    EXPECT_EQ(chatlog_get_visible_lines(), CHAT_ROWS_FOLDED);
}

// Ctrl+F7 records an animation and takes no picture; every other F5-F8 takes one, whatever
// modifier is held.
TEST_F(InputTest, FunctionKeysFiveToEightTakeAScreenshotOnRelease)
{
    struct Row {
        int key;
        SDL_Scancode scancode;
        int mods;
        int shot;
    } rows[] = {{SDLK_F4, SDL_SCANCODE_F4, 0, 0},
                {SDLK_F5, SDL_SCANCODE_F5, 0, 1},
                {SDLK_F6, SDL_SCANCODE_F6, 0, 1},
                {SDLK_F7, SDL_SCANCODE_F7, 0, 1},
                {SDLK_F8, SDL_SCANCODE_F8, 0, 1},
                {SDLK_F9, SDL_SCANCODE_F9, 0, 0},
                {SDLK_F7, SDL_SCANCODE_F7, KMOD_LCTRL, 0},
                {SDLK_F7, SDL_SCANCODE_F7, KMOD_RCTRL, 0},
                {SDLK_F7, SDL_SCANCODE_F7, KMOD_LCTRL | KMOD_LSHIFT, 0},
                {SDLK_F7, SDL_SCANCODE_F7, KMOD_LSHIFT, 1},
                {SDLK_F7, SDL_SCANCODE_F7, KMOD_LALT, 1},
                {SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, 1},
                {SDLK_F8, SDL_SCANCODE_F8, KMOD_RCTRL, 1},
                {SDLK_F5, SDL_SCANCODE_F5, KMOD_LSHIFT, 1},
                {SDLK_F6, SDL_SCANCODE_F6, KMOD_LALT, 1},
                {SDLK_F8, SDL_SCANCODE_F8, KMOD_LGUI, 1},
                {SDLK_F5, SDL_SCANCODE_F5, KMOD_NUM, 1}};
    // The flag must stay 0 after the press and change only on release; F4 and F9 are the
    // neighbours that must never set it.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(r.key) << " mods " << r.mods);
        sdl_state()->screenshot_pending = 0;
        key_down(r.key, r.scancode, r.mods);
        EXPECT_EQ(0, sdl_state()->screenshot_pending);
        key_up(r.key, r.scancode, r.mods);
        EXPECT_EQ(r.shot, sdl_state()->screenshot_pending);
    }
    // Cleared so that no pending screenshot is left for later tests.
    sdl_state()->screenshot_pending = 0;
}

// The first Space starts the turn; a second one while the fight runs must not end it again, so
// match_turn rises by exactly one.
TEST_F(InputTest, SpaceEndsTheTurn)
{
    const GameState* gs = get_game_state();
    ASSERT_EQ(fight_is_live(), 0);
    const int turn = gs->match_turn;
    press(SDLK_SPACE, SDL_SCANCODE_SPACE);
    EXPECT_EQ(fight_is_live(), 1);
    EXPECT_GT(gs->match_turn, turn);
    press(SDLK_SPACE, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gs->match_turn, turn + 1) << "a running turn is not ended again";
}

// Each row starts a new game with the left knee selected. MOTOR_NONE marks the Ctrl+z row: the
// knee is first put to BACK, and Ctrl+z must take it back to its state at the turn's start.
TEST_F(InputTest, JointKeys)
{
    struct Case {
        const char* name;
        int key, scancode, mods;
        int joint_after;  // state of the selected joint afterwards
    } cases[] = {
        {"z", SDLK_z, SDL_SCANCODE_Z, 0, MOTOR_FWD},
        {"x", SDLK_x, SDL_SCANCODE_X, 0, MOTOR_HOLD},
        {"c", SDLK_c, SDL_SCANCODE_C, 0, MOTOR_HOLD},
        {"Ctrl+z", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, MOTOR_NONE},  // the state at the turn's start: none saved
        {"h falls through", SDLK_h, SDL_SCANCODE_H, 0, MOTOR_RELAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_local_game();
        select(0, JOINT_L_KNEE);
        if (c.joint_after == MOTOR_NONE)
            joint_state_set(0, JOINT_L_KNEE, MOTOR_BACK);
        press(c.key, c.scancode, c.mods);
        // For the Ctrl+z row the expected value is the state read back, so the check that matters
        // there is the one below: the knee has left BACK.
        const int expected = c.joint_after == MOTOR_NONE ? joint_state_get(0, JOINT_L_KNEE) : c.joint_after;
        EXPECT_EQ(joint_state_get(0, JOINT_L_KNEE), expected);
        if (c.joint_after == MOTOR_NONE) {
            EXPECT_NE(joint_state_get(0, JOINT_L_KNEE), MOTOR_BACK) << "restored";
        }
    }
    new_local_game();
    select(0, JOINT_L_KNEE);
    // In replay mode the z key is ignored, so the knee keeps the RELAX a new game gives it. After
    // that, l and v set the left and right grip requests for the selected wrist.
    get_client_state()->replay_mode = 1;
    press(SDLK_z, SDL_SCANCODE_Z);
    EXPECT_EQ(joint_state_get(0, JOINT_L_KNEE), MOTOR_RELAX) << "no joint keys in a replay";
    get_client_state()->replay_mode = 0;
    select(0, JOINT_L_WRIST);
    press(SDLK_l, SDL_SCANCODE_L);
    EXPECT_EQ(player_get(0)->grip_request_l, GRIP_CLOSED);
    press(SDLK_v, SDL_SCANCODE_V);
    EXPECT_EQ(player_get(0)->grip_request_r, GRIP_OPEN);
}

// In a server match, Ctrl+] and Ctrl+{ must leave the game type, the match frame and the replay
// list index untouched. The game type is put back to offline afterwards.
TEST_F(InputTest, CtrlBracketDoesNothingInAServerMatch)
{
    ClientState* cs = get_client_state();
    cs->game_type = GAME_SERVER;
    const int frame = get_game_state()->match_frame;
    const int index = get_replay_list_index();
    press(SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL);
    press('{', SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL);
    EXPECT_EQ(cs->game_type, GAME_SERVER);
    EXPECT_EQ(get_game_state()->match_frame, frame);
    EXPECT_EQ(get_replay_list_index(), index);
    cs->game_type = GAME_OFFLINE;
}

// Ctrl+O must give hair state 0 style 5 for fighter 0 and leave state 1 at style 0. The states are
// removed from the game before they are freed.
TEST_F(InputTest, CtrlOLaysOutFighterZerosHairForTheMaker)
{
    HairState states[NUM_HAIR_STATES];
    for (HairState& h : states)
        ASSERT_EQ(0, init_hair_state(&h));
    set_hair_states(states);
    press(SDLK_o, SDL_SCANCODE_O, KMOD_LCTRL);
    EXPECT_EQ(5, states[0].style);
    EXPECT_EQ(0, states[0].fighter);
    EXPECT_EQ(0, states[1].style);
    set_hair_states(nullptr);
    for (HairState& h : states)
        free_hair_state(&h);
}

// 2 selects the free camera, and Shift+2 cycles from orbital to orbital B. 3 and 4 follow the
// heads, 1 restores the default, and 5 toggles keyframe playback on and off.
TEST_F(InputTest, CameraModeKeys)
{
    press(SDLK_2, SDL_SCANCODE_2);
    EXPECT_EQ(get_camera_mode(), CAMERA_FREE);
    SDL_SetModState(KMOD_LSHIFT);
    press(SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT);
    EXPECT_EQ(get_camera_mode(), CAMERA_ORBITAL);
    press(SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT);
    EXPECT_EQ(get_camera_mode(), CAMERA_ORBITAL_B);
    SDL_SetModState(KMOD_NONE);
    press(SDLK_3, SDL_SCANCODE_3);
    EXPECT_EQ(get_camera_mode(), CAMERA_HEAD_0);
    press(SDLK_4, SDL_SCANCODE_4);
    EXPECT_EQ(get_camera_mode(), CAMERA_HEAD_1);
    press(SDLK_1, SDL_SCANCODE_1);
    EXPECT_EQ(get_camera_mode(), CAMERA_DEFAULT);
    press(SDLK_5, SDL_SCANCODE_5);
    EXPECT_EQ(get_keyframe_state(), KEYFRAMES_PLAYING);
    press(SDLK_5, SDL_SCANCODE_5);
    EXPECT_EQ(get_keyframe_state(), KEYFRAMES_OFF);
}

TEST_F(InputTest, KeyframeKeys)
{
    get_game_state()->match_frame = 40;
    press(SDLK_k, SDL_SCANCODE_K);
    ASSERT_EQ(camera_keyframes_present(), 1);
    EXPECT_EQ(camera_keyframe_slot(0)->frame, 0);
    EXPECT_EQ(camera_keyframe_slot(1)->frame, 40);
    EXPECT_FLOAT_EQ(camera_keyframe_slot(1)->pos[0], camera_pos[0]);
    SDL_SetModState(KMOD_RSHIFT);
    press(SDLK_k, SDL_SCANCODE_K, KMOD_RSHIFT);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(camera_keyframes_present(), 0);
    press(SDLK_i, SDL_SCANCODE_I);
    EXPECT_EQ(get_keyframe_state(), KEYFRAMES_ARMED);
}

// Held camera keys stop keyframe playback instead of moving the camera.
TEST_F(InputTest, HeldKeyStopsKeyframePlayback)
{
    // With no key held, playback continues; a held forward key turns it off.
    set_keyframe_state(KEYFRAMES_PLAYING);
    update_held_camera_keys();
    EXPECT_EQ(get_keyframe_state(), KEYFRAMES_PLAYING);
    set_camera_keys(CAMERA_KEY_FORWARD);
    update_held_camera_keys();
    EXPECT_EQ(get_keyframe_state(), KEYFRAMES_OFF);
    set_camera_keys(0);
}

// Picking: the camera looks at a known point from a known place; the click goes to the pixel
// where that point is drawn.

void geom_centre(dGeomID g, double out[3])
{
    // ODE fills the box as min and max pairs per axis (x, x, y, y, z, z), so the centre of axis i
    // is the mean of entries 2i and 2i+1.
    dReal box[6];
    dGeomGetAABB(g, box);
    for (int i = 0; i < 3; i++)
        out[i] = 0.5 * (box[2 * i] + box[2 * i + 1]);
}

struct View {
    float eye[3];
    float target[3];
};

// A view from `offset` away onto p, and the window pixel p lands on.
View look_at(const double p[3], const float offset[3], int* x, int* y)
{
    // The eye sits at p plus offset and looks straight at p. A failed projection is recorded by
    // EXPECT_EQ, but the view is still returned.
    View v;
    for (int i = 0; i < 3; i++) {
        v.target[i] = (float)p[i];
        v.eye[i] = (float)p[i] + offset[i];
    }
    double px[2];
    EXPECT_EQ(camera_project_point(v.eye, v.target, kFov, kWidth, kHeight, p, px), 0);
    *x = (int)std::lround(px[0]);
    *y = (int)std::lround(px[1]);
    return v;
}

// clicked 0 only moves the pointer (a hover) and 1 clicks; a shift_mask of 1 reverses the
// direction in which the joint state cycles.
void click_at(const View& v, int x, int y, int clicked, int shift_mask = 0)
{
    double origin[3], end[3];
    camera_pointer_ray(v.eye, v.target, kFov, kWidth, kHeight, x, y, origin, end);
    pick_body(shift_mask, clicked, origin, end, x, y);
}

// The fighters stand apart along y: from x the other one is never in the way.
const float kFromSide[3] = {4.0f, 0.0f, 0.3f};

// Projects a point to a pixel, then casts the ray back through that pixel. The point's distance
// from the ray line is |w − t·d| with t = (w·d)/(d·d). The pixel is truncated to int, so a small
// miss is allowed.
TEST_F(InputTest, ProjectionAndRayAgree)
{
    const float eye[3] = {1.0f, -5.0f, 2.0f};
    const float target[3] = {0.2f, 0.3f, 1.1f};
    const double p[3] = {0.5, 0.1, 1.4};
    double px[2];
    ASSERT_EQ(camera_project_point(eye, target, kFov, kWidth, kHeight, p, px), 0);
    double origin[3], end[3];
    camera_pointer_ray(eye, target, kFov, kWidth, kHeight, (int)px[0], (int)px[1], origin, end);
    // The ray through the pixel passes within a pixel's width of the point.
    double d[3], w[3];
    for (int i = 0; i < 3; i++) {
        d[i] = end[i] - origin[i];
        w[i] = p[i] - origin[i];
    }
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / dd;
    double miss = 0.0;
    for (int i = 0; i < 3; i++)
        miss += (w[i] - t * d[i]) * (w[i] - t * d[i]);
    EXPECT_LT(std::sqrt(miss), 0.01);
    // This point has y = -9, beyond the eye at y = -5, which looks toward +y; it lies behind the
    // camera, so the projection returns 1.
    const double behind[3] = {1.0, -9.0, 2.0};
    EXPECT_EQ(camera_project_point(eye, target, kFov, kWidth, kHeight, behind, px), 1);
    // The centre pixel looks straight at the target.
    camera_pointer_ray(eye, target, kFov, kWidth, kHeight, kWidth / 2, kHeight / 2, origin, end);
    // The ray from the centre pixel starts 0.1 from the eye along the view direction. 5.4 is about
    // the eye–target distance, √(0.64 + 28.09 + 0.81) ≈ 5.43.
    EXPECT_NEAR(origin[0] - eye[0], 0.1 * (target[0] - eye[0]) / 5.4, 0.01);
}

TEST_F(InputTest, ClickOnAJointOfTheOtherFighterSelectsAndToggles)
{
    // Pointer picks of fighter 0 depend on OPT_ZULI, as DisabledFighterCannotBePicked shows; the
    // knee state at each later click depends on OPT_MOUSEBUTTONS.
    option_get(OPT_ZULI)->value = 1;
    option_get(OPT_VAV)->value = 1;
    option_get(OPT_MOUSEBUTTONS)->value = 0;
    select(0, -1);
    double c[3];
    geom_centre(player_get(1)->joint_geoms[JOINT_R_KNEE], c);
    int x, y;
    const View v = look_at(c, kFromSide, &x, &y);
    click_at(v, x, y, 1);
    const ClientState* cs = get_client_state();
    EXPECT_EQ(cs->selected_player, 1);
    EXPECT_EQ(cs->selected_joint, JOINT_R_KNEE);
    EXPECT_EQ(cs->selected_body, -1);
    EXPECT_EQ(get_hover_kind(), HOVER_JOINT);
    // The other fighter holds every joint at the start; the click turns it forward at once.
    EXPECT_EQ(joint_state_get(1, JOINT_R_KNEE), MOTOR_FWD) << "a click on a new fighter's joint acts at once";
    click_at(v, x, y, 1);
    EXPECT_EQ(joint_state_get(1, JOINT_R_KNEE), MOTOR_BACK) << "clicking the selected joint toggles";
    // Traced from BACK: with the value 2, clicks give HOLD, then RELAX; with 1, the next click
    // gives FWD, and a Shift click from FWD gives RELAX.
    option_get(OPT_MOUSEBUTTONS)->value = 2;
    click_at(v, x, y, 1);
    EXPECT_EQ(joint_state_get(1, JOINT_R_KNEE), MOTOR_HOLD);
    click_at(v, x, y, 1);
    EXPECT_EQ(joint_state_get(1, JOINT_R_KNEE), MOTOR_RELAX);
    option_get(OPT_MOUSEBUTTONS)->value = 1;
    click_at(v, x, y, 1);
    EXPECT_EQ(joint_state_get(1, JOINT_R_KNEE), MOTOR_FWD);
    click_at(v, x, y, 1, 1);
    EXPECT_EQ(joint_state_get(1, JOINT_R_KNEE), MOTOR_RELAX) << "Shift cycles the other way";
}

// A hit on a body part selects its fighter with selected_joint -1, and sets no joint hover.
TEST_F(InputTest, ClickOnABodyPartSelectsWithoutAJoint)
{
    option_get(OPT_ZULI)->value = 1;
    option_get(OPT_VAV)->value = 1;
    select(1, -1);
    double c[3];
    geom_centre(player_get(0)->body_geoms[BODY_R_THIGH], c);
    int x, y;
    const View v = look_at(c, kFromSide, &x, &y);
    click_at(v, x, y, 1);
    const ClientState* cs = get_client_state();
    EXPECT_EQ(cs->selected_player, 0);
    EXPECT_EQ(cs->selected_joint, -1);
    EXPECT_EQ(cs->selected_body, BODY_R_THIGH);
    EXPECT_EQ(get_hover_kind(), HOVER_NOTHING);
}

// Looking straight down from 60 units up, the centre pixel hits nothing. OPT_BACKGROUNDCLICK
// decides whether such a click keeps the selection (0) or clears the fighter and the joint (1).
TEST_F(InputTest, ClickOnNothing)
{
    option_get(OPT_ZULI)->value = 1;
    option_get(OPT_VAV)->value = 1;
    const double sky[3] = {0.0, 0.0, 60.0};
    const float below[3] = {0.0f, 0.0f, -10.0f};
    int x, y;
    const View v = look_at(sky, below, &x, &y);
    option_get(OPT_BACKGROUNDCLICK)->value = 0;
    select(0, JOINT_NECK);
    click_at(v, x, y, 1);
    EXPECT_EQ(get_client_state()->selected_player, 0);
    EXPECT_EQ(get_hover_kind(), HOVER_NOTHING);
    option_get(OPT_BACKGROUNDCLICK)->value = 1;
    click_at(v, x, y, 1);
    EXPECT_EQ(get_client_state()->selected_player, -1);
    EXPECT_EQ(get_client_state()->selected_joint, -1);
}

TEST_F(InputTest, DisabledFighterCannotBePicked)
{
    // With OPT_ZULI at 0, a click on fighter 0's neck leaves the selection on fighter 1 and the
    // neck relaxed; the same click succeeds once the option is 1.
    option_get(OPT_ZULI)->value = 0;
    option_get(OPT_VAV)->value = 1;
    select(1, -1);
    double c[3];
    geom_centre(player_get(0)->joint_geoms[JOINT_NECK], c);
    int x, y;
    const View v = look_at(c, kFromSide, &x, &y);
    click_at(v, x, y, 1);
    EXPECT_EQ(get_client_state()->selected_player, 1);
    EXPECT_EQ(get_client_state()->selected_joint, -1);
    EXPECT_EQ(joint_state_get(0, JOINT_NECK), MOTOR_RELAX);
    option_get(OPT_ZULI)->value = 1;
    click_at(v, x, y, 1);
    EXPECT_EQ(get_client_state()->selected_player, 0) << "the same click with fighter 0 allowed";
}

TEST_F(InputTest, HoverMarksTheJointUnderThePointer)
{
    select(0, -1);
    double c[3];
    geom_centre(player_get(0)->joint_geoms[JOINT_L_KNEE], c);
    int x, y;
    const View v = look_at(c, kFromSide, &x, &y);
    // A pointer move without a click selects the joint under it. hover_part numbers joints after
    // the bodies, so it is NUM_BODIES + JOINT_L_KNEE, and the joint's state stays RELAX.
    click_at(v, x, y, 0);
    const ClientState* cs = get_client_state();
    EXPECT_EQ(cs->selected_joint, JOINT_L_KNEE);
    EXPECT_EQ(cs->selected_body, -1);
    EXPECT_EQ(cs->hover_part, NUM_BODIES + JOINT_L_KNEE);
    EXPECT_EQ(get_hover_kind(), HOVER_JOINT);
    EXPECT_EQ(joint_state_get(0, JOINT_L_KNEE), MOTOR_RELAX) << "hovering changes nothing";
    const double sky[3] = {0.0, 0.0, 60.0};
    const float below[3] = {0.0f, 0.0f, -10.0f};
    // Moving the pointer onto empty sky clears the hovered joint again.
    const View up = look_at(sky, below, &x, &y);
    click_at(up, x, y, 0);
    EXPECT_EQ(cs->selected_joint, -1);
    EXPECT_EQ(get_hover_kind(), HOVER_NOTHING);
}

TEST_F(InputTest, WheelTurnsTheSelectedJoint)
{
    select(0, JOINT_ABS);
    // A wheel step up turns the selected joint forward and a step down turns it back; a zero step
    // leaves it as it was.
    app_mouse_wheel_callback(0, 1);
    EXPECT_EQ(joint_state_get(0, JOINT_ABS), MOTOR_FWD);
    app_mouse_wheel_callback(0, -1);
    EXPECT_EQ(joint_state_get(0, JOINT_ABS), MOTOR_BACK);
    app_mouse_wheel_callback(0, 0);
    EXPECT_EQ(joint_state_get(0, JOINT_ABS), MOTOR_BACK);
}

}  // namespace
