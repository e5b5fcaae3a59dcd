#include "app/sdl.h"
#include "app/sdl_local.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/camera.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "render/renderer.h"
#include "scene/current_screen.h"
#include "scene/povray.h"
#include "simulation/world.h"
#include "tests/support/test_fonts.h"

namespace {

// The window under test is small, without multisampling and unpaced, so the
// tests run fast on software GL.
const int kWidth = 320;
const int kHeight = 200;

std::string last_chat_line()
{
    ChatTab* t = chatlog_get_tab(chatlog_get_current_tab());
    if (!t || t->count == 0)
        return "";
    std::string out;
    for (const uint16_t* c = chatlog_get_tab_line(chatlog_get_current_tab(), t->head)->text; *c; c++)
        out += *c < 128 ? (char)*c : '#';
    return out;
}

std::vector<std::string> folder_names(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Counts the renderer's per-frame operations.
class CountingRender : public Render {
public:
    int begins = 0;
    int ends = 0;
    void begin_frame() override
    {
        begins++;
        Render::begin_frame();
    }
    void end_frame() override
    {
        ends++;
        Render::end_frame();
    }
};

std::vector<int> frame_repeats;

void record_frame(int) { frame_repeats.push_back(is_frame_repeat()); }

struct KeyCall {
    int key;
    int modifiers;
    int pressed;
};
std::vector<KeyCall> key_calls;

int record_key(int key, int, int modifiers, int pressed)
{
    key_calls.push_back({key, modifiers, pressed});
    return 0;
}

class SdlWindowTest : public ::testing::Test {
protected:
    std::string folder;
    std::string saved_cwd;

    void SetUp() override
    {
        if (!getenv("DISPLAY") || !getenv("DISPLAY")[0])
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd = cwd;
        folder = saved_cwd + "/sdl_test-" + std::to_string(getpid()) + ".tmp";
        mkdir(folder.c_str(), 0755);
        // Every renderer loads the game's fonts from data/fonts and stops the program without them.
        ASSERT_EQ(copy_test_fonts(folder), 0);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // llvmpipe leaks a little per context from code LeakSanitizer cannot
        // name once the driver is unloaded; softpipe does not.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        option_get(OPT_ANTIALIASING)->value = 0;
        option_get(OPT_FULLSCREEN)->value = 0;
        option_get(OPT_FIXEDFRAMERATE)->value = 0;
        option_get(OPT_FRAMERATE)->value = 30;
        chatlog_init();
        init_sdl(kWidth, kHeight);
        create_renderer();
        render_init_gl_state();
        frame_repeats.clear();
        key_calls.clear();
    }

    void TearDown() override
    {
        if (folder.empty())
            return;
        shutdown_sdl();
        ASSERT_EQ(chdir(saved_cwd.c_str()), 0);
        std::string rm = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(rm.c_str()), 0);
    }
};

TEST_F(SdlWindowTest, WindowHasTheRequestedSizeAndTitle)
{
    EXPECT_EQ(option_value(OPT_WIDTH), kWidth);
    EXPECT_EQ(option_value(OPT_HEIGHT), kHeight);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VORLANIK");
}

// A re-created window (a new size from the options) is a new SDL window: it is titled at once too.
TEST_F(SdlWindowTest, RecreatedWindowIsTitledToo)
{
    option_get(OPT_WIDTH)->value = kWidth - 40;
    reload_graphics(1, 0);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, kWidth - 40);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VORLANIK");
}

// Antialiasing asked on a display without multisampled visuals (the virtual display): after the
// try that finds no such visual, the plain window made next is the one kept. Making it once more
// would flash a window that tools and window managers find and then lose. SDL numbers every window
// it tries, made or not.
TEST_F(SdlWindowTest, AntialiasingWithoutMultisampleVisualsKeepsTheFirstWindowMade)
{
    const Uint32 before = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    option_get(OPT_ANTIALIASING)->value = 1;
    reload_graphics(1, 0);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    const Uint32 tries = SDL_GetWindowID(window) - before;
    int buffers = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    if (buffers > 0 || option_value(OPT_ANTIALIASING))
        GTEST_SKIP() << "this display has multisampled visuals";
    EXPECT_EQ(tries, 2u) << "windows tried for one made";
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VORLANIK");
}

