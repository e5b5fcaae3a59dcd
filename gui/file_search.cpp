/*
 * Builds the search window shared by the mod and script lists and the two windows on top of it.
 * The base constructor lays out and owns the list, search field and buttons; subclasses supply
 * only the rescan hook, load and leave, and whether searching rewinds the scroll. Each open
 * rescans through the GUI hooks and filters again by the field's text, each key release in the
 * field refilters, and hide_search drops filter and text on close.
 */
#include "gui/file_browsers.h"

#include <string>

#include "base/options.h"
#include "gui/gui_hooks.h"
#include "gui/list_models.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_check_box.h"
#include "gui/vk_list_box.h"
#include "gui/vk_scroll_area.h"
#include "gui/widget_make.h"
#include "script/console_ops.h"

FileSearchWindow::FileSearchWindow(gcn::Container* top, int file_type, const char* title, const gcn::Color& base,
                                   VKListBox* list, const char* list_id, int close_right)
    : GuiWindow(top), mList(list)
{
    mFont = new TrueTypeFont(2);
    mFont->setColor(0, 0, 0, 255);

    mModel = new FileListModel(file_type);
    mList->setWidth(250);
    mList->setActionEventId(list_id);
    mList->addActionListener(this);
    mList->addKeyListener(this);
    mList->setListModel(mModel);

    // The list area is 250 by 400 at y 10; the search field follows at y 410 and the buttons 10
    // pixels below it.
    mScroll = make_list_scroll(mList, 250, 400);

    mSearch = new gcn::EditField("");
    mSearch->setWidth(250);
    mSearch->setBaseColor(gcn::Color(255, 255, 255, 160));
    mSearch->setId("search");
    mSearch->addKeyListener(this);
    const int th = mSearch->getHeight();

    mClose = make_button("Close", "close", mFont, gcn::Color(255, 255, 255, 255), this);
    mLoad = make_button("Load", "load", mFont, gcn::Color(255, 255, 255, 255), this);
    const int wc = mClose->getWidth();
    mLoad->setWidth(wc);

    mWindow = new gcn::Window(title);
    mWindow->setFont(mFont);
    mWindow->setTitleBarHeight(30);
    mWindow->setBaseColor(base);
    mWindow->add(mScroll, 0, 10);
    mWindow->add(mSearch, 0, 410);
    // Load ends at x 250; Close starts two button widths left of close_right: with buttons 80
    // wide, Mods (240) puts Close at 80 and Load at 170.
    mWindow->add(mClose, close_right - 2 * wc, th + 420);
    mWindow->add(mLoad, 250 - wc, th + 420);
}

FileSearchWindow::~FileSearchWindow()
{
    delete mList;
    delete mScroll;
    delete mModel;
    delete mSearch;
    delete mClose;
    delete mLoad;
    delete mWindow;
    delete mFont;
}

void FileSearchWindow::show_at(int x, int y)
{
    if (mOpen)
        return;
    rescan();
    // The filter's rows are indices into the list just replaced: they are taken again from it.
    mModel->set_filter(mSearch->getText().c_str());
    mList->setSelected(0);
    show(mWindow, x, y);
    mList->requestFocus();
}

bool FileSearchWindow::hide_search()
{
    if (!mOpen)
        return false;
    mModel->set_filter(nullptr);
    mSearch->setText("");
    return hide();
}

void FileSearchWindow::keyPressed(gcn::KeyEvent& event)
{
    if (mOpen && mModel->key_loads(event.getKey().getValue(), mList))
        load_and_leave();
}

void FileSearchWindow::keyReleased(gcn::KeyEvent& event)
{
    // Key releases from the list also arrive here; only the search field's refilter.
    if (!mOpen || !event.getSource() || event.getSource()->getId() != "search")
        return;
    mModel->set_filter(mSearch->getText().c_str());
    if (scroll_on_search())
        mScroll->setVerticalScrollAmount(0);
    // A shorter list must not keep a row past its end.
    if (mList->getSelected() >= mModel->getNumberOfElements())
        mList->setSelected(mModel->getNumberOfElements() > 0 ? 0 : -1);
}

Mods::Mods(gcn::Container* top)
    : FileSearchWindow(top, FILE_BROWSER_MODS, "Mods (Ctrl + M)", gcn::Color(255, 255, 255, 250), new VKClickListBox(),
                       "mods", 240)
{
    // The cast holds because the base constructor was given a VKClickListBox.
    mClickList = static_cast<VKClickListBox*>(mList);
    mNewGame = new VKCheckBox("New game", true);
    mNewGame->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    mNewGame->setForegroundColor(gcn::Color(255, 255, 255, 255));
    mWindow->add(mNewGame, 0, mSearch->getHeight() + 425);
    // Fitted after the check box is added so the box lies inside the window.
    mWindow->resizeToContent();
}

Mods::~Mods() { delete mNewGame; }

void Mods::open() { show_at(10, 10); }

void Mods::close() { hide_search(); }

void Mods::rescan()
{
    if (gui_hooks()->refresh_mod_list)
        gui_hooks()->refresh_mod_list();
}

int Mods::load_selected()
{
    char name[FILE_BROWSER_NAME_SIZE];
    if (mModel->selected_name(mList, name, sizeof name) != 0)
        return 1;
    const int rc = console_load_mod(name);
    if (mNewGame->isSelected())
        console_reset();
    return rc;
}

void Mods::load_and_leave()
{
    load_selected();
    close_screen(SCREEN_MODS);
}

void Mods::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    // Close does not return: with an empty list the next test returns, and otherwise no load id
    // matches.
    if (id == "close")
        close_screen(SCREEN_MODS);
    // An empty list makes Load and double clicks do nothing.
    if (mModel->getNumberOfElements() == 0)
        return;
    if (id == "load" || (id == "mods" && mClickList->isDoubleClick()))
        load_and_leave();
}

Scripts::Scripts(gcn::Container* top)
    : FileSearchWindow(top, FILE_BROWSER_SCRIPTS, "Scripts", gcn::Color(255, 255, 255, 255), new VKListBox(), "scripts",
                       230)
{
    mWindow->resizeToContent();
}

// Centred: a 270-pixel window in an 800-pixel width opens at x 265.
void Scripts::open() { show_at((int)(option_value(OPT_WIDTH) * 0.5 - mWindow->getWidth() * 0.5), 10); }

void Scripts::close()
{
    if (hide_search())
        restore_screen_state();
}

void Scripts::rescan()
{
    if (gui_hooks()->refresh_script_list)
        gui_hooks()->refresh_script_list();
}

int Scripts::load_selected()
{
    char name[FILE_BROWSER_NAME_SIZE];
    if (mModel->selected_name(mList, name, sizeof name) != 0)
        return 1;
    return console_load_script(name);
}

void Scripts::load_and_leave()
{
    load_selected();
    close_screen(SCREEN_SCRIPTS);
}

void Scripts::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "close")
        close_screen(SCREEN_SCRIPTS);
    if (mModel->getNumberOfElements() == 0)
        return;
    // The list's own "scripts" action is a click: it only selects.
    if (id == "load")
        load_and_leave();
}
