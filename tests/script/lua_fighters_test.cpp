// Scripts driving the fighters on a headless fight, checked against the
// simulation's records: joint states and breaks, joints and body parts moved,
// resized and pushed, grips, scores, disqualification, selection, ghosts and
// the role-playing and bet values.

#include <cmath>
#include <string>

#include <ode/ode.h>

#include "custom/rpg.h"
#include "net/game_state.h"
#include "net/handlers.h"
#include "script/script_hooks.h"
#include "tests/script/lua_fight_fixture.h"

namespace {

// Tests the Lua calls that drive the fighters, comparing the effect of each call with the player
// records, the engine bodies, joints and geoms, and the world definition. Some tests start a
// running fight with start_running_fight, optionally with a test mod or rule flags, and step it
// with step_frame; others act on the state left after play_standard_fight. Changes made to
// records, hooks or rules are saved first and put back afterwards, so later checks see the shared
// state unchanged. Most calls are checked for raising nothing through run returning an empty
// string, and then for their effect.
class LuaFighters : public LuaFightTest {};

TEST_F(LuaFighters, JointStatesRelaxAndBrokenJoints)
{
    start_running_fight(nullptr, 0);
    EXPECT_EQ("", run("set_joint_state(0, 3, JOINT_STATE.FORWARD)"));
    // Script states map to motor requests: FORWARD gives MOTOR_FWD and 2 gives MOTOR_BACK. The
    // constant JOINTS.L_ANKLE maps to the JOINT_L_ANCHOR record.
    EXPECT_EQ(MOTOR_FWD, joint_request_get(0, 3));
    EXPECT_EQ("", run("set_joint_state(1, JOINTS.L_ANKLE, 2)"));
    EXPECT_EQ(MOTOR_BACK, joint_request_get(1, JOINT_L_ANCHOR));
    // 4, the highest state, relaxes.
    EXPECT_EQ("", run("set_joint_state(0, 7, 1) set_joint_state(0, 7, 4)"));
    EXPECT_EQ(MOTOR_RELAX, joint_request_get(0, 7));

    // A broken joint takes no request.
    player_get(0)->joint_records[5].state = BREAK_DISMEMBERED;
    EXPECT_EQ("", run("set_joint_state(0, 5, 3)"));
    // The request stays at 0 and the call raises nothing. The joint is set back to intact so later
    // checks see the fighter whole.
    EXPECT_EQ(0, joint_request_get(0, 5));
    player_get(0)->joint_records[5].state = BREAK_INTACT;

    EXPECT_EQ("", run("set_player_relax(1)"));
    for (int j = 0; j < NUM_JOINTS; j++) {
        SCOPED_TRACE(j);
        // Relaxing a player zeroes both the maximum force and the target velocity of every hinge.
        EXPECT_EQ(0.0, dJointGetHingeParam(player_get(1)->hinges[j], dParamFMax));
        EXPECT_EQ(0.0, dJointGetHingeParam(player_get(1)->hinges[j], dParamVel));
    }
}

TEST_F(LuaFighters, BreaksTakeEffectAtTheNextStep)
{
    start_running_fight(nullptr, RULE_FLAG_DISMEMBER | RULE_FLAG_FRACTURE);
    const Player* p = player_get(0);
    // Both break calls only queue a request; the joint records and the Lua getters stay unbroken
    // until step_frame runs.
    EXPECT_EQ("", run("fracture_joint(0, JOINTS.R_ELBOW) dismember_joint(0, JOINTS.L_KNEE)"));
    // Nothing breaks until the fight steps.
    EXPECT_EQ("false", eval("get_joint_fracture(0, JOINTS.R_ELBOW)"));
    EXPECT_EQ("false", eval("get_joint_dismember(0, JOINTS.L_KNEE)"));
    EXPECT_EQ(BREAK_INTACT, p->joint_records[JOINT_R_ELBOW].state);
    EXPECT_EQ(BREAK_INTACT, p->joint_records[JOINT_L_KNEE].state);

    step_frame(0);
    EXPECT_EQ("true", eval("get_joint_fracture(0, JOINTS.R_ELBOW)"));
    EXPECT_EQ("false", eval("get_joint_dismember(0, JOINTS.R_ELBOW)"));
    EXPECT_EQ("true", eval("get_joint_dismember(0, JOINTS.L_KNEE)"));
    EXPECT_EQ("false", eval("get_joint_fracture(0, JOINTS.L_KNEE)"));
    EXPECT_EQ(BREAK_FRACTURED, p->joint_records[JOINT_R_ELBOW].state);
    EXPECT_EQ(BREAK_DISMEMBERED, p->joint_records[JOINT_L_KNEE].state);

    // A broken joint keeps its break: neither kind is asked for again.
    EXPECT_EQ("", run("fracture_joint(0, JOINTS.L_KNEE) dismember_joint(0, JOINTS.R_ELBOW)"));
    // A request on a joint that is already broken leaves hit_mark at 0, so the next step keeps
    // each joint's first break.
    EXPECT_EQ(0, p->joint_records[JOINT_L_KNEE].hit_mark);
    EXPECT_EQ(0, p->joint_records[JOINT_R_ELBOW].hit_mark);
    step_frame(0);
    EXPECT_EQ(BREAK_DISMEMBERED, p->joint_records[JOINT_L_KNEE].state);
    EXPECT_EQ(BREAK_FRACTURED, p->joint_records[JOINT_R_ELBOW].state);
    // The other fighter's joint of the same name is untouched.
    EXPECT_EQ("false", eval("get_joint_fracture(1, JOINTS.R_ELBOW)"));
}

TEST_F(LuaFighters, JointPositionsAndRadius)
{
    play_standard_fight();
    for (int player = 0; player < 2; player++) {
        for (int j : {0, 4, 19}) {
            SCOPED_TRACE(testing::Message() << "player " << player << " joint " << j);
            dReal pos[3], rot[12];
            geom_transform_pose(player_get(player)->joint_geoms[j], pos, rot);
            const std::string args = std::to_string(player) + ", " + std::to_string(j);
            ASSERT_EQ("", run("x, y, z = get_joint_pos(" + args + ") t = get_joint_pos2(" + args + ")"));
            // get_joint_pos returns three full-precision numbers, compared exactly, while
            // get_joint_pos2 returns a table at float precision.
            EXPECT_EQ(pos[0], number("x"));
            EXPECT_EQ(pos[1], number("y"));
            EXPECT_EQ(pos[2], number("z"));
            EXPECT_EQ((double)(float)pos[0], number("t.x"));
            EXPECT_EQ((double)(float)pos[2], number("t.z"));
            EXPECT_EQ((double)(float)dGeomSphereGetRadius(fighter_joint_sphere(player, j)),
                      number("get_joint_radius(" + args + ")"));
        }
    }
    EXPECT_EQ("3", eval("select('#', get_joint_pos(0, 1))"));

    EXPECT_EQ("", run("set_joint_radius(1, 4, 0.3)"));
    EXPECT_EQ((double)0.3f, dGeomSphereGetRadius(fighter_joint_sphere(1, 4)));
    // Editing a joint writes the new value into the world definition, and the match's mod becomes
    // custom_creation.
    EXPECT_EQ(0.3f, get_world_def()->joints[1][4].radius);
    EXPECT_STREQ("custom_creation", get_match_rules()->mod);
    EXPECT_EQ((double)0.3f, number("get_joint_radius(1, 4)"));

    // The sphere lands on the point even though the part is turned after a whole fight.
    const Player* p = player_get(0);
    const dReal* r = dGeomGetRotation(p->joint_geoms[JOINT_R_ELBOW]);
    // Checks that the part is really turned, with off-diagonal rotation above 0.01, so that
    // placing the sphere has to account for the rotation.
    EXPECT_GT(std::fabs(r[1]) + std::fabs(r[2]), 0.01);
    EXPECT_EQ("", run("set_joint_pos(0, JOINTS.R_ELBOW, 0.25, -0.5, 1.5)"));
    dReal pos[3], rot[12];
    geom_transform_pose(p->joint_geoms[JOINT_R_ELBOW], pos, rot);
    EXPECT_NEAR(0.25, pos[0], 1e-9);
    EXPECT_NEAR(-0.5, pos[1], 1e-9);
    EXPECT_NEAR(1.5, pos[2], 1e-9);
    dVector3 anchor;
    // The hinge anchor moves with the sphere, and the definition stores the new point as floats.
    dJointGetHingeAnchor(p->hinges[JOINT_R_ELBOW], anchor);
    EXPECT_NEAR(0.25, anchor[0], 1e-9);
    EXPECT_NEAR(1.5, anchor[2], 1e-9);
    const JointDef& row = get_world_def()->joints[0][JOINT_R_ELBOW];
    EXPECT_EQ(0.25f, row.pos[0]);
    EXPECT_EQ(-0.5f, row.pos[1]);
    EXPECT_EQ(1.5f, row.pos[2]);
}

TEST_F(LuaFighters, BodyPartsMovedResizedAndTurnedInTheDefinition)
{
    play_standard_fight();
    const Player* p = player_get(1);
    EXPECT_EQ("", run("set_body_pos(1, BODYPARTS.STOMACH, 1.1, -2, 3.5)"));
    const dReal* at = dBodyGetPosition(p->bodies[BODY_STOMACH]);
    // The position is stored as a float, so 1.1 comes back as (double)1.1f, while -2 and 3.5 are
    // exact.
    EXPECT_EQ((double)1.1f, at[0]);
    EXPECT_EQ(-2.0, at[1]);
    EXPECT_EQ(3.5, at[2]);
    const BodyDef& stomach = get_world_def()->bodies[1][BODY_STOMACH];
    EXPECT_EQ(1.1f, stomach.pos[0]);
    EXPECT_EQ(3.5f, stomach.pos[2]);

    // The head is a sphere: its radius follows the first side.
    EXPECT_EQ("", run("set_body_sides(0, BODYPARTS.HEAD, 0.3, 0.2, 0.1)"));
    EXPECT_EQ((double)0.3f, dGeomSphereGetRadius(player_get(0)->body_geoms[BODY_HEAD]));
    EXPECT_EQ(0.2f, get_world_def()->bodies[0][BODY_HEAD].sides[1]);
    // A negative side changes nothing and raises nothing.
    EXPECT_EQ("", run("set_body_sides(0, BODYPARTS.HEAD, 0.5, -0.2, 0.1)"));
    EXPECT_EQ((double)0.3f, dGeomSphereGetRadius(player_get(0)->body_geoms[BODY_HEAD]));
    EXPECT_EQ(0.3f, get_world_def()->bodies[0][BODY_HEAD].sides[0]);

    const float groin[3] = {get_world_def()->bodies[0][BODY_THORAX].rot[0],
                            get_world_def()->bodies[0][BODY_THORAX].rot[1],
                            get_world_def()->bodies[0][BODY_THORAX].rot[2]};
    // BODYPARTS.GROIN names the thorax record, and this call leaves its definition rotation as it
    // was.
    EXPECT_EQ("", run("set_body_rotation(0, BODYPARTS.GROIN, 1, 2, 3)"));
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(groin[k], get_world_def()->bodies[0][BODY_THORAX].rot[k]) << k;
    EXPECT_EQ("", run("set_body_rotation(0, BODYPARTS.CHEST, 0.5, 0, -0.25)"));
    EXPECT_EQ(0.5f, get_world_def()->bodies[0][BODY_CHEST].rot[0]);
    EXPECT_EQ(-0.25f, get_world_def()->bodies[0][BODY_CHEST].rot[2]);
}

TEST_F(LuaFighters, ForcesReplaceAndVelocitiesAreRead)
{
    play_standard_fight();
    const dBodyID chest = player_get(0)->bodies[BODY_CHEST];
    // A second force replaces the first rather than adding to it: the result is (1, -2, 0.5), not
    // the sum (6, 4, 7.5).
    EXPECT_EQ("", run("set_body_force(0, 2, 5, 6, 7) set_body_force(0, 2, 1, -2, 0.5)"));
    const dReal* f = dBodyGetForce(chest);
    EXPECT_EQ(1.0, f[0]);
    EXPECT_EQ(-2.0, f[1]);
    EXPECT_EQ(0.5, f[2]);
    EXPECT_EQ("", run("set_body_torque(0, 2, 0.125, 0, -1)"));
    const dReal* t = dBodyGetTorque(chest);
    EXPECT_EQ(0.125, t[0]);
    EXPECT_EQ(-1.0, t[2]);
    // What the engine cannot step never reaches it.
    EXPECT_EQ("", run("set_body_force(0, 2, 0/0, 1e300, -1/0) set_body_torque(0, 2, 0/0, 1e300, 1)"));
    for (int k = 0; k < 3; k++) {
        EXPECT_TRUE(std::isfinite(dBodyGetForce(chest)[k])) << k;
        EXPECT_TRUE(std::isfinite(dBodyGetTorque(chest)[k])) << k;
    }

    const dBodyID foot = player_get(1)->bodies[BODY_L_FOOT];
    dBodySetLinearVel(foot, 0.5, -1.25, 3);
    dBodySetAngularVel(foot, -7, 0.75, 2);
    // Body 20 is the left foot set just above; each velocity comes back as three separate values.
    ASSERT_EQ("", run("a, b, c = get_body_linear_vel(1, 20) d, e, g = get_body_angular_vel(1, 20)"));
    EXPECT_EQ("0.5 -1.25 3", eval("a .. ' ' .. b .. ' ' .. c"));
    EXPECT_EQ("-7 0.75 2", eval("d .. ' ' .. e .. ' ' .. g"));
}

TEST_F(LuaFighters, GripRequestsAndGripLocks)
{
    start_running_fight("arena.vkm", 0);
    Player* p = player_get(0);
    EXPECT_EQ("", run("set_grip_info(0, 11, 1) set_grip_info(0, 12, 0)"));
    EXPECT_EQ(GRIP_CLOSED, p->grip_request_r);
    EXPECT_EQ(GRIP_OPEN, p->grip_request_l);
    get_match_rules()->flags |= RULE_FLAG_NO_GRIP;
    // While the no-grip rule is on, a request is ignored and the right hand stays closed. An
    // out-of-range player index is then ignored without raising.
    EXPECT_EQ("", run("set_grip_info(0, 11, 0)"));
    EXPECT_EQ(GRIP_CLOSED, p->grip_request_r);
    get_match_rules()->flags &= ~RULE_FLAG_NO_GRIP;
    EXPECT_EQ("", run("set_grip_info(5, 11, 0)"));

    // An empty hand answers one value only.
    EXPECT_EQ("1", eval("select('#', get_grip_lock(0, 11))"));
    EXPECT_EQ("-1", eval("get_grip_lock(0, 11)"));

    // The right hand holds the other fighter's head, the left hand the ball of the arena.
    ASSERT_EQ(0, grip_try_at(0, 1, BODY_R_HAND, BODY_HEAD, nullptr));
    const double at[3] = {0.25, 0.5, 2.75};
    ASSERT_EQ(1, grip_try_at(0, -1, BODY_L_HAND, 1, at));
    // A held lock gives six values: three from the lock record, then the grip joint's hinge anchor
    // in x, y and z.
    ASSERT_EQ("", run("r = {get_grip_lock(0, 11)} l = {get_grip_lock(0, 12)}"));
    EXPECT_EQ("6 1 0 0", eval("#r .. ' ' .. r[1] .. ' ' .. r[2] .. ' ' .. r[3]"));
    dVector3 anchor;
    dJointGetHingeAnchor(p->grip_joints[BODY_R_HAND], anchor);
    EXPECT_EQ(anchor[0], number("r[4]"));
    EXPECT_EQ(anchor[1], number("r[5]"));
    EXPECT_EQ(anchor[2], number("r[6]"));
    EXPECT_EQ("6 -1 2 1", eval("#l .. ' ' .. l[1] .. ' ' .. l[2] .. ' ' .. l[3]"));
    dJointGetHingeAnchor(p->grip_joints[BODY_L_HAND], anchor);
    EXPECT_EQ(anchor[0], number("l[4]"));
    EXPECT_EQ(anchor[2], number("l[6]"));
}

TEST_F(LuaFighters, ScoresLiveInTheOpponentsRecord)
{
    play_standard_fight();
    ASSERT_EQ("", run("set_score(0, 50)"));
    EXPECT_EQ("50", eval("get_score(0)"));
    // set_score writes into the opponent's record: the opponent's injury becomes 50 and their
    // score -50, and get_score reads that injury back.
    EXPECT_EQ(50.0f, player_get(1)->injury);
    EXPECT_EQ(-50.0f, player_get(1)->score);
    player_get(1)->num_textures = 3;
    EXPECT_EQ(
        "50 -50 3",
        eval("get_player_info(1).injury .. ' ' .. get_player_info(1).score .. ' ' .. get_player_info(1).num_textures"));
    EXPECT_EQ(std::string(player_get(0)->name), eval("get_player_info(0).name"));
    player_get(0)->injury = 12.75f;
    // get_score(1) reads player 0's injury and truncates it, so 12.75 gives 12.
    EXPECT_EQ("12", eval("get_score(1)"));
    // A value no integer holds reads as 0.
    player_get(0)->injury = NAN;
    EXPECT_EQ("0", eval("get_score(1)"));
}

TEST_F(LuaFighters, DisqualificationEndsTheMatchAndCostsByThePointRule)
{
    struct Row {
        int pointthreshold;
        float penalty;
    } rows[] = {{0, 3000.0f}, {-5, 3000.0f}, {1, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pointthreshold);
        start_running_fight(nullptr, 0);
        step_frame(0);
        get_match_rules()->pointthreshold = row.pointthreshold;
        const float injury = player_get(1)->injury;
        const std::string before = eval("get_score(0)");
        ASSERT_EQ("", run("set_dq(1)"));
        const GameState* gs = get_game_state();
        EXPECT_EQ(1, gs->match_over);
        EXPECT_EQ(2, gs->result_kind);
        EXPECT_EQ(0, gs->winners[0]);
        EXPECT_EQ(-1, gs->winners[1]);
        EXPECT_EQ(1, gs->losers[1]);
        EXPECT_EQ(1, player_get(1)->dq);
        EXPECT_EQ("0", eval("get_world_state().winner"));
        EXPECT_EQ(injury + row.penalty, player_get(1)->injury);
        // Player 0's score reads player 1's injury, so it rises by the same penalty.
        EXPECT_EQ(std::to_string(std::stoi(before) + (int)row.penalty), eval("get_score(0)"));
        // Disqualification also sets player 1's ground mark at the current frame at full size and
        // relaxes every hinge.
        EXPECT_EQ(gs->match_frame, get_ground_impact(1)->frame);
        EXPECT_EQ(GROUND_IMPACT_SET_SIZE, get_ground_impact(1)->size);
        for (int j = 0; j < NUM_JOINTS; j++)
            EXPECT_EQ(0.0, dJointGetHingeParam(player_get(1)->hinges[j], dParamFMax)) << j;
    }
}

TEST_F(LuaFighters, GroundImpactUnderTheChest)
{
    play_standard_fight();
    const double elsewhere[3] = {4, 5, 6};
    set_ground_impact_pos(1, elsewhere);
    ASSERT_EQ("", run("draw_ground_impact(0)"));
    // Drawing player 0's mark clears player 1's, which is left with frame -1; the new mark sits
    // under the chest on the ground plane, at z = 0.
    EXPECT_EQ(-1, get_ground_impact(1)->frame);
    const GroundImpact* mark = get_ground_impact(0);
    const dReal* chest = dBodyGetPosition(player_get(0)->bodies[BODY_CHEST]);
    EXPECT_EQ(get_game_state()->match_frame, mark->frame);
    EXPECT_EQ(chest[0], mark->pos[0]);
    EXPECT_EQ(chest[1], mark->pos[1]);
    EXPECT_EQ(0.0, mark->pos[2]);
    EXPECT_EQ(GROUND_IMPACT_SET_SIZE, mark->size);
}

// Filled in by the replaced select hook so the test can read the argument it received; -99 is
// never a value the rows expect.
int disabled_pick = -99;

TEST_F(LuaFighters, SelectionPickingAndGhosts)
{
    play_standard_fight();
    ClientState* cs = get_client_state();
    ASSERT_EQ("", run("select_player(1)"));
    EXPECT_EQ(1, cs->selected_player);
    cs->selected_joint = 4;
    // Out-of-range players are ignored, while -1 clears both the selected player and the selected
    // joint.
    ASSERT_EQ("", run("select_player(7) select_player(-2)"));
    EXPECT_EQ(1, cs->selected_player);
    ASSERT_EQ("", run("select_player(-1)"));
    EXPECT_EQ(-1, cs->selected_player);
    EXPECT_EQ(-1, cs->selected_joint);

    ScriptHooks saved = *script_hooks();
    script_hooks()->set_select_disabled_player = [](int player) { disabled_pick = player; };
    struct Row {
        const char* arg;
        int stored;
    } rows[] = {{"1", 1}, {"1.75", 1}, {"-1", -1}, {"-0.5", 0}, {"0/0", -1}, {"2^40", 2147483647}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arg);
        ASSERT_EQ("", run(std::string("disable_player_select(") + row.arg + ")"));
        EXPECT_EQ(row.stored, disabled_pick);
    }
    *script_hooks() = saved;

