/*
 * Builds and runs the command list window: a list box that draws names from a CommandListModel
 * inside a scroll area, a command field, a parameter field, and Execute, Reset and Close buttons.
 * Each key release or text event in the command field re-filters the model. Picking a row copies
 * its name into the command field and resets the parameters when the row changed. Execute builds
 * one line from both fields and runs it on the console. A room command the console does not take
 * goes to the current chat tab as a slash line.
 */
#include "render/gl.h"

#include "gui/command_list.h"

#include <guichan/graphics.hpp>
#include <stdio.h>
#include <string.h>

#include <string>

#include "base/chatlog.h"
#include "base/colors.h"
#include "gui/edit_field.h"
#include "gui/room_commands.h"
#include "gui/screens.h"
#include "gui/text_listeners.h"
#include "gui/truetypefont.h"
#include "gui/vk_scroll_area.h"
#include "script/console.h"

CommandClickListBox::CommandClickListBox() : mFont(nullptr) {}

void CommandClickListBox::set_font(TrueTypeFont* font) { mFont = font; }

void CommandClickListBox::draw(gcn::Graphics* graphics)
{
    if (!mListModel || !mFont)
        return;
    const int row_height = (int)getRowHeight();
    if (row_height <= 0)
        return;
    const int count = mListModel->getNumberOfElements();
    const int rows = visible_row_count(graphics, 2, count);
    const int first = first_visible_row();
    // y is the row's offset within the whole list rather than within the view, so rows start where
    // the scrolled-off rows end.
    int y = first * row_height;
    for (int i = first; i < first + rows && i < count; i++) {
        mFont->setNamedColor(ui_text_colors[UI_TEXT_TEXT], i == mSelected ? 1.0f : 0.7f);
        mFont->drawString(graphics, mListModel->getElementAt(i), 0, y);
        y += row_height;
    }
}

static int room_command_known(const char* name)
{
    // The table ends at the first entry whose name is null.
    for (int i = 0; room_command_table[i].name; i++) {
        if (strcmp(room_command_table[i].name, name) == 0)
            return 1;
    }
    return 0;
}

int command_list_run(const char* command, const char* params)
{
    char line[COMMAND_LINE_SIZE];
    // Nonzero means an empty command, so the caller keeps the window open.
    if (command_list_line(command, params, line, sizeof line) != 0)
        return 1;
    // The chat is used only when the console fails and the name is in the room table.
    if (console_run(line, CONSOLE_LOCAL) == 0 || !room_command_known(command))
        return 0;
    // The console runs none of the room commands: they go to the game server as a typed slash line.
    char slash[COMMAND_LINE_SIZE + 1];
    slash[0] = '/';
    // This copies the whole buffer, terminator included, and it fits because slash is one byte
    // longer than line.
    memcpy(slash + 1, line, sizeof line);
    // This cuts the line feed that command_list_line appends, so "kick bob\n" becomes "/kick bob".
    // With no line feed, strcspn points at the terminator and nothing changes.
    slash[strcspn(slash, "\n")] = '\0';
    chat_send_line(chatlog_get_current_tab(), slash);
    return 0;
}

static void place_button(gcn::Button* b, const char* caption)
{
    b->setCaption(caption);
    // The event id is the caption, which is the text action() compares against.
    b->setActionEventId(caption);
    b->setBaseColor(gcn::Color(255, 255, 255, 160));
    b->adjustSize();
}

