#ifndef SCRIPT_LUA_LOCAL_H
#define SCRIPT_LUA_LOCAL_H

#include <cstddef>

// Inside the script folder: what the host, the hooks and the API families
// share. Every API function reads its arguments into plain locals before
// anything with a destructor exists, because a Lua error leaves the function
// by longjmp.

#include <ode/ode.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

struct LuaHost;
struct Player;

// What one script may cost. Ordinary scripts stay far below these: the start-up script loads
// in well under a millisecond, a hook call takes microseconds, and a script's data fits in a
// few megabytes.
// A script load (start-up script included) may run this long (ms): ample for a script that
// builds big tables, short enough that a hung start-up script only delays the window.
#define LUA_LOAD_BUDGET_MS 2000
// A hook, console or announce call may run this long (ms): six frames at 60 Hz, so a hook that
// hangs costs the game a visible stall once, never a freeze. A build with AddressSanitizer draws
// several times slower, so an ordinary drawing hook gets as much room there as it has in a game.
#if defined(__SANITIZE_ADDRESS__)
#define LUA_CALL_BUDGET_MS 400
#else
#define LUA_CALL_BUDGET_MS 100
#endif
// Instructions between two looks at the clock: a look costs tens of nanoseconds, these
// instructions several microseconds, so the checks cost well under 1% of a script's time.
#define LUA_BUDGET_INSTRUCTIONS 1000
// Bytes the interpreter may hold (256 MiB); past it an allocation fails with Lua's own
// "not enough memory" error and the game goes on.
#define LUA_MEMORY_CAP ((size_t)256 * 1024 * 1024)

// A "Lua script error" line on standard error holds at most this many bytes (1 KiB) with its line
// feed: a script's message can be megabytes long, and a hook may fail every frame.
#define LUA_ERROR_LINE_BYTES 1024

// One row of the API registration table: a global function of the scripts.
struct LuaApiRow {
    const char* name;
    lua_CFunction function;
};

/// Creates an interpreter whose memory is capped at LUA_MEMORY_CAP and whose scripts are timed
/// (lua_budget_pcall). Returns nullptr when memory runs out. Close it with lua_close_limited.
lua_State* lua_open_limited();
/// Closes an interpreter made by lua_open_limited; null does nothing.
void lua_close_limited(lua_State* L);
/// Replaces the base library's xpcall with one whose message handler cannot outlast the budget.
/// Call after the base library is open.
void lua_guard_xpcall(lua_State* L);
/// Leaves scripts no way to put a function of their own into a __gc metamethod: removes newproxy,
/// hides the io library's file metatable and gives the files a method table of their own as
/// __index. Call after the base and io libraries are open.
void lua_close_finalisers(lua_State* L);
/// Writes "Lua script error: <msg>" on standard error for a failed call of hook `hook` (any other
/// number: the host's own call), cut to LUA_ERROR_LINE_BYTES. The same message again from the same
/// hook is only counted; the count is written ("... last message repeated <n> times") when the
/// hook's message changes or lua_report_repeats runs. A null msg reads as a non-string error.
void lua_report_error(int hook, const char* msg);
/// Writes the counts of the repeats not yet told and forgets every last message.
void lua_report_repeats();
/// lua_load that refuses a precompiled chunk: one whose first byte is LUA_SIGNATURE's fails
/// with LUA_ERRSYNTAX and "<chunk>: precompiled chunks are not loaded" on the stack, the reader
/// read no further. Any other result is lua_load's own.
int lua_load_text(lua_State* L, lua_Reader read, void* data, const char* chunkname);
/// luaL_loadfile through lua_load_text (null filename: standard input); a precompiled file, also
/// after a first "#" line, is refused. Returns 0 (the function pushed), LUA_ERRFILE or
/// lua_load_text's error (the message pushed).
int lua_load_text_file(lua_State* L, const char* filename);
/// Replaces loadstring, loadfile, dofile, load and require's Lua-file searcher with ones that
/// read through lua_load_text. Call after the base and package libraries are open.
void lua_install_text_loaders(lua_State* L);
/// Bytes the interpreter made by lua_open_limited holds now; 0 for any other.
size_t lua_memory_used(lua_State* L);
/// lua_pcall without a message handler, with a budget of budget_ms of the thread's processor time for the outermost
/// call (a call made while another runs shares the outer one's deadline). Past the budget the
/// script gets the error "script <what> took too long". Returns 0 ran, 1 failed (error on the
/// stack, as lua_pcall leaves it), 2 failed because the outermost call ran out of time (error on
/// the stack).
int lua_budget_pcall(lua_State* L, int nargs, int nresults, int budget_ms, const char* what);

