#ifndef TESTS_SUPPORT_FIGHT_RECORDER_H
#define TESTS_SUPPORT_FIGHT_RECORDER_H

// Fight hooks that only count and remember their calls, and a fight started
// the way a new local game starts one: for tests of the fight's main road.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/simulation.h"
#include "tests/support/classic_world.h"

namespace vk_test_support {

struct FightCalls {
    int enter_frame, end_game, enter_freeze, exit_freeze, match_begin;
    int finish_match, next_replay, replay_rewind, set_cache_playback, end_turn;
    int ground_impact_set, last_impact_player;
    double last_impact_pos[3];
    std::vector<std::string> chat;
    std::string title[3];
    int connected;      // answer of net_game_connected
    int gameover_undo;  // the end_game hook takes the end back
};

inline FightCalls& fight_calls()
{
    static FightCalls calls;
    return calls;
}

// The window side of the fight's record, counted.
inline void record_fight_event(const FightEvent* ev)
{
    FightCalls& c = fight_calls();
    switch (ev->kind) {
    case FIGHT_EVENT_FINISH_MATCH:
        c.finish_match++;
        break;
    case FIGHT_EVENT_NEXT_REPLAY:
        c.next_replay++;
        break;
    case FIGHT_EVENT_REPLAY_REWIND:
        c.replay_rewind++;
        break;
    case FIGHT_EVENT_SET_CACHE_PLAYBACK:
        c.set_cache_playback++;
        break;
    case FIGHT_EVENT_END_TURN:
        c.end_turn++;
        break;
    case FIGHT_EVENT_CHAT_MESSAGE:
        c.chat.push_back(fight_event_text(ev, 0));
        break;
    case FIGHT_EVENT_SHOW_MESSAGE:
        for (int n = 0; n < 3; n++)
            c.title[n] = fight_event_text(ev, n);
        break;
    case FIGHT_EVENT_GROUND_IMPACT_SET:
        c.ground_impact_set++;
        c.last_impact_player = ev->arg[0];
        memcpy(c.last_impact_pos, ev->pos, sizeof c.last_impact_pos);
        break;
    default:
        break;
    }
}

/// Installs counting hooks and clears the counts.
inline void install_fight_recorder()
{
    fight_calls() = FightCalls{};
    FightHooks h{};
    h.script_enter_frame = [] { fight_calls().enter_frame++; };
    h.script_end_game = [](int) {
        fight_calls().end_game++;
        if (fight_calls().gameover_undo)
            get_game_state()->match_over = 0;
    };
    h.script_enter_freeze = [] { fight_calls().enter_freeze++; };
    h.script_exit_freeze = [] { fight_calls().exit_freeze++; };
    h.script_match_begin = [] { fight_calls().match_begin++; };
    h.net_game_connected = [] { return fight_calls().connected; };
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
    set_window_fight_events(&record_fight_event);
}

/// Default offline rules of a new local game.
inline MatchRules local_game_rules()
{
    MatchRules r;
    memset(&r, 0, sizeof r);
    fill_default_rules(0, &r);
    return r;
}

/// Start-up of the simulation and an offline fight on `rules`, as a new local game starts it.
inline void start_local_fight(MatchRules* rules)
{
    get_client_state()->replay_mode = 0;
    start_fight(GAME_OFFLINE, 0, rules, 0);
}

/// Globals back to start-up, the simulation started, recorder installed.
inline void fresh_simulation()
{
    destroy_world();
    reset_world_globals();
    // At program start no rules are in force yet, so the first fight builds its world.
    memset(get_match_rules(), 0, sizeof(MatchRules));
    clear_loaded_mod_name();
    rule_locks_remembered_clear();
    install_fight_recorder();
    game_init();
}

// A fresh simulation with the recorder installed and `rules` the default
// offline rules (no fight started yet); no world and no hooks afterwards.
class LocalFightTest : public testing::Test {
protected:
    void SetUp() override
    {
        fresh_simulation();
        rules = local_game_rules();
    }
    void TearDown() override
    {
        destroy_world();
        set_fight_hooks(nullptr);
    }
    MatchRules rules;
};

}  // namespace vk_test_support

#endif
