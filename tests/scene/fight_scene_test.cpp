/*
 * Tests the fight scene's drawing in two ways. FightSceneRecording installs a renderer that
 * records each draw request, with the drawing colour current at that moment, into calls; the tests
 * then check the order, counts, passes, colours and sizes that draw_fight_scene and its helpers
 * ask for. FightSceneFrame draws through the real fixed-function renderer and checks read-back
 * pixels against projected body positions. A global environment opens the one window both suites
 * share. Each recording test clears calls before the draws it inspects and finds them by position
 * within 1e-4.
 */
#include "render/gl.h"
#include "scene/fight_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/camera.h"
#include "base/colors.h"
#include "base/frame_time.h"
#include "base/options.h"
#include "net/game_state.h"
#include "render/renderer.h"
#include "scene/bool_funcs.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/ghosts.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/vecmath.h"
#include "tests/render/render_test_env.h"
#include "tests/support/classic_world_fixture.h"
#include "tests/support/fight_recorder.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

// The shared window's size; read-backs, half-screen splits and bounds checks all use it.
const int kW = 1280;
const int kH = 720;

// One window and a folder with the fonts for the whole program: the
// recording suite and the frame suite each make their own renderer in it.
using WindowEnv = render_test::WindowFolderEnv;
// It is registered during static initialisation, so the window exists before any suite's
// SetUpTestSuite. WindowEnv::ok tells the fixtures whether it opened.
testing::Environment* const window_env = testing::AddGlobalTestEnvironment(new WindowEnv("fight_scene_test", kW, kH));

// What one draw operation was asked, with the drawing colour it found.
struct Call {
    std::string op;
    int pass;
    float color[4];
    float pos[3];
    // What a and b hold depends on op: length and radius for capsules, size x and y for boxes,
    // outer and inner radius for disks.
    float a, b;  // radius, size or length; the second radius
    int c;       // half row, segments
    const Texture* tex;
};

// Filled only by RecordingRender. It grows until a test clears it.
std::vector<Call> calls;

void record(const char* op, const float* pos, int pass, float a, float b, int c, const Texture* tex)
{
    // The colour is copied from current_color at the moment of the call, so each record shows what
    // the scene set just before that draw. pos stays at zero when none is given.
    Call k{op, pass, {current_color[0], current_color[1], current_color[2], current_color[3]}, {0, 0, 0}, a, b, c, tex};
    if (pos)
        memcpy(k.pos, pos, sizeof k.pos);
    calls.push_back(k);
}

// Every fighter, object and floor operation records itself instead of drawing.
class RecordingRender : public Render {
public:
    void draw_capsule(const float* p, const float*, const float*, const float*, float len, float rad, int pass,
                      Texture* t, Texture*, int) override
    {
        record("capsule", p, pass, len, rad, 0, t);
    }
    void draw_box(const float* p, const float*, const float*, const float*, const float* size, int pass, Texture* t,
                  Texture*, int) override
    {
        record("box", p, pass, size[0], size[1], 0, t);
    }
    void draw_sphere(const float* p, const float*, const float*, const float*, float rad, int pass, Texture* t,
                     Texture*, int) override
    {
        record("sphere", p, pass, rad, 0, 0, t);
    }
    void draw_joint(const float* p, const float*, float rad, int pass, int row, Texture* t, Texture*) override
    {
        record("joint", p, pass, rad, 0, row, t);
    }
    void draw_object_capsule(const float* p, const float*, const float*, const float*, float len, float rad, int pass,
                             Texture* t, Texture*, bool, int) override
    {
        record("object", p, pass, len, rad, 0, t);
    }
    void draw_object_box(const float* p, const float*, const float*, const float*, const float* size, int pass,
                         Texture* t, Texture*, bool, int) override
    {
        record("object", p, pass, size[0], size[1], 0, t);
    }
    void draw_object_sphere(const float* p, const float*, const float*, const float*, float rad, int pass, Texture* t,
                            Texture*, bool, int) override
    {
        record("object", p, pass, rad, 0, 0, t);
    }
    void draw_square(float x, float y, float z, float, float, float size) override
    {
        const float p[3] = {x, y, z};
        record("square", p, 0, size, 0, 0, nullptr);
    }
    void draw_disk_3d(const float* p, float outer, float inner, int seg, int, float, float, int, Texture* t) override
    {
        record("disk", p, 0, outer, inner, seg, t);
    }
    void draw_highlight(const float* p, const float* size, const float*) override
    {
        record("highlight", p, 0, size[0], size[2], 0, nullptr);
    }
    void draw_line_3d(const float* a, const float*, float) override { record("line", a, 0, 0, 0, 0, nullptr); }
    void set_highlight_color(float r, float g, float b) override
    {
        // The base class still records the colour, so any renderer state depending on it stays as
        // with a real renderer. r and g go into a and b.
        Render::set_highlight_color(r, g, b);
        record("highlight_color", nullptr, 0, r, g, 0, nullptr);
    }
};

