/*
 * Connects the lower layers (chat log, renderer, hair, customs, shader, scene, GUI, mod editor,
 * network and script) to app-level functions through their hook tables, so those layers can call
 * back upward. Some tables are fetched by pointer and filled in place. Others are built as
 * value-initialized locals, so unset members stay null, and handed to a setter. Small adapters fit
 * app functions to the hook signatures: they bind the game state or match rules, fix an argument,
 * or drop a result. install_layer_hooks runs every installer and then connects the frame sound
 * recorder and player.
 */
#include "app/fight_hooks_install.h"
#include "app/script_calls.h"

#include "app/camera_modes.h"
#include "app/camera_view.h"
#include "app/game_flow.h"
#include "app/input.h"
#include "app/joint_actions.h"
#include "app/sdl.h"
#include "app/startup.h"
#include "app/wrapped_text.h"
#include "base/chatlog.h"
#include "base/sound.h"
#include "custom/apply_hooks.h"
#include "custom/hair_hooks.h"
#include "gui/chat_tabs.h"
#include "gui/credits.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "modmaker/mod_maker.h"
#include "modmaker/mod_maker_hooks.h"
#include "modmaker/modmaker.h"
#include "net/fighter_looks.h"
#include "net/frame_events.h"
#include "net/net_hooks.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "render/player_assets.h"
#include "render/render_basic.h"
#include "render/render_hooks.h"
#include "render/renderer.h"
#include "scene/chat_caches.h"
#include "scene/chat_layer.h"
#include "scene/fight_scene.h"
#include "scene/message.h"
#include "scene/scene_hooks.h"
#include "scene/text.h"
#include "script/console.h"
#include "script/lua_announce.h"
#include "script/script_hooks.h"
#include "script/script_textures.h"
#include "shader/render_shader.h"
#include "shader/shader_hooks.h"
#include "shader/world_shader.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Filled in place on the table that chatlog_hooks returns. The chat log gets text measuring, tab
// handling, layer updates and console lines from here.
static void install_chatlog_hooks()
{
    ChatlogHooks* h = chatlog_hooks();
    h->text_width = &text_width_w;
    h->line_height = &text_line_height;
    h->tab_add = &chat_tab_add;
    h->tab_mark = &chat_tab_mark;
    h->layer_changed = &update_chat_layer;
    h->console_line = &script_call_console;
}

// Registered as the render layer's context-created hook; it sets up the text layer, the chat
// framebuffer and the screen copies.
static void context_created()
{
    text_layer_init();
    chat_fbo_init();
    screen_copies_init();
}

// The context-released hook; it frees the same three things as context_created, in its own order.
static void context_released()
{
    text_layer_free();
    screen_copies_free();
    chat_fbo_free();
}

static void script_textures_reload()
{
    // Does nothing when there is no script textures object.
    if (ScriptTextures* scripts = get_script_textures())
        scripts->reload_all();
}

static void script_textures_unload()
{
    if (ScriptTextures* scripts = get_script_textures())
        scripts->unload_all();
}

// The mod editor's outlines and the current screen decide how the fight pass is drawn.
static void scene_pass() { draw_scene_pass(wireframe_mode, screen_shows_scene(get_current_screen()) == 1); }

// Nonzero for the play screen, the main menu and one further screen id; every other screen gives
// 0.
static int current_screen_uses_game_colors()
{
    const int screen = get_current_screen();
    return screen == SCREEN_PLAY || screen == SCREEN_MAIN_MENU || screen == 18;
}

// The flames take the world shader's light.
static int world_shader_colors(float ambient[4], float mirror[4])
{
    // Copies four components of both the ambient and the mirror colors from the world shader.
    const WorldShader* ws = get_world_shader();
    for (int k = 0; k < 4; k++) {
        ambient[k] = ws->ambient_color[k];
        mirror[k] = ws->mirror_color[k];
    }
    // Always 0.
    return 0;
}

// Each maker allocates a fresh renderer with new; the render layer chooses which one to call.
static Render* make_raytrace() { return new RenderShaderRaytrace(); }
static Render* make_shader() { return new RenderShader(); }
static Render* make_basic() { return new RenderBasic(); }

