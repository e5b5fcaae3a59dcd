// Scripts on a headless fight: the hooks the simulation fires and the world
// queries, checked against the simulation's own records.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <ode/ode.h>

#include "scene/joint_labels.h"
#include "tests/script/lua_fight_fixture.h"

namespace {

// Tests the Lua event hooks and world queries on headless fights, comparing what scripts see with
// the simulation's own state and the replay cache. Each test first plays the standard 500-frame
// fight through the fixture and then reads the finished state, through Lua calls and through the C
// accessors side by side. Some tests change a live record, such as the winners, a joint state or
// the turn-frame list, to check one case, and then put the saved value back. Error tests compare
// exact raised text and count the chat lines for each call.
const char* fight_log_script = "log = {}\n"
                               "frames = 0\n"
                               "end_games = 0\n"
                               "local function note(name) if log[#log] ~= name then log[#log + 1] = name end end\n"
                               "set_event_hook('match_begin', function() note('match_begin') end)\n"
                               "set_event_hook('enter_frame', function() frames = frames + 1 note('enter_frame') end)\n"
                               "set_event_hook('enter_freeze', function() note('enter_freeze') end)\n"
                               "set_event_hook('exit_freeze', function() note('exit_freeze') end)\n"
                               "set_event_hook('leave_game', function() note('leave_game') end)\n"
                               "set_event_hook('end_game', function(code)\n"
                               "  note('end_game ' .. code)\n"
                               "  end_games = end_games + 1\n"
                               "  frames_at_end = frames\n"
                               "  match_frame_at_end = get_world_state().match_frame\n"
                               "end)\n";

class LuaFight : public LuaFightTest {
protected:
    void SetUp() override
    {
        LuaFightTest::SetUp();
        // The log keeps a name only when it differs from the last entry, so a run of enter_frame
        // calls within one turn shows up as a single entry, while frames still counts every call.
        write_script("fightlog.lua", fight_log_script);
    }
};

TEST_F(LuaFight, HooksFireInOrder)
{
    // The same fight without a script, for the outcome the hooks must not change.
    play_standard_fight();
    // Kept so the second run, with fightlog.lua loaded, can be compared against it field by field.
    const FightOutcome plain = outcome;

    ASSERT_EQ(0, load_lua_script("fightlog.lua"));
    play_standard_fight();
    EXPECT_EQ(plain.frames, outcome.frames);
    EXPECT_EQ(plain.score[0], outcome.score[0]);
    EXPECT_EQ(plain.score[1], outcome.score[1]);

    std::string expected = "match_begin";
    // Each turn after the first adds one enter_frame and enter_freeze pair, and the last turn ends
    // in end_game with the result kind. For 3 turns and kind K the expected string is "match_begin
    // enter_frame enter_freeze enter_frame enter_freeze enter_frame end_game K".
    for (int turn = 1; turn < outcome.turns; turn++)
        expected += " enter_frame enter_freeze";
    expected += " enter_frame end_game " + std::to_string(outcome.result_kind);
    EXPECT_EQ(expected, eval("table.concat(log, ' ')"));
    EXPECT_EQ("1", eval("end_games"));
    // The frames counted by the time end_game fires must equal both the final match frame and the
    // match_frame that the world state reports inside the hook.
    EXPECT_EQ(std::to_string(get_game_state()->match_frame), eval("frames_at_end"));
    EXPECT_EQ(eval("frames_at_end"), eval("match_frame_at_end"));
    EXPECT_EQ(std::to_string(outcome.frames), eval("frames"));
}

TEST_F(LuaFight, LoadLuaScriptFiresLeaveGameAndAnswersTheResult)
{
    write_script("leave.lua", "set_event_hook('leave_game', function() left = (left or 0) + 1 end)\n");
    ASSERT_EQ(0, load_lua_script("leave.lua"));
    // Loading a script fires no leave_game for itself; the counter is still unset.
    EXPECT_EQ("nil", eval("left"));
    // leave_game runs before the load releases the hooks; the script loaded after it has none.
    EXPECT_EQ(0, load_lua_script("fightlog.lua"));
    // Globals outlive a script load: left, set by the first script's hook, can still be read after
    // fightlog.lua replaces it.
    EXPECT_EQ("1", eval("left"));
    // A script that cannot be loaded returns 1 and sets script_error, and fightlog.lua's own
    // leave_game hook does not touch left.
    EXPECT_EQ(1, load_lua_script("missing.lua"));
    EXPECT_EQ("1", eval("left"));
    EXPECT_EQ(1, host->script_error);
    // Without a script host installed nothing runs.
    set_fight_hooks(nullptr);
    EXPECT_EQ(1, load_lua_script("leave.lua"));
}

TEST_F(LuaFight, WorldStateAndRulesMatchTheRecords)
{
    play_standard_fight();
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const MatchRules* rules = get_match_rules();
    // count walks the table with pairs, so it counts every key, including any that the rows below
    // do not check.
    run("ws = get_world_state()\n"
        "function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end");
    // Each row maps a world-state key to the C field that it must mirror. Both turn_timelimit and
    // reaction_time come from reactiontime, and game_frame comes from matchframes.
    struct Row {
        const char* key;
        int value;
    } rows[] = {
        {"game_type", cs->game_type},
        {"game_paused", gs->game_paused},
        {"replay_mode", cs->replay_mode},
        {"match_frame", gs->match_frame},
        {"turn_frame", gs->turn_frame},
        {"turn_timeout", cs->turn_timeout},
        {"turn_timelimit", rules->reactiontime},
        {"reaction_time", rules->reactiontime},
        {"game_frame", rules->matchframes},
        {"frame_tick", cs->frame_tick},
        {"num_players", gs->num_players},
        {"num_bouts", cs->num_bouts},
        {"selected_player", cs->selected_player},
        {"selected_joint", cs->selected_joint},
        {"selected_body", cs->selected_body},
        {"match_turn", gs->match_turn},
        {"match_turn_frame", rules->turnframes[gs->match_turn % rules->turnframes_count]},
        {"winner", gs->winners[0] == 0 || gs->winners[1] == 0   ? 0
                   : gs->winners[0] == 1 || gs->winners[1] == 1 ? 1
                                                                : -1},
    };
    // winner is 0 when either slot holds 0, otherwise 1 when either slot holds 1, otherwise -1.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(std::to_string(row.value), eval(std::string("ws.") + row.key));
    }
    // 18 is the number of rows above, so the table has no keys other than the ones checked.
    EXPECT_EQ("18", eval("count(ws)"));
    EXPECT_EQ("500", eval("ws.game_frame"));

