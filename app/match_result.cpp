/*
 * Builds and shows the end-of-match message from the state in `gs`. It gathers the winners and the
 * first disqualified fighter from the two result slots. A server result with the upgrade detail
 * shows belt upgrades instead, when there are any, and stops there. Otherwise it composes up to
 * three lines (who won, a streak line, a currency line), selects the fighter the result is about,
 * and hands the lines to show_message. The qi and streak figures come from the multiplayer match's
 * per-bout records, and finish_match plays the end sounds before the message.
 */
#include "app/match_result.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "base/sound.h"
#include "custom/belts.h"
#include "scene/message.h"
#include "simulation/fight_start.h"
#include "simulation/match_end.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Size of every line buffer here; text that does not fit is cut short by append and snprintf.
#define RESULT_LINE_SIZE 256

static void show_result(GameState* gs, int seconds, int color, const char* a, const char* b, const char* c)
{
    show_message(gs, RESULT_FONT, color, seconds, a, b, c, 0, 0);
}

// Fighters that do not exist are ignored; otherwise the client's selection moves to the fighter
// and its selected body is reset to 0.
static void select_fighter(int player)
{
    if (!player_get(player))
        return;
    get_client_state()->selected_player = player;
    player_set_selected_body(player, 0);
}

static const char* fighter_name(int player)
{
    const Player* p = player_get(player);
    return p ? p->name : "";
}

// Appends to line as far as it has room; the line stays terminated.
static void append(char* line, const char* text)
{
    // Appends only while at least one character still fits: with 255 of 256 bytes used, nothing is
    // added and the terminator stays.
    size_t used = strlen(line);
    if (used + 1 < RESULT_LINE_SIZE)
        snprintf(line + used, RESULT_LINE_SIZE - used, "%s", text);
}

// The qi a fighter's bout had when the result came.
static int fighter_qi(int player)
{
    // Only slots 0 and 1 with a client id other than -1 count; any other fighter reads as qi 0.
    const MpMatch* mp = get_mp_match();
    if (player >= 0 && player < 2 && mp->win_bouts[player].client_id != -1)
        return mp->win_bouts[player].qi;
    return 0;
}

static int fighter_streak(int player)
{
    const MpMatch* mp = get_mp_match();
    if (player >= 0 && player < 2)
        return mp->win_bouts[player].streak;
    return 0;
}

// Belt upgrades of a server result: 1 when shown.
static int show_upgrades(GameState* gs, int first_winner, int color)
{
    // The first winner is selected even when no upgrade turns out to be shown.
    select_fighter(first_winner);
    char list[RESULT_LINE_SIZE] = "";
    int entries = 0;
    for (int i = 0; i < gs->num_players && i < NUM_FIGHTERS; i++) {
        int qi = fighter_qi(i);
        const char* next = get_belt_name(qi + 1);
        // Equal belt names for qi and qi + 1 mean the next game does not reach a new belt, so this
        // fighter gets no entry.
        if (strcmp(get_belt_name(qi), next) == 0)
            continue;
        char entry[RESULT_LINE_SIZE];
        // Entries after the first begin with a comma, giving for example "A - X BELT,B - Y BELT".
        snprintf(entry, sizeof entry, entries ? ",%s - %s BELT" : "%s - %s BELT", fighter_name(i), next);
        append(list, entry);
        entries++;
    }
    // 0 lets show_match_result go on to the normal result message.
    if (!entries)
        return 0;
    show_result(gs, UPGRADE_SECONDS, color, "UPGRADED!", list, "");
    return 1;
}

// Line C of a won server match: the winner's currency gain and the games (one qi each) to its next belt.
static void currency_line(int winner, char* line)
{
    const Player* p = player_get(winner);
    const int qi = fighter_qi(winner);
    const int needed = get_qi_to_next_belt(qi);
    // The server's qi may sit at the top of the int range.
    const long long next = (long long)qi + needed + 1;
    // For example, qi INT_MAX - 2 with 10 games needed sums past INT_MAX in long long, so the belt
    // named is that of INT_MAX.
    const char* belt = get_belt_name(next > INT_MAX ? INT_MAX : (int)next);
    // The MV figure is the winner's customs.item_11, or 0 when the winner has no player.
    snprintf(line, RESULT_LINE_SIZE, "+%i MV, %i games to %s Belt", p ? (int)p->customs.item_11 : 0, needed, belt);
}