static void install_render_hooks()
{
    RenderHooks* h = render_hooks();
    h->load_fonts = &load_fonts;
    h->free_fonts = &free_fonts;
    h->context_created = &context_created;
    h->context_released = &context_released;
    h->script_textures_reload = &script_textures_reload;
    h->script_textures_unload = &script_textures_unload;
    h->draw_scene_pass = &scene_pass;
    h->screen_uses_game_colors = &current_screen_uses_game_colors;
    h->world_colors = &world_shader_colors;
    // Static, so the table whose address is handed over outlives this function.
    static const RendererMakers makers = {&make_raytrace, &make_shader, &make_basic};
    set_default_renderer_makers(&makers);
}

static void install_hair_hooks()
{
    // The empty braces leave every member other than the two set here zero.
    HairHooks hair{};
    hair.store_snapshot = &replaycache_store_hair;
    hair.load_texture = &set_player_hair_texture;
    set_hair_hooks(&hair);
}

static void install_apply_hooks()
{
    // The same pattern as hair: a zeroed local with two members set, then passed to the setter.
    ApplyHooks apply{};
    apply.apply_player_customs = &apply_player_customs;
    apply.apply_received_customs = &apply_received_customs;
    set_apply_hooks(&apply);
}

// The shader table's callbacks take no arguments, so these adapters supply the current game state
// or match rules themselves.
static void shader_fight_scene() { draw_fight_scene(get_game_state()); }
static int shader_wireframe_mode() { return wireframe_mode; }
static void shader_dq_rings() { draw_dq_rings(get_game_state()); }
static void shader_trails() { draw_trails_and_particles(get_game_state()); }
// As in the fixed-function pass: the ground texture only where the screen shows the floor.
static void shader_ground_textures()
{
    // Uses the same screen_shows_scene == 1 test as scene_pass, so the shader path and the
    // fixed-function path agree on when the floor is drawn.
    if (screen_shows_scene(get_current_screen()) == 1)
        draw_ground_textures();
}
static void shader_dojo() { draw_dojo(get_match_rules()); }
static void shader_selection_box() { draw_selection_box(get_game_state()); }

static void install_shader_hooks()
{
    // Members not assigned below stay null.
    ShaderHooks shader{};
    shader.request_window_resize = &request_window_resize;
    shader.draw_fight_scene = &shader_fight_scene;
    shader.draw_hair_and_objs = &draw_hair_and_objs;
    shader.wireframe_mode = &shader_wireframe_mode;
    shader.draw_dq_rings = &shader_dq_rings;
    shader.draw_ground_textures = &shader_ground_textures;
    shader.draw_trails_and_particles = &shader_trails;
    shader.draw_dojo = &shader_dojo;
    shader.draw_selection_box = &shader_selection_box;
    set_shader_hooks(&shader);
}

static void leave_chat_input()
{
    // The screen is closed before the earlier screen state is restored.
    close_screen(SCREEN_CHAT_INPUT);
    restore_screen_state();
}

static double credits_scroll_y()
{
    GuiManager* gui = get_gui_manager();
    // 0.0 when there is no GUI or no credits widget.
    return gui && gui->credits() ? gui->credits()->scroll_y() : 0.0;
}

static void install_scene_hooks()
{
    // Filled in place; most entries point straight at app functions, and leave_chat_input and
    // credits_scroll_y are the two adapters above.
    SceneHooks* h = scene_hooks();
    h->is_frame_repeat = &is_frame_repeat;
    h->is_picture_skipped = &is_picture_skipped;
    h->is_window_minimized = &is_window_minimized;
    h->set_mouse_cursor = &set_mouse_cursor;
    h->version_text = &get_version_text;
    h->is_fullscreen = &get_fullscreen;
    h->toggle_fullscreen = &toggle_fullscreen;
    h->script_draw3d = &script_call_draw3d;
    h->script_draw2d = &script_call_draw2d;
    h->screen_shows_scene = &screen_shows_scene;
    h->screen_page = &screen_page;
    h->leave_chat_input = &leave_chat_input;
    h->credits_scroll_y = &credits_scroll_y;
    h->update_camera_view = &update_camera_view;
}

static void install_gui_hooks()
{
    // The GUI gets game starting, quitting, input switching, window control and list refreshes.
    GuiHooks* h = gui_hooks();
    h->new_local_game = &new_local_game;
    h->start_tutorial = &start_tutorial;
    h->quit_game = &quit_game;
    h->enable_game_input = &enable_game_input;
    h->disable_game_input = &disable_game_input;
    h->is_window_minimized = &is_window_minimized;
    h->request_window_resize = &request_window_resize;
    h->get_frame_delta_ms = &get_frame_delta_ms;
    h->set_camera_grab = &set_camera_grab;
    h->refresh_replay_list = &refresh_replay_list;
    h->refresh_mod_list = &refresh_mod_list;
    h->refresh_script_list = &refresh_script_list;
    h->refresh_shader_list = &refresh_shader_list;
    h->start_server_refresh = &start_server_refresh;
    h->mod_maker_create = &mod_maker_create;
}

