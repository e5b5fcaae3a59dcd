// The Body and Body II pages: what a commit makes of each field as the mod
// file gives it back, vav's old offset, refused sizes and sounds, the flag
// boxes, the trigger widgets, thrust, grip fields and the wheel; the fighter
// is read from "You"/"Vav" at every show.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <cmath>
#include <functional>
#include <ode/ode.h>

#include "gui/vk_radio_button.h"
#include "simulation/grips.h"
#include "simulation/physics.h"
#include "tests/modmaker/mod_maker_fixture.h"

namespace {

// Each test starts with the editor open, its second area shown and the first tab chosen. row()
// points into the live world definition, so a change through it reaches the fields only at the
// next show_body.
class ModMakerBody : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        open_editor();
        // If this click does not bring up the second area, the assertion below stops every test
        // here.
        click(editor->button(3));
        ASSERT_TRUE(editor->area(1)->isVisible());
        page(0);
    }
    /// Tab `tab` of the second area: 0 Body, 1 Body II, 2 Joint.
    void page(int tab) { editor->area(1)->setSelectedTab((unsigned int)tab); }
    // Writes through this pointer change what the next show_body displays without writing the mod.
    // Reads show what the editor holds in memory.
    BodyDef* row(int player, int part) { return &get_world_def()->bodies[player][part]; }
    /// The row as the written mod gives it to the mod reader.
    BodyDef file_row(int player, int part) { return read_back()->bodies[player][part]; }
};

// Each row types into one Body field of fighter 0's chest. It then checks the rounded text, the
// live row and, where kept, the value read back from the written mod. The rounded text is what
// gets stored, so "1.999" becomes 2.00.
TEST_F(ModMakerBody, EveryValueComesBackAsTheModFileHoldsIt)
{
    editor->show_body(BODY_CHEST);
    using Get = std::function<float(const BodyDef&)>;
    // Position x is stored 1.0 above what it shows, so "0.123" shows 0.12 and stores 1.12. Angles
    // are typed in degrees and stored in radians, so 45 becomes 45 × π/180 ≈ 0.7854.
    struct Row {
        int field;
        const char* typed;
        const char* shown;
        Get value;
        double expected;
        bool in_file;
    } rows[] = {
        {0, "0.123", "0.12", [](const BodyDef& b) { return b.pos[0]; }, 1.12, true},
        {1, "-0.456", "-0.46", [](const BodyDef& b) { return b.pos[1]; }, -0.46, true},
        {2, "1.999", "2.00", [](const BodyDef& b) { return b.pos[2]; }, 2.0, true},
        {3, "45", "45.00", [](const BodyDef& b) { return b.rot[0]; }, 45 * 0.017453292519943295, true},
        {5, "-30.126", "-30.13", [](const BodyDef& b) { return b.rot[2]; }, -30.13 * 0.017453292519943295, true},
        {6, "2.5", "2.50", [](const BodyDef& b) { return b.force[0]; }, 2.5, true},
        {10, "0.123", "0.12", [](const BodyDef& b) { return b.sides[1]; }, 0.12, true},
        {12, "1.23456", "1.2346", [](const BodyDef& b) { return b.density; }, 1.2346, true},
        {13, "1e30", "1", [](const BodyDef& b) { return (float)b.thrust.frames; }, 1, true},
        {15, "3.333", "3.33", [](const BodyDef& b) { return b.thrust.force[1]; }, 3.33, true},
        {13, "-2147483648", "0", [](const BodyDef& b) { return (float)b.thrust.frames; }, 0, false},
        {16, "7", "0.00", [](const BodyDef& b) { return b.thrust.force[2]; }, 0, true},
    };
    // The rows share one chest and run in order. Once "-2147483648" sets the frame count to 0, the
    // thrust is dropped, so the later "7" in field 16 comes back as 0.00. Density keeps four
    // decimals ("1.23456" becomes 1.2346), and "1e30" in the frame field shows 1.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        commit(editor->body_field(r.field), r.typed);
        EXPECT_EQ(r.shown, editor->body_field(r.field)->getText());
        EXPECT_NEAR(r.expected, r.value(*row(0, BODY_CHEST)), 1e-5);
        // A frame count below 1 is taken from the row by the show that follows the write: the next
        // write leaves the thrust out.
        if (r.in_file) {
            EXPECT_NEAR(r.expected, r.value(file_row(0, BODY_CHEST)), 1e-5);
        }
    }
    // No radio was clicked, so only fighter 0's row may change and vav's chest force stays 0.
    EXPECT_EQ(0.0f, row(1, BODY_CHEST)->force[0]) << "vav untouched";
}