// Given as the third maker in SetUpTestSuite, which makes create_renderer build this class.
Render* make_recording() { return new RecordingRender(); }

// Per-axis tolerance of 1e-4, because dReal positions are compared with recorded floats.
bool near_pos(const float* a, const dReal* b)
{
    for (int k = 0; k < 3; k++)
        if (std::fabs(a[k] - (float)b[k]) > 1e-4f)
            return false;
    return true;
}

// With pass -1 every pass counts, so a part drawn as shadow and solid counts twice.
int count_at(const dReal* pos, int pass = -1)
{
    int n = 0;
    for (const Call& k : calls)
        if (near_pos(k.pos, pos) && (pass < 0 || k.pass == pass))
            n++;
    return n;
}

// The pointer points into calls and becomes invalid once calls is cleared or grows.
const Call* first_at(const char* op, const dReal* pos)
{
    for (const Call& k : calls)
        if (k.op == op && near_pos(k.pos, pos))
            return &k;
    return nullptr;
}

// Object rows of the tests: opaque, nearly opaque, hidden; apart from the fighters.
const int kOpaque = 0, kSeeThrough = 1, kHidden = 2;

// The built-in world with both fighters apart and three boxes, drawn into a
// recording renderer. Offline, frozen between turns, no ghost shown.
class FightSceneRecording : public vk_test_support::ClassicWorldTest {
protected:
    static void SetUpTestSuite()
    {
        ClassicWorldTest::SetUpTestSuite();
        if (!WindowEnv::ok)
            return;
        // Static, because set_renderer_makers keeps the pointer after this function returns.
        static const RendererMakers makers = {nullptr, nullptr, &make_recording};
        set_renderer_makers(&makers);
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
        create_bool_funcs();
    }
    static void TearDownTestSuite()
    {
        destroy_bool_funcs();
        destroy_renderer();
        set_renderer_makers(nullptr);
    }
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        ASSERT_TRUE(WindowEnv::ok) << "needs a display (run under xvfb-run)";
        ASSERT_NE(nullptr, renderer);
        // Exactly 1, just under 1, and 0: the cases that decide where an object is drawn, or
        // whether it is drawn at all.
        const float alphas[3] = {1.0f, 0.999f, 0.0f};
        for (int i = 0; i < 3; i++) {
            // Boxes with sides of 0.3 at x -3, -4 and -5, y 4, z 0.5. Their red channels 0.1, 0.2
            // and 0.3 tell them apart by colour.
            EnvObjDef* o = &def.objects[i];
            o->defined = 1;
            o->shape = SHAPE_BOX;
            o->mass = 1.0;
            o->sides[0] = o->sides[1] = o->sides[2] = 0.3;
            o->pos[0] = -3.0 - i;
            o->pos[1] = 4.0;
            o->pos[2] = 0.5;
            o->visible = 1;
            o->color[0] = 0.1f * (i + 1);
            o->color[3] = alphas[i];
        }
        set_world_version(11);
        ASSERT_EQ(0, build_world(&def));
        player_turn(1, 180.0);
        player_move_to(1, 1.0, 2.35, 2.6);
        reset_env_objects();
        *get_world_def() = def;
        for (int p = 0; p < NUM_FIGHTERS; p++)
            rtghost_set_frame(p, -1);
        // Nothing is selected, so no highlight or lightened joint enters calls.
        ClientState* cs = get_client_state();
        cs->replay_mode = 0;
        cs->game_type = 0;
        cs->selected_player = -1;
        cs->selected_joint = -1;
        cs->selected_env_obj = -1;
        cs->selected_env_joint = -1;
        gs()->game_paused = 1;
        gs()->ghost_mode = 0;
        option_get(OPT_ZULI)->value = 1;
        option_get(OPT_VAV)->value = 1;
        option_get(OPT_BRUISE)->value = 1;
        camera_set_mode(CAMERA_DEFAULT);
        // Building the world may already have recorded draws, so each test starts from an empty
        // list.
        calls.clear();
    }
    void TearDown() override
    {
        // Several tests change the camera mode, and the next test must start from the default.
        camera_set_mode(CAMERA_DEFAULT);
        ClassicWorldTest::TearDown();
    }
    static GameState* gs() { return get_game_state(); }
    static const dReal* obj_pos(int i) { return dGeomGetPosition(env_obj_get(i)->geom); }
    static const dReal* head_pos(int p) { return dGeomGetPosition(player_get(p)->body_geoms[BODY_HEAD]); }
    static bool is_object(const Call& k) { return k.op == "object"; }
    static bool is_fighter(const Call& k)
    {
        return k.op == "capsule" || k.op == "box" || k.op == "sphere" || k.op == "joint";
    }
};

