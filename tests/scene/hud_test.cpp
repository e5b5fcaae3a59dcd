/*
 * Tests the HUD by installing a draw spy that appends each HUD draw call to a global list, and
 * then asserts on the texts and rings it caught. The fixture builds on a real renderer suite,
 * resets world globals, the multiplayer match, the client's selection and the message, fixes the
 * frame clock at 10000 ms, and brackets each test in begin_2d and end_2d. Hints are checked
 * through draw_hint for offline play and through hud_hint_select, which takes a plain state
 * struct, for connected play. Further tests cover message fading and layout, turn timer rings,
 * scores, belt lines, the damage meter and the debug overlay. A last test draws the full HUD over
 * an offline fight and saves a screenshot.
 */
#include "scene/hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "base/chatlog.h"
#include "base/colors.h"
#include "base/frame_time.h"
#include "base/options.h"
#include "net/flow.h"
#include "net/handlers.h"
#include "render/renderer.h"
#include "scene/draw_2d.h"
#include "simulation/fight_start.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/simulation.h"
#include "tests/render/render_test_env.h"
#include "tests/support/classic_world.h"

// The HUD's pieces seen through its draw spy, on a real renderer so the
// text really is drawn, and one screenshot of the HUD over an offline fight.

namespace {

// A copy of one spied HudDraw; only the alpha of its colour is kept.
struct Seen {
    int kind;
    std::string text;
    int face;
    int align;
    float x, y, x2, y2, start, sweep;
    float alpha;
};

// Filled by record while the spy is installed and cleared by each test before it draws.
std::vector<Seen> seen;

void record(const HudDraw* d)
{
    // The text is copied into a std::string, and a null text is stored as empty.
    seen.push_back(Seen{d->kind, d->text ? d->text : "", d->face, d->align, d->x, d->y, d->x2, d->y2, d->start,
                        d->sweep, d->rgba[3]});
}

// The drawn texts in draw order; the index checks in the tests depend on this order.
std::vector<Seen> texts()
{
    std::vector<Seen> out;
    for (const Seen& s : seen)
        if (s.kind == HUD_DRAW_TEXT)
            out.push_back(s);
    return out;
}

std::vector<Seen> rings()
{
    std::vector<Seen> out;
    for (const Seen& s : seen)
        if (s.kind == HUD_DRAW_RING)
            out.push_back(s);
    return out;
}

class HudTest : public render_test::RendererSuite {
protected:
    void SetUp() override
    {
        render_test::RendererSuite::SetUp();
        vk_test_support::reset_world_globals();
        // Zeroes the whole match so no state is left over from an earlier test.
        memset(get_mp_match(), 0, sizeof(MpMatch));
        get_game_state()->num_players = 2;
        // -1 means nothing is selected and there is no own player.
        get_client_state()->selected_player = -1;
        get_client_state()->selected_joint = -1;
        get_client_state()->own_player = -1;
        get_client_state()->replay_mode = 0;
        net_fighters_clear();
        clear_message();
        // Every message's start and end times are measured against this fixed 10000 ms clock.
        set_frame_time_ms(10000);
        seen.clear();
        // The spy is installed before begin_2d and removed after end_2d, in reverse order.
        hud_set_draw_spy(&record);
        begin_2d();
    }

    void TearDown() override
    {
        end_2d();
        hud_set_draw_spy(nullptr);
    }

