// Picking and dragging in the mod editor's 3-D view: the drag's camera
// factors, which item a click picks, the areas and pages it shows, drags
// written into the mod, double clicks that add a box, and the cases where a
// click picks nothing. Both fighters stand in their start pose and the camera
// is placed by hand; every written mod is read back with the mod reader.

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <ode/ode.h>

#include <cmath>

#include "render/forward.h"
#include "render/renderer.h"
#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/text.h"
#include "simulation/vecmath.h"
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include "tests/modmaker/mod_maker_fixture.h"
#include "tests/support/mouse_event.h"
#include "tests/support/test_fonts.h"

namespace {

class ModMakerPick : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        ASSERT_EQ(0, copy_test_fonts(folder));
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
        ASSERT_NE(nullptr, renderer);
        renderer->init_gl_state();
        open_editor();
    }
    void TearDown() override
    {
        SDL_ShowCursor(SDL_ENABLE);
        destroy_renderer();
        ModMakerTest::TearDown();
    }

    /// The camera at `from` looking at `at`; the next frame's matrices are the pick's.
    void look(const double at[3], const double from[3])
    {
        for (int k = 0; k < 3; k++) {
            camera_target[k] = (float)at[k];
            camera_pos[k] = (float)from[k];
        }
        render_set_perspective(50.0f);
        renderer->begin_frame();
    }
    /// Looks at `at` from `dist` away along the unit direction (dx, dy, dz).
    void look_along(const double at[3], double dx, double dy, double dz, double dist)
    {
        const double len = sqrt(dx * dx + dy * dy + dz * dz);
        const double from[3] = {at[0] + dist * dx / len, at[1] + dist * dy / len, at[2] + dist * dz / len};
        look(at, from);
    }
    /// A mouse button event or a motion (with the left button held when `held`) at window pixel (x, y),
    /// stamped by SDL at tick `at` (0: when it is handled).
    void mouse(Uint32 type, int x, int y, bool held = false, Uint32 at = 0)
    {
        SDL_Event e = vk_test_support::left_mouse_event(type, x, y, held);
        e.common.timestamp = at;
        gui()->push_input(e);
        gui()->gui()->logic();
    }
    void press(int x = W / 2, int y = H / 2)
    {
        mouse(SDL_MOUSEMOTION, x, y);
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
    }
    void release(int x = W / 2, int y = H / 2) { mouse(SDL_MOUSEBUTTONUP, x, y); }
    /// The left button held, the mouse moved by (dx, dy) from the centre.
    void drag(int dx, int dy) { mouse(SDL_MOUSEMOTION, W / 2 + dx, H / 2 + dy, true); }

    static void body_pos(int p, int b, double out[3])
    {
        const dReal* v = dGeomGetPosition(player_get(p)->body_geoms[b]);
        for (int k = 0; k < 3; k++)
            out[k] = v[k];
    }
    static void joint_pos(int p, int j, double out[3])
    {
        dVector3 a;
        dJointGetHingeAnchor(player_get(p)->hinges[j], a);
        for (int k = 0; k < 3; k++)
            out[k] = a[k];
    }
    static int defined_objects(const WorldDef* w)
    {
        int n = 0;
        for (int i = 0; i < MAX_ENV_OBJS; i++)
            n += w->objects[i].defined ? 1 : 0;
        return n;
    }
    /// The pick ray's squared distance to geom g after a press at the window's centre.
    static double centre_hit(dGeomID g)
    {
        double n[3], f[3];
        render_unproject(W / 2, H / 2, n, f);
        double d[3] = {f[0] - n[0], f[1] - n[1], f[2] - n[2]};
        const double len = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        dGeomRaySet(get_pick_ray(), n[0], n[1], n[2], d[0] / len, d[1] / len, d[2] / len);
        dGeomRaySetLength(get_pick_ray(), 100.0);
        return ray_hit_distance(get_pick_ray(), g, n[0], n[1], n[2]);
    }
    /// The level unit direction across the line between the fighters.
    static void side(double out[3])
    {
        double a[3], b[3];
        body_pos(0, BODY_HEAD, a);
        body_pos(1, BODY_HEAD, b);
        const double len = hypot(b[0] - a[0], b[1] - a[1]);
        out[0] = -(b[1] - a[1]) / len;
        out[1] = (b[0] - a[0]) / len;
        out[2] = 0.0;
    }
    /// Looks at a fighter's head, level, from the side.
    void look_at_head(int player)
    {
        double head[3], v[3];
        body_pos(player, BODY_HEAD, head);
        side(v);
        look_along(head, v[0], v[1], v[2], 3.0);
    }
    /// Looks up into the empty sky far above the fighters.
    void look_at_sky()
    {
        double at[3];
        body_pos(0, BODY_HEAD, at);
        at[2] += 20;
        look_along(at, 0.3, 0, -1, 3.0);
    }
};

