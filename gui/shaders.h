#ifndef GUI_SHADERS_H
#define GUI_SHADERS_H

// The world-shader chooser (display 4): the files of "data/shader" whose
// names contain "inc". With "Auto load" ticked a shader loads the moment it
// is selected; "Load", Enter or a double click load it and leave. The shader
// loaded last is never loaded again by selecting it.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/selectionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/gui_window.h"

class TrueTypeFont;
class VKClickListBox;
class VKScrollArea;
class FileListModel;

// The shader list is file list 3.
#define SHADER_FILE_LIST 3

class Shaders : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener, public gcn::SelectionListener {
public:
    explicit Shaders(gcn::Container* top);
    ~Shaders() override;
    /// When closed: rescans the folder and shows the window at (5, 5) with the list focused. Open or
    /// not: selects the row of the shader loaded last, when there is one.
    void open() override;
    /// Removes the window; nothing when closed.
    void close() override;
    /// "close" leaves the screen; with rows listed, "load" or a double click loads and leaves.
    void action(const gcn::ActionEvent& event) override;
    /// Enter loads the selected shader and leaves; a character jumps to the next name starting with it.
    void keyPressed(gcn::KeyEvent& event) override;
    /// With "Auto load" ticked the newly selected shader loads.
    void valueChanged(const gcn::SelectionEvent& event) override;

    // For tests.
    gcn::Window* window() { return mWindow; }
    VKClickListBox* list() { return mList; }
    gcn::CheckBox* auto_load_box() { return mAutoLoad; }
    gcn::Button* load_button() { return mLoad; }
    gcn::Button* close_button() { return mClose; }

private:
    void load_selected();
    void leave();

    gcn::Button* mClose;
    gcn::Button* mLoad;
    gcn::CheckBox* mAutoLoad;
    VKClickListBox* mList;
    gcn::Window* mWindow;
    VKScrollArea* mScroll;
    FileListModel* mModel;
    TrueTypeFont* mFont;
};

#endif