    // Read from the option, so the expected positions follow whatever height the renderer suite
    // set.
    static int height() { return option_value(OPT_HEIGHT); }
};

TEST_F(HudTest, HintOfEachOfflineState)
{
    struct Case {
        const char* name;
        int replay_mode, matchmaking, match_over, paused, ghost, selected;
        const char* hint;  // nullptr: no hint
    };
    const Case cases[] = {
        {"replay to play", 2, 0, 0, 1, 0, -1, "Press the SPACEBAR to Play!"},
        {"replay", 1, 0, 0, 0, 0, -1, "SPACEBAR - New Game   ;   F - Save Replay"},
        {"matchmaking", 0, 1, 0, 0, 0, -1, "MATCHMAKING"},
        {"match over", 0, 0, 1, 0, 0, -1, "Press the SPACEBAR for REPLAY"},
        {"fight runs", 0, 0, 0, 0, 0, 0, nullptr},
        {"fight runs with a ghost", 0, 0, 0, 0, 1, 0, "Hit SPACE when ready with move"},
        {"frozen, selected", 0, 0, 0, 1, 0, 1, "Hit SPACE when ready with move"},
        {"frozen, none selected", 0, 0, 0, 1, 0, -1, "Click to Select Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // All six inputs are set for every case, since the global state carries over from the
        // previous case.
        get_client_state()->replay_mode = c.replay_mode;
        get_client_state()->matchmaking = c.matchmaking;
        get_client_state()->selected_player = c.selected;
        get_game_state()->match_over = c.match_over;
        get_game_state()->game_paused = c.paused;
        get_game_state()->ghost_mode = c.ghost;
        draw_hint(get_game_state(), get_mp_match());
        std::vector<Seen> t = texts();
        if (!c.hint) {
            EXPECT_TRUE(t.empty());
            continue;
        }
        ASSERT_EQ(1u, t.size());
        EXPECT_EQ(c.hint, t[0].text);
        EXPECT_EQ(HUD_ALIGN_CENTRED, t[0].align);
        EXPECT_EQ(2, t[0].face);
        // Every offline hint is centred, uses face 2 and sits 30 pixels above the bottom.
        EXPECT_EQ(height() - 30, (int)t[0].y);
    }
}

TEST_F(HudTest, HintOfEachConnectedState)
{
    // A connected server match: in the room, a fighter, both bouts present, nothing waiting.
    HudHintState base{};
    base.connected = 1;
    base.in_room = 1;
    base.own_is_fighter = 1;
    base.bouts_complete = 1;
    // -1 means no queue position.
    base.queue_position = -1;
    struct Case {
        const char* name;
        HudHintState s;
        const char* hint;
    };
    // Copies base and applies one change; the captureless lambdas below convert to the function
    // pointer.
    auto with = [&](void (*change)(HudHintState*)) {
        HudHintState s = base;
        change(&s);
        return s;
    };
    const Case cases[] = {
        {"replay, no bout", with([](HudHintState* s) {
             s->replay_shown = 1;
             s->own_is_fighter = 0;
         }),
         "SPECTATOR"},
        {"replay, server waits", with([](HudHintState* s) {
             s->replay_shown = 1;
             s->waiting = 1;
         }),
         "Waiting for Other Player"},
        {"replay, own moves locked", with([](HudHintState* s) {
             s->replay_shown = 1;
             s->own_held = 1;
         }),
         "Waiting For Other Player"},
        {"replay", with([](HudHintState* s) { s->replay_shown = 1; }), "SPACEBAR - New Game   ;   F - Save Replay"},
        {"only watching", with([](HudHintState* s) { s->in_room = 0; }), "SPECTATOR"},
        {"queued second", with([](HudHintState* s) {
             s->own_is_fighter = 0;
             s->queue_position = 2;
         }),
         "Waiting for your turn: #2 in queue"},
        {"queue position 0", with([](HudHintState* s) {
             s->own_is_fighter = 0;
             s->queue_position = 0;
         }),
         nullptr},
        {"opponent missing", with([](HudHintState* s) { s->bouts_complete = 0; }), "Waiting for Opponent"},
        {"own moves locked", with([](HudHintState* s) { s->own_held = 1; }), "Waiting for Other Player"},
        {"own turn", base, nullptr},
        {"fight runs", with([](HudHintState* s) {
             s->running_no_ghost = 1;
             s->own_held = 1;
         }),
         nullptr},
        {"connection lost", with([](HudHintState* s) { s->connected = 0; }), "Click to Select Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 64 bytes of room for a formatted hint such as the queue line.
        char buf[64];
        const char* hint = hud_hint_select(&c.s, buf, sizeof buf);
        if (!c.hint)
            EXPECT_EQ(nullptr, hint);
        else
            EXPECT_STREQ(c.hint, hint);
    }
}

TEST_F(HudTest, HintOptionOffDrawsNothing)
{
    option_get(OPT_HINT)->value = 0;
    get_game_state()->game_paused = 1;
    draw_hint(get_game_state(), get_mp_match());
    // The option is restored before the check, so a failure cannot leave the hint off for later
    // tests.
    option_get(OPT_HINT)->value = 1;
    EXPECT_TRUE(texts().empty());
}

TEST_F(HudTest, MessageOfNoDurationDrawsOnceAtAlphaZero)
{
    // A duration of 0 ends at the current 10000 ms, so the message is drawn once at alpha 0.
    show_message(get_game_state(), 2, 7, 0, "ROUND", "", "", 0, 0);
    draw_message();
    ASSERT_EQ(1u, texts().size());
    EXPECT_EQ("ROUND", texts()[0].text);
    EXPECT_FLOAT_EQ(0.0f, texts()[0].alpha);
    seen.clear();
    set_frame_time_ms(10001);
    draw_message();
    EXPECT_TRUE(texts().empty());
    EXPECT_STREQ("", get_message_line(0));
}

TEST_F(HudTest, MessageFadesOverItsLastSecond)
{
    struct Case {
        int before_end;
        float alpha;
    };
    // A 3 second message shown at 10000 ms ends at 13000 ms; alpha is the time left over 1000 ms,
    // capped at 1, so 500 ms left gives 0.5.
    const Case cases[] = {{2000, 1.0f}, {1000, 1.0f}, {999, 0.999f}, {500, 0.5f}, {1, 0.001f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before_end);
        // The clock is reset before each show so every case ends at 13000 ms.
        set_frame_time_ms(10000);
        show_message(get_game_state(), 2, 7, 3, "A", "", "", 0, 0);
        set_frame_time_ms(13000 - c.before_end);
        seen.clear();
        draw_message();
        ASSERT_EQ(1u, texts().size());
        EXPECT_NEAR(c.alpha, texts()[0].alpha, 1e-6);
    }
}

TEST_F(HudTest, MessageLinesAndShadow)
{
    show_message(get_game_state(), 2, 7, 3, "ONE", "TWO", "THREE", 0, 5);
    draw_message();
    std::vector<Seen> t = texts();
    ASSERT_EQ(6u, t.size());
    const int top = (int)(height() * 0.55);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // Each line is drawn twice: first at x 1 and one pixel higher, then at x 0.
        const Seen& shadow = t[2 * i];
        const Seen& line = t[2 * i + 1];
        EXPECT_EQ(shadow.text, line.text);
        EXPECT_EQ(top + 35 * i, (int)line.y);
        EXPECT_EQ(line.y - 1.0f, shadow.y);
        EXPECT_EQ(1.0f, shadow.x);
        EXPECT_EQ(0.0f, line.x);
    }
}

TEST_F(HudTest, EmptySecondLineHidesTheThird)
{
    // With an empty second line the third is not drawn either; with the final argument 0, each
    // line also comes out as one text, not the pair seen above.
    show_message(get_game_state(), 2, 7, 3, "ONE", "", "THREE", 0, 0);
    draw_message();
    ASSERT_EQ(1u, texts().size());
    EXPECT_EQ("ONE", texts()[0].text);
}

TEST_F(HudTest, PauseRequestOnlyFreezesARunningFight)
{
    GameState* gs = get_game_state();
    gs->game_paused = 1;
    // An already frozen fight stays frozen and records no pause request.
    show_message(gs, 2, 7, 3, "PAUSED", "", "", 1, 0);
    EXPECT_EQ(1, gs->game_paused);
    EXPECT_EQ(0, get_message()->pause_requested);

    gs->game_paused = 0;
    // A running fight is frozen, and the request is recorded.
    show_message(gs, 2, 7, 3, "PAUSED", "", "", 1, 0);
    EXPECT_EQ(1, gs->game_paused);
    EXPECT_EQ(1, get_message()->pause_requested);
}

TEST_F(HudTest, HugeDurationStaysOnTheClock)
{
    // A server's CENTERPRINT line chooses the seconds.
    show_message(get_game_state(), 2, 7, 2147483647, "LONG", "", "", 0, 0);
    // end_ms holds INT_MAX rather than a sum that wraps, so the message stays fully opaque.
    EXPECT_EQ(2147483647, get_message()->end_ms);
    draw_message();
    ASSERT_EQ(1u, texts().size());
    EXPECT_FLOAT_EQ(1.0f, texts()[0].alpha);
}

class HudTimerTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        get_game_state()->game_paused = 1;
        get_client_state()->game_type = GAME_SERVER;
        get_client_state()->num_bouts = 2;
        get_match_rules()->reactiontime = 10;
        get_client_state()->frame_tick = 50000;
        // 50000 ticks against a 55000 timeout leaves 5000 ms of the 10 second reaction time.
        get_client_state()->turn_timeout = 55000;  // half the reaction time is left
    }
};

