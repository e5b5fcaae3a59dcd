// The main menu over a finished fight that replays from the replay cache, through the game's own
// start-up and main loop in a scratch copy of the run folder: drawn on every pass, or on every
// third pass only while nothing but the replay moves. The replay keeps its pace, the skipped passes
// leave the presented picture as it was, and each drawn pass shows the very picture the game
// drawing every pass shows at that pass. Needs a display (xvfb-run).

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/gl.h"
#include "app/game_flow.h"
#include "app/sdl.h"
#include "app/startup.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/frame.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/support/gl_window.h"

namespace {

const int kWidth = 640;
const int kHeight = 400;
// Long enough for the fight and its hundred frames after the end, short enough for a fast test.
const int kMatchFrames = 40;
const int kMenuPasses = 24;

typedef std::vector<unsigned char> Picture;

// A rectangle of the window in pixels, y from the top.
struct Rect {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct MenuRun {
    std::vector<int> frames;        // the match frame after each menu pass
    std::vector<Picture> pictures;  // the presented picture after each menu pass
    // The menu page's logo and header sway with the clock, not with the passes: wherever they may
    // be at any moment, so two runs are compared around them.
    Rect swaying[2];
};

// Where the menu page's logo and header can be at any time, with fighter 1's largest head bruise:
// the opaque part of each texture around its rest point, as far as it sways.
void swaying_rects(float head_bruise, Rect out[2])
{
    float xy[MENU_PAGE_ROWS][2];
    menu_page_positions(0, 0.0f, kWidth, kHeight, xy);
    // The logo moves by sin(k) across and by k down, |k| at most the bruise plus 1 (k is 1 at time
    // 0 without a bruise); the header by at most 1 across. One more pixel for the edges' blending.
    const int reach = (int)head_bruise + 3;
    const int rows[2] = {UI_TEX_LOGO, UI_TEX_HEADER};
    for (int i = 0; i < 2; i++) {
        out[i] = {0, 0, kWidth, kHeight};
        const Texture* t = ui_textures[rows[i]].texture;
        if (!t || t->width < 1 || t->height < 1)
            continue;
        std::vector<unsigned char> rgba(size_t(t->width) * t->height * 4);
        glBindTexture(GL_TEXTURE_2D, t->id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        int c0 = t->width, c1 = -1, r0 = t->height, r1 = -1;
        for (int r = 0; r < t->height; r++)
            for (int c = 0; c < t->width; c++)
                if (rgba[4 * (size_t(r) * t->width + c) + 3] != 0) {
                    c0 = std::min(c0, c);
                    c1 = std::max(c1, c);
                    r0 = std::min(r0, r);
                    r1 = std::max(r1, r);
                }
        if (c1 < 0)
            continue;
        // The quad's first texture row lies at its bottom edge.
        const int x = (int)xy[rows[i]][0], y = (int)xy[rows[i]][1] - (i == 0 ? 1 : 0);
        out[i] = {x + c0 - reach, y + (t->height - 1 - r1) - reach, x + c1 + 1 + reach,
                  y + (t->height - 1 - r0) + 1 + reach};
    }
}

std::string make_scratch_folder(std::string* saved_cwd)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return "";
    *saved_cwd = cwd;
    const std::string folder = *saved_cwd + "/menu_backdrop_gl_test-" + std::to_string(getpid()) + ".tmp";
    // The run folder's data without settings, replays or autosaves of earlier runs.
    const std::string make = "rm -rf '" + folder + "' && cp -r '" VK_RUN_DIR "' '" + folder + "' && cd '" + folder +
                             "' && rm -rf default.cfg stderr.txt history.log replay/* autosave/*";
    if (system(make.c_str()) != 0 || chdir(folder.c_str()) != 0)
        return "";
    return folder;
}

// The last picture drawn, rows from the bottom: the back buffer, which Mesa's software GL keeps
// through the swap, so a pass that draws nothing leaves the one presented before.
Picture read_picture()
{
    Picture rgb(size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

void save_picture(const char* name, const Picture& rgb)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (!s)
        return;
    for (int y = 0; y < kHeight; y++)
        memcpy((unsigned char*)s->pixels + size_t(y) * s->pitch, rgb.data() + size_t(kHeight - 1 - y) * kWidth * 3,
               size_t(kWidth) * 3);
    const std::string path = std::string(gl_test_artefact_dir()) + "/" + name + ".bmp";
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// The game's own start-up, unpaced, in the window size of these tests.
void open_game_window(int antialiasing, AppCallbacks* callbacks)
{
    const std::string aa = std::to_string(antialiasing);
    const std::string width = std::to_string(kWidth), height = std::to_string(kHeight);
    const char* argv[] = {
        "vorlanik",      "-width",   width.c_str(),     "-height", height.c_str(), "-shaders", "0",
        "-antialiasing", aa.c_str(), "-fixedframerate", "0",       "-framerate",   "30",       nullptr};
    game_open((int)(sizeof argv / sizeof argv[0]) - 1, (char**)argv, callbacks);
    main_loop_open(callbacks);
}

void close_game_window(AppCallbacks* callbacks, const std::string& folder, const std::string& saved_cwd)
{
    main_loop_close(callbacks);
    game_close();
    if (chdir(saved_cwd.c_str()) == 0) {
        const std::string remove = "rm -rf '" + folder + "'";
        (void)system(remove.c_str());
    }
}

// Plays a short offline fight to its end unpaced (each turn ended at once), waits for its replay
// from the cache, then runs the main menu over it. Returns an empty string, or what went wrong.
std::string run_menu_over_replay(int antialiasing, int draw_passes, MenuRun* out)
{
    std::string saved_cwd;
    const std::string folder = make_scratch_folder(&saved_cwd);
    if (folder.empty())
        return "cannot prepare the run folder";
    AppCallbacks callbacks{};
    open_game_window(antialiasing, &callbacks);
    set_moving_scene_draw_passes(draw_passes);
    std::string failure;
    get_local_rules()->matchframes = kMatchFrames;
    new_local_game();
    set_screen(SCREEN_PLAY);
    GameState* game = get_game_state();
    for (int i = 0; i < 1000 && !get_cache_playback(); i++) {
        if (!game->match_over && game->turn_frame == 0)
            end_turn(0);
        main_loop_pass(&callbacks);
    }
    if (!get_cache_playback() || get_playback_speed() != 1.0)
        failure = "the finished fight does not replay from the cache at speed 1";
    set_screen(SCREEN_MAIN_MENU);
    // The pointer rests in a corner away from the menu, so no item is lit by where the display
    // happened to leave it, and the window's own events of the start settle.
    warp_mouse(0, kHeight - 1);
    for (int i = 0; i < 10; i++)
        main_loop_pass(&callbacks);
    float bruise = 0.0f;
    for (int i = 0; failure.empty() && i < kMenuPasses; i++) {
        main_loop_pass(&callbacks);
        out->frames.push_back(game->match_frame);
        out->pictures.push_back(read_picture());
        if (const Player* p = player_get(1))
            bruise = std::max(bruise, p->bruise[0]);
    }
    swaying_rects(bruise, out->swaying);
    set_moving_scene_draw_passes(3);
    close_game_window(&callbacks, folder, saved_cwd);
    return failure;
}

// Pixels of pass i that differ between the two runs, outside where the swaying art may be.
int differing_pixels(const MenuRun& a, const MenuRun& b, size_t i)
{
    int count = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const int top = kHeight - 1 - y;
            bool swaying = false;
            for (int r = 0; r < 2; r++)
                swaying = swaying || a.swaying[r].holds(x, top) || b.swaying[r].holds(x, top);
            const size_t at = 3 * (size_t(y) * kWidth + x);
            if (!swaying && memcmp(&a.pictures[i][at], &b.pictures[i][at], 3) != 0)
                count++;
        }
    return count;
}

TEST(MenuBackdropGlTest, AReplayUnderTheMenuDrawnOnFewerPassesShowsTheSamePictures)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (int antialiasing = 0; antialiasing <= 1; antialiasing++) {
        SCOPED_TRACE("antialiasing " + std::to_string(antialiasing));
        MenuRun every, third;
        ASSERT_EQ(run_menu_over_replay(antialiasing, 1, &every), "");
        ASSERT_EQ(run_menu_over_replay(antialiasing, 3, &third), "");
        // The replay advances as it did on every pass drawn.
        ASSERT_EQ(third.frames, every.frames);
        int changed_every = 0, kept = 0, compared = 0, differing = 0;
        for (size_t i = 1; i < every.pictures.size(); i++) {
            changed_every += every.pictures[i] != every.pictures[i - 1];
            if (third.pictures[i] == third.pictures[i - 1]) {
                kept++;
                continue;
            }
            // A drawn pass: the picture every pass drawing shows at this pass, to the pixel.
            compared++;
            const int count = differing_pixels(every, third, i);
            if (count != 0) {
                differing++;
                ADD_FAILURE() << "menu pass " << i << " (frame " << every.frames[i] << "): " << count
                              << " pixels differ";
            }
            if (compared == 3) {
                const std::string name = "menu_backdrop_aa" + std::to_string(antialiasing);
                save_picture((name + "_every_pass").c_str(), every.pictures[i]);
                save_picture((name + "_every_third_pass").c_str(), third.pictures[i]);
            }
        }
        const int passes = (int)every.pictures.size() - 1;
        // The swaying art leaves most of the window, the fight's scene among it, to compare.
        int swaying_area = 0;
        for (const Rect& r : every.swaying)
            swaying_area += (r.x1 - r.x0) * (r.y1 - r.y0);
        EXPECT_LT(swaying_area, kWidth * kHeight / 4);
        // The replay moves on every pass: each drawn pass shows a new picture.
        EXPECT_EQ(changed_every, passes);
        // Two passes in three keep the picture; the third draws.
        EXPECT_GE(kept, passes / 2);
        EXPECT_GE(compared, passes / 4);
        EXPECT_EQ(differing, 0);
    }
}

// The start-up draws one picture of a fight that is never to be seen; the window's first showing
// presents the back buffer in the first pass, before that pass draws, so it must hold nothing.
TEST(MenuBackdropGlTest, TheStartUpPictureIsClearedBeforeTheWindowShowsIt)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string saved_cwd;
    const std::string folder = make_scratch_folder(&saved_cwd);
    ASSERT_FALSE(folder.empty()) << "cannot prepare the run folder";
    AppCallbacks callbacks{};
    open_game_window(1, &callbacks);
    const Picture back = read_picture();
    save_picture("startup_back_buffer", back);
    int other = 0;
    for (size_t at = 3; at < back.size(); at += 3)
        other += memcmp(&back[at], &back[0], 3) != 0;
    EXPECT_EQ(other, 0) << "pixels of the start-up picture left in the back buffer";
    close_game_window(&callbacks, folder, saved_cwd);
}

}  // namespace