TEST_F(ModMakerPick, TriangleWaveAndPitchOverCameraAnglesAndHeights)
{
    struct Tri {
        float angle;
        float tri;
    } tris[] = {{0, -1},      {45, -0.5f}, {90, 0},      {180, 1},  {270, 0},
                {315, -0.5f}, {360, -1},   {-45, -0.5f}, {720, -1}, {NAN, -1}};
    for (const Tri& r : tris) {
        SCOPED_TRACE(r.angle);
        EXPECT_NEAR(r.tri, mod_drag_tri(r.angle), 1e-5);
    }
    const float target[3] = {1, 2, 1};
    struct Pitch {
        const char* name;
        float eye[3];
        float p;
    } pitches[] = {
        {"level", {1, -2, 1}, 0},          {"45 degrees down", {1, -1, 4}, 0.5f}, {"straight overhead", {1, 2, 6}, 1},
        {"straight below", {1, 2, -3}, 1}, {"on its target", {1, 2, 1}, 0},       {"not finite", {NAN, 2, 1}, 0},
    };
    for (const Pitch& r : pitches) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.p, mod_drag_pitch(r.eye, target), 1e-5);
    }
    // 50 pixels up: a level camera lifts by 0.5 in z only, one straight above moves x and y only;
    // vav's parts go the mirrored way.
    struct Step {
        const char* name;
        float angle, pitch;
        int dx, dy, mirrored;
        float out[3];
    } steps[] = {
        {"level, up", 0, 0, 0, -50, 0, {0, 0, -0.5f}},
        {"overhead, up", 0, 1, 0, -50, 0, {0.5f, 0.5f, 0}},
        {"overhead, up, from behind", 180, 1, 0, -50, 0, {-0.5f, -0.5f, 0}},
        {"level, right", 90, 0, 50, 0, 0, {0.5f, 0, 0}},
        {"level, right, vav", 90, 0, 50, 0, 1, {-0.5f, 0, 0}},
        {"overhead, up, vav", 0, 1, 0, -50, 1, {-0.5f, -0.5f, 0}},
        {"not finite pitch", 0, NAN, 10, 10, 0, {0, -0.1f, 0.1f}},
    };
    for (const Step& r : steps) {
        SCOPED_TRACE(r.name);
        float out[3];
        mod_drag_step(r.angle, r.pitch, r.dx, r.dy, r.mirrored, out);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(r.out[k], out[k], 1e-5) << k;
    }
}