// A size no window can have (SDL refuses it as too large) keeps the window of the old size and
// options: the game goes on instead of ending.
TEST_F(SdlWindowTest, RefusedWindowSizeKeepsTheOldWindow)
{
    const int shaders = option_value(OPT_SHADERS);
    const int sizes[][2] = {{100000, 100000}, {kWidth, 100000}, {100000, kHeight}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        option_get(OPT_WIDTH)->value = size[0];
        option_get(OPT_HEIGHT)->value = size[1];
        reload_graphics(1, 0);
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        EXPECT_EQ(option_value(OPT_WIDTH), kWidth);
        EXPECT_EQ(option_value(OPT_HEIGHT), kHeight);
        EXPECT_EQ(option_value(OPT_SHADERS), shaders);
        EXPECT_STREQ(SDL_GetWindowTitle(window), "VORLANIK");
    }
}

TEST_F(SdlWindowTest, TitleShowsTheFrameRateEveryHundredPasses)
{
    set_version_text("4.7-beta4");
    AppCallbacks callbacks{};
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    std::vector<int> changes;
    std::string title = SDL_GetWindowTitle(window);
    for (int pass = 1; pass <= 199; pass++) {
        main_loop_frame(&callbacks);
        std::string now = SDL_GetWindowTitle(window);
        if (now != title)
            changes.push_back(pass);
        title = now;
    }
    // A fresh process sees the first change at pass 99; every later one 100 passes on.
    ASSERT_GE(changes.size(), 1u);
    EXPECT_LE(changes[0], 99);
    if (changes.size() > 1) {
        EXPECT_EQ(changes[1] - changes[0], 100);
    }
    EXPECT_EQ(title.rfind("VORLANIK 4.7-beta4 fps:", 0), 0u) << title;
    EXPECT_LE(title.size(), 49u);
}

TEST_F(SdlWindowTest, FrameRateDecidesHowOftenTheFrameRuns)
{
    struct Case {
        int framerate;
        std::vector<int> repeats;
    } cases[] = {
        {30, {0, 1}},
        {60, {0}},
    };
    // One renderer at a time: the fonts and interface textures are shared.
    destroy_renderer();
    auto* counting = new CountingRender();
    renderer = counting;
    AppCallbacks callbacks{};
    callbacks.frame = &record_frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framerate);
        option_get(OPT_FRAMERATE)->value = c.framerate;
        frame_repeats.clear();
        counting->begins = counting->ends = 0;
        render_frame(kWidth, kHeight, &callbacks, 0);
        EXPECT_EQ(frame_repeats, c.repeats);
        EXPECT_EQ(counting->begins, 1);
        EXPECT_EQ(counting->ends, 1);
        EXPECT_EQ(is_frame_repeat(), 0);
    }
}

TEST_F(SdlWindowTest, FrameTickAndClampedDelta)
{
    AppCallbacks callbacks{};
    render_frame(kWidth, kHeight, &callbacks, 0);
    render_frame(kWidth, kHeight, &callbacks, 0);
    EXPECT_GE(get_frame_delta_ms(), 1);
    EXPECT_LE(get_frame_delta_ms(), 200);
    SDL_Delay(230);
    // The frame's time stamp is taken while it is made: between the clock before and after it,
    // however long a loaded machine takes to draw it.
    const int before = (int)SDL_GetTicks();
    render_frame(kWidth, kHeight, &callbacks, 0);
    const int after = (int)SDL_GetTicks();
    EXPECT_EQ(get_frame_delta_ms(), 200);
    EXPECT_GE(get_client_state()->frame_tick, before);
    EXPECT_LE(get_client_state()->frame_tick, after);
}