/// For C functions whose one call may run long: inside a call made by lua_budget_pcall whose budget
/// is spent, raises its "script <what> took too long" error (does not return); else returns at once.
void lua_budget_check(lua_State* L);
/// Replaces string.find, match, gmatch, gsub and rep with versions that give the same results but
/// check the call's budget as they work (lua_budget_check), refuse patterns nested deeper than 200
/// calls ("pattern too complex") and results beyond the memory cap ("resulting string too large").
/// Call after the string library is open.
void lua_bound_string_library(lua_State* L);

/// After a call ran out of time: "Error <msg>" in the chat log (not offered to the console hook),
/// and every hook released, since the script that hung would hang again at its next event.
void lua_host_overrun(LuaHost* host, const char* msg);

/// The API registration table in its fixed order, closed by a row with a null name.
const LuaApiRow* lua_api_table();
/// Stores every API function and the global tables (VORLANIK_VERSION, JOINTS, JOINT_STATE,
/// BODYPARTS, FONTS, MSGTYPE). Runs inside a protected call.
void lua_register_api(lua_State* L);
/// Remembers the host in the interpreter's registry so that API functions reach it.
void lua_set_host_of(lua_State* L, LuaHost* host);
/// The host that owns L; nullptr when none was remembered.
LuaHost* lua_host_of(lua_State* L);

/// A name below the script folder: leading slashes dropped, subfolders allowed; a ".." part, a
/// backslash or a control character refuses it. Returns the name to use, or nullptr when refused.
const char* script_name_inside(const char* name);

/// The API's one failure path: prints msg to the chat log (in-game, not offered to the console
/// hook) and raises it as a Lua error. Never returns.
int lua_usage_error(lua_State* L, const char* msg);

// Helpers the API families share.

/// luaL_checkinteger held to the int range: a number past it (2^31; NaN, which Lua's conversion
/// turns into the lowest integer on x86) reads as INT_MIN or INT_MAX, never as a valid index.
int lua_int_arg(lua_State* L, int arg);
/// A number truncated toward zero and held to the int range; NaN gives nan_value.
int lua_trunc_int(double value, int nan_value);
/// A number narrowed to single precision; one past its range becomes infinite, NaN stays NaN.
double lua_float(double value);
/// 1 when player names a fighter of the match (0 .. number of players - 1), else 0.
int player_in_range(int player);
/// Raise "player index out of range", "joint index out of range" (joint outside 0..19) or "body index
/// out of range" (body outside 0..20); return only when the value is in range.
void lua_check_player(lua_State* L, int player);
void lua_check_joint(lua_State* L, int joint);
void lua_check_body(lua_State* L, int body);
/// Player and joint (body part) from arguments 1 and 2, both read before either is checked, the
/// player first.
void lua_player_joint_args(lua_State* L, int* player, int* joint);
void lua_player_body_args(lua_State* L, int* player, int* body);
/// Three numbers from argument `first` on, each narrowed to single precision (luaL_checknumber).
void lua_float3_args(lua_State* L, int first, double v[3]);
/// The body's pose, from its physics body or, without one, from its geometry; zeros without either.
void body_pose(const Player* p, int body, double pos[3], double rot[12]);
/// The sizes of a geometry: a box its three lengths; a capsule its radius, length and 0; a sphere
/// its radius, 0, 0; anything else (and null) 0, 0, 0.
void geom_sides(dGeomID g, double sides[3]);
/// Pushes a table {x, y, z} of the three values narrowed to single precision.
void push_xyz(lua_State* L, const double v[3]);
/// Sets t[key] = value narrowed to single precision, t on top of the stack.
void set_number_field(lua_State* L, const char* key, double value);
/// Sets t[key] = value, t on top of the stack.
void set_int_field(lua_State* L, const char* key, int value);

// The API functions: each reads its arguments from the Lua stack, pushes its
// results and returns their count; a failure raises through lua_usage_error
// (or the Lua library's own "bad argument" error) and does not return.

// World queries.
int lua_get_world_state(lua_State* L);
int lua_get_game_rules(lua_State* L);
int lua_get_body_info(lua_State* L);
int lua_get_joint_info(lua_State* L);
int lua_get_grip_info(lua_State* L);
int lua_get_body_on_frame_info(lua_State* L);
int lua_get_joint_on_frame_info(lua_State* L);
int lua_get_turn_frame(lua_State* L);

