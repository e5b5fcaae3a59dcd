#ifndef GUI_BOUT_CLICK_LIST_BOX_H
#define GUI_BOUT_CLICK_LIST_BOX_H

// The HUD's bout list: the room's bouts, then its spectators, right-aligned
// against the window's edge, each bout with its flag marker and, with the
// option "flag" on, its country flag.

#include <string>

#include "gui/vk_list_box.h"

class TrueTypeFont;

class BoutClickListBox : public VKClickListBox {
public:
    BoutClickListBox();
    /// The font the rows are drawn and coloured with (not owned).
    void setFont(TrueTypeFont* font);
    void draw(gcn::Graphics* graphics) override;

private:
    TrueTypeFont* mFont;
};

/// The index that was selected when a bout list was last drawn (-1 before any).
int bout_list_last_selected();
/// The text of bout row i (marker, nick, "(MC)") or spectator row i ("(MC,afk)", "(MC)", "(afk)");
/// "---" for a missing row.
std::string bout_row_text(int row);
/// The named colour of row i as the list draws it (selected: whether it is the selected row); *alpha
/// receives its alpha (0 to 1).
int bout_row_colour(int row, bool selected, float* alpha);

#endif
