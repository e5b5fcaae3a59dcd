#include "modmaker/mod_maker.h"

#include <SDL.h>
#include <guichan/mouseevent.hpp>
#include <guichan/mouseinput.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <guichan/widgets/textbox.hpp>
#include <math.h>
#include <ode/ode.h>

#include "base/camera.h"
#include "gui/sdlinput.h"
#include "modmaker/mod_maker_hooks.h"
#include "modmaker/mod_maker_local.h"
#include "render/forward.h"
#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

// The pick ray reaches this far into the scene.
#define PICK_RAY_LENGTH 100.0
// Squared distances: the fighter choice starts below the first, the nearest item below the second.
#define PICK_FIGHTER_FAR 100000.0
#define PICK_ITEM_FAR 1000000.0
// A press this soon after a counted release makes a double click.
#define DOUBLE_CLICK_MS 300u
// A double click places the new box this far along the pick ray.
#define NEW_OBJECT_DISTANCE 3.0
// A drag moves the item this far per pixel.
#define DRAG_PER_PIXEL 0.01f
// The second area's tabs and the first area's.
#define TAB_BODY 0
#define TAB_BODY2 1
#define TAB_JOINT 2
#define TAB_OBJECTS 0
#define TAB_JOINT_OBJECTS 1
#define TAB_ADV 3