TEST_F(ModMakerPick, AClickOnAHeadEditsThatFightersHeadOnTheBodyPage)
{
    for (int p : {1, 0}) {
        SCOPED_TRACE(p);
        look_at_head(p);
        press();
        const ModMakerPickState s = editor->pick_state();
        EXPECT_EQ(p, s.picked_player);
        EXPECT_EQ(-1, s.picked_env_obj);
        EXPECT_EQ(BODY_HEAD, s.sel_body);
        EXPECT_EQ(p, get_client_state()->selected_player);
        EXPECT_EQ(BODY_HEAD, get_client_state()->selected_body);
        EXPECT_EQ(-1, get_client_state()->selected_joint);
        EXPECT_EQ(1, editor->shown_area());
        EXPECT_TRUE(editor->area(1)->isVisible());
        EXPECT_FALSE(editor->area(0)->isVisible());
        EXPECT_EQ(0, editor->area(1)->getSelectedTabIndex());
        // The Body page names the picked part and shows the picked fighter.
        EXPECT_EQ(std::string(get_world_def()->bodies[p][BODY_HEAD].name), editor->body_label(0)->getCaption());
        EXPECT_TRUE(editor->player_radio(p)->isSelected());
        EXPECT_EQ(W / 2, s.pick_x);
        EXPECT_EQ(H / 2, s.pick_y);
        EXPECT_EQ(0, s.click_count);
        release();
        EXPECT_EQ(1, editor->pick_state().click_count);
        EXPECT_FALSE(editor->pick_state().selection_changed);
    }
}

