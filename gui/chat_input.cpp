/*
 * The chat strip widget: one container holding the UTF-8 chat field and eight tab buttons, each
 * with a close button, placed at the bottom left when opened. The field's keys lead to
 * chat_complete, chat_history_up/down and chat_paste_lines, and finished lines go out through
 * chat_send_line and into the history. The tab state lives in the chat_tabs record, which calls
 * this object's show, caption, hide, mark and select methods once chat_tabs_set_view has
 * registered it; the constructor first resets that record so both begin with only tab 0, "game".
 * Button clicks arrive in action as ids "tabN" and "closeN".
 */
#include "render/gl.h"

#include "gui/chat_input.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/chatlog.h"
#include "base/options.h"
#include "gui/chat_complete.h"
#include "gui/chat_edit.h"
#include "gui/screens.h"
#include "gui/text_listeners.h"
#include "gui/truetypefont.h"
#include "gui/utf8_text_field.h"
#include "gui/vk_button.h"
#include "script/console.h"
#include "script/history.h"

// The control character a terminal's Ctrl+V gives.
#define KEY_PASTE_CONTROL 22

// Tabs of server, lobby and spectator connections stay until their connection ends.
static int tab_closable(int tab)
{
    // Only the kinds CHAT_TAB_GAME and CHAT_TAB_ROOM refuse closing; a tab chatlog_get_tab does
    // not know counts as closable.
    const ChatTab* t = chatlog_get_tab(tab);
    return !t || (t->kind != CHAT_TAB_GAME && t->kind != CHAT_TAB_ROOM);
}

ChatInput::ChatInput(gcn::Container* top)
    : GuiWindow(top), mChat(nullptr), mMarkerFont(nullptr), mSelectedFont(nullptr), mField(nullptr), mHistoryIndex(0)
{
    chat_tabs_reset();
    mChat = new gcn::Container();
    // The strip is the window's width less 200 pixels.
    mChat->setDimension(gcn::Rectangle(0, 0, option_value(OPT_WIDTH) - 200, CHAT_STRIP_HEIGHT));
    mChat->setBaseColor(gcn::Color(0, 0, 200, 0));
    mMarkerFont = new TrueTypeFont(1);
    mMarkerFont->setColor(255, 0, 0, 255);
    // The close buttons draw with this font, so their coded captions are read with face codes on.
    mSelectedFont = new TrueTypeFont(1);
    mSelectedFont->setFaceCodes(true);

    mField = new gcn::UTF8TextField();
    mField->setActionEventId("chatinput");
    mField->addActionListener(this);
    mField->addKeyListener(this);
    widget_add_text_listener(mField, this);
    mField->setBaseColor(gcn::Color(0, 0, 0, 191));
    mField->setBackgroundColor(gcn::Color(255, 255, 255, 100));
    mField->setWidth(CHAT_FIELD_WIDTH);

    char text[32];
    // Every button starts hidden at a fixed x; layout_tabs puts the visible ones in place.
    for (int i = 0; i < NUM_CHAT_TAB_BUTTONS; i++) {
        gcn::Button* b = new gcn::Button("main");
        snprintf(text, sizeof text, "tab%i", i);
        b->setActionEventId(text);
        b->addActionListener(this);
        b->setAlignment(gcn::Graphics::LEFT);
        b->adjustSize();
        b->setWidth(CHAT_TAB_WIDTH);
        // Not focusable, so a click on a tab does not take the focus from the chat field.
        b->setFocusable(false);
        b->setBaseColor(gcn::Color(255, 255, 255, 50));
        mChat->add(b, 2, CHAT_TAB_Y);
        b->setVisible(false);
        mTabs[i] = b;
    }
    for (int i = 0; i < NUM_CHAT_TAB_BUTTONS; i++) {
        VKButton* c = new VKButton();
        snprintf(text, sizeof text, "~%i^%02i*", 3, 8);
        c->setCaption(text);
        snprintf(text, sizeof text, "~%i^%02i*", 3, 7);
        c->setHoverCaption(text);
        snprintf(text, sizeof text, "close%i", i);
        c->setActionEventId(text);
        c->addActionListener(this);
        c->setFocusable(false);
        c->setFont(mSelectedFont);
        c->adjustSize();
        c->setWidth(CHAT_CLOSE_WIDTH);
        mChat->add(c, 0, CHAT_TAB_Y);
        c->setVisible(false);
        mCloses[i] = c;
    }
    // Tab 0 never gets its close button shown.
    mTabs[0]->setVisible(true);
    mTabs[0]->setCaption("game");
    mTabs[0]->setBaseColor(gcn::Color(150, 150, 150, 150));
    mTabs[0]->adjustSize();
    layout_tabs();
    mChat->add(mField, 0, 0);
    // Registered last: the record's calls index mTabs and mCloses, which all exist by now.
    chat_tabs_set_view(this);
}

