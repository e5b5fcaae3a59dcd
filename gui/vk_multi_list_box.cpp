/*
 * Draws the room list. Each visible row's place in the display order names a slot of the room
 * list, and that slot is copied into one static entry. The entry is formatted into seven column
 * texts and drawn at the scaled column edges. A room is drawn in the restricted font when
 * room_admits_qi says the player's belt falls outside its limits.
 */
#include "gui/vk_multi_list_box.h"

#include <guichan/graphics.hpp>
#include <guichan/listmodel.hpp>

#include <cstdio>

#include "custom/belts.h"
#include "gui/truetypefont.h"
#include "net/server_list.h"

const int room_column_x[ROOM_COLUMNS] = {1, 40, 250, 380, 520, 590, 665};

// Characters of the description, room, mod and belt names a column shows.
#define DESC_COLUMN_CHARS 30
#define ROOM_COLUMN_CHARS 16
#define MOD_COLUMN_CHARS 18
#define BELT_COLUMN_CHARS 7

VKMultiListBox::VKMultiListBox()
    : mColumnScale(1.0f), mOrder(nullptr), mNormalFont(nullptr), mRestrictedFont(nullptr), mQi(0)
{}

// The restricted font is owned; the normal font is not.
VKMultiListBox::~VKMultiListBox() { delete mRestrictedFont; }

void VKMultiListBox::setRestrictedFont(TrueTypeFont* font)
{
    // Passing the font already held keeps it instead of deleting it.
    if (font != mRestrictedFont)
        delete mRestrictedFont;
    mRestrictedFont = font;
}

int room_admits_qi(int min_belt, int max_belt, int qi)
{
    const bool min_ok = min_belt == 0 || (min_belt > 0 && min_belt <= qi);
    // The maximum is exclusive: limits 2 and 5 admit qi 2 to 4, and qi 5 gives 0.
    const bool max_ok = max_belt == 0 || (max_belt > 0 && max_belt > qi);
    return min_ok && max_ok ? 1 : 0;
}

void room_column_texts(const ServerListEntry* room, char cols[ROOM_COLUMNS][ROOM_TEXT_SIZE])
{
    // Rooms are numbered from 1 on screen.
    snprintf(cols[0], ROOM_TEXT_SIZE, "#%i", room->index + 1);
    // The precision caps each copy at that many bytes, well inside the 64-byte buffer.
    snprintf(cols[1], ROOM_TEXT_SIZE, "%.*s", DESC_COLUMN_CHARS, room->description);
    snprintf(cols[2], ROOM_TEXT_SIZE, "%.*s", ROOM_COLUMN_CHARS, room->room_name);
    snprintf(cols[3], ROOM_TEXT_SIZE, "%.*s", MOD_COLUMN_CHARS, room->rules.mod);
    // Each count is padded to two places: " 3/16".
    snprintf(cols[4], ROOM_TEXT_SIZE, "%2i/%2i", room->num_players, room->max_players);
    if (room->min_belt == 0 && room->max_belt == 0)
        snprintf(cols[5], ROOM_TEXT_SIZE, "All");
    else
        snprintf(cols[5], ROOM_TEXT_SIZE, "%.*s", BELT_COLUMN_CHARS, get_belt_name(room->min_belt));
    // Both limits 0 show "All" twice; a maximum below the minimum also shows "All".
    if (room->max_belt != 0 && room->max_belt >= room->min_belt)
        snprintf(cols[6], ROOM_TEXT_SIZE, "%.*s", BELT_COLUMN_CHARS, get_belt_name(room->max_belt));
    else
        snprintf(cols[6], ROOM_TEXT_SIZE, "All");
}

// The room being drawn: too large for the stack; drawing is on the main thread only.
static ServerListEntry drawn_room;

void VKMultiListBox::draw(gcn::Graphics* graphics)
{
    if (!mListModel)
        return;
    gcn::Font* normal = mNormalFont ? (gcn::Font*)mNormalFont : getFont();
    graphics->setFont(normal);
    const int count = mListModel->getNumberOfElements();
    const int n = visible_row_count(graphics, 2, count);
    const int first = first_visible_row();
    const int row_height = (int)getRowHeight();
    ServerList* list = get_server_list();
    const int visible = serverlist_visible_count(list);
    for (int i = first; i < first + n; i++) {
        const int y = i * row_height;
        if (i == mSelected) {
            graphics->setColor(getSelectionColor());
            graphics->fillRectangle(gcn::Rectangle(0, y, getWidth(), row_height));
            graphics->setColor(getForegroundColor());
        }
        // Only the first `visible` places of the order are rooms; the rest may be stale.
        if (i < 0 || i >= visible || i >= SERVER_LIST_SLOTS || !mOrder || mOrder[i] < 0)
            continue;
        // A nonzero result leaves the row without text; its selection fill is already drawn.
        if (serverlist_slot_read(serverlist_slot(list, mOrder[i]), &drawn_room) != 0)
            continue;
        gcn::Font* font = normal;
        if (!room_admits_qi(drawn_room.min_belt, drawn_room.max_belt, mQi) && mRestrictedFont)
            font = mRestrictedFont;
        graphics->setFont(font);
        char cols[ROOM_COLUMNS][ROOM_TEXT_SIZE];
        room_column_texts(&drawn_room, cols);
        const int ty = text_y(y);
        for (int c = 0; c < ROOM_COLUMNS; c++)
            graphics->drawText(cols[c], (int)((float)room_column_x[c] * mColumnScale), ty);
    }
    // Puts the normal font back after a row drawn in the restricted one.
    graphics->setFont(normal);
}