TEST_F(FightSceneRecording, OfflineDrawsShadowsThenFightersThenOpaqueObjects)
{
    draw_fight_scene(gs());
    int last_fighter_shadow = -1, first_fighter_solid = -1, last_fighter_solid = -1, first_object_solid = -1;
    for (int i = 0; i < (int)calls.size(); i++) {
        const Call& k = calls[i];
        if (is_fighter(k) && k.pass == PASS_SHADOW)
            last_fighter_shadow = i;
        if (is_fighter(k) && k.pass != PASS_SHADOW) {
            if (first_fighter_solid < 0)
                first_fighter_solid = i;
            last_fighter_solid = i;
        }
        if (is_object(k) && k.pass == PASS_SOLID && first_object_solid < 0)
            first_object_solid = i;
    }
    ASSERT_GE(last_fighter_shadow, 0);
    ASSERT_GE(first_fighter_solid, 0);
    ASSERT_GE(first_object_solid, 0);
    // Every fighter shadow comes before every solid fighter draw, and every solid fighter draw
    // before the first solid object.
    EXPECT_LT(last_fighter_shadow, first_fighter_solid);
    EXPECT_LT(last_fighter_solid, first_object_solid);

    // Alpha exactly 1 is drawn with the fighters; 0.999 later; 0 never, not even its shadow.
    EXPECT_EQ(1, count_at(obj_pos(kOpaque), PASS_SOLID));
    EXPECT_EQ(0, count_at(obj_pos(kSeeThrough), PASS_SOLID));
    EXPECT_EQ(1, count_at(obj_pos(kOpaque), PASS_SHADOW));
    EXPECT_EQ(1, count_at(obj_pos(kSeeThrough), PASS_SHADOW));
    EXPECT_EQ(0, count_at(obj_pos(kHidden)));
    for (const Call& k : calls) {
        if (is_object(k) && k.pass == PASS_SOLID) {
            // Only kOpaque is drawn solid here, hence its red of 0.1.
            EXPECT_FLOAT_EQ(0.1f, k.color[0]);
        }
    }
    EXPECT_TRUE(env_object_opaque(kOpaque));
    EXPECT_FALSE(env_object_opaque(kSeeThrough));

    calls.clear();
    draw_ghosts_and_transparent(gs());
    // The transparent pass draws only the see-through box, with its own alpha of 0.999.
    ASSERT_EQ(1, (int)calls.size());
    EXPECT_TRUE(near_pos(calls[0].pos, obj_pos(kSeeThrough)));
    EXPECT_FLOAT_EQ(0.999f, calls[0].color[3]);
}

TEST_F(FightSceneRecording, ServerMatchWithoutRoomFightersDrawsThemFaintAfterTheObjects)
{
    get_client_state()->game_type = 1;
    // In a server match with no bouts the first two draws are an object's shadow and solid draw.
    // The fighters follow with no shadow, all at alpha 0.15.
    get_client_state()->num_bouts = 0;
    draw_fight_scene(gs());
    ASSERT_GE(calls.size(), 3u);
    EXPECT_TRUE(is_object(calls[0]));
    EXPECT_EQ(PASS_SHADOW, calls[0].pass);
    EXPECT_TRUE(is_object(calls[1]));
    EXPECT_EQ(PASS_SOLID, calls[1].pass);
    int fighters = 0;
    for (size_t i = 2; i < calls.size(); i++) {
        if (!is_fighter(calls[i]))
            continue;
        fighters++;
        EXPECT_NE(PASS_SHADOW, calls[i].pass);
        EXPECT_FLOAT_EQ(0.15f, calls[i].color[3]);
    }
    // More fighter draws than both fighters' body parts together, since the joints are drawn as
    // well.
    EXPECT_GT(fighters, 2 * NUM_BODIES);
}

