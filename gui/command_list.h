#ifndef GUI_COMMAND_LIST_H
#define GUI_COMMAND_LIST_H

// "Command List (Ctrl+Q)" (display 37): every command name a player may type
// after a slash, narrowed by a command field, with a parameter field and
// Execute, which runs the line and goes back to play.

#include <guichan/actionlistener.hpp>
#include <guichan/focuslistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/mouselistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/command_list_model.h"
#include "gui/gui_window.h"
#include "gui/text_listener.h"
#include "gui/vk_list_box.h"

namespace gcn {
class EditField;
}
class TrueTypeFont;
class VKScrollArea;

#define COMMAND_LIST_X 100
#define COMMAND_LIST_Y 50
#define COMMAND_LIST_WIDTH 300
#define COMMAND_LIST_HEIGHT 400

class CommandClickListBox : public VKClickListBox {
public:
    CommandClickListBox();
    /// The font rows are drawn with (not owned).
    void set_font(TrueTypeFont* font);
    /// The visible rows in the interface text colour, the selected one opaque, the others at 70 %.
    void draw(gcn::Graphics* graphics) override;

private:
    TrueTypeFont* mFont;
};

/// Runs what Execute runs for `command` and `params`: the line of command_list_line through the console;
/// a room command the console does not know goes out as the chat sends it ("/name params").
/// Returns 0, or 1 (nothing run) for an empty command.
int command_list_run(const char* command, const char* params);

class CommandList : public GuiWindow,
                    public gcn::ActionListener,
                    public gcn::KeyListener,
                    public gcn::FocusListener,
                    public gcn::MouseListener,
                    public gcn::TextListener {
public:
    explicit CommandList(gcn::Container* top);
    ~CommandList() override;
    /// Adds the window at (100, 50) with no row selected; nothing when open.
    void open() override;
    /// Removes the window; filter, list and fields stay. Nothing when closed.
    void close() override;
    void action(const gcn::ActionEvent& event) override;
    /// A key released in the command field filters the list by the field's text.
    void keyReleased(gcn::KeyEvent& event) override;
    /// The wheel over the list copies the selected row into the command field.
    void mouseWheelMovedUp(gcn::MouseEvent& event) override;
    void mouseWheelMovedDown(gcn::MouseEvent& event) override;
    /// Typed text filters too: a key pressed and released within one GUI step is released before its
    /// text reaches the field.
    void textInput(gcn::TextEvent& event) override;
    /// The parameter field drops its placeholder when it gets the focus.
    void focusGained(const gcn::Event& event) override;
    /// Runs the command line and leaves screen 37; nothing for an empty command field.
    void execute();

    CommandListModel* model() { return mModel; }
    CommandClickListBox* list() { return mList; }
    gcn::EditField* command_field() { return mCommand; }
    gcn::EditField* param_field() { return mParam; }
    gcn::Window* frame() { return mFrame; }
    gcn::Button* execute_button() { return mExecute; }

private:
    void copy_selected_row();

    gcn::Window* mFrame;
    TrueTypeFont* mFont;
    CommandListModel* mModel;
    CommandClickListBox* mList;
    VKScrollArea* mScroll;
    gcn::Button* mExecute;
    gcn::Button* mReset;
    gcn::Button* mClose;
    gcn::EditField* mCommand;
    gcn::EditField* mParam;
    int mLastRow;
};

#endif
