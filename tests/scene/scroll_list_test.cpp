#include "scene/scroll_list.h"

#include <gtest/gtest.h>

#include "shell/chatlog.h"

namespace {

ScrollList make_list(int count, int visible, int offset, int cursor, int mode)
{
    ScrollList list;
    list.mode = (unsigned char)mode;
    list.set_count(count, visible);
    list.offset = offset;
    list.cursor = cursor;
    return list;
}

TEST(ScrollList, MovesWrapAndStop)
{
    enum Move { UP, DOWN, UP_SCROLL, DOWN_SCROLL, FIRST, LAST };
    struct Row {
        const char* what;
        int count, visible, offset, cursor, mode;
        Move move;
        int offset_after, cursor_after;
    };
    const Row rows[] = {
        {"up on the first item wraps to the last", 20, 5, 0, 0, 0, UP, 15, 4},
        {"up on row 0 scrolls", 20, 5, 3, 0, 0, UP, 2, 0},
        {"up moves the cursor", 20, 5, 3, 2, 0, UP, 3, 1},
        {"up without a cursor wraps", 20, 5, 3, -1, 0, UP, 15, 4},
        {"down on the last item wraps to the first", 20, 5, 15, 4, 0, DOWN, 0, 0},
        {"down on the last row scrolls", 20, 5, 3, 4, 0, DOWN, 4, 4},
        {"down without a cursor goes to row 0", 20, 5, 3, -1, 0, DOWN, 3, 0},
        {"scroll-only up at the top stays", 20, 5, 0, 2, 0, UP_SCROLL, 0, 2},
        {"scroll-only up", 20, 5, 4, 2, 0, UP_SCROLL, 3, 2},
        {"scroll-only down with the last item shown stays", 20, 5, 15, 0, 0, DOWN_SCROLL, 15, 0},
        {"scroll-only down", 20, 5, 4, 0, 0, DOWN_SCROLL, 5, 0},
        {"hover mode up at the top stays", 20, 5, 0, 3, 1, UP, 0, 3},
        {"hover mode up puts the cursor on row 0", 20, 5, 6, 3, 1, UP, 5, 0},
        {"hover mode down on the last item stays", 20, 5, 15, 4, 1, DOWN, 15, 4},
        {"hover mode down from the middle", 20, 5, 6, 0, 1, DOWN, 7, 4},
        {"an empty list does not move", 0, 5, 0, 0, 0, UP, 0, 0},
        {"to_first", 20, 5, 9, 3, 0, FIRST, 0, 0},
        {"to_last", 20, 5, 0, 0, 0, LAST, 15, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScrollList list = make_list(row.count, row.visible, row.offset, row.cursor, row.mode);
        chat_dirty = 0;
        switch (row.move) {
        case UP: list.up(0); break;
        case DOWN: list.down(0); break;
        case UP_SCROLL: list.up(1); break;
        case DOWN_SCROLL: list.down(1); break;
        case FIRST: list.to_first(); break;
        case LAST: list.to_last(); break;
        }
        EXPECT_EQ(row.offset_after, list.offset);
        EXPECT_EQ(row.cursor_after, list.cursor);
        EXPECT_EQ(1, chat_dirty);
    }
}

TEST(ScrollList, SetCountKeepsThePlaceOnlyInHoverMode)
{
    ScrollList normal = make_list(20, 5, 7, 2, 0);
    normal.set_count(3, 5);
    EXPECT_EQ(3, normal.visible);
    EXPECT_EQ(0, normal.offset);
    EXPECT_EQ(0, normal.cursor);
    ScrollList hover = make_list(20, 5, 7, 2, 1);
    hover.set_count(30, 5);
    EXPECT_EQ(7, hover.offset);
    EXPECT_EQ(2, hover.cursor);
    EXPECT_EQ(9, hover.selected());
    hover.cursor = -1;
    EXPECT_EQ(-1, hover.selected());
}

TEST(ScrollList, HoverHitsRowsStrictlyInsideTheirBand)
{
    struct Row {
        int mode, x, y;
        int hover_row, cursor;
    };
    // Rows of 18 px from y 100: row 0 is 100 < y < 118.
    const Row rows[] = {
        {1, 5, 101, 0, 2}, {1, 5, 117, 0, 2}, {1, 5, 118, -1, 2}, {1, 5, 120, 1, 2},
        {1, 0, 101, -1, 2}, {1, 5, 99, -1, 2}, {1, 5, 190, -1, 2},
        {0, 5, 120, -1, 1}, {0, 5, 99, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode << " " << row.x << " " << row.y);
        ScrollList list = make_list(20, 5, 0, 2, row.mode);
        list.set_area(8, 100, 18);
        list.hover(row.x, row.y);
        EXPECT_EQ(row.hover_row, list.hover_row);
        EXPECT_EQ(row.cursor, list.cursor);
        if (row.hover_row >= 0) {
            EXPECT_EQ(row.x, list.hover_x);
        }
    }
    ScrollList list;
    list.set_area(8, 100, 18);
    EXPECT_EQ(136, list.row_y(2));
}

}  // namespace
