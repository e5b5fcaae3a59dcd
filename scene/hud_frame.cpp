/*
 * Composes the whole 2-D HUD for one frame. draw_hud opens a 2-D pass, draws the fighter avatars
 * and then the HUD pieces, gated by their options, and closes the pass. The pieces are small local
 * drawers plus the functions reached through frame_steps(). All text goes through s->text after a
 * colour is set with set_named_color_alpha. Script 2-D drawing runs after every HUD piece, and
 * also when the HUD is switched off.
 */
#include "scene/frame.h"

#include <cstdio>

#include "base/colors.h"
#include "base/options.h"
#include "base/user_list.h"
#include "custom/downloads.h"
#include "custom/equipment.h"
#include "scene/current_screen.h"
#include "scene/fight_scene.h"
#include "scene/frame_steps.h"
#include "scene/scene_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/ghosts.h"
#include "simulation/world.h"

// Calls the script 2-D hook only when one is installed, so an empty hook slot is simply skipped.
static void run_script_draw2d()
{
    if (const auto draw2d = scene_hooks()->script_draw2d)
        draw2d();
}

// Text faces of the HUD.
#define FACE_SMALL 1
#define FACE_MEDIUM 2
// The room's users listed at the right edge.
#define HUD_USER_ROWS 18
#define HUD_USER_TOP 155.0f
#define HUD_USER_STEP 25.0f
#define HUD_USER_MARGIN 8.0f
#define HUD_USER_COLOR 7
// The bottom line's texts stand this far above the window's bottom edge.
#define HUD_BOTTOM_RISE 25
#define HUD_NOT_CONNECTED_Y 300.0f
#define HUD_TITLE_Y 60.0f
#define MULTIPLAYER_SCREEN 1

static int hud_text_color() { return ui_text_colors[UI_TEXT_TEXT]; }

static void draw_not_connected(const FrameSteps* s)
{
    const ClientState* cs = get_client_state();
    // The label shows only in a server game outside replay whose net link reports no connection.
    if (cs->game_type != GAME_SERVER || cs->replay_mode != 0 || s->net_game_connected())
        return;
    set_named_color_alpha(hud_text_color(), 0.7f);
    s->text(FACE_MEDIUM, FRAME_TEXT_CENTRED, 0.0f, HUD_NOT_CONNECTED_Y, "Not Connected");
}

static void draw_fight_title(const FrameSteps* s)
{
    const ClientState* cs = get_client_state();
    if (!option_value(OPT_INFO) || cs->replay_mode == 0 || !cs->fight_name[0])
        return;
    // Room for both fields plus " by " and the terminator; snprintf cuts the text to the buffer in
    // any case.
    char title[sizeof cs->fight_name + sizeof cs->replay_author + 8];
    if (cs->replay_author[0])
        snprintf(title, sizeof title, "%s by %s", cs->fight_name, cs->replay_author);
    else
        snprintf(title, sizeof title, "%s", cs->fight_name);
    set_named_color_alpha(hud_text_color(), 0.9f);
    s->text(FACE_SMALL, FRAME_TEXT_CENTRED, 0.0f, HUD_TITLE_Y, title);
}

static void draw_user_names(const FrameSteps* s)
{
    const UserList* users = get_user_list();
    if (!users)
        return;
    set_named_color_alpha(HUD_USER_COLOR, 0.9f);
    // Stops at the first empty name or after 18 rows. Rows run 25 px apart from y 155, so row 2
    // sits at 205.
    for (int i = 0; i < HUD_USER_ROWS && users->names[i][0]; i++) {
        // A name from the server fills its row to the last byte at most: never read past it.
        char name[USER_NAME_SIZE + 1];
        snprintf(name, sizeof name, "%.*s", USER_NAME_SIZE, users->names[i]);
        s->text(FACE_SMALL, FRAME_TEXT_RIGHT, HUD_USER_MARGIN, HUD_USER_TOP + HUD_USER_STEP * i, name);
    }
}

