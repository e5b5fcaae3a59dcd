#include <cmath>

#include "app/camera_modes.h"
#include "app/camera_view.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/camera_local.h"
#include "base/options.h"
#include "net/game_state.h"
#include "render/forward.h"
#include "script/lua_host.h"
#include "simulation/fight_start.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Placing the camera when the scene is drawn: keyframes, the head views, the
// free cameras and the default camera that follows the fight.

// Beyond this distance between the chests an offline camera follows the selected fighter alone.
#define CAMERA_FOLLOW_APART 7.0
// The default camera never looks from below this height.
#define CAMERA_MIN_CENTRE_HEIGHT 1.1f

// The engage distances whose fight view starts from the distance itself (x 0.014).
#define ENGAGE_VIEW_MIN 401
#define ENGAGE_VIEW_MAX 690
#define ENGAGE_VIEW_SCALE 0.014
#define FIGHT_VIEW_HYP 4.5f

static int fighter_count(const GameState* gs)
{
    int n = gs ? gs->num_players : 0;
    if (n > MAX_PLAYERS)
        n = MAX_PLAYERS;
    return n < 0 ? 0 : n;
}

// Position of fighter i's body; 1 when the fighter or body is not built.
static int body_position(int i, int body, double out[3])
{
    const Player* p = player_get(i);
    if (!p || !p->bodies[body])
        return 1;
    const dReal* pos = dBodyGetPosition(p->bodies[body]);
    for (int k = 0; k < 3; k++)
        out[k] = pos[k];
    return 0;
}

// Mean position of `body` over all fighters; 1 when no fighter has it.
static int mean_body_position(const GameState* gs, int body, double out[3])
{
    double sum[3] = {0.0, 0.0, 0.0};
    int count = 0;
    for (int i = 0; i < fighter_count(gs); i++) {
        double p[3];
        if (body_position(i, body, p) != 0)
            continue;
        for (int k = 0; k < 3; k++)
            sum[k] += p[k];
        count++;
    }
    if (count == 0)
        return 1;
    for (int k = 0; k < 3; k++)
        out[k] = sum[k] / count;
    return 0;
}

// The point the default camera follows; 1 when there is nothing to follow.
static int followed_centre(const GameState* gs, double c[3])
{
    const ClientState* cs = get_client_state();
    int followed = cs->selected_player;
    if (cs->game_type == GAME_SERVER && cs->own_player == -1)
        followed = -1;
    if (followed < 0 || followed >= fighter_count(gs))
        return mean_body_position(gs, BODY_STOMACH, c);

    double own[3];
    if (body_position(followed, BODY_CHEST, own) != 0)
        return mean_body_position(gs, BODY_STOMACH, c);
    if (cs->game_type == GAME_SERVER) {
        for (int k = 0; k < 3; k++)
            c[k] = own[k];
        return 0;
    }
    double a[3], b[3];
    double apart = 0.0;
    if (body_position(0, BODY_CHEST, a) == 0 && body_position(1, BODY_CHEST, b) == 0)
        apart =
            std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    if (apart > CAMERA_FOLLOW_APART) {
        for (int k = 0; k < 3; k++)
            c[k] = own[k];
        return 0;
    }
    return mean_body_position(gs, BODY_CHEST, c);
}

void camera_fighters_screen_box(const GameState* gs, float box[4])
{
    float min_x = 10000000.0f, min_y = 10000000.0f, max_x = 0.0f, max_y = 0.0f;
    for (int i = 0; i < fighter_count(gs); i++)
        for (int b = 0; b < NUM_BODIES; b++) {
            double p[3], s[3];
            if (body_position(i, b, p) != 0)
                continue;
            render_project((float)p[0], (float)p[1], (float)p[2], s);
            const float x = (float)s[0], y = (float)s[1];
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            min_x = std::fmin(min_x, x);
            min_y = std::fmin(min_y, y);
            max_x = std::fmax(max_x, x);
            max_y = std::fmax(max_y, y);
        }
    box[0] = min_x;
    box[1] = min_y;
    box[2] = max_x;
    box[3] = max_y;
}

// The farther edge of [lo, hi] from the centre, in whole pixels.
static int edge_distance(float lo, float hi, int centre)
{
    const long a = std::labs((long)std::trunc(lo - centre));
    const long b = std::labs((long)std::trunc(hi - centre));
    const long m = a > b ? a : b;
    return m > 1000000000L ? 1000000000 : (int)m;
}

// Zoom out at a pace set by how far past `slow` (step 0.003) or `fast` (0.005) the box reaches.
static float zoom_out(float v, int extent, int fast, int slow)
{
    if (v < 0.0f)
        v += 0.005f;
    if (extent > fast)
        v = v < 0.0f ? 0.005f : v + 0.005f;
    else if (extent > slow)
        v = v < 0.0f ? 0.003f : v + 0.003f;
    return v;
}