    run("rules = get_game_rules()");
    EXPECT_EQ("26", eval("count(rules)"));
    // The rule list ends at the first null entry or the first entry with a null name. Int rules
    // must come through as Lua numbers equal to the strtol of their text, and every other rule
    // must come through as that exact text.
    for (int row = 0; rule_def_get(row) && rule_def_get(row)->name; row++) {
        const RuleDef* def = rule_def_get(row);
        SCOPED_TRACE(def->name);
        const std::string text = rule_value_text(cs->game_type, def->id, rules);
        const std::string key = std::string("rules.") + def->name;
        if (def->type == RULE_TYPE_INT) {
            EXPECT_EQ("number", eval("type(" + key + ")"));
            EXPECT_EQ(std::to_string(strtol(text.c_str(), nullptr, 10)), eval(key));
        } else {
            EXPECT_EQ("string", eval("type(" + key + ")"));
            EXPECT_EQ(text, eval(key));
        }
    }
    EXPECT_EQ("500", eval("rules.matchframes"));
    EXPECT_EQ("string", eval("type(rules.gravity)"));
    // Not every rule is exposed: fixedframes is absent from the rules table.
    EXPECT_EQ("nil", eval("rules.fixedframes"));
}

TEST_F(LuaFight, WinnerFromTheMatchResult)
{
    play_standard_fight();
    GameState* gs = get_game_state();
    const int saved[2] = {gs->winners[0], gs->winners[1]};
    struct Row {
        int w0, w1;
        int winner;
    } rows[] = {{-1, -1, -1}, {0, -1, 0}, {-1, 1, 1}, {0, 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.winner);
        gs->winners[0] = row.w0;
        gs->winners[1] = row.w1;
        EXPECT_EQ(std::to_string(row.winner), eval("get_world_state().winner"));
    }
    // The winners are put back so the shared game state is left as the fight ended.
    gs->winners[0] = saved[0];
    gs->winners[1] = saved[1];
}