static float wrap_degrees(float a)
{
    if (!isfinite(a))
        return 0.0f;
    a = fmodf(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

float mod_drag_tri(float degrees)
{
    const float v = wrap_degrees(degrees);
    return v <= 180.0f ? v / 90.0f - 1.0f : 1.0f - (v - 180.0f) / 90.0f;
}

float mod_drag_pitch(const float eye[3], const float target[3])
{
    const float dx = target[0] - eye[0];
    const float dy = target[1] - eye[1];
    const float dz = target[2] - eye[2];
    const float h = sqrtf(dx * dx + dy * dy);
    const float r = sqrtf(dx * dx + dy * dy + dz * dz);
    // The eye on its target has no direction: the drag then stays level instead of going NaN.
    if (!(r > 0.0f) || !isfinite(r) || !isfinite(h))
        return 0.0f;
    double q = (double)h / (double)r;
    if (q > 1.0)
        q = 1.0;
    return (float)(2.0 * acos(q) / M_PI);
}

void mod_drag_step(float angle, float pitch, int dx, int dy, int mirrored, float out[3])
{
    const float a = wrap_degrees(angle);
    const float c = mod_drag_tri(a);
    float b = a + 90.0f;
    if (b > 360.0f)
        b -= 360.0f;
    const float t = mod_drag_tri(b);
    const float p = isfinite(pitch) ? pitch : 0.0f;
    float e = DRAG_PER_PIXEL * (float)dy * p;
    if (a > 90.0f && a < 270.0f)
        e = -e;
    float g = DRAG_PER_PIXEL * (float)dx;
    const float j = DRAG_PER_PIXEL * (float)dy * (1.0f - p);
    if (mirrored) {
        g = -g;
        e = -e;
    }
    out[0] = t * g - e;
    out[1] = c * g - e;
    out[2] = j;
}

ModMakerPickState ModMaker::pick_state() const
{
    ModMakerPickState s;
    s.picked_player = picked_player;
    s.picked_env_obj = picked_env_obj;
    s.picked_env_joint = picked_env_joint;
    s.sel_body = sel_body;
    s.sel_joint = sel_joint;
    s.sel_env_obj = sel_env_obj;
    s.sel_env_joint = sel_env_joint;
    s.click_count = click_count;
    s.selection_changed = selection_changed;
    s.pick_x = pick_x;
    s.pick_y = pick_y;
    return s;
}

// The editor's text fields (and the Console's text box): clicks into them never pick.
bool ModMaker::is_typing_field(gcn::Widget* w) const
{
    if (!w || w == screen_field)
        return false;
    return w == misc.message || w == console_page.box || is_editor_field(w);
}

static void set_mouse_grabbed(int value)
{
    if (mod_maker_hooks()->set_mouse_grabbed)
        mod_maker_hooks()->set_mouse_grabbed(value);
}

// The event's position in window pixels.
static void window_position(gcn::MouseEvent& e, int* x, int* y)
{
    int ax = 0, ay = 0;
    if (e.getSource())
        e.getSource()->getAbsolutePosition(ax, ay);
    *x = e.getX() + ax;
    *y = e.getY() + ay;
}

void ModMaker::mousePressed(gcn::MouseEvent& event)
{
    selection_changed = false;
    if (event.getButton() == gcn::MouseEvent::LEFT && !is_typing_field(event.getSource()))
        pick(event);
    else
        click_count = -1;
}

void ModMaker::mouseReleased(gcn::MouseEvent& event)
{
    SDL_ShowCursor(SDL_ENABLE);
    gcn::Widget* source = event.getSource();
    if (event.getButton() != gcn::MouseEvent::LEFT || area_shown(2) || is_typing_field(source)) {
        click_count = -1;
        return;
    }
    if (source != screen_field)
        return;
    selection_changed = false;
    click_count++;
    set_mouse_grabbed(0);
    // Both ends of a double click are timed when they happened, not when a slow frame reads them.
    last_release_ms = gui_mouse_input_ms();
}

void ModMaker::mouseDragged(gcn::MouseEvent& event)
{
    if (event.getButton() == gcn::MouseEvent::LEFT && event.getSource() == screen_field)
        drag_selection(event);
}

// Squared distance from `from` to where the ray meets g; -1 when they do not meet or g is absent.
static double ray_test(dGeomID ray, dGeomID g, const double from[3])
{
    return g ? ray_hit_distance(ray, g, from[0], from[1], from[2]) : -1.0;
}

void ModMaker::pick(gcn::MouseEvent& event)
{
    if (area_shown(2)) {
        click_count = -1;
        return;
    }
    int x = 0, y = 0;
    window_position(event, &x, &y);
    double near_point[3], far_point[3];
    render_unproject((float)x, (float)y, near_point, far_point);
    double d[3];
    for (int k = 0; k < 3; k++)
        d[k] = far_point[k] - near_point[k];
    const double len = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    dGeomID ray = get_pick_ray();
    // No view to cast from (no renderer, no world): nothing lies under the mouse.
    if (!ray || !(len > 0.0) || !isfinite(len)) {
        click_count = 0;
        return;
    }
    for (int k = 0; k < 3; k++)
        d[k] /= len;
    dGeomRaySet(ray, near_point[0], near_point[1], near_point[2], d[0], d[1], d[2]);
    dGeomRaySetLength(ray, PICK_RAY_LENGTH);

    ClientState* cs = get_client_state();
    const int players = get_game_state()->num_players;
    // The fighter: once any part is hit, the further parts other than the hands are not tried.
    picked_player = 0;
    double best = PICK_FIGHTER_FAR;
    bool hit = false;
    for (int p = 0; p < players; p++) {
        const Player* pl = player_get(p);
        if (!pl)
            continue;
        for (int j = 0; j < NUM_JOINTS; j++) {
            const double s = ray_test(ray, pl->joint_geoms[j], near_point);
            if (s > 0.0 && s < best) {
                best = s;
                picked_player = p;
                hit = true;
            }
        }
        for (int b = 0; b < NUM_BODIES; b++) {
            if (!(b == BODY_R_HAND || b == BODY_L_HAND || !hit))
                continue;
            const double s = ray_test(ray, pl->body_geoms[b], near_point);
            if (s > 0.0 && s < best) {
                best = s;
                picked_player = p;
                hit = true;
            }
        }
    }
    cs->selected_player = picked_player;

    // The nearest item; an equally near later one does not replace an earlier one.
    best = PICK_ITEM_FAR;
    picked_player = -1;
    const Player* chosen = player_get(cs->selected_player);
    if (chosen && cs->selected_player < players) {
        for (int j = 0; j < NUM_JOINTS; j++) {
            const double s = ray_test(ray, chosen->joint_geoms[j], near_point);
            if (s > 0.0 && s < best) {
                best = s;
                picked_player = cs->selected_player;
                cs->selected_joint = j;
                cs->selected_body = -1;
                cs->selected_env_obj = -1;
                cs->selected_env_joint = -1;
            }
        }
        for (int b = 0; b < NUM_BODIES; b++) {
            const double s = ray_test(ray, chosen->body_geoms[b], near_point);
            if (s > 0.0 && s < best) {
                best = s;
                picked_player = cs->selected_player;
                cs->selected_body = b;
                cs->selected_joint = -1;
                cs->selected_env_obj = -1;
                cs->selected_env_joint = -1;
            }
        }
    }
    WorldDef* w = get_world_def();
    picked_env_obj = -1;
    for (int o = 0; o < MAX_ENV_OBJS; o++) {
        if (!w->objects[o].defined)
            continue;
        const EnvObj* eo = env_obj_get(o);
        const double s = eo ? ray_test(ray, eo->geom, near_point) : -1.0;
        if (s > 0.0 && s < best) {
            best = s;
            picked_env_obj = o;
            picked_player = picked_env_joint = -1;
            cs->selected_player = cs->selected_joint = cs->selected_body = -1;
            cs->selected_env_obj = o;
            cs->selected_env_joint = -1;
        }
    }
    picked_env_joint = -1;
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        if (!w->env_joints[k].defined)
            continue;
        const EnvObj* marker = env_joint_marker_get(k);
        const double s = marker ? ray_test(ray, marker->geom, near_point) : -1.0;
        if (s > 0.0 && s < best) {
            best = s;
            picked_env_joint = k;
            picked_player = picked_env_obj = -1;
            cs->selected_player = cs->selected_joint = cs->selected_body = cs->selected_env_obj = -1;
            cs->selected_env_joint = k;
        }
    }

    if (picked_player >= 0) {
        body.player_radios[picked_player]->setSelected(true);
        select_area(1);
        if (cs->selected_body >= 0) {
            const int b = cs->selected_body;
            selection_changed = b != sel_body;
            if (area_tab(1) != TAB_BODY && area_tab(1) != TAB_BODY2)
                areas[1]->setSelectedTab((unsigned int)TAB_BODY);
            show_body(b);
        } else {
            const int j = cs->selected_joint;
            selection_changed = j != sel_joint;
            areas[1]->setSelectedTab((unsigned int)TAB_JOINT);
            show_joint(j);
            joint_page.radios[j]->setSelected(true);
            score.joint_radios[j]->setSelected(true);
        }
    } else if (picked_env_obj >= 0) {
        selection_changed = picked_env_obj != sel_env_obj;
        if (area_tab(0) != TAB_OBJECTS && area_tab(0) != TAB_ADV)
            areas[0]->setSelectedTab((unsigned int)TAB_OBJECTS);
        select_area(0);
        show_env_object(picked_env_obj);
    } else if (picked_env_joint >= 0) {
        selection_changed = picked_env_joint != sel_env_joint;
        select_area(0);
        areas[0]->setSelectedTab((unsigned int)TAB_JOINT_OBJECTS);
        show_env_joint(picked_env_joint);
    } else {
        // Empty space: the second press of a double click adds a box along the ray.
        if ((Uint32)gui_mouse_input_ms() - (Uint32)last_release_ms > DOUBLE_CLICK_MS) {
            click_count = 0;
            return;
        }
        if (click_count != 1)
            return;
        double at[3];
        for (int k = 0; k < 3; k++)
            at[k] = near_point[k] + NEW_OBJECT_DISTANCE * d[k];
        new_object_at(at);
        click_count = -1;
        return;
    }
    pick_x = x;
    pick_y = y;
    drag_x = x;
    drag_y = y;
    set_mouse_grabbed(2);
    click_count = 0;
}

// The lowest free object slot becomes a green box at `point`; it keeps the rotation, force, thrust
// and friction the slot had. Returns false when all slots are in use.
bool ModMaker::new_object_at(const double point[3])
{
    const int o = first_free_object();
    if (o < 0)
        return false;
    EnvObjDef* od = &get_world_def()->objects[o];
    default_box(od);
    for (int k = 0; k < 3; k++)
        od->pos[k] = point[k];
    sel_env_obj = o;
    apply_new_game();
    show_env_object(o);
    return true;
}

void ModMaker::drag_selection(gcn::MouseEvent& event)
{
    SDL_ShowCursor(SDL_DISABLE);
    int x = 0, y = 0;
    window_position(event, &x, &y);
    if (selection_changed)
        return;
    // The warp back to the pick point comes as a motion of its own: it moves nothing, and the next
    // step is measured from there. Until it comes, each step is measured from the motion before: a
    // slow pass reads several motions made before the warp, and each of them lies further from the
    // pick point than the one before it, so measuring each from the pick point would count the
    // pointer's way more than once.
    if (x == pick_x && y == pick_y) {
        drag_x = x;
        drag_y = y;
        return;
    }
    const int dx = x - drag_x;
    const int dy = y - drag_y;
    drag_x = x;
    drag_y = y;
    if (dx == 0 && dy == 0)
        return;
    const float pitch = mod_drag_pitch(camera_pos, camera_target);
    const float angle = camera_get_angle();
    WorldDef* w = get_world_def();
    float step[3];
    if (picked_env_obj >= 0) {
        mod_drag_step(angle, pitch, dx, dy, 0, step);
        for (int k = 0; k < 3; k++)
            w->objects[sel_env_obj].pos[k] -= (double)step[k];
        apply();
        show_env_object(sel_env_obj);
    } else if (picked_env_joint >= 0) {
        mod_drag_step(angle, pitch, dx, dy, 0, step);
        for (int k = 0; k < 3; k++)
            w->env_joints[sel_env_joint].pos[k] -= step[k];
        apply();
        show_env_joint(sel_env_joint);
    } else if (picked_player >= 0 && picked_player < MAX_PLAYERS && !area_shown(2)) {
        mod_drag_step(angle, pitch, dx, dy, picked_player == 1, step);
        const int tab = area_tab(1);
        if (tab == TAB_BODY && w->bodies[picked_player]) {
            for (int k = 0; k < 3; k++)
                w->bodies[picked_player][sel_body].pos[k] -= step[k];
            apply();
            show_body(sel_body);
        } else if (tab == TAB_JOINT && w->joints[picked_player]) {
            for (int k = 0; k < 3; k++)
                w->joints[picked_player][sel_joint].pos[k] -= step[k];
            apply();
            show_joint(sel_joint);
        } else {
            return;
        }
    } else {
        return;
    }
    if (mod_maker_hooks()->warp_mouse)
        mod_maker_hooks()->warp_mouse(pick_x, pick_y);
}