// For vav in mods below version 11, the z field shows 0.05 more than is stored, and a typed z is
// stored 0.05 lower. With stored z 1.0 the field shows "1.05", and typing "1.05" stores 1.00.
// Player 0, and versions 11 and up, show and store the same number.
TEST_F(ModMakerBody, VavStandsOffsetInModsOlderThanVersion11)
{
    struct Row {
        int version, player;
        const char* shown_z;
        double stored_after;
    } rows[] = {{10, 1, "1.05", 1.00}, {11, 1, "1.00", 1.05}, {10, 0, "1.00", 1.05}, {12, 0, "1.00", 1.05}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "version " << r.version << " player " << r.player);
        // The version is set before the radio click and the show, so the show reads the version
        // this row expects.
        set_world_version(r.version);
        click(editor->player_radio(r.player));
        ASSERT_EQ(r.player, editor->edited_player());
        // These writes go into the live row and must come before show_body, which reads them.
        row(r.player, BODY_HEAD)->pos[0] = 1.25f;
        row(r.player, BODY_HEAD)->pos[2] = 1.0f;
        editor->show_body(BODY_HEAD);
        EXPECT_EQ("0.25", editor->body_field(0)->getText()) << "x shows the stored x less 1.0";
        EXPECT_EQ(r.shown_z, editor->body_field(2)->getText());
        commit(editor->body_field(2), "1.05");
        // Every row shows "1.05" after the commit, so for old mods the editor adds the 0.05 back
        // onto the stored 1.00.
        EXPECT_NEAR(r.stored_after, file_row(r.player, BODY_HEAD).pos[2], 1e-5);
        EXPECT_EQ("1.05", editor->body_field(2)->getText());
        EXPECT_EQ(r.version, get_client_state()->world_version) << "the written version is read back";
    }
}

// Fields 9 and 11 on Body and fields 4 and 6 on Body II take sizes, which must be above 0. Field 7
// takes a sound from 0 to 7. A refused value leaves sides, alt_sides and the sound as they were,
// and puts the stored text back.
TEST_F(ModMakerBody, NonPositiveSizesAndSoundsOutside0To7AreRefused)
{
    editor->show_body(BODY_L_HAND);
    struct Row {
        int tab, field;
        const char* typed;
    } rows[] = {{0, 9, "0"}, {0, 11, "-1"}, {1, 4, "0"},          {1, 6, "-0.5"},
                {1, 7, "8"}, {1, 7, "-1"},  {1, 7, "-2147483648"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.typed);
        page(r.tab);
        // Field indices restart on each page, so the tab decides which getter the index goes to.
        gcn::EditField* f = r.tab == 0 ? editor->body_field(r.field) : editor->badv_field(r.field);
        // The snapshot comes from the live row before the commit and is compared with the file
        // after it.
        const BodyDef before = *row(0, BODY_L_HAND);
        const std::string shown = f->getText();
        commit(f, r.typed);
        const BodyDef after = file_row(0, BODY_L_HAND);
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(before.sides[k], after.sides[k], 5e-3);
            EXPECT_NEAR(before.alt_sides[k], after.alt_sides[k], 5e-3);
        }
        EXPECT_EQ(before.trigger.sound, after.trigger.sound);
        EXPECT_EQ(shown, f->getText()) << "the stored value shows again";
    }
}

