/*
 * Draws the menu, about and credits pages in 2-D. The menu page gets four texture positions from
 * menu_page_positions, using the clock and fighter 1's head bruise, and then draws them in a fixed
 * back-to-front order. The about page advances a file-level angle once per call, so its splat
 * pulses from one frame to the next. The credits page places a half-size logo at the scroll
 * position given by frame_credits_scroll_y.
 */
#include "scene/frame.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>

#include "base/options.h"
#include "render/renderer.h"
#include "scene/draw_2d.h"
#include "scene/frame_hooks.h"
#include "scene/scene_hooks.h"
#include "simulation/world.h"

// The menu art is 344 x 450 pixels about the window centre.
#define MENU_ART_HALF_WIDTH 172
#define MENU_ART_HALF_HEIGHT 225
#define MENU_SWAY_PER_MS 0.003
#define ABOUT_SPLAT_X 500.0f
#define ABOUT_SPLAT_Y 200.0f
#define ABOUT_SPLAT_GROWTH 10.0
#define CREDITS_LOGO_SCALE 0.5f
// The version text holds at most 127 characters.
#define ABOUT_VERSION_SIZE 128

static double about_angle = 0.0;

double get_about_angle() { return about_angle; }

void menu_page_positions(unsigned t_ms, float head_bruise, int width, int height, float xy[MENU_PAGE_ROWS][2])
{
    // a grows by 3 for each second of ticks. For example, at 1000 ms a is 3.0.
    const double a = t_ms * MENU_SWAY_PER_MS;
    // This is integer division: a width of 1024 gives x0 = 512 - 172 = 340, the left edge of the
    // art centred in the window.
    const float x0 = (float)(width / 2 - MENU_ART_HALF_WIDTH);
    const float y0 = (float)(height / 2 - MENU_ART_HALF_HEIGHT);
    // The logo shakes harder while the fight behind the menu bruises fighter 1's head.
    const double k = cos(a) * head_bruise + cos(a / 2.0);
    xy[UI_TEX_SPLATT][0] = x0 + 130.0f;
    xy[UI_TEX_SPLATT][1] = y0 + 270.0f;
    // For a non-negative bruise, |k| is at most head_bruise + 1. The logo moves sideways by sin(k)
    // and vertically by k itself, so the vertical shake grows with the bruise while the sideways
    // shake stays within one pixel.
    xy[UI_TEX_LOGO][0] = (float)(x0 + 10.0 + sin(k));
    xy[UI_TEX_LOGO][1] = (float)(y0 + 10.0 + k);
    xy[UI_TEX_BACKGROUND][0] = x0;
    xy[UI_TEX_BACKGROUND][1] = y0;
    xy[UI_TEX_HEADER][0] = (float)(x0 + 105.0 + sin(a / 2.0));
    xy[UI_TEX_HEADER][1] = y0 + 45.0f;
}

void draw_menu_page()
{
    const Player* p1 = player_get(1);
    float xy[MENU_PAGE_ROWS][2];
    menu_page_positions(SDL_GetTicks(), p1 ? p1->bruise[0] : 0.0f, option_value(OPT_WIDTH), option_value(OPT_HEIGHT),
                        xy);
    // Splat first, then the background over it, then the swaying logo and header.
    static const int order[MENU_PAGE_ROWS] = {UI_TEX_SPLATT, UI_TEX_BACKGROUND, UI_TEX_LOGO, UI_TEX_HEADER};
    for (int row : order)
        draw_ui_texture_scaled(row, xy[row][0], xy[row][1], 1.0f);
}

void draw_about_page()
{
    draw_title_banner("ABOUT");
    // about_angle keeps growing across visits, so the pulse picks up where it stopped;
    // get_about_angle reads it from outside.
    about_angle += ABOUT_ANGLE_STEP;
    // The scale is 10 * sin(angle) + 1. For example, it is 1 at angle 0 and 11 a quarter turn
    // later.
    draw_ui_texture_scaled(UI_TEX_SPLATT, ABOUT_SPLAT_X, ABOUT_SPLAT_Y,
                           (float)(ABOUT_SPLAT_GROWTH * sin(about_angle) + 1.0));
    static const char* const lines[] = {ABOUT_LINE_1, ABOUT_LINE_2, ABOUT_LINE_3, nullptr};
    draw_centered_lines(lines);
    const SceneHooks* h = scene_hooks();
    const char* version = h->version_text ? h->version_text() : nullptr;
    // This leaves 64 bytes beyond the 127-character version for the footer format's own text;
    // snprintf cuts off anything longer instead of writing past the buffer.
    char footer[ABOUT_VERSION_SIZE + 64];
    snprintf(footer, sizeof footer, ABOUT_FOOTER_FORMAT, version ? version : "");
    draw_footer_text(footer);
}

void draw_credits_page()
{
    draw_ui_texture_scaled(UI_TEX_LOGO, option_value(OPT_WIDTH) * 0.5f - 40.0f, frame_credits_scroll_y() - 100.0f,
                           CREDITS_LOGO_SCALE);
}