ChatInput::~ChatInput()
{
    // A widget leaves its container as it dies; the top container may be gone already.
    chat_tabs_set_view(nullptr);
    widget_remove_text_listener(mField, this);
    delete mField;
    for (int i = 0; i < NUM_CHAT_TAB_BUTTONS; i++) {
        delete mTabs[i];
        delete mCloses[i];
    }
    delete mChat;
    delete mMarkerFont;
    delete mSelectedFont;
}

gcn::Button* ChatInput::tab_button(int tab) { return tab >= 0 && tab < NUM_CHAT_TAB_BUTTONS ? mTabs[tab] : nullptr; }

gcn::Button* ChatInput::close_button(int tab)
{
    return tab >= 0 && tab < NUM_CHAT_TAB_BUTTONS ? mCloses[tab] : nullptr;
}

void ChatInput::open()
{
    // y is the height less 56 and 24: with a height of 600 the strip's top is at 520. When show
    // refuses, the field is neither shown nor focused.
    if (!show(mChat, 5, option_value(OPT_HEIGHT) - mChat->getHeight() - CHAT_STRIP_BOTTOM))
        return;
    mField->setVisible(true);
    mField->requestFocus();
}

void ChatInput::close() { hide(); }

void ChatInput::show_field()
{
    if (!mOpen)
        return;
    mField->setVisible(true);
    mField->requestFocus();
    // The caret goes to 1 when the field already holds a character, otherwise to 0.
    mField->setCaretPosition(mField->getText().empty() ? 0 : 1);
}

void ChatInput::hide_field()
{
    if (mOpen)
        mField->setVisible(false);
}

bool ChatInput::field_has_focus() const { return mField->isFocused(); }

void ChatInput::set_text(const char* text)
{
    mField->setVisible(true);
    // The toolkit refuses the focus to a widget outside the widget tree.
    if (mOpen)
        mField->requestFocus();
    mField->setText(text ? text : "");
    // The caret is set in bytes, at the end of the text.
    mField->setCaretPosition((unsigned)mField->getText().size());
}

void ChatInput::submit()
{
    // The line is copied before the field is emptied. The history index returns to 0, so the next
    // Up starts from the newest position.
    const std::string line = mField->getText();
    mField->setText("");
    mField->setVisible(false);
    mHistoryIndex = 0;
    chat_send_line(chatlog_get_current_tab(), line.c_str());
    history_push(line.c_str());
}

void ChatInput::insert_text(const char* text)
{
    if (!text)
        return;
    char lines[CHAT_PASTE_LINES][TEXT_LINE_SIZE];
    int caret = 0;
    const std::string before = mField->getText();
    const int n = chat_paste_lines(before.c_str(), (int)mField->getCaretPosition(), text, lines, &caret);
    // Zero or one line stays in the field. Wrapping can give a line shorter than the spliced text,
    // so the caret is clamped to it.
    if (n < 2) {
        set_text(lines[0]);
        const int len = (int)strlen(lines[0]);
        mField->setCaretPosition((unsigned)(caret < len ? caret : len));
        return;
    }
    // The line now lives in the sent lines: it is not sent once more by the submit below.
    mField->setText("");
    const int tab = chatlog_get_current_tab();
    // Each wrapped line goes to the current tab and into the history in turn.
    for (int i = 0; i < n; i++) {
        chat_send_line(tab, lines[i]);
        history_push(lines[i]);
    }
    chat_input_submit();
}

void ChatInput::complete()
{
    ChatCompletion out;
    const std::string text = mField->getText();
    // A new line replaces the field's text and caret; a list is printed as an in-game message;
    // otherwise the field stays as it was.
    switch (chat_complete(text.c_str(), (int)mField->getCaretPosition(), &out)) {
    case CHAT_COMPLETE_LINE:
        mField->setText(out.text);
        mField->setCaretPosition((unsigned)out.caret);
        break;
    case CHAT_COMPLETE_LIST:
        chatlog_print(out.message, MSG_INGAME);
        break;
    default:
        break;
    }
}

