/*
 * Carries the editor's world definition to disk and back into the game. Parsers turn field text
 * into numbers, with 0 as the fallback. Before each write, the definition is held to values that
 * the mod writer prints and the reader gives back unchanged. apply_cycle writes, loads and reloads
 * the mod, restarts play through hooks, and puts the camera and pages back. test_mode and
 * edit_mode hide or show the editing widgets around that cycle, and export_mod writes a copy under
 * a one-component name.
 */
#include "modmaker/mod_maker.h"

#include <errno.h>
#include <float.h>
#include <guichan/focushandler.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <guichan/widgets/window.hpp>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "gui/gui_hooks.h"
#include "gui/screens.h"
#include "modmaker/mod_maker_hooks.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/fight_start.h"
#include "simulation/ghosts.h"
#include "simulation/mod.h"
#include "simulation/paths.h"
#include "simulation/sane_values.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Trailing text is ignored, and anything unparsable or outside int gives 0: "12ab" gives 12 and
// "ab" gives 0.
int mod_field_int(const char* text)
{
    if (!text)
        return 0;
    char* end = nullptr;
    // strtol sets errno only on failure, so a stale ERANGE must be cleared first or a good number
    // would be rejected.
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return 0;
    return (int)v;
}

// Unlike mod_field_int, an out-of-range number is pinned to the nearest int limit instead of
// becoming 0.
int mod_field_int_clamped(const char* text)
{
    if (!text)
        return 0;
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (end == text)
        return 0;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}

// NaN, infinities and magnitudes beyond FLT_MAX give 0, so the cast to float cannot overflow.
float mod_field_real(const char* text)
{
    if (!text)
        return 0.0f;
    char* end = nullptr;
    const double v = strtod(text, &end);
    if (end == text || !isfinite(v) || fabs(v) > FLT_MAX)
        return 0.0f;
    return (float)v;
}

// Drops every slash and backslash and cuts the result to size - 1 characters. Returns 1, with out
// emptied, when the result is "." or "..". For example, "a/../b" becomes "a..b", and an all-slash
// name becomes "Untitled".
int mod_export_name(const char* typed, char* out, int size)
{
    if (!out || size < 1)
        return 1;
    out[0] = '\0';
    int n = 0;
    for (const char* p = typed ? typed : ""; *p && n < size - 1; p++) {
        if (*p != '/' && *p != '\\')
            out[n++] = *p;
    }
    out[n] = '\0';
    if (n == 0) {
        n_strncpyz(out, "Untitled", size);
        return 0;
    }
    if (strcmp(out, ".") == 0 || strcmp(out, "..") == 0) {
        out[0] = '\0';
        return 1;
    }
    return 0;
}

// The writer's decimals: sides and radii with two, masses and densities with four. A size or
// mass that prints as 0 would come back from the file as the reader's stand-in.
#define WRITTEN_MIN_SIZE 0.01
#define WRITTEN_MIN_MASS 0.0001

static void quiet_warn(const char*, ...) {}

// Only the sides a shape uses are raised: one for a sphere, two for a cylinder, three otherwise.
// The negated test also lifts NaN.
template <typename T>
static void hold_sides(T* sides, int shape)
{
    const int used = shape == SHAPE_SPHERE ? 1 : shape == SHAPE_CYLINDER ? 2 : 3;
    for (int k = 0; k < used; k++) {
        if (!(sides[k] >= (T)WRITTEN_MIN_SIZE))
            sides[k] = (T)WRITTEN_MIN_SIZE;
    }
}

template <typename T>
static void hold_at_least(T* v, T least)
{
    if (!(*v >= least))
        *v = least;
}

// A hinge turns about the direction alone; a zero axis is the reader's 1 0 0.
static void make_unit_axis(float* axis)
{
    // The length is worked in double so that squaring large components stays finite; 0 3 4 has
    // length 5 and becomes 0 0.6 0.8.
    const double x = axis[0], y = axis[1], z = axis[2];
    const double len = sqrt(x * x + y * y + z * z);
    if (!(len > 0.0) || !isfinite(len)) {
        axis[0] = 1.0f;
        axis[1] = 0.0f;
        axis[2] = 0.0f;
        return;
    }
    axis[0] = (float)(x / len);
    axis[1] = (float)(y / len);
    axis[2] = (float)(z / len);
}

void hold_to_written_values(WorldDef* def)
{
    if (!def)
        return;
    // sane_world_def runs first with its warnings discarded. Players without a body or joint
    // array, and undefined objects, are skipped below.
    sane_world_def(def, quiet_warn);
    for (int p = 0; p < MAX_PLAYERS; p++) {
        if (def->bodies[p]) {
            for (int b = 0; b < NUM_BODIES; b++) {
                BodyDef* body = &def->bodies[p][b];
                hold_sides(body->sides, body->shape);
                hold_at_least(&body->density, (float)WRITTEN_MIN_MASS);
            }
        }
        if (def->joints[p]) {
            for (int j = 0; j < NUM_JOINTS; j++) {
                JointDef* joint = &def->joints[p][j];
                // The sign is dropped before the floor is applied, so -0.5 becomes 0.5 rather than
                // 0.01.
                joint->radius = fabsf(joint->radius);
                hold_at_least(&joint->radius, (float)WRITTEN_MIN_SIZE);
                make_unit_axis(joint->axis);
            }
        }
    }
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObjDef* o = &def->objects[i];
        if (!o->defined)
            continue;
        hold_sides(o->sides, o->shape);
        hold_at_least(&o->mass, WRITTEN_MIN_MASS);
    }
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        if (def->env_joints[k].defined)
            make_unit_axis(def->env_joints[k].axis);
    }
}

