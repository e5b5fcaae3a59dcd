/*
 * Holds the script API as a name-to-function table ending in a null row, and lua_register_api
 * walks that table to set one Lua global per row. After the functions it sets a version string and
 * the constant tables JOINTS, JOINT_STATE, BODYPARTS, FONTS and MSGTYPE, built from the built-in
 * joint and body templates and from the motor and chat message constants. lua_set_host_of stores a
 * host pointer in the Lua registry, and lua_host_of fetches it again. Until the pointer has been
 * set, lua_host_of returns null, because lua_touserdata gives NULL for a nil value.
 * lua_usage_error is the error path that the API functions return through.
 */
#include <cstring>

#include "base/chatlog.h"
#include "script/lua_host.h"
#include "script/lua_local.h"
#include "simulation/world.h"

// The script API in its fixed registration order; each family adds its rows
// where they belong.
static const LuaApiRow lua_api_rows[] = {
    {"get_world_state", lua_get_world_state},
    {"get_game_rules", lua_get_game_rules},
    {"get_body_info", lua_get_body_info},
    {"get_joint_info", lua_get_joint_info},
    {"get_grip_info", lua_get_grip_info},
    {"get_body_on_frame_info", lua_get_body_on_frame_info},
    {"get_joint_on_frame_info", lua_get_joint_on_frame_info},
    {"get_turn_frame", lua_get_turn_frame},
    {"set_color", lua_set_color},
    {"draw_text", lua_draw_text},
    {"draw_right_text", lua_draw_right_text},
    {"draw_centered_text", lua_draw_centered_text},
    {"draw_boxed_text", lua_draw_boxed_text},
    {"draw_text_3d", lua_draw_text_3d},
    {"get_string_length", lua_get_string_length},
    {"draw_quad", lua_draw_quad},
    {"draw_line", lua_draw_line},
    {"draw_disk", lua_draw_disk},
    {"draw_line_3d", lua_draw_line_3d},
    {"draw_triangle", lua_draw_triangle},
    {"draw_disk_3d", lua_draw_disk_3d},
    {"draw_sphere", lua_draw_sphere},
    {"draw_box", lua_draw_box},
    {"draw_capsule", lua_draw_capsule},
    {"draw_sphere_m", lua_draw_sphere_m},
    {"draw_box_m", lua_draw_box_m},
    {"draw_capsule_m", lua_draw_capsule_m},
    {"draw_zuli", lua_draw_zuli},
    {"draw_chat_messages", lua_draw_chat_messages},
    {"draw_chat_message", lua_draw_chat_message},
    {"get_window_size", lua_get_window_size},
    {"get_screen_pos", lua_get_screen_pos},
    {"get_body_screen_pos", lua_get_body_screen_pos},
    {"get_joint_screen_pos", lua_get_joint_screen_pos},
    {"load_texture", lua_load_texture},
    {"unload_texture", lua_unload_texture},
    {"set_joint_state", lua_set_joint_state},
    {"set_player_relax", lua_set_player_relax},
    {"get_joint_fracture", lua_get_joint_fracture},
    {"get_joint_dismember", lua_get_joint_dismember},
    {"fracture_joint", lua_fracture_joint},
    {"dismember_joint", lua_dismember_joint},
    {"get_joint_pos", lua_get_joint_pos},
    {"get_joint_pos2", lua_get_joint_pos2},
    {"get_joint_radius", lua_get_joint_radius},
    {"set_joint_radius", lua_set_joint_radius},
    {"set_joint_pos", lua_set_joint_pos},
    {"set_body_pos", lua_set_body_pos},
    {"set_body_sides", lua_set_body_sides},
    {"set_body_rotation", lua_set_body_rotation},
    {"set_body_force", lua_set_body_force},
    {"set_body_torque", lua_set_body_torque},
    {"get_body_linear_vel", lua_get_body_linear_vel},
    {"get_body_angular_vel", lua_get_body_angular_vel},
    {"set_grip_info", lua_set_grip_info},
    {"get_grip_lock", lua_get_grip_lock},
    {"get_player_info", lua_get_player_info},
    {"set_score", lua_set_score},
    {"get_score", lua_get_score},
    {"set_dq", lua_set_dq},
    {"draw_ground_impact", lua_draw_ground_impact},
    {"select_player", lua_select_player},
    {"disable_player_select", lua_disable_player_select},
    {"get_ghost", lua_get_ghost},
    {"set_ghost", lua_set_ghost},
    {"set_rpg", lua_set_rpg},
    {"get_rpg_info", lua_get_rpg_info},
    {"get_bet_info", lua_get_bet_info},
    {"get_obj_pos", lua_get_obj_pos},
    {"set_obj_pos", lua_set_obj_pos},
    {"get_obj_rot", lua_get_obj_rot},
    {"set_obj_rot", lua_set_obj_rot},
    {"get_obj_sides", lua_get_obj_sides},
    {"set_obj_sides", lua_set_obj_sides},
    {"get_obj_mass", lua_get_obj_mass},
    {"set_obj_mass", lua_set_obj_mass},
    {"get_obj_bounce", lua_get_obj_bounce},
    {"set_obj_bounce", lua_set_obj_bounce},
    {"get_obj_flag", lua_get_obj_flag},
    {"set_obj_flag", lua_set_obj_flag},
    {"get_obj_vis", lua_get_obj_vis},
    {"set_obj_vis", lua_set_obj_vis},
    {"set_obj_color", lua_set_obj_color},
    {"set_obj_force", lua_set_obj_force},
    {"get_obj_linear_vel", lua_get_obj_linear_vel},
    {"get_obj_angular_vel", lua_get_obj_angular_vel},
    {"get_num_blood_particles", lua_get_num_blood_particles},
    {"get_active_bloods", lua_get_active_bloods},
    {"get_blood_pos", lua_get_blood_pos},
    {"get_blood_vel", lua_get_blood_vel},
    {"get_blood_radius", lua_get_blood_radius},
    {"get_blood_age", lua_get_blood_age},
    {"set_body_color", lua_set_body_color},
    {"set_torso_color", lua_set_torso_color},
    {"set_joint_force_color", lua_set_joint_force_color},
    {"set_joint_relax_color", lua_set_joint_relax_color},
    {"set_joint_color", lua_set_joint_color},
    {"set_selected_joint_force_color", lua_set_selected_joint_force_color},
    {"set_selected_joint_relax_color", lua_set_selected_joint_relax_color},
    {"set_blood_color", lua_set_blood_color},
    {"set_ground_impact_color", lua_set_ground_impact_color},
    {"set_timex_color", lua_set_timex_color},
    {"set_ghost_color", lua_set_ghost_color},
    {"set_hair_color", lua_set_hair_color},
    {"set_gradient_primary_color", lua_set_gradient_primary_color},
    {"set_gradient_secondary_color", lua_set_gradient_secondary_color},
    {"set_gradient_color", lua_set_gradient_color},
    {"get_joint_color", lua_get_joint_color},
    {"get_color_info", lua_get_color_info},
    {"indicate_joint", lua_indicate_joint},
    {"set_trail_color", lua_set_trail_color},
    {"set_separate_trail_color", lua_set_separate_trail_color},
    {"set_separate_trail_color_2", lua_set_separate_trail_color_2},
    {"add_trail_particle", lua_add_trail_particle},
    {"set_hair_settings", lua_set_hair_settings},
    {"reset_hair", lua_reset_hair},
    {"set_body_texture", lua_set_body_texture},
    {"get_head_info", lua_get_head_info},
    {"load_player", lua_load_player},
    {"set_zulishop", lua_set_zulishop},
    {"uninit_zulishop", lua_uninit_zulishop},
    {"set_event_hook", lua_set_event_hook},
    {"freeze_game", lua_freeze_game},
    {"unfreeze_game", lua_unfreeze_game},
    {"is_game_frozen", lua_is_game_frozen},
    {"step_game", lua_step_game},
    {"step_to_end", lua_step_to_end},
    {"run_frames", lua_run_frames},
    {"start_new_game", lua_start_new_game},
    {"edit_game", lua_edit_game},
    {"set_default_rules", lua_set_default_rules},
    {"init_mod_world", lua_init_mod_world},
    {"export_mod", lua_export_mod},
    {"set_gameover_timelimit", lua_set_gameover_timelimit},
    {"rewind_replay", lua_rewind_replay},
    {"get_replay_speed", lua_get_replay_speed},
    {"set_replay_speed", lua_set_replay_speed},
    {"end_tutorial", lua_end_tutorial},
    {"run_tutorial", lua_run_tutorial},
    {"set_camera_mode", lua_set_camera_mode},
    {"set_camera_pos", lua_set_camera_pos},
    {"set_camera_lookat", lua_set_camera_lookat},
    {"set_camera_range", lua_set_camera_range},
    {"set_camera_angle", lua_set_camera_angle},
    {"reset_camera", lua_reset_camera},
    {"get_camera_info", lua_get_camera_info},
    {"set_fov", lua_set_fov},
    {"enable_camera_movement", lua_enable_camera_movement},
    {"disable_camera_movement", lua_disable_camera_movement},
    {"start_zulishop_camera", lua_start_zulishop_camera},
    {"chat_input_activate", lua_chat_input_activate},
    {"chat_input_deactivate", lua_chat_input_deactivate},
    {"chat_input_is_active", lua_chat_input_is_active},
    {"chat_input_clear", lua_chat_input_clear},
    {"get_total_chat_lines", lua_get_total_chat_lines},
    {"get_full_mode_chat_lines", lua_get_full_mode_chat_lines},
    {"get_compact_chat_lines", lua_get_compact_chat_lines},
    {"get_cur_chat_lines", lua_get_cur_chat_lines},
    {"get_chat_type", lua_get_chat_type},
    {"echo", lua_echo},
    {"get_volume", lua_get_volume},
    {"set_volume", lua_set_volume},
    {"enable_sound", lua_enable_sound},
    {"disable_sound", lua_disable_sound},
    {"get_option", lua_get_option},
    {"set_option", lua_set_option},
    {"get_beginner", lua_get_beginner},
    {"get_shift_key_state", lua_get_shift_key_state},
    {"get_files", lua_get_files},
    {"screenshot", lua_screenshot},
    {"vkdata", lua_vkdata},
    {"open_url", lua_open_url},
    {"get_master", lua_get_master},
    {"get_bouts", lua_get_bouts},
    {"get_bout_info", lua_get_bout_info},
    {"get_spectators", lua_get_spectators},
    {"get_spectator_info", lua_get_spectator_info},
    {"get_downloads", lua_get_downloads},
    {"reset_server", lua_reset_server},
    {"run_cmd", lua_run_cmd},
    {"get_errno", lua_get_errno},
    {"open_menu", lua_open_menu},
    {"open_upmenu", lua_no_op},
    {"get_customs", lua_no_op},
    {"draw_chat_input", lua_no_op},
    {"set_decal", lua_no_op},
    {nullptr, nullptr},
};