// Head draws (shadow and solid) by the side options and the first-person camera.
TEST_F(FightSceneRecording, SideOptionsAndFirstPersonCameraHideHeads)
{
    struct Row {
        const char* name;
        int zuli, vav, mode;
        int heads0, heads1;
    } rows[] = {
        {"both shown", 1, 1, CAMERA_DEFAULT, 2, 2},      {"zuli off", 0, 1, CAMERA_DEFAULT, 0, 2},
        {"vav off", 1, 0, CAMERA_DEFAULT, 2, 0},         {"fighter 0's eyes", 1, 1, CAMERA_HEAD_0, 0, 2},
        {"fighter 1's eyes", 1, 1, CAMERA_HEAD_1, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        option_get(OPT_ZULI)->value = row.zuli;
        option_get(OPT_VAV)->value = row.vav;
        camera_set_mode(row.mode);
        calls.clear();
        draw_fight_scene(gs());
        // 2 means a shadow and a solid draw of the head, 0 means neither.
        EXPECT_EQ(row.heads0, count_at(head_pos(0)));
        EXPECT_EQ(row.heads1, count_at(head_pos(1)));
    }
}

TEST_F(FightSceneRecording, BodyColoursBruisesAndExtremes)
{
    Player* p = player_get(0);
    p->bruise[BODY_R_THIGH] = 0.5f;
    // Half a bruise on the right thigh gives the colour halfway between red and colour 0, while
    // 0.0005 leaves colour 0.
    p->bruise[BODY_L_THIGH] = 0.0005f;  // too faint to show
    float own[3], none[3], red_half[3];
    get_named_color_rgb(p->color_id, own);
    get_named_color_rgb(0, none);
    const float red[3] = {1.0f, 0.0f, 0.0f};
    lerp_color3(red, none, 0.5f, red_half);
    struct Row {
        int body;
        const float* expected;
    } rows[] = {
        {BODY_CHEST, own}, {BODY_R_PECS, own}, {BODY_HEAD, none}, {BODY_L_THIGH, none}, {BODY_R_THIGH, red_half}};
    draw_fight_scene(gs());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const dReal* pos = dGeomGetPosition(p->body_geoms[row.body]);
        const Call* solid = nullptr;
        // The last non-shadow draw at the part's position is the one checked.
        for (const Call& k : calls)
            if (near_pos(k.pos, pos) && k.pass != PASS_SHADOW)
                solid = &k;
        ASSERT_NE(nullptr, solid);
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(row.expected[k], solid->color[k]);
        EXPECT_FLOAT_EQ(1.0f, solid->color[3]);
    }
    // The highest part of this frame is the higher of the two heads.
    const int higher = head_pos(1)[2] > head_pos(0)[2] ? 1 : 0;
    int fighter = -1, body = -1;
    ASSERT_EQ(0, scene_highest_body(&fighter, &body));
    EXPECT_EQ(higher, fighter);
    EXPECT_EQ(BODY_HEAD, body);
    // The frame's height is the higher head's z, and the top height is never below it.
    EXPECT_FLOAT_EQ((float)head_pos(higher)[2], get_scene_extremes()->frame_height);
    EXPECT_GE(get_scene_extremes()->top_height, get_scene_extremes()->frame_height);
}

TEST_F(FightSceneRecording, SelectedJointIsDrawnLighter)
{
    // The right elbow: held, one sphere in the hold colour.
    const int j = JOINT_R_ELBOW;
    ASSERT_GE(joint_state_set(0, j, MOTOR_HOLD), 0);
    ASSERT_EQ(MOTOR_HOLD, player_joint_state(0, j));
    dVector3 anchor;
    dJointGetHingeAnchor(player_get(0)->hinges[j], anchor);
    float hold[3], white[3] = {1, 1, 1}, lighter[3];
    // Named colour 23 is the hold colour. Selection blends it 30 % towards white.
    get_named_color_rgb(23, hold);
    lerp_color3(hold, white, 0.3f, lighter);

    // Only fighter 0's joints, in the solid pass.
    draw_player_joints(gs(), 0, PASS_SOLID, 1.0f);
    const Call* plain = first_at("sphere", anchor);
    ASSERT_NE(nullptr, plain);
    for (int k = 0; k < 3; k++)
        EXPECT_FLOAT_EQ(hold[k], plain->color[k]);

    calls.clear();
    get_client_state()->selected_player = 0;
    get_client_state()->selected_joint = j;
    draw_player_joints(gs(), 0, PASS_SOLID, 1.0f);
    const Call* selected = first_at("sphere", anchor);
    ASSERT_NE(nullptr, selected);
    for (int k = 0; k < 3; k++)
        EXPECT_FLOAT_EQ(lighter[k], selected->color[k]);
}

TEST_F(FightSceneRecording, JointStatesPickHalvesAndColours)
{
    struct Row {
        int joint, state;
        const char* op;
        int outer_row, inner_row;
    } rows[] = {
        {JOINT_R_ELBOW, MOTOR_FWD, "joint", 3, 2},      {JOINT_R_ELBOW, MOTOR_BACK, "joint", 2, 3},
        {JOINT_LUMBAR, MOTOR_FWD, "joint", 1, 0},       {JOINT_R_HIP, MOTOR_BACK, "joint", 3, 2},
        {JOINT_R_ELBOW, MOTOR_RELAX, "sphere", -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "joint " << row.joint << " state " << row.state);
        ASSERT_GE(joint_state_set(0, row.joint, row.state), 0);
        ASSERT_EQ(row.state, player_joint_state(0, row.joint));
        dVector3 anchor;
        dJointGetHingeAnchor(player_get(0)->hinges[row.joint], anchor);
        calls.clear();
        draw_player_joints(gs(), 0, PASS_SOLID, 1.0f);
        std::vector<const Call*> at;
        for (const Call& k : calls)
            if (near_pos(k.pos, anchor) && k.op == row.op)
                at.push_back(&k);
        if (row.outer_row < 0) {
            ASSERT_EQ(1u, at.size());
            float relax[3];
            get_named_color_rgb(21, relax);
            EXPECT_FLOAT_EQ(relax[0], at[0]->color[0]);
            continue;
        }
        ASSERT_EQ(2u, at.size());
        EXPECT_EQ(row.outer_row, at[0]->c);
        EXPECT_EQ(row.inner_row, at[1]->c);
        // The second half's radius is 0.8 of the first's.
        EXPECT_FLOAT_EQ(at[0]->a * 0.8f, at[1]->a);
    }
}