void ChatInput::apply_caption(int tab)
{
    char caption[CHAT_TAB_CAPTION_SIZE + 8];
    // The caption is cut to 32 characters, and the four trailing blanks widen the button under
    // adjustSize, at whose right end layout_tabs puts the close button.
    snprintf(caption, sizeof caption, "%.32s    ", chat_tab_caption(tab));
    mTabs[tab]->setCaption(caption);
    mTabs[tab]->adjustSize();
}

void ChatInput::caption_tab_button(int tab)
{
    apply_caption(tab);
    layout_tabs();
}

void ChatInput::show_tab_button(int tab)
{
    mTabs[tab]->setVisible(true);
    if (tab > 0)
        mCloses[tab]->setVisible(true);
    caption_tab_button(tab);
}

void ChatInput::hide_tab_button(int tab)
{
    mTabs[tab]->setVisible(false);
    mCloses[tab]->setVisible(false);
    layout_tabs();
}

void ChatInput::mark_tab_button(int tab) { mTabs[tab]->setFont(mMarkerFont); }

void ChatInput::select_tab_button(int tab)
{
    // Every tab gets the plain color back, but only the selected tab's font is changed.
    for (int i = 0; i < NUM_CHAT_TAB_BUTTONS; i++)
        mTabs[i]->setBaseColor(gcn::Color(255, 255, 255, 50));
    mTabs[tab]->setBaseColor(gcn::Color(150, 150, 150, 150));
    mTabs[tab]->setFont(mSelectedFont);
}

void ChatInput::layout_tabs()
{
    // Visible buttons run left to right from x 2 with 2-pixel gaps: two of width 100 stand at 2
    // and 104. Removing and adding again is how a widget is moved here. A closable tab's close
    // button sits flush with its right edge.
    int x = 2;
    for (int i = 0; i < NUM_CHAT_TAB_BUTTONS; i++) {
        if (!mTabs[i]->isVisible())
            continue;
        mChat->remove(mTabs[i]);
        mChat->add(mTabs[i], x, CHAT_TAB_Y);
        if (tab_closable(i)) {
            mChat->remove(mCloses[i]);
            mChat->add(mCloses[i], x + mTabs[i]->getWidth() - mCloses[i]->getWidth(), CHAT_TAB_Y);
        }
        x += mTabs[i]->getWidth() + 2;
    }
}

void ChatInput::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    // "tab3" gives 3; ids out of range are ignored.
    if (id.compare(0, 3, "tab") == 0 && id.size() > 3) {
        const int tab = atoi(id.c_str() + 3);
        if (tab < 0 || tab >= NUM_CHAT_TAB_BUTTONS)
            return;
        chatlog_set_current_tab(tab);
        chat_tab_select(tab);
    } else if (id.compare(0, 5, "close") == 0 && id.size() > 5) {
        const int tab = atoi(id.c_str() + 5);
        // A close button of a tab that may not close does nothing.
        if (tab < 0 || tab >= NUM_CHAT_TAB_BUTTONS || !tab_closable(tab))
            return;
        chat_tab_close(tab);
    }
}

void ChatInput::keyPressed(gcn::KeyEvent& event)
{
    const int key = event.getKey().getValue();
    const bool paste_key =
        (key == 'v' && (event.isControlPressed() || event.isMetaPressed())) || key == KEY_PASTE_CONTROL;
    // Without clipboard text the key is not consumed, so the field receives it.
    if (paste_key && SDL_HasClipboardText()) {
        // The clipboard string belongs to the caller and is freed with SDL_free.
        char* text = SDL_GetClipboardText();
        event.consume();
        insert_text(text);
        SDL_free(text);
        return;
    }
    char line[CHAT_SCRATCH_SIZE];
    switch (key) {
    case gcn::Key::TAB:
        // Consumed, so the toolkit does not use Tab to move the focus.
        event.consume();
        complete();
        break;
    case gcn::Key::UP:
        // Up and Down are not consumed; set_text shows the history line with the caret at its end.
        chat_history_up(&mHistoryIndex, line, sizeof line);
        set_text(line);
        break;
    case gcn::Key::DOWN:
        chat_history_down(&mHistoryIndex, line, sizeof line);
        set_text(line);
        break;
    default:
        break;
    }
}