// Drawing, text, screen positions and script textures.
int lua_set_color(lua_State* L);
int lua_draw_text(lua_State* L);
int lua_draw_right_text(lua_State* L);
int lua_draw_centered_text(lua_State* L);
int lua_draw_boxed_text(lua_State* L);
int lua_draw_text_3d(lua_State* L);
int lua_get_string_length(lua_State* L);
int lua_draw_quad(lua_State* L);
int lua_draw_line(lua_State* L);
int lua_draw_disk(lua_State* L);
int lua_draw_line_3d(lua_State* L);
int lua_draw_triangle(lua_State* L);
int lua_draw_disk_3d(lua_State* L);
int lua_draw_sphere(lua_State* L);
int lua_draw_box(lua_State* L);
int lua_draw_capsule(lua_State* L);
int lua_draw_sphere_m(lua_State* L);
int lua_draw_box_m(lua_State* L);
int lua_draw_capsule_m(lua_State* L);
int lua_draw_zuli(lua_State* L);
int lua_draw_chat_messages(lua_State* L);
int lua_draw_chat_message(lua_State* L);
int lua_get_window_size(lua_State* L);
int lua_get_screen_pos(lua_State* L);
int lua_get_body_screen_pos(lua_State* L);
int lua_get_joint_screen_pos(lua_State* L);
int lua_load_texture(lua_State* L);
int lua_unload_texture(lua_State* L);

// Fighters, body parts, joints and grips.
int lua_set_joint_state(lua_State* L);
int lua_set_player_relax(lua_State* L);
int lua_get_joint_fracture(lua_State* L);
int lua_get_joint_dismember(lua_State* L);
int lua_fracture_joint(lua_State* L);
int lua_dismember_joint(lua_State* L);
int lua_get_joint_pos(lua_State* L);
int lua_get_joint_pos2(lua_State* L);
int lua_get_joint_radius(lua_State* L);
int lua_set_joint_radius(lua_State* L);
int lua_set_joint_pos(lua_State* L);
int lua_set_body_pos(lua_State* L);
int lua_set_body_sides(lua_State* L);
int lua_set_body_rotation(lua_State* L);
int lua_set_body_force(lua_State* L);
int lua_set_body_torque(lua_State* L);
int lua_get_body_linear_vel(lua_State* L);
int lua_get_body_angular_vel(lua_State* L);
int lua_set_grip_info(lua_State* L);
int lua_get_grip_lock(lua_State* L);
int lua_get_player_info(lua_State* L);
int lua_set_score(lua_State* L);
int lua_get_score(lua_State* L);
int lua_set_dq(lua_State* L);
int lua_draw_ground_impact(lua_State* L);
int lua_select_player(lua_State* L);
int lua_disable_player_select(lua_State* L);
int lua_get_ghost(lua_State* L);
int lua_set_ghost(lua_State* L);
int lua_set_rpg(lua_State* L);
int lua_get_rpg_info(lua_State* L);
int lua_get_bet_info(lua_State* L);

// Environment objects and blood particles.
int lua_get_obj_pos(lua_State* L);
int lua_set_obj_pos(lua_State* L);
int lua_get_obj_rot(lua_State* L);
int lua_set_obj_rot(lua_State* L);
int lua_get_obj_sides(lua_State* L);
int lua_set_obj_sides(lua_State* L);
int lua_get_obj_mass(lua_State* L);
int lua_set_obj_mass(lua_State* L);
int lua_get_obj_bounce(lua_State* L);
int lua_set_obj_bounce(lua_State* L);
int lua_get_obj_flag(lua_State* L);
int lua_set_obj_flag(lua_State* L);
int lua_get_obj_vis(lua_State* L);
int lua_set_obj_vis(lua_State* L);
int lua_set_obj_color(lua_State* L);
int lua_set_obj_force(lua_State* L);
int lua_get_obj_linear_vel(lua_State* L);
int lua_get_obj_angular_vel(lua_State* L);
int lua_get_num_blood_particles(lua_State* L);
int lua_get_active_bloods(lua_State* L);
int lua_get_blood_pos(lua_State* L);
int lua_get_blood_vel(lua_State* L);
int lua_get_blood_radius(lua_State* L);
int lua_get_blood_age(lua_State* L);

