/*
 * Keeps a window of visible rows over count items, where offset is the first item shown and cursor
 * is a row inside the window, so the selected item is offset + cursor. set_count sizes the window,
 * the movement methods shift offset and cursor, and hover maps mouse positions to rows using the
 * area stored by set_area.
 */
#include "base/scroll_list.h"

#include "base/chatlog.h"

void ScrollList::set_count(int n, int max_visible)
{
    count = n;
    if (mode != 1) {
        offset = 0;
        cursor = 0;
    }
    // visible never exceeds count: 3 items with max_visible 5 give a window of 3.
    visible = n < max_visible ? n : max_visible;
}

void ScrollList::set_area(int x, int y, int height)
{
    left = x;
    top = y;
    row_height = height;
}

int ScrollList::row_y(int row) const { return row * row_height + top; }

void ScrollList::hover(int x, int y)
{
    // Outside hover mode a miss leaves no cursor; hover_row drops to -1 on any miss.
    if (mode != 1)
        cursor = -1;
    for (int r = 0; r < visible; r++) {
        if (x > 0 && top + r * row_height < y && y < top + (r + 1) * row_height) {
            if (mode == 1) {
                hover_row = r;
                hover_x = x;
            } else {
                cursor = r;
            }
            return;
        }
    }
    hover_row = -1;
}

void ScrollList::up(int scroll_only)
{
    chat_dirty = 1;
    if (count == 0)
        return;
    if (scroll_only) {
        if (offset > 0)
            offset--;
        return;
    }
    if (mode == 1) {
        if (offset == 0)
            return;
        cursor = 0;
        offset--;
        return;
    }
    if (cursor != -1 && offset + cursor > 0) {
        if (cursor > 0)
            cursor--;
        else
            offset--;
        return;
    }
    // This is the wrap case, reached from item 0 or without a cursor: 10 items in a window of 5
    // give cursor 4 and offset 5, which selects item 9.
    cursor = visible - 1;
    if (visible < count)
        offset = count - visible;
}

void ScrollList::down(int scroll_only)
{
    chat_dirty = 1;
    if (count == 0)
        return;
    if (scroll_only) {
        // Scrolling stops once the last item is inside the window.
        if (count <= offset + visible || selected() == count - 1)
            return;
        offset++;
        return;
    }
    if (mode == 1) {
        if (selected() == count - 1)
            return;
        // Hover mode always steps from the last row, so the step below scrolls instead of moving
        // the cursor.
        cursor = visible - 1;
    }
    if (selected() < count - 1) {
        if (cursor == -1)
            cursor = 0;
        else if (cursor == visible - 1)
            offset++;
        else
            cursor++;
        return;
    }
    cursor = 0;
    offset = 0;
}

void ScrollList::cursor_up()
{
    chat_dirty = 1;
    if (count == 0 || cursor == -1)
        return;
    if (offset + cursor > 0) {
        if (cursor > 0)
            cursor--;
        else
            offset--;
    }
}

void ScrollList::cursor_down()
{
    chat_dirty = 1;
    if (count == 0 || cursor == -1)
        return;
    if (selected() < count - 1) {
        if (cursor == visible - 1)
            offset++;
        else
            cursor++;
    }
}

void ScrollList::page_up()
{
    if (count == 0) {
        chat_dirty = 1;
        return;
    }
    if (offset == 0) {
        chat_dirty = 1;
        if (cursor != -1)
            cursor = 0;
        return;
    }
    // Offset 7 in a window of 5 goes to 2; offset 3 goes to 0.
    offset = offset > visible ? offset - visible : 0;
}

void ScrollList::page_down()
{
    if (count == 0) {
        chat_dirty = 1;
        return;
    }
    // With 20 items, a window of 5, offset 10 and cursor 4, 20 - 19 = 1 < 5, so offset becomes 15
    // and cursor stays 4. From offset 0 and cursor 0 the test gives 15, so the list only scrolls
    // to offset 5.
    if (count - (cursor + offset + visible) < visible) {
        // A list shorter than its window keeps item 0 at the top.
        offset = count > visible ? count - visible : 0;
        if (cursor != -1)
            cursor = visible - 1;
        chat_dirty = 1;
        return;
    }
    offset += visible;
}

void ScrollList::to_first()
{
    chat_dirty = 1;
    cursor = 0;
    offset = 0;
}

void ScrollList::to_last()
{
    chat_dirty = 1;
    cursor = visible - 1;
    // A list shorter than its window (an empty one before set_count) keeps item 0 at the top.
    offset = count > visible ? count - visible : 0;
}

int ScrollList::selected() const { return cursor == -1 ? -1 : offset + cursor; }
