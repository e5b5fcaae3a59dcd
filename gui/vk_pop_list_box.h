#ifndef GUI_VK_POP_LIST_BOX_H
#define GUI_VK_POP_LIST_BOX_H

// The Hud's pop-up of room commands over the bout list. The Hud hears every
// mouse event of the bout list and the pop-up list twice: first in that
// list's own coordinates, then in the top container's (screen coordinates);
// the handlers below are built on that order. The first run records the press
// in the bout list's coordinates, the second places the pop-up on the screen.
// The hud container lies at screen y 10.

#include <guichan/widgets/listbox.hpp>

namespace gcn {
class Container;
class MouseEvent;
class ScrollArea;
}  // namespace gcn

// The pop-up's hit rectangle is this wide, although the list is drawn narrower.
#define POPUP_HIT_WIDTH 150.0f
// A release without the pop-up left of this x (bout-list coordinates) may close it.
#define POPUP_CLOSE_X 199
// The hud container's offset from the screen's top edge.
#define HUD_TOP_Y 10

class VKPopListBox : public gcn::ListBox {
public:
    VKPopListBox();
    /// The bout list's area in the hud container; scale_y multiplies y and height in the bottom limit.
    void set_area(int x, int y, int height, float scale_y, float width);
    /// The widgets the pop-up works with (none owned).
    void set_widgets(gcn::ListBox* bout_list, gcn::Container* hud, gcn::ScrollArea* area);
    /// A press that may open the pop-up at the pointer, pushed inside the bout list's area.
    void on_press(gcn::MouseEvent& event);
    /// Highlights the row under the pointer, or none once the pointer leaves the pop-up.
    void on_move(gcn::MouseEvent& event);
    /// Highlights the row a drag from the bout list points at.
    void on_drag(gcn::MouseEvent& event);
    /// Runs the highlighted row or closes the pop-up, as the release's place says.
    void on_release(gcn::MouseEvent& event, bool ctrl, bool dragged);
    /// Runs the selected row's command on the bout list's selected name; nothing without both.
    void run_command();
    /// Removes the pop-up from the hud container and releases the mouse grab.
    void close_popup();
    bool is_shown() const { return mShown; }
    void set_shown(bool shown) { mShown = shown; }
    float popup_x() const { return mPopX; }
    float popup_y() const { return mPopY; }

private:
    float popup_height() const;
    bool inside_popup(float x, float y) const;
    void select_row_at(float y);

    bool mSkip;
    float mPressX;
    float mPressY;
    float mPopX;
    float mPopY;
    bool mShown;
    gcn::ListBox* mBoutList;
    gcn::Container* mHud;
    gcn::ScrollArea* mArea;
    int mAreaX;
    int mAreaY;
    int mAreaHeight;
    float mScaleY;
    float mAreaWidth;
};

/// Runs pop-up row `row` (0..14) on player `name`: prints its chat line (type 8) and calls its
/// console operation; "Add Buddy" adds and saves the buddy, or prints "Buddy already exist" (type 4).
/// Returns 0, 1 for a row outside 0..14 or a null name (nothing runs).
int popup_run_command(int row, const char* name);

#endif
