#ifndef GUI_CHAT_INPUT_H
#define GUI_CHAT_INPUT_H

// The chat strip at the bottom left (display 28): the one-line chat field and
// the row of eight chat tab buttons with their close buttons. Tab completes
// command names, their arguments and player names; Up and Down browse the
// sent lines; a pasted text of several lines is sent line by line.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/chat_tabs.h"
#include "gui/gui_window.h"
#include "gui/text_listener.h"

namespace gcn {
class UTF8TextField;
}
class TrueTypeFont;
class VKButton;

// The strip's height, and how far above the window's bottom edge it stands.
#define CHAT_STRIP_HEIGHT 56
#define CHAT_STRIP_BOTTOM 24
#define CHAT_FIELD_WIDTH 500
#define CHAT_TAB_WIDTH 100
#define CHAT_TAB_Y 26
#define CHAT_CLOSE_WIDTH 20

class ChatInput : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener, public gcn::TextListener {
public:
    /// Builds the strip (closed, only tab 0 "game" shown), resets the tab record to match it and
    /// becomes the record's view.
    explicit ChatInput(gcn::Container* top);
    ~ChatInput() override;
    /// Adds the strip 80 pixels above the bottom edge and focuses the chat line; nothing when open.
    void open() override;
    /// Removes the strip; nothing when closed.
    void close() override;
    /// Shows and focuses the chat line with the caret at 1 (behind the key that opened it); only when open.
    void show_field();
    /// Hides the chat line; only when open.
    void hide_field();
    bool field_has_focus() const;
    /// Shows and focuses the chat line holding `text` (null: empty), caret at its end.
    void set_text(const char* text);
    /// Sends the line for the current chat tab, keeps it in the history, empties and hides the field.
    void submit();
    /// Pastes `text` at the caret; a result of several lines is sent line by line. Null does nothing.
    void insert_text(const char* text);
    /// Tab completion of the word before the caret.
    void complete();
    // The tab record's view (gui/chat_tabs.h): each draws one change the record has made to tab
    // `tab`, which is in range.
    /// Shows the button (and, but for tab 0, its close button) with the record's caption.
    void show_tab_button(int tab);
    /// The record's caption cut to 32 characters and four blanks; the row is laid out again.
    void caption_tab_button(int tab);
    void hide_tab_button(int tab);
    /// The unread marker font until the tab is selected.
    void mark_tab_button(int tab);
    void select_tab_button(int tab);
    void action(const gcn::ActionEvent& event) override;
    /// Paste (Ctrl/Meta+V or key 22), Tab and the history keys of the chat line.
    void keyPressed(gcn::KeyEvent& event) override;

    gcn::UTF8TextField* field() { return mField; }
    gcn::Container* strip() { return mChat; }
    /// Tab button or close button `tab`, nullptr out of range.
    gcn::Button* tab_button(int tab);
    gcn::Button* close_button(int tab);
    int history_index() const { return mHistoryIndex; }

private:
    void layout_tabs();
    void apply_caption(int tab);

    gcn::Container* mChat;
    TrueTypeFont* mMarkerFont;
    TrueTypeFont* mSelectedFont;
    gcn::UTF8TextField* mField;
    gcn::Button* mTabs[NUM_CHAT_TAB_BUTTONS];
    VKButton* mCloses[NUM_CHAT_TAB_BUTTONS];
    int mHistoryIndex;
};

#endif
