/*
 * Keeps a scrolling list's view (offset, visible rows) and its row cursor, moving them on hover
 * and key presses. Mode 1 keeps the cursor and offset across count changes and tracks a separate
 * hover row. The other modes reset to the top and treat the hovered row as the cursor, and every
 * move sets chat_dirty.
 */
#include "scene/scroll_list.h"

#include "shell/chatlog.h"

void ScrollList::set_count(int n, int max_visible)
{
    count = n;
    if (mode != 1) {
        offset = 0;
        cursor = 0;
    }
    // visible is the smaller of n and max_visible, so it never exceeds count.
    visible = n < max_visible ? n : max_visible;
}

void ScrollList::set_area(int x, int y, int height)
{
    left = x;
    top = y;
    row_height = height;
}

int ScrollList::row_y(int row) const
{
    return row * row_height + top;
}

void ScrollList::hover(int x, int y)
{
    if (mode != 1)
        cursor = -1;
    for (int r = 0; r < visible; r++) {
        // Rows are open intervals, so a y exactly on a border between rows hits none, and x must
        // be positive.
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
    // This wraps from the top, or from having no cursor, to the last item. For example, count 10
    // and visible 4 give cursor 3 and offset 6, which selects item 9.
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
        if (count <= offset + visible || selected() == count - 1)
            return;
        offset++;
        return;
    }
    if (mode == 1) {
        if (selected() == count - 1)
            return;
        cursor = visible - 1;
    }
    // Past the last item, the selection wraps back to the first.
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
    // Since set_count keeps visible at or below count, the offset here is at least 0.
    offset = count - visible;
}

int ScrollList::selected() const
{
    // -1 means no row is selected.
    return cursor == -1 ? -1 : offset + cursor;
}