static void install_mod_maker_hooks()
{
    // Lets the mod editor read and write the same camera-key mask the key handlers use, and move
    // or grab the mouse.
    ModMakerHooks* h = mod_maker_hooks();
    h->new_local_game_keep_world = &new_local_game_keep_world;
    h->get_camera_keys = &get_camera_keys;
    h->set_camera_keys = &set_camera_keys;
    h->warp_mouse = &warp_mouse;
    h->set_mouse_grabbed = &set_mouse_grabbed;
    h->update_camera_view = &update_camera_view;
}

static void show_centerprint(int font, int color, int seconds, const char* line)
{
    // Only the font, color, duration and line are passed; every other argument is null or zero.
    show_message(nullptr, font, color, seconds, line, nullptr, nullptr, 0, 0);
}

static void announce_to_scripts(int n, const char* text) { lua_announce(n, text); }

// Every line the network layer runs through this hook gets the CONSOLE_PEER origin.
static int console_run_peer(const char* line) { return console_run(line, CONSOLE_PEER); }

// The NEWGAME handler's way to the create-room window, while there is a GUI.
static void send_room_options()
{
    // Does nothing while there is no GUI manager.
    if (GuiManager* gui = get_gui_manager())
        gui->send_room_options();
}

// The flow has no use for the script's result.
static void lua_load_script(const char* script) { script_call_load(script); }

static void install_net_hooks()
{
    // Filled in place, with three adapters above for the centerprint, the announcement and the
    // peer console.
    NetHooks* h = net_hooks();
    h->new_local_game = &new_local_game;
    h->start_mp_game = &start_mp_game;
    h->restart_replay = &restart_replay;
    h->restart_replay_flag = &restart_replay_flag;
    h->set_replay_list_index = &set_replay_list_index;
    h->step_cache_playback = &step_cache_playback;
    h->close_screen = &close_screen;
    h->set_chat_tab_caption = &set_chat_tab_caption;
    h->show_centerprint = &show_centerprint;
    h->lua_announce = &announce_to_scripts;
    h->console_run_peer = &console_run_peer;
    h->lua_leave_game = &script_call_leave_game;
    h->lua_enter_freeze = &script_call_enter_freeze;
    h->lua_exit_freeze = &script_call_exit_freeze;
    h->lua_play = &script_call_play;
    h->lua_load_script = &lua_load_script;
    h->send_room_options = &send_room_options;
}

static void install_script_hooks()
{
    // Scripts reach openers, replays, chat tabs, screenshots, screens and the camera through these
    // entries.
    ScriptHooks* h = script_hooks();
    h->new_local_game = &new_local_game;
    h->load_replay_named = &load_replay_named;
    h->run_opener = &run_opener;
    h->start_server_refresh = &start_server_refresh;
    h->set_select_disabled_player = &set_select_disabled_player;
    h->chat_tab_close = &chat_tab_close;
    h->chat_tab_select = &chat_tab_select;
    h->request_window_resize = &request_window_resize;
    h->save_screenshot = &save_screenshot;
    h->quit_game = &quit_game;
    h->draw_wrapped_text = &draw_wrapped_text;
    h->set_screen = &set_screen;
    h->chat_input_lines = &get_chat_input_lines;
    h->shift_key_state = &shift_key_state;
    h->write_screenshot = &write_screenshot;
    h->set_camera_input_blocked = &set_camera_input_blocked;
    h->camera_start_shop = &camera_start_shop;
}

// Runs each installer once, script through network, then connects the frame sounds.
void install_layer_hooks()
{
    install_script_hooks();
    install_scene_hooks();
    install_gui_hooks();
    install_mod_maker_hooks();
    install_shader_hooks();
    install_hair_hooks();
    install_apply_hooks();
    install_chatlog_hooks();
    install_render_hooks();
    install_net_hooks();
    // The sound layer records played sounds through frame_sounds_add, and the frame sounds replay
    // them through play_logged_sound.
    set_sound_recorder(&frame_sounds_add);
    frame_sounds_set_player(&play_logged_sound);
}