// Once a joint is hit, only the hands of the fighters after it are still tried: vav's chest in
// front of zuli's neck leaves zuli picked, either of vav's hands there picks vav.
TEST_F(ModMakerPick, OnlyVavsHandsInFrontOfZulisJointPickVav)
{
    struct Row {
        int part;
        int player;
    } rows[] = {{BODY_CHEST, 0}, {BODY_L_HAND, 1}, {BODY_R_HAND, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        // The part moved beside zuli's neck, between it and the camera, away from vav's joints.
        double neck[3], v[3];
        joint_pos(0, JOINT_NECK, neck);
        side(v);
        BodyDef* part = &get_world_def()->bodies[1][row.part];
        const BodyDef kept = *part;
        const double start[3] = {neck[0] + 0.8 * v[0], neck[1] + 0.8 * v[1], neck[2]};
        double built[3];
        body_pos(1, row.part, built);
        // The def holds template coordinates, which vav's build turns half round: move it by how
        // far the built part has to go, x and y the other way.
        for (int k = 0; k < 3; k++)
            part->pos[k] += (float)((k < 2 ? -1.0 : 1.0) * (start[k] - built[k]));
        editor->apply();
        double at[3];
        body_pos(1, row.part, at);
        joint_pos(0, JOINT_NECK, neck);
        look_along(neck, at[0] - neck[0], at[1] - neck[1], at[2] - neck[2], 2.5);
        const double to_part = centre_hit(player_get(1)->body_geoms[row.part]);
        const double to_neck = centre_hit(player_get(0)->joint_geoms[JOINT_NECK]);
        ASSERT_GT(to_part, 0.0);
        ASSERT_GT(to_neck, to_part) << "the fixture needs vav's part in front";
        press();
        release();
        EXPECT_EQ(row.player, get_client_state()->selected_player);
        EXPECT_EQ(row.player, editor->pick_state().picked_player);
        if (row.player == 1) {
            EXPECT_EQ(row.part, get_client_state()->selected_body);
        } else {
            // Zuli's nearest item on the ray is his neck or a part around it, never vav's chest.
            EXPECT_TRUE(get_client_state()->selected_joint >= 0 || get_client_state()->selected_body >= 0);
        }
        *part = kept;
        editor->apply();
    }
}

TEST_F(ModMakerPick, AnObjectAsNearAsABodyPartLosesTheTie)
{
    // A ball exactly where zuli's head stands: the ray meets both at the same point.
    dGeomID head = player_get(0)->body_geoms[BODY_HEAD];
    ASSERT_EQ(dSphereClass, dGeomGetClass(head));
    const double radius = dGeomSphereGetRadius(head);
    double v[3];
    side(v);
    struct Row {
        const char* name;
        double shift;  // towards the camera
        bool object_wins;
    } rows[] = {{"exactly as near", 0.0, false}, {"nearer", 0.05, true}, {"further", -0.05, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EnvObjDef* o = &get_world_def()->objects[5];
        o->defined = 1;
        o->shape = SHAPE_SPHERE;
        o->sides[0] = radius;
        o->flag = OBJ_FLAG_STATIC;
        editor->apply();
        // The mod file keeps two decimals: the built ball is put on the head to the last bit.
        ASSERT_NE(nullptr, env_obj_get(5));
        dGeomID ball = env_obj_get(5)->geom;
        ASSERT_EQ(dSphereClass, dGeomGetClass(ball));
        dGeomSphereSetRadius(ball, radius);
        double at[3];
        body_pos(0, BODY_HEAD, at);
        dGeomSetPosition(ball, at[0] + row.shift * v[0], at[1] + row.shift * v[1], at[2] + row.shift * v[2]);
        look_along(at, v[0], v[1], v[2], 3.0);
        press();
        release();
        if (row.object_wins) {
            EXPECT_EQ(5, editor->pick_state().picked_env_obj);
            EXPECT_EQ(5, get_client_state()->selected_env_obj);
            EXPECT_EQ(-1, get_client_state()->selected_player);
            EXPECT_EQ(0, editor->shown_area());
            EXPECT_EQ(5, editor->edited_object());
        } else {
            EXPECT_EQ(0, editor->pick_state().picked_player);
            EXPECT_EQ(BODY_HEAD, get_client_state()->selected_body);
            EXPECT_EQ(-1, editor->pick_state().picked_env_obj);
        }
        // Far enough in time from the next press that it is no double click.
        SDL_Delay(350);
    }
}

TEST_F(ModMakerPick, EmptySpaceSetsPlayerZeroAndKeepsTheSelections)
{
    look_at_head(1);
    press();
    release();
    SDL_Delay(350);
    look_at_sky();
    press();
    const ClientState* cs = get_client_state();
    EXPECT_EQ(0, cs->selected_player);
    EXPECT_EQ(BODY_HEAD, cs->selected_body);
    EXPECT_EQ(-1, cs->selected_joint);
    EXPECT_EQ(-1, editor->pick_state().picked_player);
    EXPECT_EQ(BODY_HEAD, editor->pick_state().sel_body);
    EXPECT_EQ(1, editor->shown_area());
    EXPECT_EQ(0, editor->pick_state().click_count);
}

TEST_F(ModMakerPick, ADoubleClickOnEmptySpaceAddsOneGreenBoxAlongTheRay)
{
    look_at_sky();
    double n[3], f[3];
    render_unproject(W / 2, H / 2, n, f);
    const int before = defined_objects(get_world_def());
    SDL_Delay(350);
    // Press, release, press, release, press: a triple click adds one box.
    press();
    release();
    press();
    release();
    press();
    release();
    const WorldDef* w = read_back();
    ASSERT_EQ(before + 1, defined_objects(w));
    int o = 0;
    while (o < MAX_ENV_OBJS && !(w->objects[o].defined && o == editor->edited_object()))
        o++;
    ASSERT_LT(o, MAX_ENV_OBJS);
    const double len =
        sqrt((f[0] - n[0]) * (f[0] - n[0]) + (f[1] - n[1]) * (f[1] - n[1]) + (f[2] - n[2]) * (f[2] - n[2]));
    // The mod file keeps two decimals.
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(n[k] + 3.0 * (f[k] - n[k]) / len, w->objects[o].pos[k], 0.0051) << k;
    EXPECT_EQ(SHAPE_BOX, w->objects[o].shape);
    EXPECT_NEAR(0.5, w->objects[o].sides[0], 1e-6);
    EXPECT_FLOAT_EQ(1.0f, w->objects[o].color[1]);
    EXPECT_FLOAT_EQ(0.0f, w->objects[o].color[0]);
    EXPECT_EQ(o, get_world_def()->objects[o].defined ? editor->edited_object() : -1);
}

// The 300 ms of a double click run between the events' own times: a slow frame that handles the
// second click late still adds the box, two clicks far apart read in one frame add none.
TEST_F(ModMakerPick, ADoubleClickIsTimedByWhenTheClicksHappenedNotWhenTheyAreHandled)
{
    struct Row {
        const char* what;
        Uint32 apart_ms;    // between the first release and the second press, as stamped
        Uint32 handled_ms;  // real time between handling them
        bool adds;
    } rows[] = {
        {"quick clicks read by a slow frame", 120, 450, true},
        {"slow clicks read in one frame", 450, 0, false},
    };
    look_at_sky();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int before = defined_objects(get_world_def());
        SDL_Delay(350);
        const Uint32 t0 = SDL_GetTicks();
        mouse(SDL_MOUSEMOTION, W / 2, H / 2, false, t0);
        mouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 2, false, t0);
        mouse(SDL_MOUSEBUTTONUP, W / 2, H / 2, false, t0 + 10);
        if (row.handled_ms)
            SDL_Delay(row.handled_ms);
        mouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 2, false, t0 + 10 + row.apart_ms);
        mouse(SDL_MOUSEBUTTONUP, W / 2, H / 2, false, t0 + 20 + row.apart_ms);
        EXPECT_EQ(before + (row.adds ? 1 : 0), defined_objects(get_world_def()));
    }
}