TEST_F(LuaFight, BodyJointAndGripInfoMatchTheRecords)
{
    play_standard_fight();
    for (int p = 0; p < 2; p++) {
        const Player* pl = player_get(p);
        for (int b = 0; b < NUM_BODIES; b++) {
            SCOPED_TRACE(testing::Message() << "player " << p << " body " << b);
            run("b = get_body_info(" + std::to_string(p) + ", " + std::to_string(b) + ")");
            EXPECT_EQ(body_enum_name(b), eval("b.name"));
            EXPECT_EQ(default_bodies[b].name, eval("b.mod_name"));
            const dReal* pos = dBodyGetPosition(pl->bodies[b]);
            const dReal* rot = dBodyGetRotation(pl->bodies[b]);
            // Script values have float precision, so each double from the engine is rounded
            // through float before it is compared.
            EXPECT_EQ((double)(float)pos[0], number("b.pos.x"));
            EXPECT_EQ((double)(float)pos[1], number("b.pos.y"));
            EXPECT_EQ((double)(float)pos[2], number("b.pos.z"));
            for (int k = 0; k < 16; k++) {
                // The script's rot is a 4x4 table: r0..r11 are the engine's 3x4 rotation, r12..r14
                // are 0 and r15 is 1.
                const double want = k < 12 ? (double)(float)rot[k] : k == 15 ? 1.0 : 0.0;
                EXPECT_EQ(want, number("b.rot.r" + std::to_string(k))) << k;
            }
            // sides follows the geom class: a box gives its three lengths, a capsule gives its
            // radius and length with z left at 0, and a sphere gives only its radius. Any other
            // class leaves sides[0] at 0, which fails the check that follows.
            double sides[3] = {0, 0, 0};
            const dGeomID g = pl->body_geoms[b];
            if (dGeomGetClass(g) == dBoxClass) {
                dVector3 l;
                dGeomBoxGetLengths(g, l);
                sides[0] = l[0], sides[1] = l[1], sides[2] = l[2];
            } else if (dGeomGetClass(g) == dCapsuleClass) {
                dReal r, l;
                dGeomCapsuleGetParams(g, &r, &l);
                sides[0] = r, sides[1] = l;
            } else if (dGeomGetClass(g) == dSphereClass) {
                sides[0] = dGeomSphereGetRadius(g);
            }
            EXPECT_NE(0.0, sides[0]);
            EXPECT_EQ((double)(float)sides[0], number("b.sides.x"));
            EXPECT_EQ((double)(float)sides[1], number("b.sides.y"));
            EXPECT_EQ((double)(float)sides[2], number("b.sides.z"));
        }
        for (int j = 0; j < NUM_JOINTS; j++) {
            SCOPED_TRACE(testing::Message() << "player " << p << " joint " << j);
            run("j = get_joint_info(" + std::to_string(p) + ", " + std::to_string(j) + ")");
            const int state = joint_state_get(p, j);
            EXPECT_EQ(std::to_string(state), eval("j.state"));
            EXPECT_EQ(joint_screen_state(state, j), eval("j.screen_state"));
            EXPECT_EQ(joint_screen_name(j), eval("j.name"));
            EXPECT_EQ(default_joints[j].name, eval("j.mod_name"));
        }
        // Hand ids are 11 for the right hand and 12 for the left.
        EXPECT_EQ(std::to_string(player_r_grip_on(p)), eval("get_grip_info(" + std::to_string(p) + ", 11)"));
        EXPECT_EQ(std::to_string(player_l_grip_on(p)), eval("get_grip_info(" + std::to_string(p) + ", 12)"));
    }
    EXPECT_EQ("RIGHT PECS", eval("get_joint_info(0, JOINTS.R_PECS).name"));
    // The GROIN index shows "THORAX" as its screen name while its mod name stays "groin".
    EXPECT_EQ("THORAX", eval("get_body_info(1, BODYPARTS.GROIN).name"));
    EXPECT_EQ("groin", eval("get_body_info(1, BODYPARTS.GROIN).mod_name"));
}

