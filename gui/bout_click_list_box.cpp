/*
 * Draws the HUD list of bouts followed by spectators. Row indices below bout_model_bouts() are
 * bouts and the rest are spectators offset by that count. bout_row_text and bout_row_colour give
 * each row's text and named colour. draw also places a country flag taken from a cell of a flag
 * atlas. Each draw stores the selected index so other code can read it through
 * bout_list_last_selected.
 */
#include "gui/bout_click_list_box.h"

#include "render/gl.h"

#include <guichan/graphics.hpp>
#include <guichan/listmodel.hpp>

#include <cstring>

#include "base/options.h"
#include "base/user_list.h"
#include "custom/belts.h"
#include "gui/list_models.h"
#include "gui/truetypefont.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"

// Flag-bit 0x80 marks a bout drawn in colour 16, as the spectator's third flag column does.
#define BOUT_FLAG_HIGHLIGHT 0x80
// Named colours of the rows.
#define COLOUR_MARKED 16
#define COLOUR_OWN 10
#define COLOUR_FIRST 3
#define COLOUR_SECOND 5
#define COLOUR_TEXT 77
#define COLOUR_SPECTATOR 8
// Country flags: 24 x 16 pixels, 29 pixels from the window's right edge; names end 39 pixels
// from it beside a flag, else 10.
#define FLAG_W 24
#define FLAG_H 16
#define FLAG_RIGHT 29
#define NAME_END_FLAG 39
#define NAME_END 10
// "flag0" holds flags 0..255 on a 16 x 16 grid, "flag1" the rest on an 8 x 8 grid.
#define FLAG0_CELLS 256
#define FLAG0_GRID 16
#define FLAG1_GRID 8

// Written at the start of every draw, even when nothing is drawn, so it follows the list's
// selection.
static int last_selected = -1;

int bout_list_last_selected() { return last_selected; }

BoutClickListBox::BoutClickListBox() : mFont(nullptr) {}

void BoutClickListBox::setFont(TrueTypeFont* font)
{
    mFont = font;
    gcn::Widget::setFont(font);
}

// Negative rows and bouts that bout_get does not return read "---".
std::string bout_row_text(int row)
{
    const int bouts = bout_model_bouts();
    if (row < 0)
        return "---";
    if (row < bouts) {
        const Bout* b = bout_get(row);
        if (!b)
            return "---";
        char marker[2];
        get_flag_marker(b->record.flags, (int)sizeof marker, marker);
        std::string text = marker;
        // strnlen bounds the nick to BUDDY_TEXT_SIZE, so a nick filling its buffer without a
        // terminator is still cut off correctly.
        text.append(b->nick, strnlen(b->nick, BOUT_TEXT_SIZE));
        if (b->record.tag)
            text += "(MC)";
        return text;
    }
    const int s = row - bouts;
    const UserList* specs = get_spectator_list();
    // A spectator index must be below both the model's spectator count and USER_LIST_ROWS.
    if (!specs || s >= bout_model_spectators() || s >= USER_LIST_ROWS)
        return "---";
    std::string text(specs->names[s], strnlen(specs->names[s], USER_NAME_SIZE));
    if (specs->flag1[s] && specs->flag2[s])
        text += "(MC,afk)";
    else if (specs->flag1[s])
        text += "(MC)";
    else if (specs->flag2[s])
        text += "(afk)";
    return text;
}

int bout_row_colour(int row, bool selected, float* alpha)
{
    // Unselected rows draw at 0.7 alpha. Spectator rows are scaled again by 0.8, giving 0.8 when
    // selected and 0.56 otherwise.
    float a = selected ? 1.0f : 0.7f;
    int colour = COLOUR_TEXT;
    const int bouts = bout_model_bouts();
    if (row >= 0 && row < bouts) {
        const Bout* b = bout_get(row);
        // Checked in order: a highlight flag outranks the player's own bout, which outranks the
        // colours of rows 0 and 1.
        if (b && (b->record.flags & BOUT_FLAG_HIGHLIGHT))
            colour = COLOUR_MARKED;
        else if (b && b->client_id == get_client_state()->own_client_id)
            colour = COLOUR_OWN;
        else if (row == 0)
            colour = COLOUR_FIRST;
        else if (row == 1)
            colour = COLOUR_SECOND;
    } else if (row >= bouts) {
        const int s = row - bouts;
        const UserList* specs = get_spectator_list();
        const bool marked = specs && s < USER_LIST_ROWS && specs->flag4[s];
        colour = marked ? COLOUR_MARKED : COLOUR_SPECTATOR;
        a *= 0.8f;
    }
    if (alpha)
        *alpha = a;
    return colour;
}

// The bout's country flag at screen (x, y): its cell of "flag0" or "flag1", else "flag2" whole.
static void draw_flag(int flag, bool has_text, float x, float y)
{
    Texture* t = nullptr;
    int n = FLAG0_GRID;
    int f = flag;
    // A negative flag, or a bout with an empty nick, gets no atlas and falls through to the whole
    // "flag2".
    if (flag >= 0 && has_text) {
        if (flag < FLAG0_CELLS) {
            t = flag_textures[0];
        } else {
            t = flag_textures[1];
            n = FLAG1_GRID;
            f = flag - FLAG0_CELLS;
        }
    }
    // Example flag 300: atlas "flag1" with f = 44, cell column 4 and row 5, and d = 0.125 give u
    // 0.5 and v 0.625. flag1 holds only 64 cells, so flag 320 and above draws "flag2".
    if (t && f < n * n) {
        const float d = 1.0f / (float)n;
        t->draw_region(x, y, FLAG_W, FLAG_H, (float)(f % n) * d, (float)(f / n) * d, d);
    } else if (flag_textures[2]) {
        flag_textures[2]->draw_sized(x, y, FLAG_W, FLAG_H);
    }
}

void BoutClickListBox::draw(gcn::Graphics* graphics)
{
    last_selected = mSelected;
    // The selection has already been recorded when a missing model or font stops the draw.
    if (!mListModel || !mFont)
        return;
    graphics->setColor(getForegroundColor());
    graphics->setFont(mFont);
    const int count = mListModel->getNumberOfElements();
    const int n = visible_row_count(graphics, 2, count);
    const int first = first_visible_row();
    const int row_height = (int)getRowHeight();
    const int bouts = bout_model_bouts();
    const bool flags = option_value(OPT_FLAG) != 0;
    const gcn::ClipRectangle& clip = graphics->getCurrentClipArea();
    for (int i = first; i < first + n && i < count; i++) {
        // Rows are placed by absolute index, so y is in the list's own coordinates, which the
        // scroll area moves.
        const int y = i * row_height;
        float alpha = 1.0f;
        const int colour = bout_row_colour(i, i == mSelected, &alpha);
        mFont->setNamedColor(colour, alpha);
        const std::string text = bout_row_text(i);
        int end = NAME_END;
        if (i < bouts && flags) {
            const Bout* b = bout_get(i);
            const int flag = b ? b->record.country_index : -1;
            // The flag is drawn through the texture, not the gcn::Graphics object, so the clip
            // area's y offset is added by hand to reach screen coordinates.
            draw_flag(flag, b && b->nick[0], (float)(option_value(OPT_WIDTH) - FLAG_RIGHT), (float)(clip.yOffset + y));
            end = NAME_END_FLAG;
        }
        // Right alignment ends the name at `end`, leaving room for the flag when one was drawn.
        mFont->drawStringAligned(graphics, text, end, y, gcn::Graphics::RIGHT);
    }
}