// Colour fields take whole numbers that are stored divided by 255 with no clamp, so "300" stores
// about 1.176. color_armed follows whether any of the four components is above 0.
TEST_F(ModMakerBody, TriggerColoursAreUnclampedAndSetTheColourFlag)
{
    page(1);
    editor->show_body(BODY_HEAD);
    // The id goes into the live row after the show. A nonzero id makes the written mod keep the
    // colours and the sound.
    row(0, BODY_HEAD)->trigger.id = 1;
    struct Row {
        int field;
        const char* typed;
        float component;
        const char* shown;
    } rows[] = {{0, "300", 300 / 255.0f, "300"},
                {1, "-1", -1 / 255.0f, "-1"},
                {2, "128", 128 / 255.0f, "128"},
                {3, "1e30", 1 / 255.0f, "1"},
                {0, "0", 0.0f, "0"},
                {1, "-2147483648", (float)INT_MIN / 255.0f, "-2147483648"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        commit(editor->badv_field(r.field), r.typed);
        const BodyDef b = file_row(0, BODY_HEAD);
        // The tolerance grows with the component, so the -2147483648/255 row is compared
        // relatively rather than against a fixed 1e-6.
        EXPECT_NEAR(r.component, b.trigger.color[r.field], 1e-6 * (1 + fabs(r.component)));
        EXPECT_EQ(r.shown, editor->badv_field(r.field)->getText());
        const bool any =
            b.trigger.color[0] > 0 || b.trigger.color[1] > 0 || b.trigger.color[2] > 0 || b.trigger.color[3] > 0;
        // Components carry over between rows. When field 0 goes back to "0" on the fifth row,
        // fields 2 and 3 still hold 128/255 and 1/255, so the flag stays 1.
        EXPECT_EQ(any ? 1 : 0, row(0, BODY_HEAD)->trigger.color_armed);
    }
    // Sounds 0 to 7: 8 leaves the last one.
    commit(editor->badv_field(7), "7");
    EXPECT_EQ(7, file_row(0, BODY_HEAD).trigger.sound);
    commit(editor->badv_field(7), "8");
    EXPECT_EQ(7, file_row(0, BODY_HEAD).trigger.sound);
}

// On the Body x field a wheel step is 0.5, while on the frame field and the Body II fields it is
// 1. The sound field stops at 0 and 7, but the colour fields go below 0.
TEST_F(ModMakerBody, TheWheelStepsHalvesOnesAndStopsAtTheSoundRange)
{
    page(0);
    editor->show_body(BODY_STOMACH);
    gcn::EditField* x = editor->body_field(0);
    const std::string before = x->getText();
    // The click empties the field, yet the wheel counts from the text that was there before.
    click(x);
    EXPECT_EQ("", x->getText());
    wheel(x, 1);
    EXPECT_NEAR(mod_field_real(before.c_str()) + 0.5, mod_field_real(x->getText().c_str()), 1e-4)
        << "an emptied field steps from the text it had";
    wheel(x, -1);
    EXPECT_EQ(before, x->getText());
    // Two steps up land on "2", and the written mod already holds 2 frames, so a wheel step writes
    // the mod without a commit.
    gcn::EditField* frames = editor->body_field(13);
    click(frames);
    wheel(frames, 1);
    wheel(frames, 1);
    EXPECT_EQ("2", frames->getText());
    EXPECT_EQ(2, file_row(0, BODY_STOMACH).thrust.frames);

    // The mod keeps a trigger's colour and sound only with the trigger.
    row(0, BODY_STOMACH)->trigger.id = 2;
    page(1);
    struct Row {
        int field;
        const char* start;
        int direction;
        const char* shown;
    } rows[] = {{0, "10", 1, "11"}, {3, "0", -1, "-1"}, {7, "1", -1, "0"},         {7, "0", -1, "0"},
                {7, "6", 1, "7"},   {7, "7", 1, "7"},   {7, "2147483647", 1, "7"}, {7, "-2147483648", -1, "7"}};
    // Each row clicks the field, types its start and turns the wheel once. "10" in colour field 0
    // becomes "11", and "0" in field 3 becomes "-1". The sound field stays at "0" going down and
    // at "7" going up from "7".
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.field << " " << r.start);
        gcn::EditField* f = editor->badv_field(r.field);
        click(f);
        type(r.start);
        wheel(f, r.direction);
        EXPECT_EQ(r.shown, f->getText());
        press(SDLK_ESCAPE);
    }
}