TEST_F(LuaFight, FrameInfoComesFromTheCache)
{
    play_standard_fight();
    const int last = get_game_state()->match_frame;
    // Frames 0, 1, last-1 and last cover both ends of the cache as well as a frame in the middle.
    for (int frame : {0, 1, 137, last - 1, last}) {
        const ReplayCacheFrame* f = replaycache_frame_get(frame);
        ASSERT_NE(nullptr, f);
        for (int p = 0; p < 2; p++) {
            const std::string pf = std::to_string(p) + ", ";
            for (int b : {0, 4, 11, 20}) {
                SCOPED_TRACE(testing::Message() << "frame " << frame << " player " << p << " body " << b);
                EXPECT_EQ((double)f->damage[p][b], number("get_body_on_frame_info(" + pf + std::to_string(b) + ", " +
                                                          std::to_string(frame) + ").damage"));
            }
            for (int j : {0, 3, 19}) {
                SCOPED_TRACE(testing::Message() << "frame " << frame << " player " << p << " joint " << j);
                const ReplayCacheJoint* cj = &f->joints[p][j];
                run("j = get_joint_on_frame_info(" + pf + std::to_string(j) + ", " + std::to_string(frame) + ")");
                const float vx = (float)cj->linvel[0], vy = (float)cj->linvel[1], vz = (float)cj->linvel[2];
                const float wx = (float)cj->angvel[0], wy = (float)cj->angvel[1], wz = (float)cj->angvel[2];
                // Joint damage shares the damage array with the bodies and sits after all
                // NUM_BODIES body entries.
                EXPECT_EQ((double)f->damage[p][NUM_BODIES + j], number("j.damage"));
                // speed and torque are the magnitudes of the cached linear and angular velocity,
                // summed in float; dm_damage is the largest of the three anchor components.
                EXPECT_EQ((double)(float)std::sqrt(vx * vx + vy * vy + vz * vz), number("j.speed"));
                EXPECT_EQ((double)(float)std::sqrt(wx * wx + wy * wy + wz * wz), number("j.torque"));
                EXPECT_EQ((double)std::fmax(cj->anchor[0], std::fmax(cj->anchor[1], cj->anchor[2])),
                          number("j.dm_damage"));
                EXPECT_EQ((double)cj->dm_threshold, number("j.dm_health"));
                EXPECT_EQ((double)cj->fract_threshold, number("j.fract_health"));
            }
        }
    }
    // The fight moved: the cache holds real motion, not zeros.
    EXPECT_LT(0.0, number("get_joint_on_frame_info(0, 6, 137).speed"));
    EXPECT_LT(0.0, number("get_joint_on_frame_info(0, 6, 137).dm_health"));

    // A joint the live fighter has broken reports no load and no health.
    Player* pl = player_get(1);
    // The live joint state decides this case even though frame 137 comes from the cache: five
    // fields read 0 while damage still comes from the cached frame.
    const int saved = pl->joint_records[3].state;
    pl->joint_records[3].state = BREAK_DISMEMBERED;
    run("j = get_joint_on_frame_info(1, 3, 137)");
    for (const char* key : {"speed", "torque", "dm_damage", "dm_health", "fract_health"})
        EXPECT_EQ(0.0, number(std::string("j.") + key)) << key;
    EXPECT_EQ((double)replaycache_frame_get(137)->damage[1][NUM_BODIES + 3], number("j.damage"));
    pl->joint_records[3].state = saved;
}

TEST_F(LuaFight, TurnFrames)
{
    play_standard_fight();
    MatchRules* rules = get_match_rules();
    const MatchRules saved = *rules;
    std::string list;
    // Builds the list "3,6,...,96", which has 32 entries.
    for (int i = 1; i <= 32; i++)
        list += (i > 1 ? "," : "") + std::to_string(i * 3);
    set_rule("turnframes", list.c_str(), rules);
    ASSERT_EQ(32, rules->turnframes_count);
    EXPECT_EQ("3", eval("get_turn_frame(0)"));
    EXPECT_EQ("96", eval("get_turn_frame(31)"));
    // Turn indexes wrap modulo the count: 33 % 32 = 1, which gives the second entry, 6.
    EXPECT_EQ("6", eval("get_turn_frame(33)"));
    // An empty list never divides by zero.
    rules->turnframes_count = 0;
    EXPECT_EQ("0", eval("get_turn_frame(5)"));
    EXPECT_EQ("0", eval("get_world_state().match_turn_frame"));
    *rules = saved;
}

