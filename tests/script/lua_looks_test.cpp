// Scripts changing the fighters' looks on a headless fight, checked against
// the appearance records, the ghost copies, the trail emitters and the hair
// slots: every message of the family, and the parts each setter may touch.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/colors.h"
#include "base/options.h"
#include "custom/trails.h"
#include "script/lua_local.h"
#include "tests/script/lua_fight_fixture.h"

namespace {

// Fixture for the tests below. Each test gets a fight that is already running and a fresh set of
// trail emitters. TearDown frees the trails before the base fixture tears down, the reverse of the
// order SetUp built them in.
class LuaLooks : public LuaFightTest {
protected:
    void SetUp() override
    {
        LuaFightTest::SetUp();
        start_running_fight(nullptr, 0);
        create_trails();
    }

    void TearDown() override
    {
        free_trails();
        LuaFightTest::TearDown();
    }

    // Returns a pointer into the live player record. Writes through it change the very fields the
    // Lua setters write and the getters read, so tests can plant values for a script call to find.
    static PlayerCustoms* looks(int n) { return &player_get(n)->customs; }

    // Compares only the first three floats of `a` with the named colour, and compares them
    // exactly. Alpha is never checked, so a vertex or appearance colour passes whatever its fourth
    // component holds.
    static bool same_rgb(const float* a, int color)
    {
        const float* c = get_named_color(color);
        return a[0] == c[0] && a[1] == c[1] && a[2] == c[2];
    }
};

// Sixteen numbers of a hair slot, as a Lua argument list.
const char* const kHairValues = "1, 1, 10, 20, 30, 5, 6, 40, 50, 60, 70, 80, 3, 1, 90, 100";

// Snapshots every player and every trail emitter, then makes each bad call. Each error text must
// match in full, so these messages carry no script position. Afterwards no record may differ by a
// single byte.
TEST_F(LuaLooks, MessagesLeaveEveryRecordAsItWas)
{
    // Copies whole Player structs, so customs, appearance and name can each be compared after the
    // calls.
    std::vector<Player> before(MAX_PLAYERS);
    for (int n = 0; n < MAX_PLAYERS; n++)
        before[n] = *player_get(n);
    // Raw byte copy of the whole emitter array, compared with memcmp against the live array at the
    // end of the test.
    TrailEmitter trails_before[NUM_TRAIL_EMITTERS];
    memcpy(trails_before, trail_emitters, sizeof trails_before);

    // Player 0 and sixteen ones make 17 arguments, one short of the 18 the usage text names, so
    // the call fails with the usage message.
    const std::string hair15 = "set_hair_settings(0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)";
    // Player, slot 16 and the sixteen values make a full 18-argument call. The slot number alone
    // fails it, so valid hair slots stop below 16.
    const std::string hair_bad_slot = std::string("set_hair_settings(0, 16, ") + kHairValues + ")";
    // `call` is a std::string because the two hair rows are built at run time.
    struct Row {
        std::string call;
        const char* message;
    } rows[] = {
        {"set_body_color(0, 1)", "Usage: set_body_color(integer player, integer body_index, integer color)"},
        {"set_body_color(2, 0, 1)", "player index out of range"},
        {"set_body_color(0, 21, 1)", "body index out of range"},
        {"set_body_color(0, 0, 130)", "color index out of range"},
        {"set_body_color(0, 0, -1)", "color index out of range"},
        {"set_torso_color(0)", "Usage: set_torso_color(integer player, integer color)"},
        {"set_torso_color(-1, 5)", "player index out of range"},
        {"set_joint_force_color(0)", "Usage: set_joint_force_color(integer player, integer color)"},
        {"set_joint_relax_color(0)", "Usage: set_joint_relax_color(integer player, integer color)"},
        {"set_joint_relax_color(0, 130)", "color index out of range"},
        {"set_joint_color(0, 1)", "Usage: set_joint_color(integer player, integer relax, integer force)"},
        {"set_joint_color(0, 1, 130)", "color index out of range"},
        {"set_joint_color(0, 130, 1)", "color index out of range"},
        {"set_selected_joint_force_color(0, 1)",
         "Usage: set_selected_joint_force_color(integer player, integer joint, integer color)"},
        {"set_selected_joint_force_color(0, 20, 1)", "joint index out of range"},
        {"set_selected_joint_relax_color(0, 1)",
         "Usage: set_selected_joint_relax_color(integer player, integer joint, integer color)"},
        {"set_selected_joint_relax_color(0, -1, 1)", "joint index out of range"},
        {"set_blood_color(0)", "Usage: set_blood_color(integer player, integer color)"},
        {"set_ground_impact_color(0)", "Usage: set_ground_impact_color(integer player, integer color)"},
        {"set_timex_color(0)", "Usage: set_timex_color(integer player, integer color)"},
        {"set_ghost_color(0)", "Usage: set_ghost_color(integer player, integer color)"},
        {"set_ghost_color(2, 1)", "player index out of range"},
        {"set_hair_color(0)", "Usage: set_hair_color(integer player, integer color)"},
        {"set_gradient_primary_color(0)", "Usage: set_gradient_primary_color(integer player, integer color)"},
        {"set_gradient_secondary_color(0)", "Usage: set_gradient_secondary_color(integer player, integer color)"},
        {"set_gradient_color(0, 1)", "Usage: set_gradient_color(number player, number color1, number color2)"},
        {"set_gradient_color(5, 1, 1)", "player index out of range"},
        {"set_gradient_color(0, 130, 1)", "color index out of range"},
        {"set_gradient_color(0, 1, -1)", "color index out of range"},
        {"get_joint_color(0)", "Usage: table = get_joint_color(integer player, integer joint)"},
        {"get_joint_color(2, 0)", "player index out of range"},
        {"get_joint_color(0, 20)", "joint index out of range"},
        {"get_color_info()", "Usage: color_table = get_color_info(integer color_index)"},
        {"get_color_info(130)", "color index out of range"},
        {"get_color_info(-1)", "color index out of range"},
        {"indicate_joint(0)", "Usage: set_joint_color(integer player, integer joint, int indicate)\n"},
        {"indicate_joint(2, 0, 1)", "player index out of range"},
        {"indicate_joint(0, 20, 1)", "joint index out of range"},
        {"indicate_joint(0, 1)", "bad argument #3 to 'indicate_joint' (number expected, got no value)"},
        {"set_trail_color(0)", "Usage: set_trail_color(integer player, integer color)"},
        {"set_trail_color(0, 130)", "color index out of range"},
        {"set_separate_trail_color(0, 1)",
         "Usage: set_separate_trail_color(integer player, integer bodypart, integer color)"},
        {"set_separate_trail_color(0, 4, 1)", "trails part out of range"},
        {"set_separate_trail_color(0, 1, 130)", "color index out of range"},
        {"set_separate_trail_color_2(0, 1, 1, 1, 1)",
         "Usage: set_separate_trail_color_2(integer player, integer bodypart, integer r, integer g, integer b, "
         "integer a)"},
        {"set_separate_trail_color_2(0, -1, 1, 1, 1, 1)", "trails part out of range"},
        {"set_separate_trail_color_2(0, 0, 1, 1, 1, 'x')",
         "bad argument #6 to 'set_separate_trail_color_2' (number expected, got string)"},
        {"add_trail_particle(0, 1, 1, 2, 3, 4, 5)",
         "Usage: add_trail_particle(integer player, integer emitter_id, number pt1_x, number pt1_y, number pt1_z, "
         "number pt2_x, number pt2_y, number pt2_z)"},
        {"add_trail_particle(0, 4, 1, 2, 3, 4, 5, 6)", "Emitter index out of range"},
        {"add_trail_particle(3, 0, 1, 2, 3, 4, 5, 6)", "player index out of range"},
        {hair15,
         "Usage: set_hair_settings(int player, int hair, int enable, int 0|1, int x, int y, int ang, int seg, int "
         "slice, int radIn, int radOut, int base, int start, int end, int colorid, int texMode, int bend, int "
         "stiff)"},
        {hair_bad_slot, "hair index out of range"},
        {"reset_hair()", "Usage: reset_hair(integer player)"},
        {"reset_hair(2)", "player index out of range"},
        {"set_body_texture(1)",
         "Usage: set_body_texture(int body, int number) where body=bodyparts and number=texture number"},
        {"load_player(0)", "Usage: load_player(integer player, string nick)"},
        {"load_player(2, 'nick')", "player index out of range"},
        {"load_player(0, '../nick')", "invalid player name"},
        {"load_player(0, 'a/b')", "invalid player name"},
        {"load_player(0, '')", "invalid player name"},
        {"set_zulishop()", "Usage: set_zulishop(integer player)"},
        {"set_zulishop(2)", "player index out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // err_of yields the error text of the call, and it must equal the message exactly, with
        // nothing before or after it.
        EXPECT_EQ(row.message, err_of(row.call));
    }
    // Customs and appearance are compared bytewise. The name is compared as a C string, so bytes
    // after its terminator may differ.
    for (int n = 0; n < MAX_PLAYERS; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(0, memcmp(&before[n].customs, &player_get(n)->customs, sizeof before[n].customs));
        EXPECT_EQ(0, memcmp(&before[n].appearance, &player_get(n)->appearance, sizeof before[n].appearance));
        EXPECT_STREQ(before[n].name, player_get(n)->name);
    }
    EXPECT_EQ(0, memcmp(trails_before, trail_emitters, sizeof trails_before));
}

// Bodies 1, 2, 5 and 8 are the torso parts. set_torso_color(0, 5) must write 5 there and leave the
// other bodies with the colours saved in `was`.
TEST_F(LuaLooks, TorsoAndGradientsTouchOnlyTheirParts)
{
    const PlayerCustoms was = *looks(0);
    ASSERT_EQ("", run("set_torso_color(0, 5)"));
    for (int b = 0; b < NUM_BODIES; b++) {
        const bool torso = b == 1 || b == 2 || b == 5 || b == 8;
        EXPECT_EQ(torso ? 5 : was.body_color[b], looks(0)->body_color[b]) << b;
    }

    // The gradient setters skip the head (body 0) and the four torso parts. Every other body takes
    // 7 as primary and 9 as secondary.
    ASSERT_EQ("", run("set_gradient_primary_color(0, 7) set_gradient_secondary_color(0, 9)"));
    for (int b = 0; b < NUM_BODIES; b++) {
        const bool kept = b == 0 || b == 1 || b == 2 || b == 5 || b == 8;
        EXPECT_EQ(kept ? was.grad_color1[b] : 7, looks(0)->grad_color1[b]) << b;
        EXPECT_EQ(kept ? was.grad_color2[b] : 9, looks(0)->grad_color2[b]) << b;
    }

    // set_gradient_color sets both gradients at once on the same bodies. Player 1's head entries,
    // which it leaves alone, are the reference for the kept bodies.
    ASSERT_EQ("", run("set_gradient_color(1, 3, 4)"));
    for (int b = 0; b < NUM_BODIES; b++) {
        const bool kept = b == 0 || b == 1 || b == 2 || b == 5 || b == 8;
        EXPECT_EQ(kept ? looks(1)->grad_color1[0] : 3, looks(1)->grad_color1[b]) << b;
        EXPECT_EQ(kept ? looks(1)->grad_color2[0] : 4, looks(1)->grad_color2[b]) << b;
    }
    // The colours the head holds already change nothing.
    looks(1)->grad_color1[0] = 11;
    // The head now holds 11 and 12. Calling with exactly those colours leaves bodies 3 and 20 at
    // the 3 and 4 from the call above, so a call matching the head's colours changes nothing.
    looks(1)->grad_color2[0] = 12;
    ASSERT_EQ("", run("set_gradient_color(1, 11, 12)"));
    EXPECT_EQ(3, looks(1)->grad_color1[3]);
    EXPECT_EQ(4, looks(1)->grad_color2[20]);
}

TEST_F(LuaLooks, ColourSettersWriteTheirOwnFields)
{
    // This test reads fighter 1's ghost copy at index num_players + 1. The ghost colour is
    // expected to land there and not on fighter 1.
    const int ghost = get_game_state()->num_players + 1;
    const int own_ghost_color = looks(1)->ghost_color;
    // The adjacent literals join without a space, giving "...(1, 3)set_timex_color...". Lua
    // accepts that, since statements need no separator.
    ASSERT_EQ("", run("set_body_color(1, 20, 9) set_blood_color(1, 2) set_ground_impact_color(1, 3)"
                      "set_timex_color(1, 4) set_ghost_color(1, 6)"));
    EXPECT_EQ(9, looks(1)->body_color[20]);
    EXPECT_EQ(2, looks(1)->blood_color);
    EXPECT_EQ(3, looks(1)->impact_color);
    EXPECT_EQ(4, looks(1)->timex_color);
    // The ghost colour goes to the fighter's ghost copy, not to the fighter.
    EXPECT_EQ(6, looks(ghost)->ghost_color);
    EXPECT_EQ(own_ghost_color, looks(1)->ghost_color);

    // Entry 20 is planted with 77 and 78. The loop below checks only j < NUM_JOINTS, and the
    // checks on 625 and 626 show that the whole-joint setters stop before entry 20.
    looks(0)->force_color[20] = 77;
    looks(0)->relax_color[20] = 78;
    ASSERT_EQ("", run("set_joint_force_color(0, 12) set_joint_relax_color(0, 13)"));
    for (int j = 0; j < NUM_JOINTS; j++) {
        EXPECT_EQ(12, looks(0)->force_color[j]) << j;
        EXPECT_EQ(13, looks(0)->relax_color[j]) << j;
    }
    // set_joint_color(0, 14, 15) writes relax 14 and force 15 to every joint. The two selected
    // setters then override only joint 19's force and joint 0's relax.
    ASSERT_EQ("", run("set_joint_color(0, 14, 15) set_selected_joint_force_color(0, 19, 16)"
                      "set_selected_joint_relax_color(0, 0, 17)"));
    EXPECT_EQ(14, looks(0)->relax_color[5]);
    EXPECT_EQ(15, looks(0)->force_color[5]);
    EXPECT_EQ(16, looks(0)->force_color[19]);
    EXPECT_EQ(17, looks(0)->relax_color[0]);
    // Entry 20 belongs to no joint.
    EXPECT_EQ(77, looks(0)->force_color[20]);
    EXPECT_EQ(78, looks(0)->relax_color[20]);
    // Traced, joint 0 has relax 17 from the selected setter and force 15 from set_joint_color.
    // Joint 19 has force 16 from the selected setter and relax 14 from set_joint_color. That gives
    // "17 15 16 14".
    EXPECT_EQ("17 15 16 14", eval("get_joint_color(0, 0).joint.relax .. ' ' .. get_joint_color(0, 0).joint.force"
                                  " .. ' ' .. get_joint_color(0, 19).joint.force .. ' ' .."
                                  " get_joint_color(0, 19).joint.relax"));
}

TEST_F(LuaLooks, HairColourNeedsHairAndSettingsApplyAsRead)
{
    // While no hair slot is enabled, set_hair_color leaves hair_color as it was.
    const int was = looks(0)->hair_color;
    ASSERT_EQ("", run("set_hair_color(0, 30)"));
    EXPECT_EQ(was, looks(0)->hair_color);

    // The sixteen values land in params in the order given, and the slot reads as enabled
    // afterwards. Once that is true, the same set_hair_color call on 644 takes effect.
    ASSERT_EQ("", run(std::string("set_hair_settings(0, 2, ") + kHairValues + ")"));
    const HairSlot* slot = &looks(0)->hair[2];
    const int want[HAIR_PARAMS] = {1, 1, 10, 20, 30, 5, 6, 40, 50, 60, 70, 80, 3, 1, 90, 100};
    for (int i = 0; i < HAIR_PARAMS; i++)
        EXPECT_EQ(want[i], slot->params[i]) << i;
    EXPECT_EQ(1, slot->enabled);
    ASSERT_EQ("", run("set_hair_color(0, 30)"));
    EXPECT_EQ(30, looks(0)->hair_color);

    // A bad value stops the call where it stands: the values before it are set.
    EXPECT_EQ("bad argument #7 to 'set_hair_settings' (number expected, got string)",
              err_of("set_hair_settings(0, 3, 1, 1, 10, 20, 'x', 5, 6, 40, 50, 60, 70, 80, 3, 1, 90, 100)"));
    // The 'x' is argument 7, the fifth slot value. Params 0 to 3 already hold 1, 1, 10 and 20. The
    // zero-filled rest of the array expects params 4 to 15 of slot 3 to still read zero.
    const int partial[HAIR_PARAMS] = {1, 1, 10, 20};
    for (int i = 0; i < HAIR_PARAMS; i++)
        EXPECT_EQ(partial[i], looks(0)->hair[3].params[i]) << i;
    EXPECT_EQ("", run("reset_hair(0)"));
}

TEST_F(LuaLooks, TrailsShownColouredAndExtended)
{
    // Colour 0 hides all four of player 0's trails, emitters 0 to 3. Any other colour, here 11,
    // shows them again.
    ASSERT_EQ("", run("set_trail_color(0, 0)"));
    for (int t = 0; t < 4; t++)
        EXPECT_FALSE(trail_emitter(t)->visible) << t;
    ASSERT_EQ("", run("set_trail_color(0, 11)"));
    for (int t = 0; t < 4; t++)
        EXPECT_TRUE(trail_emitter(t)->visible) << t;

    // Player 1's part 2 is emitter 6, and its neighbour, emitter 5, stays shown. So part p of
    // player n maps to emitter 4n + p, as with emitter 7 below for player 1, part 3.
    ASSERT_EQ("", run("set_separate_trail_color(1, 2, 0)"));
    EXPECT_FALSE(trail_emitter(6)->visible);
    EXPECT_TRUE(trail_emitter(5)->visible);
    // The alpha has no effect: a trail given alpha 0 is shown.
    ASSERT_EQ("", run("set_separate_trail_color_2(1, 2, 0.5, 0.25, 1, 0)"));
    EXPECT_TRUE(trail_emitter(6)->visible);

    // Two point pairs make one segment of the trail.
    TrailEmitter* e = trail_emitter(7);
    const int free_before = e->free_count;
    // The first call only records the point pair and the second lays one segment, so one free slot
    // is used. last_a.x and last_b.z come from the second call's pt1_x = 0.2 and pt2_z = 1.5.
    ASSERT_EQ("", run("add_trail_particle(1, 3, 0, 0, 1, 0, 0, 1.5) add_trail_particle(1, 3, 0.2, 0, 1, 0.2, 0, 1.5)"));
    EXPECT_EQ(free_before - 1, e->free_count);
    EXPECT_FLOAT_EQ(0.2f, e->last_a.x);
    EXPECT_FLOAT_EQ(1.5f, e->last_b.z);
    // The colours go to the vertices of the segments the last update laid out.
    update_trails();
    // The separate-trail setter recolours vertices, which exist only once an update has laid out
    // live segments. Without update_trails there would be no vertex 0 to check.
    ASSERT_GT(e->live_count, 0);
    ASSERT_EQ("", run("set_separate_trail_color(1, 3, 11)"));
    EXPECT_TRUE(same_rgb(&e->vertices[0].r, 11));
}

// set_zulishop returns a snapshot table. In it, torso_color comes from body 1, grad_pri_color from
// grad_color1[0] and grad_sec_color from grad_color2[0]. That gives "2 3 4 5 7 6" for the values
// planted above.
TEST_F(LuaLooks, ShopSnapshotOfColoursAndTrails)
{
    PlayerCustoms* c = looks(0);
    c->blood_color = 2;
    c->body_color[1] = 3;
    c->ghost_color = 4;
    c->impact_color = 5;
    c->grad_color1[0] = 6;
    c->grad_color2[0] = 7;
    ASSERT_EQ("", run("shop = set_zulishop(0)"));
    EXPECT_EQ("2 3 4 5 7 6", eval("shop.blood_color .. ' ' .. shop.torso_color .. ' ' .. shop.ghost_color .. ' ' .."
                                  " shop.impact_color .. ' ' .. shop.grad_sec_color .. ' ' .. shop.grad_pri_color"));
    // Trails without colours count as white and opaque.
    int ones = 0;
    // There are four trails with four components each, 16 fields in all. Each comparison adds 1
    // when the field is exactly 1.0.
    for (const char* t : {"lh", "rh", "ll", "rl"})
        for (const char* k : {"r", "g", "b", "a"})
            ones += number(std::string("shop.") + t + "_trail_" + k) == 1.0;
    EXPECT_EQ(16, ones);

    // Emitter 2 is player 0's "ll" trail, third in the lh, rh, ll, rl order. Only its first colour
    // `a` shows in the snapshot once it is enabled, and "lh" still reads the default 1.
    const float a[4] = {0.5f, 0.25f, 0.75f, 0.125f}, b[4] = {0, 0, 0, 0};
    set_trail_colors(trail_emitter(2), a, b);
    trail_emitter(2)->enabled = true;
    ASSERT_EQ("", run("shop = set_zulishop(0)"));
    EXPECT_EQ("0.5 0.25 0.75 0.125 1", eval("shop.ll_trail_r .. ' ' .. shop.ll_trail_g .. ' ' .. shop.ll_trail_b"
                                            " .. ' ' .. shop.ll_trail_a .. ' ' .. shop.lh_trail_r"));
    EXPECT_EQ("", run("uninit_zulishop()"));
}

TEST_F(LuaLooks, NamedColoursAndJointMarkers)
{
    // 129 is the last valid colour index, since 130 is refused above. Its name and components must
    // match color_table's entry.
    ASSERT_EQ("", run("last = get_color_info(129)"));
    EXPECT_EQ(color_table[129].name, eval("last.name"));
    EXPECT_EQ((double)color_table[129].rgb[0], number("last.r"));
    EXPECT_EQ((double)color_table[129].rgb[2], number("last.b"));
    EXPECT_EQ("neptune", eval("get_color_info(11).name"));

    // With indicate set to 1, joint 4 takes named colour 11. With 0, joint 5 takes named colour
    // 23.
    ASSERT_EQ("", run("indicate_joint(1, 4, 1) indicate_joint(1, 5, 0)"));
    EXPECT_TRUE(same_rgb(player_get(1)->appearance.colors[4], 11));
    EXPECT_TRUE(same_rgb(player_get(1)->appearance.colors[5], 23));
}

TEST_F(LuaLooks, LoadPlayerNamesTheFighter)
{
    // load_player stores the nick as given and also a lower-cased copy.
    ASSERT_EQ("", run("load_player(1, 'Someone')"));
    EXPECT_STREQ("Someone", player_get(1)->name);
    EXPECT_STREQ("someone", player_get(1)->name_lower);
}

// Every function of the family called with indices, colours and numbers no script should send in
// each argument place (the others 1), then alone: only usage texts, the family's messages and the
// Lua library's own argument errors come out, and the fight still steps and lays its trails out.
TEST_F(LuaLooks, SweepOfBadIndicesAndNumbers)
{
    // The sweep runs with the sound option at 0. The saved value is put back once the Lua loop
    // ends.
    const int sound = option_value(OPT_SOUND);
    option_get(OPT_SOUND)->value = 0;
    std::string names;
    bool inside = false;
    // Collects every name from set_body_color through uninit_zulishop, inclusive and in table
    // order, stopping at the entry with no name. The check on 769 expects 29 of them.
    for (const LuaApiRow* row = lua_api_table(); row->name; row++) {
        const std::string name = row->name;
        inside = inside || name == "set_body_color";
        if (inside)
            names += "'" + name + "', ";
        if (name == "uninit_zulishop")
            break;
    }
    // For each function, each bad value is passed alone and then in each of 18 places, with the
    // other places set to 1. Eighteen places cover set_hair_settings' full list. Errors become
    // table keys, so repeats collapse to one entry.
    ASSERT_EQ("", run("names = {" + names +
                      "}\n"
                      "bad = {-1, 2, 4, 16, 20, 21, 128, 129, 130, 256, 2^31, 0/0, 1/0, 'x', '../x'}\n"
                      "errors = {}\n"
                      "for _, name in ipairs(names) do\n"
                      "  local f = _G[name]\n"
                      "  for _, b in ipairs(bad) do\n"
                      "    local ok, e = pcall(f, b)\n"
                      "    if not ok then errors[e] = true end\n"
                      "    for place = 1, 18 do\n"
                      "      local a = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}\n"
                      "      a[place] = b\n"
                      "      ok, e = pcall(f, unpack(a))\n"
                      "      if not ok then errors[e] = true end\n"
                      "    end\n"
                      "  end\n"
                      "end\n"));
    option_get(OPT_SOUND)->value = sound;
    EXPECT_EQ("29", eval("#names"));
    const std::set<std::string> messages = {
        "player index out of range", "body index out of range",  "joint index out of range",
        "color index out of range",  "trails part out of range", "Emitter index out of range",
        "hair index out of range",   "invalid player name",
    };
    // Turns the error keys into a sorted array so the C++ side can read them by position.
    ASSERT_EQ("", run("list = {} for e in pairs(errors) do list[#list + 1] = e end table.sort(list)"));
    const int count = (int)number("#list");
    // More than ten distinct messages must appear, so the sweep really reached the checks.
    EXPECT_LT(10, count);
    for (int i = 1; i <= count; i++) {
        // Called straight from pcall, the errors carry no script position.
        const std::string e = eval("list[" + std::to_string(i) + "]");
        SCOPED_TRACE(e);
        // Each message must be one of the family's own, a usage text, or the Lua library's "bad
        // argument" error.
        EXPECT_TRUE(messages.count(e) || e.rfind("Usage: ", 0) == 0 || e.rfind("bad argument #", 0) == 0);
    }
    // After all the bad calls, twenty frames must still step and lay their trails out without
    // failing.
    for (int i = 0; i < 20; i++) {
        step_frame(0);
        update_trails();
    }
}

}  // namespace