    // The ghosts need a fight standing still between turns.
    start_running_fight(nullptr, 0);
    game_freeze();
    // Mode 1 shows fighter 0's ghost, whoever is selected.
    cs->selected_player = 1;
    ASSERT_EQ("", run("set_ghost(1)"));
    EXPECT_EQ(1, get_game_state()->ghost_mode);
    EXPECT_EQ("1", eval("get_ghost()"));
    const int n = get_game_state()->num_players;
    // Ghost bodies follow the real players: index n is fighter 0's ghost and is enabled, while n +
    // 1 stays disabled.
    EXPECT_TRUE(dBodyIsEnabled(player_get(n)->bodies[BODY_CHEST]));
    EXPECT_FALSE(dBodyIsEnabled(player_get(n + 1)->bodies[BODY_CHEST]));
    ASSERT_EQ("", run("set_ghost(2)"));
    EXPECT_EQ("2", eval("get_ghost()"));
    ASSERT_EQ("", run("set_ghost(3)"));
    // Mode 3 is out of range and is ignored, so the mode stays at 2.
    EXPECT_EQ("2", eval("get_ghost()"));
    // No type check: a string counts as 0.
    ASSERT_EQ("", run("set_ghost('two')"));
    EXPECT_EQ("0", eval("get_ghost()"));
}