void camera_smart_zoom_step(int bx, int by, int w, int h, int engagedistance)
{
    CameraState* c = camera_state();
    float v = c->smart_speed;
    if (bx > w * 280 / 800)
        v = zoom_out(v, bx, w * 450 / 800, w * 380 / 800);
    else if (by > h * 170 / 600)
        v = zoom_out(v, by, h * 350 / 600, h * 250 / 600);
    else if (bx < w * 180 / 800 && by < h * 110 / 600)
        v -= 0.005f;
    else
        v *= 0.6f;
    if (v < -0.1f)
        v = -0.1f;
    c->smart_speed = v;
    c->smart_distance += v;
    if (c->smart_distance < 0.1f) {
        c->smart_distance = 0.1f;
        c->smart_speed = 0.0f;
    }
    if (c->smart_reset) {
        c->smart_reset = 0;
        const int e = engagedistance < 0 ? -engagedistance : engagedistance;
        c->smart_distance = e <= 100 ? 5.0f : (float)(e / 200) + 6.5f;
        c->smart_speed = 0.0f;
    }
}

static void smart_zoom(const GameState* gs)
{
    const int w = option_value(OPT_WIDTH);
    const int h = option_value(OPT_HEIGHT);
    float box[4];
    camera_fighters_screen_box(gs, box);
    const int bx = edge_distance(box[0], box[2], w / 2);
    const int by = edge_distance(box[1], box[3], h / 2);
    camera_smart_zoom_step(bx, by, w, h, get_match_rules()->engagedistance);
    camera_set_hyp(camera_state()->smart_distance);
}

// The highest point of fighter i's head (the top of its geometry's bounding box, above the middle of
// the head); 1 when it is not built.
static int head_top(int i, double out[3])
{
    const Player* p = player_get(i);
    if (!p || !p->bodies[BODY_HEAD] || !p->body_geoms[BODY_HEAD])
        return 1;
    dReal aabb[6];
    dGeomGetAABB(p->body_geoms[BODY_HEAD], aabb);
    const dReal* pos = dBodyGetPosition(p->bodies[BODY_HEAD]);
    out[0] = pos[0];
    out[1] = pos[1];
    out[2] = aabb[5];
    return 0;
}

// Whether every fighter's head top stands below the top edge of a view from `eye` at `look` with
// a margin: its height on the screen is at most VIEW_HEAD_ROOM of the half height.
#define VIEW_HEAD_ROOM 0.9
static int heads_in_view(const GameState* gs, const double eye[3], const double look[3], double half_fov_tan)
{
    double f[3] = {look[0] - eye[0], look[1] - eye[1], look[2] - eye[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // Straight down or up the view has no top edge to keep to.
    const double rl = std::sqrt(f[0] * f[0] + f[1] * f[1]);
    if (!(fl > 0.0) || !(rl > 1e-9 * fl))
        return 1;
    for (int k = 0; k < 3; k++)
        f[k] /= fl;
    // Right = f x z, up = right x f: the up vector the scene's look-at uses.
    const double r[3] = {f[1] / (rl / fl), -f[0] / (rl / fl), 0.0};
    const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    for (int i = 0; i < fighter_count(gs); i++) {
        double top[3];
        if (head_top(i, top) != 0 || !std::isfinite(top[0]) || !std::isfinite(top[1]) || !std::isfinite(top[2]))
            continue;
        const double v[3] = {top[0] - eye[0], top[1] - eye[1], top[2] - eye[2]};
        const double depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
        const double up = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
        if (depth <= 0.0 || up > VIEW_HEAD_ROOM * half_fov_tan * depth)
            return 0;
    }
    return 1;
}

// A watched fight (a replay, or the one behind the menu at start-up) is framed for the viewer: where
// the orbit's distance would cut a head off at the top edge, as when one fighter stands over the
// other lying down and the followed centre sinks, the camera backs away along its orbit, keeping
// its angle, height and look-at point, just far enough to show both heads. The longer distance is
// the orbit's own until the next placement, since the frame is drawn from where the pass's key
// step leaves the orbit; the placement hands the camera's own distance back first, unless
// something else (a key, a new fight's view, the smart zoom) has set the distance since.
#define VIEW_BACK_STEP 0.05f
#define VIEW_BACK_MAX 30.0f
static float framed_hyp = -1.0f;   // the distance the framing set, -1 when it set none
static float unframed_hyp = 0.0f;  // the camera's own distance then

static void unframe_heads()
{
    CameraState* cam = camera_state();
    if (framed_hyp >= 0.0f && cam->hyp == framed_hyp)
        cam->hyp = unframed_hyp;
    framed_hyp = -1.0f;
}

static void frame_heads(const GameState* gs)
{
    CameraState* cam = camera_state();
    const double half_fov_tan = std::tan(0.5 * render_get_fov() * CAMERA_DEG_TO_RAD);
    if (!(half_fov_tan > 0.0) || !std::isfinite(half_fov_tan))
        return;
    const double look[3] = {camera_target[0], camera_target[1], camera_target[2]};
    const double ca = camera_cos_deg(cam->angle), sa = camera_sin_deg(cam->angle);
    const double z = (double)cam->height + cam->height_offset;
    const float base = cam->hyp;
    float d = base;
    for (; d < base + VIEW_BACK_MAX; d += VIEW_BACK_STEP) {
        const double eye[3] = {look[0] + d * ca, look[1] + d * sa, z};
        if (heads_in_view(gs, eye, look, half_fov_tan))
            break;
    }
    if (d == base || !(d < base + VIEW_BACK_MAX))
        return;
    unframed_hyp = base;
    framed_hyp = d;
    cam->hyp = d;
    camera_place_orbit();
}

static void default_placement(GameState* gs, float smoothing)
{
    CameraState* cam = camera_state();
    double c[3];
    // A world not built yet, or one whose bodies went wild, leaves the camera where it is.
    if (followed_centre(gs, c) != 0 || !std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2]))
        return;
    unframe_heads();
    if (smoothing != 0.0f)
        for (int k = 0; k < 3; k++)
            c[k] = c[k] - smoothing * (c[k] - cam->smooth_centre[k]);
    for (int k = 0; k < 3; k++)
        cam->smooth_centre[k] = c[k];
    if (!cam->smart_started) {
        cam->smart_started = 1;
        cam->smart_distance = cam->hyp;
    }
    if (option_value(OPT_SMARTCAM) && get_client_state()->replay_mode != 0)
        smart_zoom(gs);
    cam->height = (float)c[2];
    if (cam->height < CAMERA_MIN_CENTRE_HEIGHT)
        cam->height = CAMERA_MIN_CENTRE_HEIGHT;
    const double look[3] = {c[0], c[1], c[2] - 0.5};
    camera_look_at_d(look);
    if (get_client_state()->replay_mode != 0)
        frame_heads(gs);
}