static void draw_altimeter(const FrameSteps* s)
{
    if (!option_value(OPT_ALTIMETER))
        return;
    const SceneExtremes* e = get_scene_extremes();
    char text[64];
    // Without an extremes record both numbers print as "0.00".
    snprintf(text, sizeof text, "%.2f %.2f", e ? e->frame_height : 0.0f, e ? e->top_height : 0.0f);
    const double* at = get_altimeter_pos();
    set_named_color_alpha(hud_text_color(), 0.8f);
    s->text(FACE_MEDIUM, FRAME_TEXT_LEFT, (float)at[0], (float)at[1], text);
}

// The ghost-mode name, the money and the download count share the bottom line.
static void draw_bottom_line(const FrameSteps* s, const GameState* gs)
{
    // The line's y comes from the height option: for example, a height of 600 gives 575.
    const float y = (float)(option_value(OPT_HEIGHT) - HUD_BOTTOM_RISE);
    if (option_value(OPT_EQUIPMENT) && gs->ghost_playback_mode != 0) {
        if (const GhostMode* m = ghost_mode_get(gs->ghost_playback_mode)) {
            set_named_color_alpha(hud_text_color(), 0.6f);
            s->text(FACE_SMALL, FRAME_TEXT_RIGHT, 10.0f, y, m->name);
        }
    }
    const Money* money = get_money();
    // MV shows only after the money value has been received, and only in server games.
    if (option_value(OPT_MONEY) && money->received && get_client_state()->game_type == GAME_SERVER) {
        char text[32];
        snprintf(text, sizeof text, "MV %i", money->amount);
        set_named_color_alpha(hud_text_color(), 0.6f);
        s->text(FACE_SMALL, FRAME_TEXT_LEFT, 10.0f, y, text);
    }
    const int pending = count_pending_downloads();
    if (option_value(OPT_DL) && pending != 0) {
        char text[32];
        snprintf(text, sizeof text, "%i DL", pending);
        set_named_color_alpha(hud_text_color(), 0.6f);
        s->text(FACE_SMALL, FRAME_TEXT_RIGHT, 8.0f, y, text);
    }
}

// gs, rules and match are handed on unchanged to the steps that need them.
void draw_hud(const GameState* gs, const MatchRules* rules, const MpMatch* match)
{
    const FrameSteps* s = frame_steps();
    const int screen = get_current_screen();
    // Every path below reaches end_2d, so the 2-D pass opened here is always closed.
    s->begin_2d();
    if (option_value(OPT_AVATAR) && (screen == SCREEN_PLAY || screen == SCREEN_CHAT_INPUT) &&
        get_client_state()->game_type == GAME_SERVER)
        s->draw_avatars_2d();
    // With the HUD off scripts still draw, and the pointer keeps whatever it showed.
    if (!option_value(OPT_HUD)) {
        run_script_draw2d();
        s->end_2d();
        return;
    }
    s->draw_debug_overlay(gs);
    // The scores are skipped on the screen numbered MULTIPLAYER_SCREEN.
    if (screen != MULTIPLAYER_SCREEN)
        s->draw_scores(screen);
    s->draw_turn_timers(gs, rules);
    draw_not_connected(s);
    // The text switch gates the title, joint feedback, hint, player info, user names and centre
    // message together.
    if (option_value(OPT_TEXT)) {
        draw_fight_title(s);
        s->draw_joint_feedback(gs);
        s->draw_hint(gs, match);
        s->draw_player_info();
        draw_user_names(s);
        s->draw_message();
    }
    // The chat is not part of the "text" switch: it has its own.
    s->draw_chat(option_value(OPT_CHATCACHE));
    draw_altimeter(s);
    s->draw_speedometer();
    s->draw_damagemeter(gs);
    s->draw_scoring_meters(gs);
    draw_bottom_line(s, gs);
    s->draw_emotes(gs);
    s->draw_name_flashes();
    // Scripts draw after every HUD piece and before the cursor update.
    run_script_draw2d();
    s->update_mouse_cursor();
    s->end_2d();
}