CommandList::CommandList(gcn::Container* top) : GuiWindow(top), mLastRow(-1)
{
    mFrame = new gcn::Window("Command List (Ctrl+Q)");
    mFrame->setBaseColor(gcn::Color(255, 255, 255, 160));
    mFont = new TrueTypeFont(1);
    mModel = new CommandListModel();

    mList = new CommandClickListBox();
    mList->setActionEventId("commandList");
    mList->setId("commandList");
    mList->setListModel(mModel);
    mList->set_font(mFont);
    mList->setFocusable(true);
    mList->setWidth(COMMAND_LIST_WIDTH);
    mList->setHeight(600);
    mList->addActionListener(this);
    mList->addKeyListener(this);
    mList->addMouseListener(this);

    mScroll = new VKScrollArea(mList);
    mScroll->setSize(COMMAND_LIST_WIDTH, COMMAND_LIST_HEIGHT);
    mScroll->setHorizontalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
    mScroll->setVerticalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
    mScroll->setFrameSize(0);
    mScroll->setOpaque(true);
    mScroll->setBackgroundColor(gcn::Color(255, 255, 255, 0));
    mScroll->setForegroundColor(gcn::Color(0, 0, 0, 255));
    mScroll->setMarkerColor(0, 0, 0, 255);
    mScroll->setBaseColor(gcn::Color(0, 0, 100, 191));

    mExecute = new gcn::Button();
    mReset = new gcn::Button();
    mClose = new gcn::Button();
    place_button(mExecute, "Execute");
    place_button(mReset, "Reset");
    place_button(mClose, "Close");
    // All three buttons take Execute's width. Reset is centred at (300 - width) / 2 and Close sits
    // flush right at 300 - width.
    const int we = mExecute->getWidth();
    mReset->setWidth(we);
    mClose->setWidth(we);
    for (gcn::Button* b : {mExecute, mReset, mClose})
        b->addActionListener(this);

    mCommand = new gcn::EditField("");
    mCommand->setId("command");
    mCommand->setWidth(150);
    mCommand->setBaseColor(gcn::Color(255, 255, 255, 160));
    mCommand->addKeyListener(this);
    // The text listener is what lets textInput filter typed characters.
    widget_add_text_listener(mCommand, this);
    mParam = new gcn::EditField(COMMAND_PARAM_PLACEHOLDER);
    mParam->setId("param");
    mParam->setWidth(150);
    mParam->setBaseColor(gcn::Color(255, 255, 255, 160));
    mParam->addFocusListener(this);

    const int th = mCommand->getHeight();
    // The buttons sit one button height below the 400-pixel list. The fields are raised by their
    // own height, so with equal heights h the fields sit at y 400 and the buttons at 400 + h.
    const int by = COMMAND_LIST_HEIGHT + mExecute->getHeight();
    mFrame->add(mScroll, 0, 0);
    mFrame->add(mCommand, 0, by - th);
    mFrame->add(mParam, 150, by - th);
    mFrame->add(mExecute, 0, by);
    mFrame->add(mReset, (COMMAND_LIST_WIDTH - we) / 2, by);
    mFrame->add(mClose, COMMAND_LIST_WIDTH - we, by);
    mFrame->resizeToContent();
}

CommandList::~CommandList()
{
    // A widget leaves its container as it dies; the top container may be gone already.
    widget_remove_text_listener(mCommand, this);
    delete mCommand;
    delete mParam;
    delete mExecute;
    delete mReset;
    delete mClose;
    delete mScroll;
    delete mList;
    delete mModel;
    delete mFont;
    delete mFrame;
}

void CommandList::open()
{
    if (mOpen)
        return;
    // Setting the model again clears the selection, so mLastRow reads -1 and the first row picked
    // counts as a change.
    mList->setListModel(mModel);
    show(mFrame, COMMAND_LIST_X, COMMAND_LIST_Y);
    mLastRow = mList->getSelected();
}

void CommandList::close() { hide(); }

void CommandList::execute()
{
    // An empty command field returns nonzero here, and the window then stays open.
    if (command_list_run(mCommand->getText().c_str(), mParam->getText().c_str()) != 0)
        return;
    close_screen(SCREEN_COMMAND_LIST);
}

void CommandList::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "Execute") {
        execute();
    } else if (id == "Reset") {
        mCommand->setText("");
        mParam->setText(COMMAND_PARAM_PLACEHOLDER);
    } else if (id == "Close") {
        close_screen(SCREEN_COMMAND_LIST);
    } else if (id == "commandList") {
        const int row = mList->getSelected();
        mCommand->setText(mModel->getElementAt(row));
        // Clicking the same row again keeps parameters already typed.
        if (row != mLastRow) {
            mParam->setText(COMMAND_PARAM_PLACEHOLDER);
            mLastRow = row;
        }
    }
}

void CommandList::keyReleased(gcn::KeyEvent& event)
{
    // The list also sends key events to this listener, and the id check limits filtering to the
    // command field.
    if (event.getSource() && event.getSource()->getId() == "command")
        mModel->set_filter(mCommand->getText().c_str());
}

void CommandList::textInput(gcn::TextEvent& event)
{
    if (event.getSource() && event.getSource()->getId() == "command")
        mModel->set_filter(mCommand->getText().c_str());
}

void CommandList::copy_selected_row()
{
    const int row = mList->getSelected();
    // getSelected gives -1 when no row is chosen, and nothing is copied then.
    if (row >= 0)
        mCommand->setText(mModel->getElementAt(row));
}

void CommandList::mouseWheelMovedUp(gcn::MouseEvent& event)
{
    (void)event;
    copy_selected_row();
}

void CommandList::mouseWheelMovedDown(gcn::MouseEvent& event)
{
    (void)event;
    copy_selected_row();
}

void CommandList::focusGained(const gcn::Event& event)
{
    gcn::Widget* source = event.getSource();
    // Only the placeholder is cleared, so typed parameters survive the field losing and regaining
    // focus.
    if (source && source->getId() == "param" && mParam->getText() == COMMAND_PARAM_PLACEHOLDER)
        mParam->setText("");
}
