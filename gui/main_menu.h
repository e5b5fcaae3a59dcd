#ifndef GUI_MAIN_MENU_H
#define GUI_MAIN_MENU_H

// The menu pages (main, setup, free-play, fight-school, utils): a column of
// buttons centred on the screen, each switching to the screen its item names.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/gui_window.h"

class TrueTypeFont;
class VKButton;

// One row of a menu's item table; the table ends with {-1, nullptr, 0}.
struct MainMenuItem {
    int index;
    const char* label;  // caption and action id
    int screen;         // the screen set_screen switches to
};

extern const MainMenuItem main_menu_items[];
extern const MainMenuItem setup_menu_items[];
extern const MainMenuItem free_play_menu_items[];
extern const MainMenuItem fight_school_menu_items[];
extern const MainMenuItem utils_menu_items[];
/// Rows of `items` before its end row.
int main_menu_item_count(const MainMenuItem* items);

// The page container's size and the button column.
#define MAIN_MENU_WIDTH 350
#define MAIN_MENU_HEIGHT 450
#define MAIN_MENU_BUTTON_X 70
#define MAIN_MENU_BUTTON_Y 200
#define MAIN_MENU_BUTTON_WIDTH 260
#define MAIN_MENU_BUTTON_GAP 3

class MainMenu : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    MainMenu(gcn::Container* top, const MainMenuItem* items, int count);
    ~MainMenu() override;
    /// Adds the page centred on the screen; nothing when open.
    void open() override;
    /// Removes the page; nothing when closed.
    void close() override;
    /// set_screen with the item whose label is the event's id; other ids do nothing.
    void action(const gcn::ActionEvent& event) override;
    /// The page container (tests and the menu drawing).
    gcn::Container* page() { return mPage; }
    /// Button `i`, or nullptr out of range.
    VKButton* button(int i);

private:
    const MainMenuItem* mItems;
    int mCount;
    VKButton* mButtons;
    gcn::Container* mPage;
    TrueTypeFont* mFont;
};

#endif