TEST_F(SdlWindowTest, ScreenshotIsA24BitBmpOfTheWindow)
{
    ASSERT_EQ(mkdir("screenshots", 0755), 0);
    render_set_clear_color(0.0f, 0.5f, 1.0f);
    AppCallbacks callbacks{};
    save_screenshot();
    main_loop_frame(&callbacks);
    std::vector<std::string> names = folder_names("screenshots");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("screenshot-", 0), 0u);
    EXPECT_EQ(last_chat_line(), "Saved screenshot to screenshots/" + names[0]);

    SDL_Surface* bmp = SDL_LoadBMP(("screenshots/" + names[0]).c_str());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->w, kWidth);
    EXPECT_EQ(bmp->h, kHeight);
    EXPECT_EQ(bmp->format->BitsPerPixel, 24);
    Uint8 r, g, b;
    const Uint8* p = (const Uint8*)bmp->pixels + (kHeight / 2) * bmp->pitch + (kWidth / 2) * 3;
    Uint32 pixel = p[0] | (p[1] << 8) | (p[2] << 16);
    SDL_GetRGB(pixel, bmp->format, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_NEAR(g, 128, 1);
    EXPECT_EQ(b, 255);
    SDL_FreeSurface(bmp);
}

TEST_F(SdlWindowTest, ScreenshotWithoutFolderReportsFailure)
{
    AppCallbacks callbacks{};
    save_screenshot();
    main_loop_frame(&callbacks);
    std::string line = last_chat_line();
    EXPECT_EQ(line.rfind("Failed saving to screenshots/screenshot-", 0), 0u) << line;
    EXPECT_EQ(line.size(), std::string("Failed saving to screenshots/screenshot-dd-hh-mm-ss.bmp").size());
    // The folder is not created.
    struct stat st;
    EXPECT_NE(stat("screenshots", &st), 0);
}

TEST_F(SdlWindowTest, WriteScreenshotFormats)
{
    EXPECT_EQ(write_screenshot("shot.ppm", SCREENSHOT_PPM), 0);
    FILE* f = fopen("shot.ppm", "rb");
    ASSERT_NE(f, nullptr);
    char header[32] = {};
    ASSERT_EQ(fread(header, 1, 15, f), 15u);
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);
    EXPECT_STREQ(header, "P6\n320 200\n255\n");
    EXPECT_EQ(size, 15 + kWidth * kHeight * 3);
    EXPECT_EQ(write_screenshot("missing/shot.ppm", SCREENSHOT_PPM), 1);
    EXPECT_EQ(write_screenshot("missing/shot.bmp", SCREENSHOT_BMP), -1);
    EXPECT_EQ(write_screenshot("shot.xyz", 2), -1);
}

TEST_F(SdlWindowTest, CtrlReturnReleaseTogglesFullScreen)
{
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        int toggles;
    } cases[] = {
        {SDLK_RETURN, KMOD_LCTRL, 1},
        {SDLK_RETURN, KMOD_RCTRL, 1},
        {SDLK_RETURN, KMOD_LCTRL | KMOD_NUM, 1},
        {SDLK_KP_ENTER, KMOD_LCTRL | KMOD_NUM, 1},
        {SDLK_KP_ENTER, KMOD_LCTRL, 0},
        {SDLK_RETURN, KMOD_LCTRL | KMOD_LSHIFT, 0},
        {SDLK_RETURN, KMOD_NONE, 0},
    };
    AppCallbacks callbacks{};
    callbacks.keyboard = &record_key;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.mod);
        int before = get_fullscreen();
        key_calls.clear();
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = c.key;
        e.key.keysym.mod = c.mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        process_events(&callbacks);
        EXPECT_EQ(get_fullscreen() != before, c.toggles == 1);
        // What is not the toggle reaches the keyboard callback as a release.
        ASSERT_EQ(key_calls.size(), c.toggles ? 0u : 1u);
        if (!c.toggles) {
            EXPECT_EQ(key_calls[0].key, (int)c.key);
            EXPECT_EQ(key_calls[0].pressed, 0);
        }
        option_get(OPT_FULLSCREEN)->value = before;
    }
}

int take_key(int, int, int, int) { return 1; }