// The fighters' appearance.
int lua_set_body_color(lua_State* L);
int lua_set_torso_color(lua_State* L);
int lua_set_joint_force_color(lua_State* L);
int lua_set_joint_relax_color(lua_State* L);
int lua_set_joint_color(lua_State* L);
int lua_set_selected_joint_force_color(lua_State* L);
int lua_set_selected_joint_relax_color(lua_State* L);
int lua_set_blood_color(lua_State* L);
int lua_set_ground_impact_color(lua_State* L);
int lua_set_timex_color(lua_State* L);
int lua_set_ghost_color(lua_State* L);
int lua_set_hair_color(lua_State* L);
int lua_set_gradient_primary_color(lua_State* L);
int lua_set_gradient_secondary_color(lua_State* L);
int lua_set_gradient_color(lua_State* L);
int lua_get_joint_color(lua_State* L);
int lua_get_color_info(lua_State* L);
int lua_indicate_joint(lua_State* L);
int lua_set_trail_color(lua_State* L);
int lua_set_separate_trail_color(lua_State* L);
int lua_set_separate_trail_color_2(lua_State* L);
int lua_add_trail_particle(lua_State* L);
int lua_set_hair_settings(lua_State* L);
int lua_reset_hair(lua_State* L);
int lua_set_body_texture(lua_State* L);
int lua_get_head_info(lua_State* L);
int lua_load_player(lua_State* L);
int lua_set_zulishop(lua_State* L);
int lua_uninit_zulishop(lua_State* L);

// Event hooks.
int lua_set_event_hook(lua_State* L);

// Game flow, replays and tutorials.
int lua_freeze_game(lua_State* L);
int lua_unfreeze_game(lua_State* L);
int lua_is_game_frozen(lua_State* L);
int lua_step_game(lua_State* L);
int lua_step_to_end(lua_State* L);
int lua_run_frames(lua_State* L);
int lua_start_new_game(lua_State* L);
int lua_edit_game(lua_State* L);
int lua_set_default_rules(lua_State* L);
int lua_init_mod_world(lua_State* L);
int lua_export_mod(lua_State* L);
int lua_set_gameover_timelimit(lua_State* L);
int lua_rewind_replay(lua_State* L);
int lua_get_replay_speed(lua_State* L);
int lua_set_replay_speed(lua_State* L);
int lua_end_tutorial(lua_State* L);
int lua_run_tutorial(lua_State* L);

// The camera.
int lua_set_camera_mode(lua_State* L);
int lua_set_camera_pos(lua_State* L);
int lua_set_camera_lookat(lua_State* L);
int lua_set_camera_range(lua_State* L);
int lua_set_camera_angle(lua_State* L);
int lua_reset_camera(lua_State* L);
int lua_get_camera_info(lua_State* L);
int lua_set_fov(lua_State* L);
int lua_enable_camera_movement(lua_State* L);
int lua_disable_camera_movement(lua_State* L);
int lua_start_zulishop_camera(lua_State* L);

// Chat, sound, options, files, the room, commands and menus.
int lua_chat_input_activate(lua_State* L);
int lua_chat_input_deactivate(lua_State* L);
int lua_chat_input_is_active(lua_State* L);
int lua_chat_input_clear(lua_State* L);
int lua_get_total_chat_lines(lua_State* L);
int lua_get_full_mode_chat_lines(lua_State* L);
int lua_get_compact_chat_lines(lua_State* L);
int lua_get_cur_chat_lines(lua_State* L);
int lua_get_chat_type(lua_State* L);
int lua_echo(lua_State* L);
int lua_get_volume(lua_State* L);
int lua_set_volume(lua_State* L);
int lua_enable_sound(lua_State* L);
int lua_disable_sound(lua_State* L);
int lua_get_option(lua_State* L);
int lua_set_option(lua_State* L);
int lua_get_beginner(lua_State* L);
int lua_get_shift_key_state(lua_State* L);
int lua_get_files(lua_State* L);
int lua_screenshot(lua_State* L);
int lua_vkdata(lua_State* L);
int lua_open_url(lua_State* L);
int lua_get_master(lua_State* L);
int lua_get_bouts(lua_State* L);
int lua_get_bout_info(lua_State* L);
int lua_get_spectators(lua_State* L);
int lua_get_spectator_info(lua_State* L);
int lua_get_downloads(lua_State* L);
int lua_reset_server(lua_State* L);
int lua_run_cmd(lua_State* L);
int lua_get_errno(lua_State* L);
int lua_open_menu(lua_State* L);
/// The registered names that do nothing.
int lua_no_op(lua_State* L);

#endif
