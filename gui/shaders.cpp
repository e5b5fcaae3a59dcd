#include "gui/shaders.h"

#include <guichan/key.hpp>
#include <string.h>

#include <string>

#include "gui/button_row.h"
#include "gui/gui_hooks.h"
#include "gui/list_models.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_check_box.h"
#include "gui/vk_list_box.h"
#include "gui/vk_scroll_area.h"
#include "gui/widget_make.h"
#include "script/console_ops.h"

// A shader's name reaches the loader with at most this many characters.
#define SHADER_NAME_MAX 255
#define SHADERS_BUTTON_GAP 10

Shaders::Shaders(gcn::Container* top) : GuiWindow(top)
{
    mFont = new TrueTypeFont(2);
    mFont->setColor(0, 0, 0, 255);

    mClose = make_button("Close", "close", mFont, gcn::Color(255, 255, 255, 255), this);
    mLoad = make_button("Load", "load", mFont, gcn::Color(255, 255, 255, 255), this);
    mLoad->setWidth(mClose->getWidth());

    mAutoLoad = new VKCheckBox("Auto load", true);
    mAutoLoad->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    mAutoLoad->setForegroundColor(gcn::Color(255, 255, 255, 255));

    mModel = new FileListModel(SHADER_FILE_LIST);
    mList = new VKClickListBox();
    mList->setWidth(250);
    mList->setActionEventId("shaders");
    mList->addActionListener(this);
    mList->addKeyListener(this);
    mList->addSelectionListener(this);
    mList->setListModel(mModel);

    mScroll = make_list_scroll(mList, 250, 400);
    mScroll->setY(10);

    mWindow = new gcn::Window("Shaders (Ctrl + H)");
    mWindow->setFont(mFont);
    mWindow->setTitleBarHeight(30);
    mWindow->setBaseColor(gcn::Color(255, 255, 255, 250));
    mWindow->add(mScroll, 0, 10);
    mWindow->add(mAutoLoad, 0, 425);
    // The buttons share their row with the "Auto load" box: they start past it, a gap as wide as
    // the one between them away.
    const int xs[2] = {240 - 2 * mClose->getWidth(), 250 - mLoad->getWidth()};
    const int past_box = mAutoLoad->getX() + mAutoLoad->getWidth() + SHADERS_BUTTON_GAP;
    const int shift = button_row_shift(xs, 2, past_box > BUTTON_ROW_MIN_X ? past_box : BUTTON_ROW_MIN_X);
    mWindow->add(mClose, xs[0] + shift, 420);
    mWindow->add(mLoad, xs[1] + shift, 420);
    mWindow->resizeToContent();
}

Shaders::~Shaders()
{
    // The list leaves the scroll area and the widgets the window as each dies; the model goes
    // after the list that reads it.
    delete mList;
    delete mScroll;
    delete mModel;
    delete mAutoLoad;
    delete mClose;
    delete mLoad;
    delete mWindow;
    delete mFont;
}

void Shaders::open()
{
    if (!mOpen) {
        if (gui_hooks()->refresh_shader_list)
            gui_hooks()->refresh_shader_list();
        show(mWindow, 5, 5);
        mList->requestFocus();
    }
    const std::string last = console_last_world_shader();
    const int n = mModel->getNumberOfElements();
    for (int i = 0; i < n; i++) {
        if (mModel->getElementAt(i) == last) {
            mList->setSelected(i);
            break;
        }
    }
}

void Shaders::close() { hide(); }

// The loaded shader is never loaded again: selecting it, or reopening on it, changes nothing.
void Shaders::load_selected()
{
    const int row = mList->getSelected();
    if (row < 0 || row >= mModel->getNumberOfElements())
        return;
    const std::string name = mModel->getElementAt(row).substr(0, SHADER_NAME_MAX);
    if (name == console_last_world_shader())
        return;
    console_load_world_shader(name.c_str());
}

void Shaders::leave() { close_screen(SCREEN_SHADERS); }

void Shaders::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "close") {
        leave();
        return;
    }
    if (mModel->getNumberOfElements() == 0)
        return;
    if (id == "load" || (id == "shaders" && mList->isDoubleClick())) {
        load_selected();
        leave();
    }
}

void Shaders::keyPressed(gcn::KeyEvent& event)
{
    // A double click or the list's own Enter may have left the screen already.
    if (!mOpen)
        return;
    const gcn::Key& key = event.getKey();
    if (key.getValue() == gcn::Key::ENTER) {
        load_selected();
        leave();
        return;
    }
    mModel->select_by_key(key.getValue(), mList);
}

void Shaders::valueChanged(const gcn::SelectionEvent& event)
{
    (void)event;
    if (mAutoLoad->isSelected())
        load_selected();
}
