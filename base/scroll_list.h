#ifndef BASE_SCROLL_LIST_H
#define BASE_SCROLL_LIST_H

// The scrolling-window model behind the text lists drawn straight onto the
// screen (the chat tabs and the chat input's lines). It draws nothing: the
// chat drawing asks it which rows to show, the input handlers move it.
// Every move raises the chat log's chat_dirty flag unless noted.
struct ScrollList {
    int count = 0;
    int visible = 5;
    int offset = 0;
    int cursor = 0;      // row inside the window, -1 for none
    int hover_row = -1;  // row under the mouse in hover mode, -1 for none
    int hover_x = 0;     // mouse x of the last hover hit
    int left = 0;
    int top = 0;
    int row_height = 0;
    unsigned char mode = 0;  // 0 normal, 1 hover mode (chat tabs)

    /// count := n, visible := min(n, max_visible); outside hover mode offset and cursor go to 0. Leaves chat_dirty
    /// alone.
    void set_count(int n, int max_visible);
    /// Stores the list's left edge, top and row height in pixels.
    void set_area(int x, int y, int height);
    /// Returns the top y in pixels of window row `row`.
    int row_y(int row) const;
    /// Mouse hit test: sets hover_row (hover mode) or cursor to the row strictly under y, for any x above 0.
    void hover(int x, int y);
    /// Moves one item up (wrapping to the last item outside scroll-only use).
    void up(int scroll_only);
    /// Moves one item down (wrapping to the first item outside scroll-only use).
    void down(int scroll_only);
    /// Moves the cursor one item up, scrolling on row 0; never wraps, nothing without a cursor.
    void cursor_up();
    /// Moves the cursor one item down, scrolling on the last row; never wraps, nothing without a cursor.
    void cursor_down();
    /// Scrolls a page up; at the top puts the cursor on the first item. Raises chat_dirty only then.
    void page_up();
    /// Scrolls a page down; near the end shows the last items with the cursor on the last row.
    /// Raises chat_dirty only then.
    void page_down();
    /// Shows the first item with the cursor on it.
    void to_first();
    /// Shows the last items: cursor on the last row, offset count - visible.
    void to_last();
    /// Returns offset + cursor, or -1 when there is no cursor.
    int selected() const;
};

#endif