TEST_F(FightSceneRecording, RealTimeGhostChangePopsForJustUnderASecond)
{
    const int j = JOINT_R_KNEE;
    ASSERT_GE(joint_state_set(0, j, MOTOR_HOLD), 0);
    Player* p = player_get(0);
    rtghost_set_frame(0, gs()->match_frame);
    get_client_state()->own_player = -1;
    ASSERT_TRUE(rtghost_is_current(0));
    dVector3 anchor;
    dJointGetHingeAnchor(p->hinges[j], anchor);
    const float r = joint_radius(0, j);
    struct Row {
        int ago_ms;
        bool pops;
    } rows[] = {{100, true}, {999, true}, {1000, false}, {5000, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ago_ms);
        set_frame_time_ms(100000);
        // The change time is set relative to frame time 100000, so ago_ms is the age of the
        // change. The frame time is reset after the loop.
        p->rtghost.joint_tick[j] = 100000 - row.ago_ms;
        calls.clear();
        draw_player_joints(gs(), 0, PASS_SOLID, 1.0f);
        const Call* k = first_at("sphere", anchor);
        ASSERT_NE(nullptr, k);
        if (row.pops)
            EXPECT_NE(r, k->a);
        else
            EXPECT_FLOAT_EQ(r, k->a);
    }
    set_frame_time_ms(0);
}

TEST_F(FightSceneRecording, DojoIsSquareOrRoundByItsType)
{
    struct Row {
        int type, size;
        const char* op;
        float a, b;
        int segments;
    } rows[] = {
        {0, 400, "square", 4.0f, 0.0f, 0},
        {1, 400, "disk", 4.0f, 3.9f, 32},
        {2, 400, nullptr, 0, 0, 0},
    };
    MatchRules rules = *get_match_rules();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        rules.dojotype = row.type;
        rules.dojosize = row.size;
        calls.clear();
        draw_dojo(&rules);
        if (!row.op) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(1u, calls.size());
        const Call& k = calls[0];
        EXPECT_EQ(row.op, k.op);
        EXPECT_FLOAT_EQ(1.0f, k.pos[0]);
        EXPECT_FLOAT_EQ(-0.1f, k.pos[1]);
        EXPECT_FLOAT_EQ(0.01f, k.pos[2]);
        EXPECT_FLOAT_EQ(row.a, k.a);
        EXPECT_FLOAT_EQ(row.b, k.b);
        EXPECT_EQ(row.segments, k.c);
        const float* text = get_named_color(ui_text_colors[UI_TEXT_TEXT]);
        EXPECT_FLOAT_EQ(text[0], k.color[0]);
        EXPECT_FLOAT_EQ(1.0f, k.color[3]);
    }
}

TEST_F(FightSceneRecording, GhostFadesOverNinetyNineFrames)
{
    // Three stored frames, so the ghost's position runs from 0 to 2.
    ASSERT_EQ(0, ghost_store_frame(0));
    ASSERT_EQ(0, ghost_store_frame(1));
    ASSERT_EQ(0, ghost_store_frame(2));
    struct Row {
        float counter;
        float position, alpha;
    } rows[] = {
        {-5.0f, 0.0f, 0.5f},
        {0.0f, 0.0f, 0.5f},
        {1.5f, 1.5f, 0.5f - 0.5f * sinf(1.5f / 99.0f * (float)M_PI * 0.5f)},
        {49.5f, 2.0f, 0.5f - 0.5f * sinf(0.5f * (float)M_PI * 0.5f)},
        {99.0f, 2.0f, 0.0f},
        {150.0f, 2.0f, 0.0f},
    };
    get_client_state()->selected_player = 0;
    gs()->ghost_mode = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter);
        gs()->ghost_counter = row.counter;
        calls.clear();
        draw_ghosts_and_transparent(gs());
        EXPECT_FLOAT_EQ(row.position, get_ghost_frame_position());
        EXPECT_NEAR(row.alpha, get_ghost_alpha(), 1e-6f);
        // The selected fighter's 20 joints and 21 body parts, the see-through object, then the
        // three objects' ghosts at their own alpha times the ghost's.
        const int fighter_draws = NUM_JOINTS + NUM_BODIES;
        // The object ghosts follow the see-through object: the opaque one at the ghost's alpha,
        // the see-through one at 0.999 times it. The third is counted but not checked.
        ASSERT_EQ(fighter_draws + 1 + 3, (int)calls.size());
        for (int i = 0; i < fighter_draws; i++) {
            EXPECT_TRUE(is_fighter(calls[i]));
            EXPECT_NEAR(row.alpha, calls[i].color[3], 1e-6f);
        }
        EXPECT_TRUE(is_object(calls[fighter_draws]));
        EXPECT_FLOAT_EQ(0.999f, calls[fighter_draws].color[3]);
        EXPECT_NEAR(row.alpha, calls[fighter_draws + 1].color[3], 1e-6f);
        EXPECT_NEAR(0.999f * row.alpha, calls[fighter_draws + 2].color[3], 1e-6f);
    }
}

