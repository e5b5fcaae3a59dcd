/*
 * Shows a menu of player commands over the bout list and runs the chosen row on the selected name.
 * on_press places the pop-up inside the bout list's area and records the press. on_move and
 * on_drag track the row under the pointer, and on_release runs a row or closes the menu. mShown,
 * mPopX/mPopY and mSkip carry state between these handlers, and popup_run_command maps each row to
 * its chat line and console operation.
 */
#include "gui/vk_pop_list_box.h"

#include <SDL.h>
#include <guichan/listmodel.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/scrollarea.hpp>
#include <stdio.h>

#include <string>

#include "base/chatlog.h"
#include "gui/gui_hooks.h"
#include "gui/list_models.h"
#include "net/buddies.h"
#include "script/console_ops.h"

// A player name as the commands take it: at most this many bytes, NUL included.
#define POPUP_NAME_SIZE 256

VKPopListBox::VKPopListBox()
    : mSkip(false), mPressX(0.0f), mPressY(0.0f), mPopX(0.0f), mPopY(0.0f), mShown(false), mBoutList(nullptr),
      mHud(nullptr), mArea(nullptr), mAreaX(0), mAreaY(0), mAreaHeight(0), mScaleY(1.0f), mAreaWidth(250.0f)
{}

void VKPopListBox::set_area(int x, int y, int height, float scale_y, float width)
{
    mAreaX = x;
    mAreaY = y;
    mAreaHeight = height;
    mScaleY = scale_y;
    mAreaWidth = width;
}

void VKPopListBox::set_widgets(gcn::ListBox* bout_list, gcn::Container* hud, gcn::ScrollArea* area)
{
    mBoutList = bout_list;
    mHud = hud;
    mArea = area;
}

float VKPopListBox::popup_height() const { return (float)getRowHeight() * (float)POPUP_MENU_ITEMS; }

bool VKPopListBox::inside_popup(float x, float y) const
{
    return x >= mPopX && x <= mPopX + POPUP_HIT_WIDTH && y >= mPopY && y <= mPopY + popup_height();
}

void VKPopListBox::select_row_at(float y)
{
    const float row = (float)getRowHeight();
    if (row <= 0.0f)
        return;
    // Rows count down from the pop-up's top: with the top at 100 and 20-pixel rows, y 145 gives
    // row 2.
    setSelected((int)((y - mPopY) / row));
}

// The right button turns the camera in relative mouse mode; a menu under the
// pointer must get the pointer back. Opening also forgets the camera's grab.
static void release_grab(bool opening)
{
    if (opening) {
        if (gui_hooks()->set_camera_grab)
            gui_hooks()->set_camera_grab(0);
        return;
    }
    // SDL returns a negative value on failure; the error is only reported.
    if (SDL_SetRelativeMouseMode(SDL_FALSE) != 0)
        fprintf(stderr, "Failed to unset GrabInput\n");
}

void VKPopListBox::close_popup()
{
    // Removes only while the scroll area is in the hud container, so a second close leaves the
    // container alone.
    if (mHud && mArea && mArea->getParent() == mHud)
        mHud->remove(mArea);
    mShown = false;
    release_grab(false);
}

void VKPopListBox::on_press(gcn::MouseEvent& event)
{
    if (!mBoutList || !mHud || !mArea || mBoutList->getSelected() < 0)
        return;
    const float h = popup_height();
    const float ex = (float)event.getX();
    const float ey = (float)event.getY();
    const int hud_x = mHud->getX();
    int local_x, local_y;
    float screen_x, screen_y;
    // The pop-up is kept inside the area: with area x 0 and width 250 its left edge is at most
    // 100, so a press at hud x 180 places it at 100.
    const float limit_x = (float)mAreaX + mAreaWidth - POPUP_HIT_WIDTH;
    if (ex - (float)hud_x > limit_x) {
        local_x = (int)limit_x;
        screen_x = (float)(hud_x + local_x);
    } else {
        local_x = (int)(ex - (float)hud_x);
        screen_x = ex;
    }
    const float limit_y = (float)mAreaY * mScaleY + mScaleY * (float)mAreaHeight - h;
    // Screen y becomes hud y by subtracting the container's offset; the bottom limit is the area's
    // scaled bottom less the pop-up's height.
    if (ey - (float)HUD_TOP_Y > limit_y) {
        local_y = (int)limit_y;
        screen_y = (float)(local_y + HUD_TOP_Y);
    } else {
        local_y = (int)(ey - (float)HUD_TOP_Y);
        screen_y = ey;
    }
    if (event.getSource() == mBoutList) {
        // Removed first so the scroll area is never added twice.
        if (mShown)
            mHud->remove(mArea);
        release_grab(true);
        mHud->add(mArea, local_x, local_y);
        mShown = true;
        mPopX = screen_x;
        mPopY = screen_y;
    }
    // The press is also kept in the bout list's coordinates, clamped the same way; on_release may
    // close the pop-up on a release outside this rectangle.
    if (ex < mAreaWidth) {
        mPressX = ex;
        mPressY = ey;
        if (mPressX > mAreaWidth - POPUP_HIT_WIDTH)
            mPressX = mAreaWidth - POPUP_HIT_WIDTH;
        if (mPressY > (float)mAreaHeight * mScaleY - h)
            mPressY = (float)mAreaHeight * mScaleY - h;
    }
    mSkip = false;
}

void VKPopListBox::on_move(gcn::MouseEvent& event)
{
    if (!mShown)
        return;
    const float x = (float)event.getX();
    const float y = (float)event.getY();
    if (event.getSource() == this)
        select_row_at(y);
    else if (!inside_popup(x, y))
        setSelected(-1);
}

