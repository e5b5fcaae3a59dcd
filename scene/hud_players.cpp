/*
 * Draws the fighters' names with their belt and streak lines, and the top-corner scores. Fighter 0
 * is laid out on the right and fighter 1 on the left. Outside server games, or for a compact
 * match, only plain names are shown. Otherwise each fighter's bout record supplies the nick, belt,
 * rank and streak.
 */
#include "scene/hud.h"
#include "scene/hud_local.h"

#include <cstdio>

#include "base/options.h"
#include "custom/belts.h"
#include "simulation/fight_start.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"

// Names stand at y 50 with the belt and streak lines below; fighter 0 on
// the right, fighter 1 on the left.
#define NAME_Y 50.0f
#define BELT_Y 80.0f
#define STARS_Y 100.0f
#define RIGHT_MARGIN 8.0f
#define LEFT_NAME_X 6.0f
#define LEFT_LINE_X 11.0f
// A custom belt name shows from this belt row's qi on.
#define CUSTOM_BELT_ROW 3
#define BELT_LINE_SIZE 320
// Scores sit in the top corners.
#define SCORE_MARGIN 10.0f
#define SCREEN_MULTIPLAYER 1

static void draw_name(int fighter, const char* name)
{
    // Fighter 0 is right-aligned; any other fighter starts at the left.
    if (fighter == 0)
        hud_text_right(2, RIGHT_MARGIN, NAME_Y, name);
    else
        hud_text(2, LEFT_NAME_X, NAME_Y, name);
}

static void draw_small_line(int fighter, float y, const char* text)
{
    if (fighter == 0)
        hud_text_right(1, RIGHT_MARGIN, y, text);
    else
        hud_text_bold(LEFT_LINE_X, y, text, 1);
}

static void format_belt_line(const Player* p, const Bout* b, char* out, int size)
{
    // A custom belt name shows only once the bout's qi reaches belt row 3's qi. The rank is then
    // printed even when it is below 1.
    if (p->customs.belt_name[0] != '\0' && b->qi >= get_belt_qi(CUSTOM_BELT_ROW)) {
        snprintf(out, (size_t)size, "%s Belt, Rank %i", p->customs.belt_name, b->rank);
        return;
    }
    const char* belt = get_belt_name_colour(b->qi, nullptr);
    // A rank below 1 reads "Unranked".
    if (b->rank < 1)
        snprintf(out, (size_t)size, "%s Belt, Unranked", belt);
    else
        snprintf(out, (size_t)size, "%s Belt, Rank %i", belt, b->rank);
}

static void draw_bout_info(int fighter)
{
    const Player* p = player_get(fighter);
    const Bout* b = bout_get(fighter);
    if (!b || !b->valid) {
        // With no valid bout only fighter 1's side shows "Waiting..", and fighter 0's side stays
        // empty.
        if (fighter == 1) {
            hud_color(hud_text_color(), 1.0f);
            draw_name(1, "Waiting..");
        }
        return;
    }
    hud_color(hud_player_text_color(p), 1.0f);
    draw_name(fighter, b->nick);
    char belt[BELT_LINE_SIZE];
    format_belt_line(p, b, belt, sizeof belt);
    draw_small_line(fighter, BELT_Y, belt);
    draw_small_line(fighter, STARS_Y, stars_text(b->streak));
}

void draw_player_info()
{
    if (!option_value(OPT_NAME))
        return;
    const MpMatch* match = get_mp_match();
    if (get_client_state()->game_type != GAME_SERVER || match->compact) {
        for (int i = 0; i < NUM_FIGHTERS; i++) {
            const Player* p = player_get(i);
            hud_color(hud_player_text_color(p), 1.0f);
            draw_name(i, p->name);
        }
        return;
    }
    for (int i = 0; i < NUM_FIGHTERS; i++)
        draw_bout_info(i);
}

// Each side shows the damage its fighter has dealt: the other fighter's
// injury, in this fighter's colour.
void draw_scores(int screen)
{
    if (!option_value(OPT_SCORE) || screen == SCREEN_MULTIPLAYER)
        return;
    const Player* p0 = player_get(0);
    const Player* p1 = player_get(1);
    char text[32];
    // %.0f rounds, so an injury of 1234.6 shows as "1235".
    snprintf(text, sizeof text, "%.0f", p1->injury);
    hud_color(hud_player_text_color(p0), 1.0f);
    hud_text_right(0, SCORE_MARGIN, 0.0f, text);
    snprintf(text, sizeof text, "%.0f", p0->injury);
    hud_color(hud_player_text_color(p1), 1.0f);
    hud_text(0, SCORE_MARGIN, 0.0f, text);
}