TEST_F(LuaFighters, RolePlayingAndBetValues)
{
    play_standard_fight();
    const RpgStats saved = *get_rpg_stats(1);
    ASSERT_EQ("", run("set_rpg(1, 110, 120, 130, 90, 95, 100)"));
    const RpgStats* r = get_rpg_stats(1);
    EXPECT_EQ(110, r->strength);
    EXPECT_EQ(120, r->speed);
    EXPECT_EQ(130, r->dm_threshold);
    EXPECT_EQ(90, r->scale_x);
    EXPECT_EQ(95, r->scale_y);
    EXPECT_EQ(100, r->scale_z);
    run("i = get_rpg_info(1)");
    // get_rpg_info uses its own key names: endurance reads dm_threshold (130), and x, y and z read
    // the scale values.
    EXPECT_EQ("90 95 100 120 130 110",
              eval("i.x .. ' ' .. i.y .. ' ' .. i.z .. ' ' .. i.speed .. ' ' .. i.endurance .. ' ' .. i.strength"));
    // The three sizes are required too, past the counted minimum.
    EXPECT_EQ("bad argument #5 to 'set_rpg' (number expected, got no value)", err_of("set_rpg(1, 1, 2, 3)"));
    *get_rpg_stats(1) = saved;

    // bet_total is read as mv and bettors as num; net_fighters_clear then empties the net records
    // for later tests.
    net_fighter_get(1)->bet_total = 40;
    net_fighter_get(1)->bettors = 3;
    run("b = get_bet_info(1)");
    EXPECT_EQ("40 3", eval("b.mv .. ' ' .. b.num"));
    net_fighters_clear();
}

}  // namespace