void write_edited_mod()
{
    // A fresh install may lack the mods folder: the edit would be lost with the file.
    make_path_dirs(MM_MOD_PATH);
    // What was typed is held to what the file gives back, so the pages show the world as loaded.
    hold_to_written_values(get_world_def());
    write_mod(get_world_def(), MM_MOD_PATH);
}

// The camera is copied out before the reload and copied back after the restart, so the view
// survives it. new_game picks the full new-game hook over the keep-world one, and an unset hook is
// skipped.
void ModMaker::apply_cycle(bool new_game)
{
    memcpy(saved_camera_pos, camera_pos, sizeof saved_camera_pos);
    memcpy(saved_camera_target, camera_target, sizeof saved_camera_target);
    saved_camera = *camera_state();
    set_object_defaults();
    // Defaults and rules are committed before the write so that the file carries them.
    commit_rules();
    write_edited_mod();
    load_mod(MM_MOD_NAME);
    MatchRules* local = get_local_rules();
    n_strncpyz(local->mod, MM_MOD_NAME, RULE_TEXT_SIZE);
    reload_mod(local->mod);
    if (new_game) {
        if (gui_hooks()->new_local_game)
            gui_hooks()->new_local_game();
    } else if (mod_maker_hooks()->new_local_game_keep_world) {
        mod_maker_hooks()->new_local_game_keep_world();
    }
    ghost_off();
    memcpy(camera_pos, saved_camera_pos, sizeof saved_camera_pos);
    memcpy(camera_target, saved_camera_target, sizeof saved_camera_target);
    *camera_state() = saved_camera;
    if (mod_maker_hooks()->update_camera_view)
        mod_maker_hooks()->update_camera_view(get_game_state(), 0.0f);
    refresh_pages();
    // The mod loader's and writer's new messages go to the Console page, kept inside the second area.
    console_page_show_warnings(&console_page, areas[1]);
}

void ModMaker::apply() { apply_cycle(false); }

void ModMaker::apply_new_game() { apply_cycle(true); }

void ModMaker::select_area(int area)
{
    current_area = area;
    for (int a = 0; a < MM_AREAS; a++)
        areas[a]->setVisible(a == area);
}

// Cycles through areas 0, 1 and 2; from 2 it wraps to 0.
void ModMaker::next_page() { select_area(current_area + 1 > 2 ? 0 : current_area + 1); }

static void drop_focus(gcn::Widget* w)
{
    gcn::FocusHandler* focus = w->_getFocusHandler();
    if (focus)
        focus->focusNone();
}

// The editing widgets are hidden only while the current area shows, so a call made during testing
// just restarts play. The screen is saved here for edit_mode to put back.
void ModMaker::test_mode()
{
    if (areas[current_area]->isVisible()) {
        ClientState* cs = get_client_state();
        cs->selected_env_obj = -1;
        cs->selected_env_joint = -1;
        next_page_button->setVisible(false);
        saved_screen = get_current_screen();
        drop_focus(window);
        areas[current_area]->setVisible(false);
        window->setBaseColor(gcn::Color(255, 255, 255, 0));
        window->setCaption("");
        screen_field->setVisible(false);
        restore_screen_state();
    }
    apply_new_game();
    if (gui_hooks()->enable_game_input)
        gui_hooks()->enable_game_input();
    ghost_show_player(0);
    drop_focus(window);
}

// The pages, the view field, "Next Page" and the caption as they are while editing.
void ModMaker::show_editing()
{
    next_page_button->setVisible(true);
    areas[current_area]->setVisible(true);
    window->setBaseColor(gcn::Color(255, 255, 255, 200));
    window->setCaption("Mod Maker (Alt + M)");
    screen_field->setVisible(true);
}

void ModMaker::edit_mode()
{
    // Undoes test_mode's hiding only when it happened; input is then disabled and play restarted
    // either way.
    if (!areas[current_area]->isVisible()) {
        set_current_screen(saved_screen);
        show_editing();
    }
    if (gui_hooks()->disable_game_input)
        gui_hooks()->disable_game_input();
    apply_new_game();
}

// The name is kept to one path component, so the file lands in the export folder whatever was
// typed; the writer's "Exported mod to: ..." or its failure shows on the Console page at once.
void ModMaker::export_mod()
{
    if (mod_name_field->getText().empty())
        mod_name_field->setText("Untitled");
    n_strncpyz(mod_name, mod_name_field->getText().c_str(), MM_TEXT_SIZE);
    char name[MM_TEXT_SIZE];
    // A refused name writes nothing, but its warning still reaches the Console page below.
    if (mod_export_name(mod_name, name, (int)sizeof name) != 0) {
        mod_warn("Unable to export %s: not a file name\n", mod_name);
    } else {
        make_path_dirs(MM_EXPORT_DIR "/");
        hold_to_written_values(get_world_def());
        mod_export_file(get_world_def(), tmp_sprintf(MM_EXPORT_DIR "/%s", name));
    }
    console_page_show_warnings(&console_page, areas[1]);
}
