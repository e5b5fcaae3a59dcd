#ifndef GUI_VK_LIST_BOX_H
#define GUI_VK_LIST_BOX_H

// List boxes drawn over whatever lies behind them (no background of their
// own), and one that tells a double click: two action events on the same row
// within 400 ms of game time (the frame tick, so a paused or slow frame does
// not turn two slow clicks into a double click).

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/listbox.hpp>

// Two clicks on one row this close together (frame-tick milliseconds) are a double click.
#define DOUBLE_CLICK_MS 400

class VKListBox : public gcn::ListBox {
public:
    VKListBox();
    /// The visible rows of the model: the selected one filled with the selection colour, the text at x 1,
    /// centred in its row when the font is lower than the row.
    void draw(gcn::Graphics* graphics) override;

protected:
    /// The first row to draw: the rows above the parent's view are skipped when the list is scrolled.
    int first_visible_row() const;
    /// Rows to draw from the clip area's height, `extra` rows more, at most `count`.
    int visible_row_count(gcn::Graphics* graphics, int extra, int count) const;
    /// Top of the text of a row that starts at `row_y`.
    int text_y(int row_y) const;
};

class VKClickListBox : public VKListBox, public gcn::ActionListener {
public:
    /// Listens to its own action events before any listener its owner adds.
    VKClickListBox();
    /// The double-click logic with now = the client state's frame tick.
    void action(const gcn::ActionEvent& event) override;
    /// The same with an explicit tick in milliseconds: a click on the selected row.
    void click_at(int now_ms);
    /// Set by a second click on the same row before the deadline; the owner reads it in its own handler.
    bool isDoubleClick() const { return mDoubleClick; }
    void setDoubleClick(bool on) { mDoubleClick = on; }

protected:
    int mLastIndex;
    int mClickDeadline;
    bool mDoubleClick;
};

#endif
