#include <cstdint>
#include <cstring>

#include "simulation/multiplayer.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Names and emote texts of a fighter hold 31 characters.
#define FIGHTER_TEXT_SIZE 32
// Emote texts arrive on a line of at most this many bytes before trimming.
#define EMOTE_LINE_SIZE 256

int player_set_name(int player, const char* name)
{
    Player* p = player_get(player);
    if (!p || !name)
        return 1;
    // Only the stored name itself is unchanged: a longer one that begins with it
    // is stored (cut) again and its lower-case form derived anew.
    if (strcmp(name, p->name) == 0)
        return 1;
    n_strncpyz(p->name, name, sizeof p->name);
    char clan[FIGHTER_TEXT_SIZE];
    split_clan_name_lower(p->name, sizeof p->name_lower, clan, p->name_lower);
    return 0;
}

int player_rename(int player, const char* name) { return player_set_name(player, name); }

void set_default_player_names()
{
    int n = get_game_state()->num_players;
    if (n > MAX_PLAYERS)
        n = MAX_PLAYERS;
    for (int i = 1; i < n; i++)
        player_set_name(i, default_player_name(i));
}

void set_fight_name(const char* text)
{
    if (!text)
        return;
    ClientState* cs = get_client_state();
    n_strncpyz(cs->fight_name, text, sizeof cs->fight_name);
}

void set_replay_author(const char* text)
{
    if (!text)
        return;
    ClientState* cs = get_client_state();
    n_strncpyz(cs->replay_author, text, sizeof cs->replay_author);
}

// Saturates a millisecond tick sum instead of wrapping it.
static int32_t clamp_ms(int64_t ms)
{
    if (ms > INT32_MAX)
        return INT32_MAX;
    if (ms < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(ms);
}

int player_set_emote(int player, const char* text, int seconds)
{
    Player* p = player_get(player);
    if (!p || !text)
        return 1;
    Emote* e = &p->emote;
    n_strncpyz(e->text, text, sizeof e->text);
    e->pending = 1;
    e->duration_ms = clamp_ms(static_cast<int64_t>(seconds) * 1000);
    e->end_tick = clamp_ms(static_cast<int64_t>(get_client_state()->frame_tick) + e->duration_ms);
    e->color = p->color_id;
    e->frame = get_game_state()->match_frame;
    return 0;
}

int player_clear_emote(int player)
{
    Player* p = player_get(player);
    if (!p)
        return 1;
    p->emote.text[0] = '\0';
    p->emote.pending = 0;
    return 0;
}

void clear_all_emotes()
{
    for (int i = 0; i < MAX_PLAYERS; i++)
        player_clear_emote(i);
}

int frame_set_emote(int frame, int player, const char* text)
{
    RecordedFrame* rf = recorded_frame_get(frame);
    // A recorded frame has two fighter slots.
    if (!rf || player < 0 || player >= 2)
        return 1;
    if (!text)
        return 2;
    char line[EMOTE_LINE_SIZE];
    n_strncpyz(line, text, sizeof line);
    const char* trimmed = str_trim(line);
    n_strncpyz(rf->emote[player], trimmed, FIGHTER_TEXT_SIZE);
    rf->changes[player] += 1;
    rf->flags[player] |= FRAME_FLAG_EMOTE;
    return 0;
}