TEST_F(FightSceneRecording, SelectionBoxNeedsADefinedRow)
{
    struct Row {
        const char* name;
        int game_type, obj, joint;
        bool drawn;
    } rows[] = {
        {"defined object", 0, kOpaque, -1, true},
        {"empty object row, joint selected", 0, 50, 0, false},
        {"nothing selected", 0, -1, -1, false},
        {"server match", 1, kOpaque, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClientState* cs = get_client_state();
        cs->game_type = row.game_type;
        cs->selected_env_obj = row.obj;
        cs->selected_env_joint = row.joint;
        calls.clear();
        draw_selection_box(gs());
        if (!row.drawn) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("highlight", calls[0].op);
        EXPECT_TRUE(near_pos(calls[0].pos, obj_pos(kOpaque)));
        // The box side of 0.3 times 0.51.
        EXPECT_NEAR(0.3f * 0.51f, calls[0].a, 1e-5f);
        EXPECT_FLOAT_EQ(0.0f, calls[0].color[0]);
        EXPECT_FLOAT_EQ(1.0f, calls[0].color[3]);
    }
}

TEST_F(FightSceneRecording, GroundImpactRingsSpreadAndFade)
{
    struct Row {
        float size;
        int frame;
        bool drawn;
        float outer, inner, alpha;
    } rows[] = {
        {100.0f, 7, true, 0.0f, 0.0f, 1.0f},
        {100.0f, 3, false, 0, 0, 0},
        {50.0f, 3, true, 20.0f, 15.0f, 0.125f},
        {0.0f, 7, false, 0, 0, 0},
    };
    gs()->match_frame = 7;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        GroundImpact g = {row.frame, {0.5, 0.25, 0.0}, 4, row.size};
        put_ground_impact(0, &g);
        // A second slot with frame -1 is never drawn, so exactly one disk or none is expected.
        GroundImpact rest = {-1, {0, 0, 0}, 0, 100.0f};
        put_ground_impact(1, &rest);
        calls.clear();
        draw_dq_rings(gs());
        if (!row.drawn) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("disk", calls[0].op);
        EXPECT_FLOAT_EQ(0.5f, calls[0].pos[0]);
        EXPECT_FLOAT_EQ(0.01f, calls[0].pos[2]);
        EXPECT_FLOAT_EQ(row.outer, calls[0].a);
        EXPECT_FLOAT_EQ(row.inner, calls[0].b);
        EXPECT_FLOAT_EQ(row.alpha, calls[0].color[3]);
        EXPECT_EQ(32, calls[0].c);
    }
    // The impacts are module state, so they are cleared for the tests that follow.
    clear_ground_impacts();
}

TEST_F(FightSceneRecording, HairAndObjectsFollowTheSideOptionsAndRestoreThem)
{
    option_get(OPT_OBJ)->value = 1;
    option_get(OPT_HAIR)->value = 0;
    // Whatever it changes inside, the options must come out as they went in. OPT_OBJ is then put
    // back to 0.
    draw_hair_and_objs(0, 1);
    EXPECT_EQ(1, option_value(OPT_OBJ));
    EXPECT_EQ(0, option_value(OPT_HAIR));
    option_get(OPT_OBJ)->value = 0;
}