TEST_F(LuaFight, QueryErrorsAreExactShownOnceAndNeverOfferedToTheConsoleHook)
{
    play_standard_fight();
    const int last = get_game_state()->match_frame;
    // The frame error names the bad index and the last frame, for example "Frame index 501 out of
    // range 500".
    const std::string frame_msg = "Frame index " + std::to_string(last + 1) + " out of range " + std::to_string(last);
    // The console hook counts every message offered to it; the count must stay 0 across all the
    // failing calls below.
    ASSERT_EQ("", run("offered = 0 set_event_hook('console', function() offered = offered + 1 end)"));
    // in_chat is false only for the library's argument type errors, which do not reach the chat.
    // Row order also fixes the order of checks: get_body_info(9, 'x') fails on the type before the
    // player range, and get_body_info(2, 21) reports the player before the body.
    struct Row {
        std::string call;
        std::string error;
        bool in_chat;
    } rows[] = {
        {"get_game_rules(1)", "Usage: rules = get_game_rules()\n", true},
        {"get_body_info(0)", "Usage: body = get_body_info(integer player_index, integer body_index)\n", true},
        {"get_body_info('x')", "Usage: body = get_body_info(integer player_index, integer body_index)\n", true},
        {"get_body_info(9, 'x')", "bad argument #2 to 'get_body_info' (number expected, got string)", false},
        {"get_body_info(2, 0)", "Player index out of range", true},
        {"get_body_info(-1, 0)", "Player index out of range", true},
        {"get_body_info(0, 21)", "Body index out of range", true},
        {"get_body_info(0, -1)", "Body index out of range", true},
        {"get_body_info(2, 21)", "Player index out of range", true},
        {"get_joint_info(0)", "Usage: get_joint_info(integer player_index, integer joint_index)\n", true},
        {"get_joint_info(3, 0)", "Player index out of range", true},
        {"get_joint_info(0, 20)", "Joint index out of range", true},
        {"get_grip_info(1)", "Usage: get_grip_info(integer player_index, integer hand_id)\n", true},
        {"get_grip_info(2, 11)", "player index out of range", true},
        {"get_grip_info(0, 10)", "invalid hand id", true},
        {"get_grip_info(0, {})", "bad argument #2 to 'get_grip_info' (number expected, got table)", false},
        {"get_body_on_frame_info(0, 0)",
         "Usage: get_body_on_frame_info(integer player_index, integer body_index, integer frame_index)\n", true},
        {"get_body_on_frame_info(2, 0, 0)", "Player index out of range", true},
        {"get_body_on_frame_info(0, 21, 0)", "Body index out of range", true},
        {"get_body_on_frame_info(0, 0, " + std::to_string(last + 1) + ")", frame_msg, true},
        {"get_body_on_frame_info(0, 0, -1)", "Frame index -1 out of range " + std::to_string(last), true},
        {"get_joint_on_frame_info(0, 0)",
         "Usage: get_joint_on_frame_info(integer player_index, integer joint_index, integer frame_index)\n", true},
        {"get_joint_on_frame_info(0, 20, 0)", "Joint index out of range", true},
        {"get_joint_on_frame_info(0, 0, 100000)", "Frame index 100000 out of range " + std::to_string(last), true},
        {"get_turn_frame()", "Usage: get_turn_frame(integer turn_index)\n", true},
        {"get_turn_frame(-1)", "Turn index out of range", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // The chat log is reset for each row so that counts from the rows before it do not carry
        // over.
        chatlog_init();
        EXPECT_EQ(row.error, err_of(row.call));
        // The chat shows the text as raised, line end and all, without the position.
        EXPECT_EQ(row.in_chat ? 1 : 0, chat_count(row.error)) << testing::PrintToString(chat_lines());
        EXPECT_EQ(row.in_chat ? 1u : 0u, chat_lines().size());
    }
    EXPECT_EQ("0", eval("offered"));
}

TEST_F(LuaFight, FramesWithoutACacheRaise)
{
    play_standard_fight();
    // With the cache freed, even frame 0 raises, while the range in the message still comes from
    // the game state.
    replaycache_free();
    const std::string last = std::to_string(get_game_state()->match_frame);
    EXPECT_EQ("Frame index 0 out of range " + last, err_of("get_body_on_frame_info(0, 0, 0)"));
    EXPECT_EQ("Frame index 3 out of range " + last, err_of("get_joint_on_frame_info(1, 0, 3)"));
}

}  // namespace