TEST_F(ModMakerPick, NoBoxIsAddedWhenAllObjectsAreUsed)
{
    WorldDef* w = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        w->objects[i].defined = 1;
        w->objects[i].pos[0] = 50 + i;  // out of the view
        w->objects[i].flag = OBJ_FLAG_STATIC;
    }
    editor->apply();
    look_at_sky();
    SDL_Delay(350);
    press();
    release();
    press();
    EXPECT_EQ(-1, editor->pick_state().click_count);
    EXPECT_EQ(MAX_ENV_OBJS, defined_objects(get_world_def()));
}

TEST_F(ModMakerPick, RemoveAllObjectsThenADoubleClickMakesObjectOneAgain)
{
    WorldDef* w = get_world_def();
    w->objects[0].defined = 1;
    w->objects[0].flag = OBJ_FLAG_STATIC;
    editor->apply();
    click(editor->button(3));  // the second area, which holds the Misc page
    editor->area(1)->setSelectedTab((unsigned int)(MM_PAGE_MISC - MM_PAGE_BODY));
    click(editor->misc_button(4));
    EXPECT_EQ(0, defined_objects(read_back()));
    look_at_sky();
    SDL_Delay(350);
    press();
    release();
    press();
    const WorldDef* back = read_back();
    EXPECT_EQ(1, back->objects[0].defined);
    EXPECT_EQ(1, defined_objects(back));
    EXPECT_EQ(0, editor->edited_object());
}