// The built-in world at the start of a fight, drawn through the real
// fixed-function renderer and read back before the swap.
class FightSceneFrame : public vk_test_support::LocalFightTest {
protected:
    static void SetUpTestSuite()
    {
        if (!WindowEnv::ok)
            return;
        // No makers means the real renderer; shaders off selects the fixed-function path.
        set_renderer_makers(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
    }
    static void TearDownTestSuite() { destroy_renderer(); }
    void SetUp() override
    {
        LocalFightTest::SetUp();
        ASSERT_TRUE(WindowEnv::ok) << "needs a display (run under xvfb-run)";
        ASSERT_NE(nullptr, renderer);
        vk_test_support::start_local_fight(&rules);
        get_match_rules()->dojotype = 0;
        get_match_rules()->dojosize = 300;
        option_get(OPT_ZULI)->value = 1;
        option_get(OPT_VAV)->value = 1;
        // Without antialiasing, edge pixels are not blended, and the checks compare colours
        // exactly.
        option_get(OPT_ANTIALIASING)->value = 0;
        camera_set_mode(CAMERA_DEFAULT);
    }
};

// Exact match of the three colour bytes, with no tolerance.
bool same_rgb(const unsigned char* a, const unsigned char* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

TEST_F(FightSceneFrame, StartPoseFrame)
{
    // Look across the line between the fighters from 6 m away, 1.5 m up.
    const dReal* a = dBodyGetPosition(player_get(0)->bodies[BODY_STOMACH]);
    const dReal* b = dBodyGetPosition(player_get(1)->bodies[BODY_STOMACH]);
    const float mid[3] = {(float)(a[0] + b[0]) / 2, (float)(a[1] + b[1]) / 2, 0.8f};
    // The line between the stomachs turned 90 degrees in the ground plane, so the camera looks
    // across it.
    float across[3] = {-(float)(b[1] - a[1]), (float)(b[0] - a[0]), 0.0f};
    const float len = std::sqrt(across[0] * across[0] + across[1] * across[1]);
    // The length is guarded before the division below.
    ASSERT_GT(len, 0.1f);
    for (int k = 0; k < 3; k++) {
        camera_target[k] = mid[k];
        camera_pos[k] = mid[k] + across[k] / len * 6.0f;
    }
    // This replaces the 0.8 m height of mid, so the camera stands 2.3 m up.
    camera_pos[2] = 2.3f;

    set_game_colors();
    renderer->init_gl_state();
    renderer->begin_frame();
    renderer->draw_scene();
    glFinish();

    std::vector<unsigned char> rgb(kW * kH * 3);
    gl_read_back_buffer(kW, kH, rgb.data());
    // GL rows run bottom-up, so a row counted from the top is flipped: y_top 0 is buffer row kH -
    // 1.
    auto px = [&](int x, int y_top) { return &rgb[((kH - 1 - y_top) * kW + x) * 3]; };
    unsigned char background[3], shadow[3];
    for (int k = 0; k < 3; k++) {
        background[k] = (unsigned char)lrintf(clear_color[k] * 255.0f);
        // With lrintf rounding, a clear channel of 0.4 gives background 102 and shadow
        // lrintf(81.6) = 82.
        shadow[k] = (unsigned char)lrintf(clear_color[k] * 0.8f * 255.0f);
    }
    gl_test_save_artefact("fight_scene");

    // The sky corners show the clear colour.
    EXPECT_TRUE(same_rgb(background, px(2, 2)));
    EXPECT_TRUE(same_rgb(background, px(kW - 3, 2)));

    int shadow_pixels = 0, left = 0, right = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const unsigned char* p = px(x, y);
            if (same_rgb(p, shadow))
                shadow_pixels++;
            else if (!same_rgb(p, background))
                (x < kW / 2 ? left : right)++;
        }
    EXPECT_GT(shadow_pixels, 500) << "floor shadows in 0.8 x the clear colour";

    // Each fighter's chest, drawn in the fighter's own colour, lands in its own half on a pixel
    // that is neither sky nor shadow (projected y counts from the top).
    const dReal* ca = dBodyGetPosition(player_get(0)->bodies[BODY_CHEST]);
    const dReal* cb = dBodyGetPosition(player_get(1)->bodies[BODY_CHEST]);
    double sa[3], sb[3];
    render_project((float)ca[0], (float)ca[1], (float)ca[2], sa);
    render_project((float)cb[0], (float)cb[1], (float)cb[2], sb);
    // The two chests project into opposite halves of the window.
    EXPECT_NE(sa[0] < kW / 2, sb[0] < kW / 2);
    for (const double* s : {sa, sb}) {
        const int x = (int)s[0], y = (int)s[1];
        ASSERT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH);
        EXPECT_FALSE(same_rgb(background, px(x, y)));
        EXPECT_FALSE(same_rgb(shadow, px(x, y)));
    }
    EXPECT_GT(left, 2000);
    EXPECT_GT(right, 2000);

    // The dojo's edge nearest the camera: a line of the HUD text colour near its projected middle.
    const float half = get_match_rules()->dojosize * 0.01f / 2;
    const float* text = get_named_color(ui_text_colors[UI_TEXT_TEXT]);
    int outline = 0;
    const float edges[4][3] = {{1.0f + half, -0.1f, 0.01f},
                               {1.0f - half, -0.1f, 0.01f},
                               {1.0f, -0.1f + half, 0.01f},
                               {1.0f, -0.1f - half, 0.01f}};
    for (const auto& e : edges) {
        double s[3];
        render_project(e[0], e[1], e[2], s);
        const int cx = (int)s[0], cy = (int)s[1];
        for (int dy = -4; dy <= 4; dy++)
            for (int dx = -4; dx <= 4; dx++) {
                const int x = cx + dx, y = cy + dy;
                if (x < 0 || x >= kW || y < 0 || y >= kH)
                    continue;
                const unsigned char* p = px(x, y);
                bool match = true;
                for (int k = 0; k < 3; k++)
                    match = match && std::abs(p[k] - (int)lrintf(std::fmin(text[k], 1.0f) * 255.0f)) <= 2;
                outline += match;
            }
    }
    EXPECT_GT(outline, 0) << "the dojo outline in the HUD text colour";
}

}  // namespace