TEST_F(SdlWindowTest, CtrlF7RecordsEveryDrawnPassUnlessTheGameTakesTheKey)
{
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        int (*keyboard)(int, int, int, int);
        int records;
    } cases[] = {
        {SDLK_F7, KMOD_LCTRL, &record_key, 1}, {SDLK_F7, KMOD_RCTRL | KMOD_NUM, &record_key, 1},
        {SDLK_F7, KMOD_NONE, &record_key, 0},  {SDLK_F6, KMOD_LCTRL, &record_key, 0},
        {SDLK_F7, KMOD_LCTRL, &take_key, 0},
    };
    auto press = [](AppCallbacks* cb, SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        process_events(cb);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.mod);
        AppCallbacks callbacks{};
        callbacks.keyboard = c.keyboard;
        std::remove("raytrace/animation.pov");
        press(&callbacks, c.key, c.mod);
        EXPECT_EQ(povray_recording(), c.records);
        for (int pass = 0; pass < 3; pass++)
            main_loop_frame(&callbacks);
        press(&callbacks, c.key, c.mod);
        EXPECT_EQ(povray_recording(), 0);
        std::ifstream in("raytrace/animation.pov");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!c.records) {
            EXPECT_TRUE(text.empty());
            continue;
        }
        EXPECT_EQ(text.rfind("#include \"glossy.inc\"\n#switch (frame_number)\n#case (1)\n", 0), 0u);
        EXPECT_NE(text.find("#break\n\n#case (3)\n"), std::string::npos);
        EXPECT_EQ(text.find("#case (4)"), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 13), "#break\n\n#end\n");
        EXPECT_EQ(povray_recorded_frames(), 3);
    }
}

// The right button holds the mouse; its motion then turns the default camera, not the pointer.
TEST_F(SdlWindowTest, GrabbedMotionTurnsTheCamera)
{
    AppCallbacks callbacks{};
    camera_set_mode(0);
    const float before = camera_get_angle();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 10;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    process_events(&callbacks);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 50;
    ASSERT_EQ(SDL_PushEvent(&m), 1);
    process_events(&callbacks);
    EXPECT_NEAR(camera_get_angle(), std::fmod(before + 10.0f, 360.0f), 1e-3);
    e.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    process_events(&callbacks);
    const float released = camera_get_angle();
    ASSERT_EQ(SDL_PushEvent(&m), 1);
    process_events(&callbacks);
    EXPECT_EQ(camera_get_angle(), released);
}

// While the mod editor drags an item (grab word 2) the motion is the GUI's: the camera stays and
// the pointer the editor hid stays hidden; a left release hands the mouse back.
TEST_F(SdlWindowTest, EditorDragMotionLeavesCameraAndPointerAlone)
{
    AppCallbacks callbacks{};
    camera_set_mode(0);
    const float before = camera_get_angle();
    set_mouse_grabbed(2);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 50;
    m.motion.state = SDL_BUTTON_LMASK;
    ASSERT_EQ(SDL_PushEvent(&m), 1);
    process_events(&callbacks);
    EXPECT_EQ(camera_get_angle(), before);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(get_camera_grab(), 2);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    process_events(&callbacks);
    EXPECT_EQ(get_camera_grab(), 0);
    SDL_ShowCursor(SDL_ENABLE);
}