// Five boxes stand for the flag's bits: 2 ticks boxes 0 and 1, 4 ticks box 1, 8 ticks box 2, 16
// ticks box 3 and 32 ticks box 4 (so 48 ticks both). Bit 1 shows in no box.
TEST_F(ModMakerBody, FlagBoxesShowTheWordAndReplaceItWhole)
{
    page(1);
    struct Row {
        int flag;
        bool ticks[5];
    } rows[] = {{0, {}},
                {1, {}},
                {2, {true, true, false, false, false}},
                {4, {false, true, false, false, false}},
                {8, {false, false, true, false, false}},
                {48, {false, false, false, true, true}},
                {63, {true, true, true, true, true}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag);
        // The flag is set in the live row before each show, which reads it.
        row(0, BODY_BREAST)->flag = r.flag;
        editor->show_body(BODY_BREAST);
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(r.ticks[k], editor->body_flag_check(k)->isSelected()) << k;
    }
    // A shield shows as a weapon too: the next commit stores the weapon's bits.
    row(0, BODY_BREAST)->flag = 2;
    editor->show_body(BODY_BREAST);
    // Flag 2 ticks boxes 0 and 1, so ticking box 2 writes 2 + 4 + 8 = 14. The word is rebuilt from
    // every ticked box, so bit 4 enters without being clicked.
    click(editor->body_flag_check(2));
    EXPECT_EQ(14, file_row(0, BODY_BREAST).flag);

    // The built-in hands carry a bit no box shows; the first commit drops it. No DQ, then Shield.
    editor->show_body(BODY_L_HAND);
    ASSERT_EQ(1, row(0, BODY_L_HAND)->flag);
    // From flag 1, box 4's 32 is written alone, and box 0's 2 then makes 34.
    click(editor->body_flag_check(4));
    EXPECT_EQ(32, file_row(0, BODY_L_HAND).flag);
    click(editor->body_flag_check(0));
    EXPECT_EQ(34, file_row(0, BODY_L_HAND).flag);
    EXPECT_EQ(34, row(0, BODY_L_HAND)->flag);
    EXPECT_EQ(1, row(1, BODY_L_HAND)->flag) << "vav's hand untouched";
}

// While the trigger is on, an id of 1, 4 or 8 selects id radio 0, 2 or 3. Mask bits 1, 2, 4 and 8
// tick boxes 0 to 3, and actions 0 to 3 select their radio. An id of 0 or 3 leaves the trigger box
// and every widget clear, and action 7 or -1 selects no action radio.
TEST_F(ModMakerBody, TriggerWidgetsFollowTheRowAndSetItOnlyWhileEnabled)
{
    page(1);
    struct Row {
        int id, mask, action;
        bool enabled;
        int id_radio, act_radio;
        bool masks[4];
    } rows[] = {
        {0, 0, 0, false, -1, -1, {}},
        {3, 5, 1, false, -1, -1, {}},
        {4, 5, 2, true, 2, 2, {true, false, true, false}},
        {8, 15, 3, true, 3, 3, {true, true, true, true}},
        {1, 0, 7, true, 0, -1, {}},
        {1, 2, -1, true, 0, -1, {false, true, false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.id << " " << r.mask << " " << r.action);
        Trigger* t = &row(0, BODY_CHEST)->trigger;
        t->id = r.id;
        t->mask = r.mask;
        t->action = r.action;
        editor->show_body(BODY_CHEST);
        EXPECT_EQ(r.enabled, editor->body_trigger()->isSelected());
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(k == r.id_radio, editor->body_trigger_id(k)->isSelected()) << k;
            EXPECT_EQ(r.masks[k], editor->body_mask(k)->isSelected()) << k;
            EXPECT_EQ(k == r.act_radio, editor->body_act(k)->isSelected()) << k;
        }
        // The show reads the trigger but does not rewrite it, so id 3 stays 3.
        EXPECT_EQ(r.id, t->id) << "a show keeps the row's trigger";
        EXPECT_TRUE(editor->player_radio(0)->isSelected()) << "nothing outside the trigger widgets touched";
    }

    // Disabled: a click on a group radio clears the widgets and writes nothing.
    row(0, BODY_CHEST)->trigger.id = 0;
    editor->show_body(BODY_CHEST);
    // Removing the mod file first lets the file check below prove that the click wrote nothing.
    remove(EDITED_MOD);
    click(editor->body_trigger_id(2));
    EXPECT_FALSE(editor->body_trigger_id(2)->isSelected());
    EXPECT_FALSE(file_exists(EDITED_MOD));
    EXPECT_EQ(0, row(0, BODY_CHEST)->trigger.id);

    // Ticking the trigger box writes id 1, mask 0 and action 0, and selects the first id radio and
    // the first action radio.
    click(editor->body_trigger());
    Trigger t = file_row(0, BODY_CHEST).trigger;
    EXPECT_EQ(1, t.id);
    EXPECT_EQ(0, t.mask);
    EXPECT_EQ(0, t.action);
    EXPECT_TRUE(editor->body_trigger_id(0)->isSelected());
    EXPECT_TRUE(editor->body_act(0)->isSelected());
    // Radio 3 gives id 8, boxes 1 and 2 give mask 2 + 4 = 6, and action radio 3 gives action 3.
    click(editor->body_trigger_id(3));
    click(editor->body_mask(1));
    click(editor->body_mask(2));
    click(editor->body_act(3));
    t = file_row(0, BODY_CHEST).trigger;
    EXPECT_EQ(8, t.id);
    EXPECT_EQ(6, t.mask);
    EXPECT_EQ(3, t.action);
    // Unticking the box clears id, mask and action in the written mod.
    click(editor->body_trigger());
    t = file_row(0, BODY_CHEST).trigger;
    EXPECT_EQ(0, t.id);
    EXPECT_EQ(0, t.mask);
    EXPECT_EQ(0, t.action);
}

