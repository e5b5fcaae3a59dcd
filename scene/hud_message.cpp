/*
 * Draws the centre message kept by get_message: up to three lines starting at 55 % of the window
 * height. Each line is optionally drawn over a shadow. A message whose end time has passed is
 * cleared rather than drawn, and one in its last second fades out.
 */
#include "scene/hud.h"
#include "scene/hud_local.h"

#include "base/options.h"

// Lines stand this far apart, the first at 55 % of the window's height.
#define MESSAGE_LINE_SPACING 35
#define MESSAGE_TOP_FRACTION 0.55
// The message fades out over its last second.
#define MESSAGE_FADE_MS 1000

static void draw_message_line(const CentreMessage* m, int i, float alpha)
{
    int y = (int)(hud_height() * MESSAGE_TOP_FRACTION) + MESSAGE_LINE_SPACING * i;
    if (m->shadow_color != 0) {
        hud_color(m->shadow_color, alpha);
        // The shadow sits one pixel higher with offset 1, and the main text is drawn over it.
        hud_text_centered(m->font, (float)(y - 1), m->lines[i], 1);
    }
    hud_color(m->color, alpha);
    hud_text_centered(m->font, (float)y, m->lines[i], 0);
}

void draw_message()
{
    const CentreMessage* m = get_message();
    if (!option_value(OPT_MESSAGE) || m->lines[0][0] == '\0')
        return;
    int now = hud_now();
    if (m->end_ms < now) {
        clear_message();
        return;
    }
    float alpha = 1.0f;
    // Example: with end 5000 and now 4500, alpha is 0.5. At now 4000 the test fails and alpha
    // stays 1.
    if (now >= m->end_ms - (MESSAGE_FADE_MS - 1))
        alpha = (float)(m->end_ms - now) / (float)MESSAGE_FADE_MS;
    draw_message_line(m, 0, alpha);
    // A line is drawn only when every line before it is set.
    if (m->lines[1][0] != '\0') {
        draw_message_line(m, 1, alpha);
        if (m->lines[2][0] != '\0')
            draw_message_line(m, 2, alpha);
    }
}
