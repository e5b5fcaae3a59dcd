#include "scene/chat_layer.h"
#include "render/gl.h"

#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "scene/chat_caches.h"
#include "scene/draw_2d.h"
#include "scene/text.h"

// Chat lines start 8 pixels from the window's left edge and use the small face.
#define CHAT_X 8.0f
#define CHAT_FACE 1

static int chat_slot(int first, int item) { return ((first + item) % CHAT_LINES + CHAT_LINES) % CHAT_LINES; }

// The visible rows of the current tab at x; into the text layer with "chatcache" 2.
static void draw_rows(float x, int blend)
{
    ChatLine* lines = chatlog_get_lines();
    ScrollList* list = chatlog_get_widget();
    if (!lines || !list || chatlog_get_line_count() < 0)
        return;
    int first = chatlog_get_first_line();
    int into_layer = option_value(OPT_CHATCACHE) == 2;
    for (int r = 0; r < list->visible; r++) {
        const ChatLine* line = &lines[chat_slot(first, list->offset + r)];
        float y = (float)list->row_y(r);
        set_named_color(line->colour);
        if (into_layer)
            text_layer_draw_text_w(CHAT_FACE, x, y, line->text);
        else
            text_draw_chat(x, y, line->text, blend);
    }
}

void draw_chat_lines(int blend) { draw_rows(CHAT_X, blend); }

void draw_chat_log(float x, float y)
{
    // The rows are those of the list, whose area the caller moved to y.
    (void)y;
    if (!option_value(OPT_CHAT))
        return;
    draw_rows(x, 1);
}

void draw_chat_entry(int index, float x, float y)
{
    ChatLine* lines = chatlog_get_lines();
    if (!lines || index < 0 || index >= CHAT_LINES)
        return;
    text_draw_chat(x, y, lines[index].text, 1);
}

void update_chat_layer()
{
    if (!chat_dirty)
        return;
    int show = option_value(OPT_CHAT);
    // Each cache exists only while a renderer does; until then the flag stays
    // set, so the first cache made gets the text.
    switch (option_value(OPT_CHATCACHE)) {
    case 1:
        if (!screen_copy_texture(0))
            return;
        begin_2d();
        if (show)
            draw_chat_lines(0);
        end_2d();
        chat_dirty = 0;
        screen_copies_capture();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    case 2:
        if (!text_layer_get_surface())
            return;
        text_layer_clear();
        if (show)
            draw_chat_lines(1);
        text_layer_upload();
        chat_dirty = 0;
        return;
    case 3:
        if (!chat_fbo_texture())
            return;
        chat_fbo_begin();
        begin_2d();
        if (show)
            draw_chat_lines(0);
        end_2d();
        chat_dirty = 0;
        chat_fbo_end();
        return;
    default:
        return;
    }
}