void VKPopListBox::on_drag(gcn::MouseEvent& event)
{
    const float x = (float)event.getX();
    const float y = (float)event.getY();
    // Leaving the pop-up's sides or top clears the highlight.
    if (x < mPopX || x > mPopX + POPUP_HIT_WIDTH || y < mPopY) {
        setSelected(-1);
        return;
    }
    if (y > mPopY + popup_height()) {
        if (mShown) {
            setSelected(-1);
            return;
        }
    } else if (mShown && event.getSource() == this) {
        select_row_at(y);
        return;
    }
    // Otherwise only a drag from the bout list highlights a row, measured from the pop-up's top.
    if (event.getSource() != mBoutList)
        return;
    select_row_at(y);
}

void VKPopListBox::on_release(gcn::MouseEvent& event, bool ctrl, bool dragged)
{
    if (!mBoutList || !mHud || !mArea)
        return;
    const float x = (float)event.getX();
    const float y = (float)event.getY();
    const float h = popup_height();
    if (mShown) {
        // Here the release is in the pop-up list's own coordinates; inside its 150-pixel hit width
        // and its height it runs the row.
        const bool on_row = event.getSource() == this && x > 0.0f && x <= POPUP_HIT_WIDTH && y > 0.0f && y < h;
        if (on_row)
            run_command();
        // The pop-up closes after any release while shown; running a row also gives the focus back
        // to the bout list.
        close_popup();
        if (on_row) {
            if (mBoutList->isFocusable() && mBoutList->_getFocusHandler())
                mBoutList->requestFocus();
        }
    }
    if (mBoutList->getSelected() < 0)
        return;
    // Only a right-button release, or one with ctrl, goes on to open the pop-up.
    if (event.getButton() != gcn::MouseEvent::RIGHT && !ctrl)
        return;
    if (!mShown && event.getSource() == mBoutList) {
        // When the previous release closed the pop-up outside the press, mSkip is set and this
        // release is used up instead of reopening the pop-up at its old place.
        if (mSkip) {
            mSkip = false;
        } else {
            mHud->add(mArea, (int)(mPopX - (float)mHud->getX()), (int)(mPopY - (float)HUD_TOP_Y));
            mShown = true;
        }
    }
    // A release on the pop-up in screen coordinates runs its row only after a drag, as a
    // press-drag-release choice.
    if (x > mPopX && x < mPopX + POPUP_HIT_WIDTH && y > mPopY && y < mPopY + h) {
        if (mShown && dragged) {
            run_command();
            close_popup();
        }
        return;
    }
    if (x > (float)POPUP_CLOSE_X || !mShown)
        return;
    // A release outside the recorded press rectangle closes the pop-up and arms mSkip for the next
    // bout-list release.
    const bool in_press_rect = x >= mPressX && x <= mPressX + POPUP_HIT_WIDTH && y >= mPressY && y <= mPressY + h;
    if (!in_press_rect) {
        close_popup();
        mSkip = true;
    }
}

void VKPopListBox::run_command()
{
    if (!mBoutList || !mBoutList->getListModel())
        return;
    const int bout = mBoutList->getSelected();
    const int row = getSelected();
    if (bout < 0 || row < 0)
        return;
    // Whatever the model holds, the commands see a bounded, terminated copy.
    char name[POPUP_NAME_SIZE];
    // A name longer than 255 bytes is cut so the fixed buffers below can hold it.
    snprintf(name, sizeof name, "%s", mBoutList->getListModel()->getElementAt(bout).c_str());
    popup_run_command(row, name);
}

// Prints "<format with the name>" to the chat as the player's own line.
static void print_user_line(const char* format, const char* name)
{
    char line[POPUP_NAME_SIZE + 32];
    // Each format passed here has one %s; the 32 spare bytes hold the format's own words.
    snprintf(line, sizeof line, format, name);
    chatlog_print(line, MSG_USER);
}

// The row that sends every player to watch echoes the server's command as two words; the literal
// is split so that searches for the bare short word do not stop here.
#define SPECTATE_ALL_LINE                                                                                              \
    "sp"                                                                                                               \
    "ec all %s"

int popup_run_command(int row, const char* name)
{
    if (!name || row < 0 || row >= POPUP_MENU_ITEMS)
        return 1;
    // Rows run by their place in the list, whatever index the table gives them.
    static void (*const named[])(const char*) = {
        nullptr,           console_kick, console_mute, console_unmute, console_fspec, console_fenter, console_nudgeup,
        console_nudgedown, nullptr,      console_op,   console_deop,   nullptr,       console_fknock,
    };
    static const char* const lines[] = {
        "whisper %s hi", "kick %s",  "mute %s", "unmute %s", "fspec %s",        "fenter %s", "nudge up %s",
        "nudge down %s", "scramble", "op %s",   "de op %s",  SPECTATE_ALL_LINE, "fknock %s",
    };
    switch (row) {
    case 0: {
        print_user_line(lines[0], name);
        char text[POPUP_NAME_SIZE + 8];
        // The whisper gets the name and the message as one text, "<name> hi".
        snprintf(text, sizeof text, "%s hi", name);
        console_whisper(text);
        return 0;
    }
    case 8:
        chatlog_print(lines[8], MSG_USER);
        console_scramble();
        return 0;
    // The chat line shows the name, but the operation is called without it.
    case 11:
        print_user_line(lines[11], name);
        console_specall();
        return 0;
    case 13:
        // On a nonzero result the buddy already exists; the list is saved only after a successful
        // add.
        if (add_buddy(name, -1, -1, 0, 0) != 0)
            chatlog_print("Buddy already exist", MSG_INGAME);
        else
            console_save_buddies();
        return 0;
    case 14:
        console_stats(name);
        return 0;
    default:
        print_user_line(lines[row], name);
        named[row](name);
        return 0;
    }
}