// Returns the static array itself, so callers see the same registration order and must stop at the
// row whose name is null.
const LuaApiRow* lua_api_table() { return lua_api_rows; }

// The registry key of the owning host: the address of this variable.
static const char host_key = 0;

void lua_set_host_of(lua_State* L, LuaHost* host)
{
    // The key is a light userdata holding this variable's address. No other registry key can equal
    // it, whatever host_key holds.
    lua_pushlightuserdata(L, (void*)&host_key);
    lua_pushlightuserdata(L, host);
    // lua_rawset skips metamethods. It pops the key and the value, which leaves the stack as it
    // was on entry.
    lua_rawset(L, LUA_REGISTRYINDEX);
}

LuaHost* lua_host_of(lua_State* L)
{
    // Looks up the same address key. If lua_set_host_of never ran on this state, the value is nil
    // and host becomes null.
    lua_pushlightuserdata(L, (void*)&host_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    LuaHost* host = (LuaHost*)lua_touserdata(L, -1);
    // Pops the looked-up value so the caller's stack stays balanced.
    lua_pop(L, 1);
    return host;
}

int lua_usage_error(lua_State* L, const char* msg)
{
    // The message reaches the in-game chat before the Lua error is raised, so a user still sees it
    // when the script catches the error with pcall.
    chatlog_print_ex(msg, MSG_INGAME, 1);
    // The message is data, never a format.
    return luaL_error(L, "%s", msg);
}

// A table of template names in upper case, each mapped to its row index.
static void set_name_table(lua_State* L, const char* global, const char* const* names, int count)
{
    // The new table stays on top of the stack while set_int_field fills it, and lua_setglobal then
    // pops it into the global.
    lua_newtable(L);
    // Each name's position in the array becomes its value, counted from 0. If two names are equal
    // after upper-casing, the later index wins.
    for (int i = 0; i < count; i++) {
        char key[32];
        // Copies at most 31 characters and then forces the terminator, so a longer name is cut to
        // 31 characters before it becomes a key.
        strncpy(key, names[i], sizeof key - 1);
        key[sizeof key - 1] = 0;
        for (char* c = key; *c; c++) {
            // Only ASCII lower-case letters change. For example, "abc_2" becomes "ABC_2", and
            // other bytes pass through unchanged.
            if (*c >= 'a' && *c <= 'z')
                *c = (char)(*c - 'a' + 'A');
        }
        set_int_field(L, key, i);
    }
    lua_setglobal(L, global);
}

void lua_register_api(lua_State* L)
{
    // Stops at the terminating row. Every row pushes its C function as a fresh closure, so the
    // four names mapped to lua_no_op become four globals that share one function.
    for (const LuaApiRow* row = lua_api_rows; row->name; row++) {
        lua_pushcfunction(L, row->function);
        lua_setglobal(L, row->name);
    }
    // Published as a string global, not a number, so scripts compare it as text.
    lua_pushstring(L, "4.7");
    lua_setglobal(L, "VORLANIK_VERSION");

    // The built-in templates, never the loaded mod's tables.
    const char* joint_names[NUM_JOINTS];
    // Index j of the template becomes JOINTS' value for that joint's name, so the table has
    // NUM_JOINTS entries unless names collide.
    for (int j = 0; j < NUM_JOINTS; j++)
        joint_names[j] = default_joints[j].name;
    set_name_table(L, "JOINTS", joint_names, NUM_JOINTS);
    // JOINT_STATE maps readable names onto the motor constants that scripts pass back to
    // set_joint_state.
    lua_newtable(L);
    set_int_field(L, "FORWARD", MOTOR_FWD);
    set_int_field(L, "BACK", MOTOR_BACK);
    set_int_field(L, "HOLD", MOTOR_HOLD);
    set_int_field(L, "RELAX", MOTOR_RELAX);
    lua_setglobal(L, "JOINT_STATE");
    const char* body_names[NUM_BODIES];
    // Built the same way as JOINTS, from the NUM_BODIES entries of the body template.
    for (int b = 0; b < NUM_BODIES; b++)
        body_names[b] = default_bodies[b].name;
    set_name_table(L, "BODYPARTS", body_names, NUM_BODIES);

    // These are the face numbers that the text functions take. MEDIUM is 2 and SMALL is 1, so the
    // values do not follow size order, and SMALL is the face the draw functions use when a script
    // gives none.
    lua_newtable(L);
    set_int_field(L, "BIG", 0);
    set_int_field(L, "MEDIUM", 2);
    set_int_field(L, "SMALL", 1);
    lua_setglobal(L, "FONTS");
    lua_newtable(L);
    // MSGTYPE exposes the chat log's message kinds, the same constants passed to chatlog_print_ex,
    // such as MSG_INGAME in lua_usage_error.
    set_int_field(L, "NONE", MSG_NONE);
    set_int_field(L, "SERVER", MSG_SERVER);
    set_int_field(L, "URL", MSG_URL);
    set_int_field(L, "INGAME", MSG_INGAME);
    set_int_field(L, "USER", MSG_USER);
    set_int_field(L, "PLAYER", MSG_PLAYER);
    lua_setglobal(L, "MSGTYPE");
}
