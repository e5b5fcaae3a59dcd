/*
 * Checks how ScrollList moves its offset and cursor over a list of count items showing visible
 * rows, in mode 0 and in hover mode 1. Each move is expected to set chat_dirty, except page moves
 * that only scroll. In mode 0, set_count resets the place, while hover mode keeps it, so make_list
 * sets the count before the offset and cursor. Hover hits are strict bands of rows below a set y.
 */
#include "base/scroll_list.h"

#include <gtest/gtest.h>

#include "base/chatlog.h"

namespace {

ScrollList make_list(int count, int visible, int offset, int cursor, int mode)
{
    ScrollList list;
    list.mode = (unsigned char)mode;
    // Called before offset and cursor are set, because in mode 0 set_count resets both to 0.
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
    // With 20 items and 5 rows the last offset is 15, and the last item, 19, is row 4 there, which
    // the wrap and to_last rows expect.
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
        // Cleared before each move so that the check below proves this move raised it.
        chat_dirty = 0;
        switch (row.move) {
        case UP:
            list.up(0);
            break;
        case DOWN:
            list.down(0);
            break;
        case UP_SCROLL:
            list.up(1);
            break;
        case DOWN_SCROLL:
            list.down(1);
            break;
        case FIRST:
            list.to_first();
            break;
        case LAST:
            list.to_last();
            break;
        }
        EXPECT_EQ(row.offset_after, list.offset);
        EXPECT_EQ(row.cursor_after, list.cursor);
        EXPECT_EQ(1, chat_dirty);
    }
}

TEST(ScrollList, SetCountKeepsThePlaceOnlyInHoverMode)
{
    ScrollList normal = make_list(20, 5, 7, 2, 0);
    // Fewer items than rows: visible shrinks to the count, 3, and the place resets to 0.
    normal.set_count(3, 5);
    EXPECT_EQ(3, normal.visible);
    EXPECT_EQ(0, normal.offset);
    EXPECT_EQ(0, normal.cursor);
    // In hover mode growing to 30 keeps offset 7 and cursor 2, and selected() is their sum, 9;
    // with no cursor, selected() is -1.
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
        {1, 5, 101, 0, 2}, {1, 5, 117, 0, 2},  {1, 5, 118, -1, 2}, {1, 5, 120, 1, 2},  {1, 0, 101, -1, 2},
        {1, 5, 99, -1, 2}, {1, 5, 190, -1, 2}, {0, 5, 120, -1, 1}, {0, 5, 99, -1, -1},
    };
    // Row bands are open at both ends: y 118 hits neither row 0 nor row 1, and 190, the bottom of
    // row 4, misses. In mode 0 the pointer moves the cursor (y 120 gives 1, y 99 gives -1) but
    // never sets hover_row.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode << " " << row.x << " " << row.y);
        ScrollList list = make_list(20, 5, 0, 2, row.mode);
        // The row y values and hits below are 100 plus 18 per row; the first argument's role is
        // not shown by these checks beyond x 0 missing and x 5 hitting.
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
    // Row 2 starts at 100 + 2 * 18 = 136.
    EXPECT_EQ(136, list.row_y(2));
}