TEST_F(HudTimerTest, BothRingsHalfGone)
{
    draw_turn_timers(get_game_state(), get_match_rules());
    std::vector<Seen> r = rings();
    ASSERT_EQ(2u, r.size());
    // Fighter 0's ring starts at 180 degrees and fighter 1's at 0.
    const float starts[2] = {180.0f, 0.0f};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(option_value(OPT_WIDTH) * 0.5f, r[i].x);
        EXPECT_EQ(42.0f, r[i].y);
        EXPECT_EQ(20.0f, r[i].x2);
        EXPECT_EQ(40.0f, r[i].y2);
        EXPECT_EQ(starts[i], r[i].start);
        // With half the time left, each ring sweeps -90 degrees.
        EXPECT_FLOAT_EQ(-90.0f, r[i].sweep);
        EXPECT_FLOAT_EQ(0.55f, r[i].alpha);
    }
}

TEST_F(HudTimerTest, ReadyFighterLosesItsRing)
{
    // Only fighter 0 is ready, so the ring starting at 180 degrees is gone.
    net_fighter_get(0)->ready = 1;
    draw_turn_timers(get_game_state(), get_match_rules());
    std::vector<Seen> r = rings();
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(0.0f, r[0].start);
}

TEST_F(HudTimerTest, NoRingsWithoutTimeOrClock)
{
    struct Case {
        const char* name;
        int reactiontime;
        int timeout;
    };
    const Case cases[] = {
        {"time is up", 10, 50000},
        {"no reaction time", 0, 55000},
        {"negative reaction time", -5, 55000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        get_match_rules()->reactiontime = c.reactiontime;
        get_client_state()->turn_timeout = c.timeout;
        draw_turn_timers(get_game_state(), get_match_rules());
        EXPECT_TRUE(rings().empty());
    }
}

TEST_F(HudTest, ScoresShowTheDamageDealtInCrossedColours)
{
    // Each side shows the damage dealt to the other: player 1's injury, cut to 3456, comes first.
    player_get(0)->injury = 120.0f;
    player_get(1)->injury = 3456.4f;
    player_get(0)->color_id2 = 3;
    player_get(1)->color_id2 = 5;
    draw_scores(0);
    std::vector<Seen> t = texts();
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ("3456", t[0].text);
    EXPECT_EQ(HUD_ALIGN_RIGHT, t[0].align);
    EXPECT_EQ(10.0f, t[0].x);
    EXPECT_EQ("120", t[1].text);
    EXPECT_EQ(HUD_ALIGN_LEFT, t[1].align);
    EXPECT_EQ(0, t[0].face);
    seen.clear();
    draw_scores(1);
    // Nothing is drawn for argument 1.
    EXPECT_TRUE(texts().empty());
}

TEST_F(HudTest, BeltLines)
{
    get_client_state()->game_type = GAME_SERVER;
    Bout* b0 = bout_get(0);
    b0->valid = 1;
    snprintf(b0->nick, sizeof b0->nick, "left");
    // A qi of 600 gives the Brown belt, rank 0 prints Unranked, and a streak of 3 prints three
    // stars.
    b0->qi = 600;
    b0->rank = 0;
    b0->streak = 3;
    draw_player_info();
    std::vector<Seen> t = texts();
    ASSERT_EQ(4u, t.size());
    EXPECT_EQ("left", t[0].text);
    EXPECT_EQ("Brown Belt, Unranked", t[1].text);
    EXPECT_EQ("***", t[2].text);
    EXPECT_EQ("Waiting..", t[3].text);

    seen.clear();
    b0->rank = 12;
    snprintf(player_get(0)->customs.belt_name, sizeof player_get(0)->customs.belt_name, "Shiny");
    draw_player_info();
    EXPECT_EQ("Brown Belt, Rank 12", texts()[1].text);  // a custom belt needs the Custom belt's qi
    seen.clear();
    // Only at this qi does the custom belt name replace Brown.
    b0->qi = 20000;
    draw_player_info();
    EXPECT_EQ("Shiny Belt, Rank 12", texts()[1].text);
}

TEST_F(HudTest, DamageMeterKeepsItsLastValues)
{
    option_get(OPT_DAMAGEMETER)->value = 1;
    get_client_state()->selected_player = 1;
    get_client_state()->selected_body = 0;
    draw_damagemeter(get_game_state());
    ASSERT_EQ(2u, texts().size());
    EXPECT_EQ(height() - 160, (int)texts()[0].y);
    EXPECT_EQ(height() - 140, (int)texts()[1].y);
    seen.clear();
    get_client_state()->selected_player = -1;
    // With no player selected, the meter still draws its two lines.
    draw_damagemeter(get_game_state());
    EXPECT_EQ(2u, texts().size());
    option_get(OPT_DAMAGEMETER)->value = 0;
}

TEST_F(HudTest, DebugOverlayWithoutAWorld)
{
    option_get(OPT_DEBUG)->value = 1;
    player_get(0)->rtghost.frame = 7;
    get_client_state()->selected_player = 0;
    get_client_state()->selected_joint = 4;
    draw_debug_overlay(get_game_state());
    // The option is switched off before the checks, so a failure cannot leave debug on.
    option_get(OPT_DEBUG)->value = 0;
    std::vector<Seen> t = texts();
    ASSERT_GE(t.size(), 6u);
    // Only the first and fifth lines are checked, out of at least six.
    EXPECT_EQ("player 0 realtime_mussle_frame 7 enabled 0", t[0].text);
    EXPECT_EQ("DEBUG: '/opt debug 0' to exit", t[4].text);
}

// The HUD over a few frames of an offline fight, in a window a person can read.
TEST(HudScreenshotTest, HudOverAnOfflineFight)
{
    const int w = 800, h = 600;
    // Skips before anything is changed.
    if (gl_test_window_open(w, h) != 0)
        GTEST_SKIP() << "no display";
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    std::string folder = render_test::make_work_folder("HudScreenshotTest", true);
    ASSERT_EQ(0, chdir(folder.c_str()));
    option_get(OPT_WIDTH)->value = w;
    option_get(OPT_HEIGHT)->value = h;
    option_get(OPT_SHADERS)->value = 0;
    // Turned on so the speedometer appears in the screenshot, and turned off again at the end.
    option_get(OPT_SPEEDOMETER)->value = 1;
    create_renderer();
    ASSERT_NE(nullptr, renderer);
    render_init_gl_state();
    // The world is destroyed and the globals are reset before local rules, the chat log, hooks and
    // the game are set up again.
    destroy_world();
    vk_test_support::reset_world_globals();
    fill_default_rules(0, get_local_rules());
    chatlog_init();
    install_fight_hooks();
    game_init();
    new_local_game();
    // At most 40 frames, stopping once the fight reaches match frame 20.
    for (int i = 0; i < 40 && get_game_state()->match_frame < 20; i++) {
        if (get_game_state()->turn_frame == 0)
            end_turn(0);
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
    }
    // Fixed injuries and a selected joint give readable scores and joint feedback in the picture.
    player_get(0)->injury = 1234.0f;
    player_get(1)->injury = 567.0f;
    get_game_state()->game_paused = 1;
    get_client_state()->selected_player = 0;
    get_client_state()->selected_joint = 5;
    show_message(get_game_state(), 2, ui_text_colors[UI_TEXT_TEXT], 3, "ROUND ONE", "", "", 0, 0);
    renderer->begin_frame();
    // The scene first, then the HUD pieces inside begin_2d and end_2d; each piece is drawn in this
    // order, so later ones lie over earlier ones.
    renderer->draw_scene();
    renderer->finish_scene();
    begin_2d();
    draw_scores(0);
    draw_player_info();
    draw_joint_feedback(get_game_state());
    draw_hint(get_game_state(), get_mp_match());
    draw_message();
    draw_speedometer();
    end_2d();
    EXPECT_EQ(0, gl_test_save_artefact("hud"));
    option_get(OPT_SPEEDOMETER)->value = 0;
    destroy_world();
    set_fight_hooks(nullptr);
    destroy_renderer();
    // ADD_FAILURE rather than an ASSERT, so the folder and the window are still cleaned up.
    if (chdir(cwd) != 0)
        ADD_FAILURE() << "cannot go back to " << cwd;
    render_test::remove_folder(folder);
    gl_test_window_close();
}

}  // namespace