namespace {

// Looks across the line between the fighters from 6 m away, 2.3 m up.
void look_across_fighters()
{
    // The same view as StartPoseFrame, without its guard against a zero-length line.
    const dReal* a = dBodyGetPosition(player_get(0)->bodies[BODY_STOMACH]);
    const dReal* b = dBodyGetPosition(player_get(1)->bodies[BODY_STOMACH]);
    const float mid[3] = {(float)(a[0] + b[0]) / 2, (float)(a[1] + b[1]) / 2, 0.8f};
    const float across[3] = {-(float)(b[1] - a[1]), (float)(b[0] - a[0]), 0.0f};
    const float len = std::sqrt(across[0] * across[0] + across[1] * across[1]);
    for (int k = 0; k < 3; k++) {
        camera_target[k] = mid[k];
        camera_pos[k] = mid[k] + across[k] / len * 6.0f;
    }
    camera_pos[2] = 2.3f;
}

std::vector<unsigned char> read_frame()
{
    // glFinish makes every draw complete before the back buffer is read. Rows come back bottom-up.
    glFinish();
    std::vector<unsigned char> rgb(kW * kH * 3);
    gl_read_back_buffer(kW, kH, rgb.data());
    return rgb;
}

}  // namespace

// At a turn's start both ghosts lie exactly on their fighters: the fighters' body parts must
// show as they were, not speckled or striped by the half-transparent copy on top.
TEST_F(FightSceneFrame, GhostsLyingOnTheirFightersLeaveThemClean)
{
    // Held joints are drawn at their full radius, as their ghosts are; the ghost copies then
    // take the fighters' state, as a turn's preview starts.
    for (int p = 0; p < 2; p++)
        ASSERT_EQ(0, joint_state_set_all(p, MOTOR_HOLD));
    ghost_all();
    // With both stored frames taken from the current pose, every ghost position lies exactly on
    // its fighter.
    ASSERT_EQ(0, ghost_store_frame(0));
    ASSERT_EQ(0, ghost_store_frame(1));
    look_across_fighters();
    set_game_colors();
    renderer->init_gl_state();
    renderer->begin_frame();
    renderer->draw_scene();
    const std::vector<unsigned char> bare = read_frame();

    GameState* gs = get_game_state();
    // The ghosts are drawn over the finished frame without clearing, so any pixel that changes was
    // changed by the ghost pass.
    gs->ghost_mode = 2;
    gs->ghost_counter = 0.0f;
    draw_ghosts_and_transparent(gs);
    const std::vector<unsigned char> ghosted = read_frame();
    gl_test_save_artefact("ghosts_on_fighters");
    // Ghost mode and ghosts are switched off for the tests that follow.
    gs->ghost_mode = 0;
    ghost_off();

    auto at = [&](const std::vector<unsigned char>& rgb, int x, int y_top) {
        return &rgb[((kH - 1 - y_top) * kW + x) * 3];
    };
    int checked = 0, spoiled = 0;
    // Rows: each body part's centre and each joint sphere's centre of both fighters.
    for (int p = 0; p < 2; p++)
        for (int i = 0; i < NUM_BODIES + NUM_JOINTS; i++) {
            const bool body = i < NUM_BODIES;
            SCOPED_TRACE(std::string("fighter ") + std::to_string(p) + (body ? " body " : " joint ") +
                         std::to_string(body ? i : i - NUM_BODIES));
            const Player* f = player_get(p);
            dVector3 c;
            dMatrix3 rot;
            if (body)
                memcpy(c, dBodyGetPosition(f->bodies[i]), sizeof c);
            else
                ASSERT_NE(nullptr, geom_transform_pose(f->joint_geoms[i - NUM_BODIES], c, rot));
            double s[3];
            render_project((float)c[0], (float)c[1], (float)c[2], s);
            const int cx = (int)s[0], cy = (int)s[1];
            // The 5 x 5 patch around the centre must lie inside the window.
            ASSERT_TRUE(cx >= 3 && cx < kW - 3 && cy >= 3 && cy < kH - 3);
            int changed = 0;
            for (int dy = -2; dy <= 2; dy++)
                for (int dx = -2; dx <= 2; dx++) {
                    checked++;
                    changed += !same_rgb(at(bare, cx + dx, cy + dy), at(ghosted, cx + dx, cy + dy));
                }
            spoiled += changed;
            EXPECT_EQ(0, changed) << "pixels of the fighter changed by its own ghost";
        }
    // The total of changed pixels, reported against the number checked.
    EXPECT_EQ(0, spoiled) << "of " << checked;
}
