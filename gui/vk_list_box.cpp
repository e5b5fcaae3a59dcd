/*
 * Draws list rows with no background, only those the clip area can show. VKClickListBox counts
 * double clicks from the client's frame tick: it listens to its own action events and compares
 * each with the previous one.
 */
#include "gui/vk_list_box.h"

#include <guichan/font.hpp>
#include <guichan/graphics.hpp>
#include <guichan/listmodel.hpp>

#include "simulation/world.h"

VKListBox::VKListBox() {}

int VKListBox::first_visible_row() const
{
    const int row_height = (int)getRowHeight();
    // A scrolled list sits at a negative y in its parent; y -45 with 20-pixel rows skips rows 0
    // and 1.
    if (getY() < 0 && row_height > 0)
        return -getY() / row_height;
    return 0;
}

int VKListBox::visible_row_count(gcn::Graphics* graphics, int extra, int count) const
{
    const int row_height = (int)getRowHeight();
    if (row_height <= 0)
        return 0;
    // The extra rows cover a row cut by the clip's bottom edge.
    int n = graphics->getCurrentClipArea().height / row_height + extra;
    return n > count ? count : n;
}

int VKListBox::text_y(int row_y) const
{
    const int row_height = (int)getRowHeight();
    const int font_height = getFont()->getHeight();
    // Row 20, font 14: the text starts 10 - 7 = 3 pixels down.
    if (row_height > font_height)
        return row_y + row_height / 2 - font_height / 2;
    return row_y;
}

void VKListBox::draw(gcn::Graphics* graphics)
{
    if (!mListModel)
        return;
    graphics->setFont(getFont());
    const int count = mListModel->getNumberOfElements();
    const int n = visible_row_count(graphics, 1, count);
    const int first = first_visible_row();
    const int row_height = (int)getRowHeight();
    graphics->setColor(getForegroundColor());
    for (int i = first; i < first + n && i < count; i++) {
        const int y = i * row_height;
        if (i == mSelected) {
            graphics->setColor(getSelectionColor());
            graphics->fillRectangle(gcn::Rectangle(0, y, getWidth(), row_height));
            graphics->setColor(getForegroundColor());
        }
        graphics->drawText(mListModel->getElementAt(i), 1, text_y(y));
    }
}

VKClickListBox::VKClickListBox() : mLastIndex(-1), mClickDeadline(0), mDoubleClick(false) { addActionListener(this); }

void VKClickListBox::click_at(int now_ms)
{
    // A click on row 3 at 1000 sets the deadline 1400; another on row 3 at 1300 is a double click,
    // while one at 1500 sets 1900 instead. The deadline stays put on a double click, so a third
    // click before 1400 counts too.
    if (mSelected == mLastIndex) {
        if (now_ms < mClickDeadline) {
            mDoubleClick = true;
        } else {
            mClickDeadline = now_ms + DOUBLE_CLICK_MS;
            mDoubleClick = false;
        }
    } else {
        mClickDeadline = now_ms + DOUBLE_CLICK_MS;
        mDoubleClick = false;
        mLastIndex = mSelected;
    }
}

void VKClickListBox::action(const gcn::ActionEvent& event)
{
    (void)event;
    click_at(get_client_state()->frame_tick);
}