// A negative frame count is read as no thrust. The show writes 0 frames and 0 forces into the live
// row and shows "0" and "0.00".
TEST_F(ModMakerBody, ThrustWithoutFramesIsNoThrust)
{
    BodyDef* b = row(0, BODY_R_THIGH);
    b->thrust.frames = -3;
    for (int k = 0; k < 3; k++)
        b->thrust.force[k] = 1.0f + k;
    editor->show_body(BODY_R_THIGH);
    EXPECT_EQ("0", editor->body_field(13)->getText());
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ("0.00", editor->body_field(14 + k)->getText());
        EXPECT_EQ(0.0f, b->thrust.force[k]);
    }
    EXPECT_EQ(0, b->thrust.frames);
    // With 0 frames the written mod leaves the thrust out, so the typed 5 is gone once the row is
    // read back.
    commit(editor->body_field(14), "5");
    EXPECT_EQ(0.0f, file_row(0, BODY_R_THIGH).thrust.force[0]) << "not kept by the reload";
    EXPECT_EQ("0.00", editor->body_field(14)->getText());
}

// Each body button selects its part for both the editor and the client state, and puts the part's
// name in body_label(0). Grip labels 0 to 3 and Body II fields 4 to 6 show only for the two hands.
TEST_F(ModMakerBody, GripSizeOnlyForTheHands)
{
    for (int part = 0; part < BODYPARTS; part++) {
        SCOPED_TRACE(part);
        click(editor->body_button(part));
        EXPECT_EQ(part, editor->edited_body());
        EXPECT_EQ(part, get_client_state()->selected_body);
        const bool hand = part == BODY_R_HAND || part == BODY_L_HAND;
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(hand, editor->grip_label(k)->isVisible()) << k;
        for (int k = 4; k < 7; k++)
            EXPECT_EQ(hand, editor->badv_field(k)->isVisible()) << k;
        EXPECT_EQ(row(0, part)->name, editor->body_label(0)->getCaption());
    }
    page(1);
    editor->show_body(BODY_R_HAND);
    // Field 5 holds alt_sides[1] and keeps two decimals, so "0.333" stores 0.33.
    commit(editor->badv_field(5), "0.333");
    EXPECT_EQ("0.33", editor->badv_field(5)->getText());
    EXPECT_NEAR(0.33, file_row(0, BODY_R_HAND).alt_sides[1], 1e-5);
}