void show_match_result(GameState* gs)
{
    if (!gs)
        return;
    const ClientState* cs = get_client_state();
    const int server = cs->game_type == GAME_SERVER;
    const int color = ui_text_colors[UI_TEXT_TEXT];
    if (option_value(OPT_BENCHMARK)) {
        // Average framerate over the match: 1200 frames in 20 seconds prints 60.00; it is skipped
        // when no whole second has passed, which also avoids dividing by zero.
        int seconds = (int)time(nullptr) - gs->start_time;
        if (seconds > 0) {
            char text[RESULT_LINE_SIZE];
            snprintf(text, sizeof text, "framerate %.2f time %.2f", gs->match_frame / (double)seconds, (double)seconds);
            chatlog_print(text, MSG_NONE);
        }
    }
    int winners[NUM_FIGHTERS];
    int num_winners = 0;
    int first_dq = -1;
    // Winners keep their slot order; first_dq takes the first loser slot that is set.
    for (int i = 0; i < 2; i++) {
        if (gs->winners[i] != -1)
            winners[num_winners++] = gs->winners[i];
        if (first_dq == -1 && gs->losers[i] != -1)
            first_dq = gs->losers[i];
    }
    const int detail = gs->mp_result;
    // A server upgrade detail shows the upgrades alone; with none to show, the normal result
    // follows.
    if (detail == RESULT_DETAIL_UPGRADE && show_upgrades(gs, num_winners ? winners[0] : -1, color))
        return;
    char currency[RESULT_LINE_SIZE] = "";
    // Currency is shown only to a single winner of a server match that was not won below the
    // minimum turns.
    if (server && num_winners == 1 && detail != RESULT_DETAIL_MIN_TURNS)
        currency_line(winners[0], currency);
    if (gs->result_kind == RESULT_DRAW) {
        show_result(gs, RESULT_SECONDS, DRAW_COLOR, "DRAW!", "", "");
        return;
    }
    char win_line[RESULT_LINE_SIZE] = "";
    // A disqualification with no winner reads as a draw; otherwise the winners are joined, e.g. "A
    // & B  WINS !".
    if (num_winners == 0 && gs->result_kind == RESULT_DQ) {
        append(win_line, "DRAW !");
    } else if (detail == RESULT_DETAIL_MIN_TURNS) {
        append(win_line, "Match won below minimum turns.");
    } else {
        for (int i = 0; i < num_winners; i++) {
            char part[RESULT_LINE_SIZE];
            snprintf(part, sizeof part, i ? " & %s" : "%s", fighter_name(winners[i]));
            append(win_line, part);
        }
        append(win_line, "  WINS !");
    }
    char streak_line[RESULT_LINE_SIZE] = "";
    // Streaks are listed only when a winner's streak exceeds STREAK_SHOWN_ABOVE, and then every
    // winner's streak is listed, e.g. "STREAK 3, 1".
    if (server && num_winners > 0 && gs->num_players < cs->num_bouts) {
        int any = 0;
        for (int i = 0; i < num_winners; i++)
            if (fighter_streak(winners[i]) > STREAK_SHOWN_ABOVE)
                any = 1;
        if (any) {
            for (int i = 0; i < num_winners; i++) {
                char part[RESULT_LINE_SIZE];
                snprintf(part, sizeof part, i ? ", %i" : "STREAK %i", fighter_streak(winners[i]));
                append(streak_line, part);
            }
        }
    }
    const int has_streak = streak_line[0] != '\0';
    // A streak takes the second line and pushes currency to the third; a disqualification has room
    // for only one of the two.
    if (gs->result_kind == RESULT_SCORE || gs->result_kind == RESULT_TRIGGER) {
        // A win without a winner does not come from the match end; it selects nobody.
        if (num_winners)
            select_fighter(winners[0]);
        if (has_streak)
            show_result(gs, RESULT_SECONDS, color, win_line, streak_line, currency);
        else
            show_result(gs, RESULT_SECONDS, color, win_line, currency, "");
    } else if (gs->result_kind == RESULT_DQ) {
        if (first_dq != -1)
            select_fighter(first_dq);
        show_result(gs, RESULT_SECONDS, color, "DISQUALIFIED!", win_line, has_streak ? streak_line : currency);
    }
}

void finish_match(GameState* gs)
{
    if (!gs)
        return;
    play_match_end_sounds(gs);
    show_match_result(gs);
}