TEST(ScrollList, CursorAndPageMoves)
{
    enum Move { CURSOR_UP, CURSOR_DOWN, PAGE_UP, PAGE_DOWN };
    struct Row {
        const char* what;
        int count, visible, offset, cursor;
        Move move;
        int offset_after, cursor_after, dirty;
    };
    // A page is the visible count, 5. A page down that reaches the last offset, as 10 to 15 does,
    // also puts the cursor on the last item and raises the flag, while 9 to 14 stays quiet. A page
    // up at offset 0 moves the cursor to the first item.
    const Row rows[] = {
        {"cursor up on the first item stays", 20, 5, 0, 0, CURSOR_UP, 0, 0, 1},
        {"cursor up moves the cursor", 20, 5, 3, 2, CURSOR_UP, 3, 1, 1},
        {"cursor up on row 0 scrolls", 20, 5, 3, 0, CURSOR_UP, 2, 0, 1},
        {"cursor up without a cursor stays", 20, 5, 3, -1, CURSOR_UP, 3, -1, 1},
        {"cursor down on the last item stays", 20, 5, 15, 4, CURSOR_DOWN, 15, 4, 1},
        {"cursor down moves the cursor", 20, 5, 3, 2, CURSOR_DOWN, 3, 3, 1},
        {"cursor down on the last row scrolls", 20, 5, 3, 4, CURSOR_DOWN, 4, 4, 1},
        {"cursor down without a cursor stays", 20, 5, 3, -1, CURSOR_DOWN, 3, -1, 1},
        {"page up at the top goes to the first item", 20, 5, 0, 3, PAGE_UP, 0, 0, 1},
        {"page up at the top keeps no cursor", 20, 5, 0, -1, PAGE_UP, 0, -1, 1},
        {"page up scrolls a page quietly", 20, 5, 12, 3, PAGE_UP, 7, 3, 0},
        {"page up stops at the top quietly", 20, 5, 3, 3, PAGE_UP, 0, 3, 0},
        {"page down scrolls a page quietly", 20, 5, 2, 1, PAGE_DOWN, 7, 1, 0},
        {"page down one short of a page quietly", 20, 5, 9, 1, PAGE_DOWN, 14, 1, 0},
        {"page down near the end shows the last items", 20, 5, 10, 1, PAGE_DOWN, 15, 4, 1},
        {"page down near the end keeps no cursor", 20, 5, 12, -1, PAGE_DOWN, 15, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScrollList list = make_list(row.count, row.visible, row.offset, row.cursor, 0);
        chat_dirty = 0;
        switch (row.move) {
        case CURSOR_UP:
            list.cursor_up();
            break;
        case CURSOR_DOWN:
            list.cursor_down();
            break;
        case PAGE_UP:
            list.page_up();
            break;
        case PAGE_DOWN:
            list.page_down();
            break;
        }
        EXPECT_EQ(row.offset_after, list.offset);
        EXPECT_EQ(row.cursor_after, list.cursor);
        EXPECT_EQ(row.dirty, chat_dirty);
    }
}

TEST(ScrollList, AnEmptyListOnlyRaisesTheFlag)
{
    typedef void (*MoveFn)(ScrollList*);
    const MoveFn moves[] = {
        [](ScrollList* l) { l->up(0); },       [](ScrollList* l) { l->up(1); },
        [](ScrollList* l) { l->down(0); },     [](ScrollList* l) { l->down(1); },
        [](ScrollList* l) { l->cursor_up(); }, [](ScrollList* l) { l->cursor_down(); },
        [](ScrollList* l) { l->page_up(); },   [](ScrollList* l) { l->page_down(); },
    };
    for (size_t i = 0; i < sizeof moves / sizeof moves[0]; i++) {
        SCOPED_TRACE(i);
        for (int mode = 0; mode <= 1; mode++) {
            // A fresh list (5 rows) and one emptied through set_count.
            ScrollList fresh;
            fresh.mode = (unsigned char)mode;
            ScrollList emptied = make_list(0, 5, 0, 0, mode);
            // Both the default list and one emptied by set_count must keep offset, cursor and
            // visible while still raising the flag.
            for (ScrollList* list : {&fresh, &emptied}) {
                ScrollList before = *list;
                chat_dirty = 0;
                moves[i](list);
                EXPECT_EQ(1, chat_dirty);
                EXPECT_EQ(before.offset, list->offset);
                EXPECT_EQ(before.cursor, list->cursor);
                EXPECT_EQ(before.visible, list->visible);
            }
        }
    }
    // to_last on a list emptied before set_count never puts a negative item on top.
    ScrollList fresh;
    // On a fresh list, to_last would give 0 - 5 if unclamped; it is expected to leave offset 0.
    fresh.to_last();
    EXPECT_EQ(0, fresh.offset);
}

TEST(ScrollList, ChatTabSetUp)
{
    // The chat tabs: hover mode, 5 rows of 18 px from height - 80.
    ScrollList list;
    list.mode = 1;
    list.set_count(0, 5);
    // 720 - 80 is 640, so rows start at y 640 and are 18 px tall.
    list.set_area(8, 720 - 80, 18);
    // With no lines yet, visible shrinks to 0 although 5 rows were asked for.
    EXPECT_EQ(0, list.visible);
    list.set_count(12, 5);
    list.to_last();
    EXPECT_EQ(7, list.offset);
    EXPECT_EQ(4, list.cursor);
    // New lines in hover mode keep the reader's place; the mouse never moves the cursor.
    list.set_count(13, 5);
    EXPECT_EQ(7, list.offset);
    // y 663 lies inside row 1, between 658 and 676, so hover_row is 1 and the cursor stays on 4.
    list.hover(20, 720 - 80 + 18 + 5);
    EXPECT_EQ(1, list.hover_row);
    EXPECT_EQ(4, list.cursor);
    list.hover(20, 600);
    EXPECT_EQ(-1, list.hover_row);
    // Row 2 starts at 640 + 2 * 18 = 676.
    EXPECT_EQ(676, list.row_y(2));
}

}  // namespace