TEST_F(ModMakerPick, DraggingFiftyPixelsUpWithALevelCameraLiftsOnlyThatPart)
{
    const BodyDef before = get_world_def()->bodies[0][BODY_HEAD];
    const BodyDef neck_before = get_world_def()->bodies[0][BODY_BREAST];
    // Another part first, so that the head is a new pick: its first drag moves nothing.
    double stomach[3], v[3];
    body_pos(0, BODY_STOMACH, stomach);
    side(v);
    look_along(stomach, v[0], v[1], v[2], 3.0);
    press();
    ASSERT_GT(editor->pick_state().sel_body, BODY_HEAD);
    ASSERT_EQ(0, editor->pick_state().picked_player);
    release();
    SDL_Delay(350);
    look_at_head(0);
    press();
    EXPECT_TRUE(editor->pick_state().selection_changed);
    ASSERT_EQ(BODY_HEAD, editor->pick_state().sel_body);
    drag(0, -50);
    EXPECT_FLOAT_EQ(before.pos[2], get_world_def()->bodies[0][BODY_HEAD].pos[2]);
    release();
    SDL_Delay(350);
    press();
    EXPECT_FALSE(editor->pick_state().selection_changed);
    drag(0, -50);
    release();
    const WorldDef* w = read_back();
    EXPECT_NEAR(before.pos[0], w->bodies[0][BODY_HEAD].pos[0], 1e-5);
    EXPECT_NEAR(before.pos[1], w->bodies[0][BODY_HEAD].pos[1], 1e-5);
    EXPECT_NEAR(before.pos[2] + 0.5f, w->bodies[0][BODY_HEAD].pos[2], 1e-4);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(neck_before.pos[k], w->bodies[0][BODY_BREAST].pos[k], 1e-5) << k;
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(get_world_def()->bodies[1][BODY_HEAD].pos[k], w->bodies[1][BODY_HEAD].pos[k], 1e-5) << k;
}

TEST_F(ModMakerPick, DraggingVavsHeadSidewaysMovesItTheMirroredWayOfZulis)
{
    float moved[2][3];
    for (int player : {0, 1}) {
        SCOPED_TRACE(player);
        const BodyDef before = get_world_def()->bodies[player][BODY_HEAD];
        look_at_head(player);
        press();
        ASSERT_EQ(player, editor->pick_state().picked_player);
        ASSERT_EQ(BODY_HEAD, editor->pick_state().sel_body);
        release();
        SDL_Delay(350);
        press();
        drag(50, 0);
        release();
        SDL_Delay(350);
        const WorldDef* w = read_back();
        for (int k = 0; k < 3; k++)
            moved[player][k] = w->bodies[player][BODY_HEAD].pos[k] - before.pos[k];
    }
    EXPECT_GT(hypotf(moved[0][0], moved[0][1]), 0.2f) << "50 pixels sideways";
    for (int k = 0; k < 2; k++)
        EXPECT_NEAR(-moved[0][k], moved[1][k], 1e-4) << k;
    EXPECT_NEAR(0.0f, moved[0][2], 1e-4);
    EXPECT_NEAR(0.0f, moved[1][2], 1e-4);
}

// A slow pass reads the drag's motions together, before the warp back to the pick point that the
// first of them asked for: 10 and then 20 pixels sideways, the warp, 10 more move the part by the
// pointer's 30 pixels (sideways, so that the camera's pitch plays no part).
TEST_F(ModMakerPick, MotionsReadBeforeTheWarpBackMoveThePartByThePointersWayOnce)
{
    const BodyDef before = get_world_def()->bodies[0][BODY_HEAD];
    look_at_head(0);
    press();
    release();
    SDL_Delay(350);
    press();
    mouse(SDL_MOUSEMOTION, W / 2 + 10, H / 2, true);
    mouse(SDL_MOUSEMOTION, W / 2 + 20, H / 2, true);
    mouse(SDL_MOUSEMOTION, W / 2, H / 2, true);
    mouse(SDL_MOUSEMOTION, W / 2 + 10, H / 2, true);
    release();
    float step[3];
    mod_drag_step(camera_get_angle(), 0.0f, 30, 0, 0, step);
    ASSERT_GT(hypotf(step[0], step[1]), 0.2f);
    const WorldDef* w = read_back();
    // Each step's apply writes two decimals.
    for (int k = 0; k < 2; k++)
        EXPECT_NEAR(before.pos[k] - step[k], w->bodies[0][BODY_HEAD].pos[k], 0.02) << k;
}