// From one fighter's head at the other's; nothing while either is not built.
static void head_view(int eye_fighter)
{
    double eye[3], other[3];
    if (body_position(eye_fighter, BODY_HEAD, eye) != 0 || body_position(1 - eye_fighter, BODY_HEAD, other) != 0)
        return;
    camera_look_at_d(other);
    const float e[3] = {(float)eye[0], (float)eye[1], (float)eye[2]};
    camera_set_position(e);
}

static void place(GameState* gs, float smoothing)
{
    if (LuaHost* host = get_lua_host())
        if (host->hook_camera())
            return;
    if (get_keyframe_state() == KEYFRAMES_PLAYING) {
        float target[3], pos[3];
        if (camera_keyframe_get(gs ? gs->match_frame : -1, target, pos) != 0)
            return;
        camera_look_at(target);
        camera_set_position(pos);
        return;
    }
    switch (get_camera_mode()) {
    case CAMERA_DEFAULT:
        default_placement(gs, smoothing);
        break;
    case CAMERA_HEAD_0:
        head_view(0);
        break;
    case CAMERA_HEAD_1:
        head_view(1);
        break;
    case CAMERA_FREE:
        camera_free_place();
        break;
    case CAMERA_ORBITAL:
    case CAMERA_ORBITAL_B:
        camera_orbital_place();
        break;
    case CAMERA_SHOP:
        camera_shop_place();
        break;
    default:
        break;
    }
}

void update_camera_view(GameState* gs, float smoothing)
{
    if (!option_value(OPT_SMOOTHCAM))
        smoothing = 0.0f;
    place(gs, smoothing);
}

void camera_place_now(GameState* gs) { place(gs, 0.0f); }

void camera_start_view_hyp(GameState* gs, float angle, float d)
{
    camera_state()->smart_reset = 1;
    const int e = get_match_rules()->engagedistance;
    if (e >= ENGAGE_VIEW_MIN && e <= ENGAGE_VIEW_MAX)
        d = (float)(e * ENGAGE_VIEW_SCALE);
    camera_set_orbit(angle, 1.0f, d);
    camera_place_now(gs);
}

void camera_start_fight_view(GameState* gs, float angle) { camera_start_view_hyp(gs, angle, FIGHT_VIEW_HYP); }

void fight_start_camera(int own_player)
{
    if (get_camera_mode() != CAMERA_DEFAULT)
        return;
    if (own_player == 1) {
        camera_start_fight_view(get_game_state(), -45.0f);
        turn_alert_start();
    } else {
        camera_start_fight_view(get_game_state(), 45.0f);
    }
}
