/*
 * Turns an item table into a centred page of VKButtons. Each row's label becomes a button's
 * caption and action id, and the buttons stack down a fixed-size container. A click comes back to
 * action, which finds the row by that label and calls set_screen with its screen. Tables end with
 * a row whose label is null, where main_menu_item_count and action stop. The menu owns its
 * buttons, font and page and frees them together.
 */
#include "gui/main_menu.h"

#include <stdio.h>
#include <string.h>

#include "base/options.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_button.h"

const MainMenuItem main_menu_items[] = {
    {0, "Free Play", 0}, {1, "Multi Player", 1}, {2, "Fight School", 21}, {3, "ZuliShop", 10},
    {4, "Setup", 17},    {5, "Credits", 38},     {6, "Quit", 15},         {-1, nullptr, 0},
};

const MainMenuItem setup_menu_items[] = {
    {0, "Options", 12},    {1, "Mods", 3},   {2, "Utils", 22}, {3, "Replays", 2},
    {4, "Game Rules", 14}, {5, "Login", 29}, {6, "Back", 16},  {-1, nullptr, 0},
};

const MainMenuItem free_play_menu_items[] = {
    {0, "Free Play", 0},
    {1, "Back", 16},
    {-1, nullptr, 0},
};

const MainMenuItem fight_school_menu_items[] = {
    {0, "Vorlanik Tutorial", 23}, {1, "Basic Training", 24}, {2, "Advanced Moves", 25},
    {3, "Challenge Vav", 26},     {4, "Back", 16},           {-1, nullptr, 0},
};

const MainMenuItem utils_menu_items[] = {
    {0, "Shaders", 4}, {1, "Flame Forge", 32}, {2, "Flame Browser", 5}, {3, "Mod Maker", 35},
    {4, "Scripts", 7}, {5, "Sounds", 8},       {6, "Back", 17},         {-1, nullptr, 0},
};

int main_menu_item_count(const MainMenuItem* items)
{
    int n = 0;
    // A null table counts 0; main_menu_items counts 7, its end row excluded.
    while (items && items[n].label)
        n++;
    return n;
}

MainMenu::MainMenu(gcn::Container* top, const MainMenuItem* items, int count)
    : GuiWindow(top), mItems(items), mCount(count), mButtons(nullptr), mPage(nullptr), mFont(nullptr)
{
    mFont = new TrueTypeFont(2);
    mFont->setColor(255, 255, 255, 255);
    mFont->setFaceCodes(true);
    mButtons = new VKButton[count];
    char text[128];
    for (int i = 0; i < count; i++) {
        VKButton& b = mButtons[i];
        b.setAlignment(gcn::Graphics::LEFT);
        // The label doubles as the action id, so action can map a click back to its row.
        b.setActionEventId(items[i].label);
        b.addActionListener(this);
        b.setFont(mFont);
        // Caption and hover caption share one format and label and differ only in the numbers
        // passed to it.
        snprintf(text, sizeof text, "~%i^%02i> ~%i^%02i%s", 3, 7, 2, 1, items[i].label);
        // No adjustSize: the button keeps the height it gave itself when it was made, from the
        // GUI's small widget font, so seven rows fit the page; the medium captions only draw in it.
        b.setCaption(text);
        snprintf(text, sizeof text, "~%i^%02i> ~%i^%02i%s", 3, 67, 2, 67, items[i].label);
        b.setHoverCaption(text);
        b.setWidth(MAIN_MENU_BUTTON_WIDTH);
    }
    mPage = new gcn::Container();
    mPage->setId("mainmenu");
    mPage->setBaseColor(gcn::Color(255, 255, 0, 0));
    mPage->setOpaque(true);
    int y = MAIN_MENU_BUTTON_Y;
    // Each button sits below the previous one by its own height plus MAIN_MENU_BUTTON_GAP,
    // starting at y 200; the page keeps its fixed 350 x 450 size whatever the count.
    for (int i = 0; i < count; i++) {
        mPage->add(&mButtons[i], MAIN_MENU_BUTTON_X, y);
        y += mButtons[i].getHeight() + MAIN_MENU_BUTTON_GAP;
    }
    mPage->setDimension(gcn::Rectangle(0, 0, MAIN_MENU_WIDTH, MAIN_MENU_HEIGHT));
}

MainMenu::~MainMenu()
{
    // A widget leaves its container as it dies; the top container may be gone already.
    delete mPage;
    delete mFont;
    delete[] mButtons;
}

void MainMenu::open()
{
    const double w = option_value(OPT_WIDTH);
    const double h = option_value(OPT_HEIGHT);
    // Centres the page on the width and height options: at 1024 x 768 the 350 x 450 page goes to
    // 337, 159.
    show(mPage, (int)(w * 0.5 - mPage->getWidth() * 0.5), (int)(h * 0.5 - mPage->getHeight() * 0.5));
}

void MainMenu::close() { hide(); }

VKButton* MainMenu::button(int i)
{
    if (i < 0 || i >= mCount)
        return nullptr;
    return &mButtons[i];
}

void MainMenu::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    // Walks the table to its end row, not to mCount; every row whose label matches calls
    // set_screen, so with a repeated label the later row's screen is the one left set.
    for (int i = 0; mItems[i].label; i++) {
        if (id == mItems[i].label)
            set_screen(mItems[i].screen);
    }
}
