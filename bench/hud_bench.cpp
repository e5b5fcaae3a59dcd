// The GUI's per-frame step over the fight with the Hud open and a full room:
// Hud::update, then the toolkit's logic and drawing of 32 bouts and 32
// spectators, the timer, turn and speed labels and both opener boxes
// (goal: under 2 ms a frame on Mesa's software GL). Run under xvfb-run
// without a display.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/game_flow.h"
#include "base/options.h"
#include "base/user_list.h"
#include "bench/bench_font_window.h"
#include "bench/bench_gui_frame.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "net/handlers.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;

BenchFontWindow* win;
UserList room;
UserList tabs[NUM_TAB_USER_LISTS];

// A full room in a live match past its first turn, with bets and openers to show.
void fill_room()
{
    clear_bouts();
    for (int i = 0; i < 32; i++) {
        Bout* b = bout_get(i);
        snprintf(b->nick, sizeof b->nick, "fighter%02i", i);
        b->client_id = 100 + i;
        snprintf(tabs[0].names[i], USER_NAME_SIZE, "watcher%02i", i);
    }
    set_user_lists(&room, tabs);
    ClientState* cs = get_client_state();
    cs->num_bouts = 32;
    cs->num_spectators = 32;
    cs->own_client_id = 105;
    cs->replay_mode = 0;
    GameState* gs = get_game_state();
    gs->num_players = 2;
    gs->match_frame = 120;
    gs->match_turn = 3;
    MatchRules* r = get_match_rules();
    r->matchframes = 500;
    r->turnframes_count = 2;
    r->turnframes[0] = 10;
    r->turnframes[1] = 20;
    for (int i = 0; i < 2; i++) {
        NetFighter* f = net_fighter_get(i);
        f->bettors = 3 + i;
        f->bet_total = 250 * (i + 1);
        snprintf(f->opener.name, sizeof f->opener.name, "ffhhrrbbffhhrrbbffhh+-");
        f->opener.wins = 12;
    }
}

// One pass of logic_and_draw (the Hud's update included), rasterised before the next (glFinish).
void BM_HudLogicAndDraw(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    fill_room();
    GuiManager* gui = new GuiManager();
    set_gui_manager(gui);
    gui->toggle_display(SCREEN_HUD);
    if (!gui->is_display_open(SCREEN_HUD)) {
        state.SkipWithError("the Hud did not open");
        set_gui_manager(nullptr);
        delete gui;
        return;
    }
    for (int frame = 0; frame < 3; frame++) {
        bench_gui_frame(gui);
    }
    for (auto _ : state) {
        bench_gui_frame(gui);
    }
    set_gui_manager(nullptr);
    delete gui;
    set_user_lists(nullptr, nullptr);
}
BENCHMARK(BM_HudLogicAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/hud_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