// The first size a dGeom of a hand has: a sphere's or capsule's radius, a box's length along x.
static double hand_size(int player, int hand)
{
    // body_geoms is indexed by body part, so the hand's part number picks its geom in the built
    // fighter.
    dGeomID g = built_player(player)->body_geoms[hand];
    // A box gives its x length and a capsule gives its radius; any other class is read as a
    // sphere.
    if (dGeomGetClass(g) == dBoxClass) {
        dVector3 l;
        dGeomBoxGetLengths(g, l);
        return l[0];
    }
    if (dGeomGetClass(g) == dCapsuleClass) {
        dReal r, len;
        dGeomCapsuleGetParams(g, &r, &len);
        return r;
    }
    return dGeomSphereGetRadius(g);
}

// Going into a hand's grip field shows the hand at its grip size; each further look flips it.
TEST_F(ModMakerBody, AHandsGripFieldShowsTheHandAtItsGripSize)
{
    // The grip size 0.4 is committed into alt_sides[0]. sides[0] must differ from it by more than
    // 0.01, so the geom's size tells which of the two the hand has.
    page(1);
    for (int hand : {BODY_R_HAND, BODY_L_HAND}) {
        SCOPED_TRACE(hand);
        editor->show_body(hand);
        commit(editor->badv_field(4), "0.4");
        ASSERT_NEAR(0.4, row(0, hand)->alt_sides[0], 1e-6);
        ASSERT_GT(fabs(row(0, hand)->sides[0] - 0.4), 0.01);
        // The commit left the field with the focus; it is left for the grip size to be looked at again.
        click(editor->body_button(0));
        editor->show_body(hand);
        // Clicking into field 4 gives the hand's geom the size in alt_sides[0].
        click(editor->badv_field(4));
        EXPECT_NEAR(0.4, hand_size(0, hand), 1e-5) << "in the field";
        // The fight's refresh keeps the size the hand shows; the next look flips it back.
        EXPECT_EQ(0, hand_refresh_grip(0, hand));
        EXPECT_NEAR(0.4, hand_size(0, hand), 1e-5) << "refreshed";
        EXPECT_EQ(0, hand_preview_grip(0, hand));
        EXPECT_NEAR(row(0, hand)->sides[0], hand_size(0, hand), 1e-5) << "looked at again";
        // Clicking the first body button leaves the grip field, so the next hand starts without
        // the focus in it.
        click(editor->body_button(0));
    }
}

// Density shows four decimals, so 1.25 shows "1.2500". Clicking vav's radio shows vav's 3.5 at
// once.
TEST_F(ModMakerBody, TheFighterIsReadFromTheRadiosAtEveryShow)
{
    row(1, BODY_HEAD)->density = 3.5f;
    row(0, BODY_HEAD)->density = 1.25f;
    editor->show_body(BODY_HEAD);
    EXPECT_EQ("1.2500", editor->body_field(12)->getText());
    click(editor->player_radio(1));
    EXPECT_EQ("3.5000", editor->body_field(12)->getText());
    // Picking selects the pair itself, without an event: the next show reads it.
    editor->player_radio(0)->setSelected(true);
    editor->show_body(BODY_HEAD);
    EXPECT_EQ("1.2500", editor->body_field(12)->getText());
    // The copy on Body II chooses as well, and the Body page's pair follows.
    page(1);
    // The copy is found by its place on the page; the caption check confirms that the position
    // still hits vav's radio.
    gcn::RadioButton* copy = dynamic_cast<gcn::RadioButton*>(editor->page(MM_PAGE_BODY2)->getWidgetAt(195, 25));
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ("Vav", copy->getCaption());
    // Every radio row of the editor is built by new_radio, so this one shows they all draw readably.
    EXPECT_NE(nullptr, dynamic_cast<VKRadioButton*>(copy));
    // Both heads get a nonzero trigger id, so the written mod keeps their sounds.
    row(1, BODY_HEAD)->trigger.id = 1;
    row(0, BODY_HEAD)->trigger.id = 1;
    click(copy);
    EXPECT_EQ(1, editor->edited_player());
    EXPECT_TRUE(editor->player_radio(1)->isSelected());
    // The sound goes into vav's head only, so fighter 0's head reads back 0.
    commit(editor->badv_field(7), "3");
    EXPECT_EQ(3, file_row(1, BODY_HEAD).trigger.sound);
    EXPECT_EQ(0, file_row(0, BODY_HEAD).trigger.sound);
}

}  // namespace