// On the screen, from either side and at a slant: zuli's dragged head follows the pointer, and
// vav's goes the mirrored way of it. A mirror taken from the wrong fighter swaps the two, which
// the heads' moves relative to each other alone would not show.
TEST_F(ModMakerPick, ZulisDraggedHeadFollowsThePointerAndVavsGoesTheMirroredWay)
{
    double v[3];
    side(v);
    const float side_angle = (float)(atan2(v[1], v[0]) * 180.0 / M_PI);
    for (int player : {0, 1}) {
        for (float turn : {0.0f, 180.0f, 25.0f, 155.0f}) {
            SCOPED_TRACE(testing::Message() << "fighter " << player << " camera turned " << turn);
            double head[3];
            body_pos(player, BODY_HEAD, head);
            const float angle = side_angle + turn;
            camera_set_orbit(angle, 0.0f, 3.0f);
            const double from[3] = {head[0] + 3.0 * cos(angle * M_PI / 180.0),
                                    head[1] + 3.0 * sin(angle * M_PI / 180.0), head[2]};
            look(head, from);
            double before[3];
            render_project((float)head[0], (float)head[1], (float)head[2], before);
            press();
            ASSERT_EQ(player, editor->pick_state().picked_player);
            ASSERT_EQ(BODY_HEAD, editor->pick_state().sel_body);
            release();
            SDL_Delay(350);
            press();
            drag(50, 0);
            release();
            SDL_Delay(350);
            double moved[3], after[3];
            body_pos(player, BODY_HEAD, moved);
            render_project((float)moved[0], (float)moved[1], (float)moved[2], after);
            // Pixels along the pointer's way: right for zuli, left for vav.
            const double along = player == 0 ? after[0] - before[0] : before[0] - after[0];
            EXPECT_GT(along, 20.0);
            EXPECT_NEAR(before[1], after[1], 2.0) << "pixels up or down";
        }
    }
}

TEST_F(ModMakerPick, DraggingWithTheCameraOnItsTargetWritesOnlyFiniteNumbers)
{
    look_at_head(0);
    press();
    release();
    SDL_Delay(350);
    press();
    memcpy(camera_pos, camera_target, sizeof camera_pos);
    drag(20, -30);
    release();
    const std::string text = file_text(EDITED_MOD);
    EXPECT_EQ(std::string::npos, text.find("nan"));
    EXPECT_EQ(std::string::npos, text.find("inf"));
    const WorldDef* w = read_back();
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(std::isfinite(w->bodies[0][BODY_HEAD].pos[k])) << k;
}

TEST_F(ModMakerPick, DraggingWhileBodyTwoOrMiscIsShownMovesNothing)
{
    const float z = get_world_def()->bodies[0][BODY_HEAD].pos[2];
    look_at_head(0);
    press();
    release();
    for (int tab : {1, 3}) {
        SCOPED_TRACE(tab);
        SDL_Delay(350);
        press();
        editor->area(1)->setSelectedTab((unsigned int)tab);
        drag(0, -50);
        release();
        EXPECT_FLOAT_EQ(z, get_world_def()->bodies[0][BODY_HEAD].pos[2]);
        editor->area(1)->setSelectedTab(0u);
    }
}

TEST_F(ModMakerPick, PressesIntoTextFieldsOrWithTheScoringAreaShownPickNothing)
{
    look_at_head(0);
    // A text field of the editor (its rules page), even with the head behind it.
    gcn::MouseEvent in_field(editor->rules_field(0), false, false, false, false, gcn::MouseEvent::PRESSED,
                             gcn::MouseEvent::LEFT, 2, 2, 1);
    editor->mousePressed(in_field);
    EXPECT_EQ(-1, editor->pick_state().click_count);
    EXPECT_EQ(-1, editor->pick_state().picked_player);
    EXPECT_EQ(0, editor->shown_area());
    // The scoring area.
    click(editor->button(3));
    click(editor->button(3));
    ASSERT_EQ(2, editor->shown_area());
    press();
    EXPECT_EQ(-1, editor->pick_state().click_count);
    EXPECT_EQ(-1, get_client_state()->selected_body);
    EXPECT_EQ(2, editor->shown_area());
}

}  // namespace