// A menu page over a scene that stays the same turns idle after a few passes; an event, the play
// screen or a change of the scene (a chat line) brings the full pace back, and an idle pass waits for an event.
// The rolling credits never idle: they move on every pass.
TEST_F(SdlWindowTest, IdleMenuWaitsForAnEvent)
{
    AppCallbacks callbacks{};
    SdlState* s = sdl_state();
    struct Step {
        const char* what;
        int screen;
        int event;
        int scene_change;
        int match_over;
        int frozen;
        int ghosts;
        int idle_after;
    };
    const Step steps[] = {
        {"same scene", SCREEN_MAIN_MENU, 0, 0, 0, 0, 0, 2},
        {"same scene", SCREEN_MAIN_MENU, 0, 0, 0, 0, 0, 3},
        {"an event", SCREEN_MAIN_MENU, 1, 0, 0, 0, 0, 0},
        {"same scene", SCREEN_MAIN_MENU, 0, 0, 0, 0, 0, 1},
        {"a chat line came", SCREEN_MAIN_MENU, 0, 1, 0, 0, 0, 0},
        {"a frozen fight previewing ghosts under the menu", SCREEN_MAIN_MENU, 0, 1, 0, 1, 0, 1},
        {"a frozen fight previewing ghosts under the menu", SCREEN_MAIN_MENU, 0, 1, 0, 1, 0, 2},
        // Between turns the fight is not frozen: the ghosts are shown instead.
        {"a turn waiting with one fighter's ghost under the menu", SCREEN_MAIN_MENU, 0, 1, 0, 0, 1, 3},
        {"a turn waiting with both ghosts under the menu", SCREEN_MAIN_MENU, 0, 1, 0, 0, 2, 4},
        {"a finished fight showing ghosts still settles at its pace", SCREEN_MAIN_MENU, 0, 1, 1, 0, 1, 0},
        {"a finished fight still settling keeps its pace", SCREEN_MAIN_MENU, 0, 1, 1, 0, 0, 0},
        {"a finished fight at rest", SCREEN_MAIN_MENU, 0, 0, 1, 0, 0, 1},
        {"a finished fight at rest", SCREEN_MAIN_MENU, 0, 0, 1, 0, 0, 2},
        {"the credits roll over a fight at rest", SCREEN_CREDITS, 0, 0, 1, 0, 0, 0},
        {"the credits roll on", SCREEN_CREDITS, 0, 0, 1, 0, 0, 0},
        {"the credits roll on", SCREEN_CREDITS, 0, 0, 1, 0, 0, 0},
        {"the credits roll on", SCREEN_CREDITS, 0, 0, 1, 0, 0, 0},
        {"play screen over the finished fight", SCREEN_PLAY, 0, 0, 1, 0, 0, 0},
        {"play screen with ghosts shown", SCREEN_PLAY, 0, 0, 0, 0, 1, 0},
        {"play screen again", SCREEN_PLAY, 0, 0, 0, 0, 0, 0},
    };
    GameState* gs = get_game_state();
    gs->game_paused = 0;
    gs->match_over = 0;
    gs->ghost_mode = 0;
    get_client_state()->replay_mode = 0;
    s->idle_passes = 0;
    // The window's own events (shown, focus, the pointer entering) come when the display gets to
    // them, which on a loaded machine can be in the middle of the steps below: here only the events
    // a step makes may wake a pass, so the window's are left out.
    SDL_EventState(SDL_WINDOWEVENT, SDL_IGNORE);
    SDL_EventState(SDL_KEYMAPCHANGED, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    set_current_screen(SCREEN_MAIN_MENU);
    for (int i = 0; i < 50 && s->idle_passes < 1; i++) {
        process_events(&callbacks);
        main_loop_frame(&callbacks);
    }
    ASSERT_EQ(s->idle_passes, 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        set_current_screen(step.screen);
        gs->match_over = step.match_over;
        gs->game_paused = step.frozen;
        gs->ghost_mode = step.ghosts;
        if (step.scene_change)
            chatlog_print("a line in the chat", MSG_INGAME);
        if (step.event) {
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        process_events(&callbacks);
        main_loop_frame(&callbacks);
        EXPECT_EQ(s->idle_passes, step.idle_after);
    }
    // Idle again: the next pass returns as soon as an event is queued, not after the idle pass.
    set_current_screen(SCREEN_MAIN_MENU);
    for (int i = 0; i < 4; i++) {
        process_events(&callbacks);
        main_loop_frame(&callbacks);
    }
    ASSERT_GE(s->idle_passes, 3);
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    s->pass_had_event = 0;
    process_events(&callbacks);
    EXPECT_EQ(s->pass_had_event, 1) << "the event waits for a later pass";
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
    main_loop_frame(&callbacks);
    EXPECT_EQ(s->idle_passes, 0);
    SDL_EventState(SDL_WINDOWEVENT, SDL_ENABLE);
    SDL_EventState(SDL_KEYMAPCHANGED, SDL_ENABLE);
    SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
    set_current_screen(SCREEN_PLAY);
    gs->match_over = 0;
}

std::vector<int> skipped_in_frame;

// A fight replaying by itself: each frame callback shows another match frame.
void replay_frame(int)
{
    skipped_in_frame.push_back(is_picture_skipped());
    if (!is_frame_repeat())
        get_game_state()->match_frame++;
}

// A finished fight that replays under a menu page is drawn on every third pass; the passes between
// begin and end no frame and present nothing, yet the replay advances in each. An event draws its
// pass at once; the scene coming to rest is drawn on the next pass; a window over the scene (no menu
// page), the play screen and the credits draw every pass.
TEST_F(SdlWindowTest, AReplayUnderAMenuIsDrawnOnEveryThirdPass)
{
    // One renderer at a time: the fonts and interface textures are shared.
    destroy_renderer();
    auto* counting = new CountingRender();
    renderer = counting;
    AppCallbacks callbacks{};
    callbacks.frame = &record_frame;
    SdlState* s = sdl_state();
    GameState* gs = get_game_state();
    gs->match_over = 1;
    gs->game_paused = 0;
    gs->ghost_mode = 0;
    get_client_state()->replay_mode = 1;
    set_current_screen(SCREEN_MAIN_MENU);
    // The window's own events (shown, focus) come in while the first passes over the still fight run.
    for (int i = 0; i < 50 && s->idle_passes < 1; i++) {
        process_events(&callbacks);
        main_loop_frame(&callbacks);
    }
    ASSERT_EQ(s->idle_passes, 1);
    struct Step {
        const char* what;
        int screen;
        int event;
        int replaying;
        int drawn;
    };
    const Step steps[] = {
        {"the replay starts under the menu", SCREEN_MAIN_MENU, 0, 1, 1},
        {"the replay moves on", SCREEN_MAIN_MENU, 0, 1, 0},
        {"the replay moves on", SCREEN_MAIN_MENU, 0, 1, 0},
        {"the third pass draws", SCREEN_MAIN_MENU, 0, 1, 1},
        {"the replay moves on", SCREEN_MAIN_MENU, 0, 1, 0},
        {"an event draws its pass at once", SCREEN_MAIN_MENU, 1, 1, 1},
        {"the replay after the event", SCREEN_MAIN_MENU, 0, 1, 1},
        {"the replay moves on", SCREEN_MAIN_MENU, 0, 1, 0},
        {"the replay comes to rest in a pass that keeps the picture", SCREEN_MAIN_MENU, 0, 0, 0},
        {"the rest is drawn on the next pass", SCREEN_MAIN_MENU, 0, 0, 1},
        {"the replay starts again", SCREEN_MAIN_MENU, 0, 1, 1},
        {"the replay moves on", SCREEN_MAIN_MENU, 0, 1, 0},
        {"a window over the scene draws every pass", SCREEN_FLAME_FORGE, 0, 1, 1},
        {"a window over the scene draws every pass", SCREEN_FLAME_FORGE, 0, 1, 1},
        {"a window over the scene draws every pass", SCREEN_FLAME_FORGE, 0, 1, 1},
        {"the play screen draws every pass", SCREEN_PLAY, 0, 1, 1},
        {"the play screen draws every pass", SCREEN_PLAY, 0, 1, 1},
        {"the play screen draws every pass", SCREEN_PLAY, 0, 1, 1},
        {"the credits draw every pass", SCREEN_CREDITS, 0, 1, 1},
        {"the credits draw every pass", SCREEN_CREDITS, 0, 1, 1},
        {"the credits draw every pass", SCREEN_CREDITS, 0, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        set_current_screen(step.screen);
        callbacks.frame = step.replaying ? &replay_frame : &record_frame;
        if (step.event) {
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        counting->begins = counting->ends = 0;
        skipped_in_frame.clear();
        const int frame = gs->match_frame;
        process_events(&callbacks);
        main_loop_frame(&callbacks);
        EXPECT_EQ(counting->begins, step.drawn);
        EXPECT_EQ(counting->ends, step.drawn);
        // Both frame callbacks of the pass ran: the replay keeps its pace whether drawn or not.
        if (step.replaying) {
            EXPECT_EQ(gs->match_frame, frame + 1);
            EXPECT_EQ(skipped_in_frame, std::vector<int>(2, !step.drawn));
        }
        EXPECT_EQ(is_picture_skipped(), 0);
    }
    set_current_screen(SCREEN_PLAY);
    gs->match_over = 0;
    get_client_state()->replay_mode = 0;
}

TEST_F(SdlWindowTest, QuitEventEndsTheLoop)
{
    AppCallbacks callbacks{};
    ASSERT_EQ(main_loop_is_running(), 1);
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    process_events(&callbacks);
    EXPECT_EQ(main_loop_is_running(), 0);
}

}  // namespace
