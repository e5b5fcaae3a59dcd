#include "render/gl.h"

#include "gui/gui_manager.h"

#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>
#include <stdio.h>

#include "gui/credits.h"
#include "gui/main_menu.h"
#include "gui/screens.h"
#include "gui/sdlinput.h"
#include "gui/text_gui.h"
#include "gui/truetypefont.h"
#include "shell/options.h"
#include "shell/sdl.h"

static GuiManager* gui_manager = nullptr;

// Windows of other files are null until they are built; deleting a null pointer of an
// incomplete type is never done, so each is cleared only.
template <class T> static void clear_window(T*& w)
{
    w = nullptr;
}

GuiManager::GuiManager()
    : mFont(nullptr), mTop(nullptr), mGui(nullptr), mGraphics(nullptr), mInput(nullptr),
      mGameRules(nullptr), mHud(nullptr), mMainMenu(nullptr), mSetupMenu(nullptr),
      mFreePlayMenu(nullptr), mFightSchoolMenu(nullptr), mUtilsMenu(nullptr), mReplays(nullptr),
      mLogin(nullptr), mChatInput(nullptr), mMultiplayer(nullptr), mSetup(nullptr), mMods(nullptr),
      mShaders(nullptr), mFlameBrowser(nullptr), mRegister(nullptr), mScripts(nullptr),
      mSaveReplay(nullptr), mCreateRoom(nullptr), mFlameForge(nullptr), mHairMaker(nullptr),
      mSounds(nullptr), mModMaker(nullptr), mBuddyList(nullptr), mCommandList(nullptr),
      mCredits(nullptr)
{
    const int w = option_value(OPT_WIDTH);
    const int h = option_value(OPT_HEIGHT);
    mGraphics = new gcn::OpenGLGraphics(w, h);
    mInput = new gcn::SDLInput();
    mGui = new gcn::TextGui();
    mGui->setGraphics(mGraphics);
    mGui->setInput(mInput);
    mTop = new gcn::Container();
    mTop->setDimension(gcn::Rectangle(0, 0, w, h));
    mTop->setOpaque(false);
    mGui->setTop(mTop);
    mFont = new TrueTypeFont(1);
    gcn::Widget::setGlobalFont(mFont);
    mMainMenu = new MainMenu(mTop, main_menu_items, main_menu_item_count(main_menu_items));
    mSetupMenu = new MainMenu(mTop, setup_menu_items, main_menu_item_count(setup_menu_items));
    mFreePlayMenu = new MainMenu(mTop, free_play_menu_items, main_menu_item_count(free_play_menu_items));
    mFightSchoolMenu =
        new MainMenu(mTop, fight_school_menu_items, main_menu_item_count(fight_school_menu_items));
    mUtilsMenu = new MainMenu(mTop, utils_menu_items, main_menu_item_count(utils_menu_items));
    mCredits = new Credits(mTop);
}

GuiManager::~GuiManager()
{
    delete mCredits;
    mCredits = nullptr;
    clear_window(mCommandList);
    clear_window(mBuddyList);
    clear_window(mModMaker);
    // The windows' widgets leave the top container when it goes: the container first.
    delete mTop;
    mTop = nullptr;
    delete mGui;
    mGui = nullptr;
    delete mInput;
    mInput = nullptr;
    delete mGraphics;
    mGraphics = nullptr;
    delete mMainMenu;
    mMainMenu = nullptr;
    clear_window(mHud);
    delete mSetupMenu;
    mSetupMenu = nullptr;
    delete mFreePlayMenu;
    mFreePlayMenu = nullptr;
    delete mFightSchoolMenu;
    mFightSchoolMenu = nullptr;
    delete mUtilsMenu;
    mUtilsMenu = nullptr;
    clear_window(mReplays);
    clear_window(mMultiplayer);
    clear_window(mSetup);
    clear_window(mMods);
    clear_window(mScripts);
    clear_window(mShaders);
    clear_window(mFlameBrowser);
    clear_window(mSaveReplay);
    clear_window(mCreateRoom);
    clear_window(mFlameForge);
    clear_window(mHairMaker);
    clear_window(mSounds);
    gcn::Widget::setGlobalFont(nullptr);
    delete mFont;
    mFont = nullptr;
    clear_window(mGameRules);
    clear_window(mLogin);
    clear_window(mRegister);
    clear_window(mChatInput);
}

MainMenu* GuiManager::menu(int id)
{
    switch (id) {
    case SCREEN_MAIN_MENU: return mMainMenu;
    case SCREEN_SETUP_MENU: return mSetupMenu;
    case SCREEN_FREE_PLAY_MENU: return mFreePlayMenu;
    case SCREEN_FIGHT_SCHOOL_MENU: return mFightSchoolMenu;
    case SCREEN_UTILS_MENU: return mUtilsMenu;
    default: return nullptr;
    }
}

// The open flag of display `id`'s window; false for a window not built.
bool GuiManager::window_open(int id)
{
    if (MainMenu* m = menu(id))
        return m->is_open();
    if (id == SCREEN_CREDITS)
        return mCredits && mCredits->is_open();
    return false;
}

// Opens or closes display `id`'s window; nothing for a window not built.
void GuiManager::window_open_set(int id, bool open)
{
    if (MainMenu* m = menu(id)) {
        if (open)
            m->open();
        else
            m->close();
    } else if (id == SCREEN_CREDITS && mCredits) {
        if (open)
            mCredits->open();
        else
            mCredits->close();
    }
}

int GuiManager::is_display_open(int id)
{
    return window_open(id) ? 1 : 0;
}

int GuiManager::mod_maker_open()
{
    return window_open(SCREEN_MOD_MAKER) ? 1 : 0;
}

int GuiManager::tabbing_enabled()
{
    return mGui->isTabbingEnabled() ? 1 : 0;
}

void GuiManager::set_tabbing(bool on)
{
    mGui->setTabbingEnabled(on);
}

// The main, setup and utils menus.
void GuiManager::close_menus()
{
    window_open_set(SCREEN_MAIN_MENU, false);
    window_open_set(SCREEN_SETUP_MENU, false);
    window_open_set(SCREEN_UTILS_MENU, false);
}

void GuiManager::toggle_display(int id)
{
    if (id < 0 || id >= NUM_SCREENS)
        return;
    const bool open = window_open(id);
    switch (id) {
    case 1:
        if (!open) {
            window_open_set(SCREEN_MAIN_MENU, false);
            window_open_set(SCREEN_CREATE_ROOM, false);
            window_open_set(id, true);
        } else {
            window_open_set(id, false);
            enable_game_input();
        }
        break;
    case 2:
        if (!open) {
            close_menus();
            window_open_set(id, true);
            window_open_set(SCREEN_CHAT_INPUT, false);
        } else {
            window_open_set(id, false);
            enable_game_input();
            window_open_set(SCREEN_CHAT_INPUT, true);
        }
        break;
    case 3:
    case 4:
    case 5:
    case 7:
    case 35:
        if (!open) {
            close_menus();
            window_open_set(id, true);
        } else {
            window_open_set(id, false);
            enable_game_input();
        }
        break;
    case 6:
        window_open_set(id, !open);
        if (open)
            enable_game_input();
        break;
    case 8:
    case 32:
    case 33:
        if (!open)
            window_open_set(SCREEN_UTILS_MENU, false);
        window_open_set(id, !open);
        break;
    case 12:
    case 14:
        if (!open) {
            window_open_set(SCREEN_SETUP_MENU, false);
            window_open_set(id, true);
        } else {
            window_open_set(id, false);
            enable_game_input();
        }
        break;
    case 16:
        if (!open) {
            set_tabbing(true);
            window_open_set(32, false);
            window_open_set(SCREEN_FREE_PLAY_MENU, false);
            window_open_set(SCREEN_FIGHT_SCHOOL_MENU, false);
            window_open_set(SCREEN_UTILS_MENU, false);
            window_open_set(SCREEN_SETUP_MENU, false);
            window_open_set(SCREEN_CHAT_INPUT, false);
            window_open_set(id, true);
        } else {
            set_tabbing(false);
            window_open_set(id, false);
        }
        break;
    case 17:
        if (!open) {
            window_open_set(SCREEN_MAIN_MENU, false);
            window_open_set(SCREEN_UTILS_MENU, false);
        }
        window_open_set(id, !open);
        break;
    case 20:
        if (!open) {
            window_open_set(SCREEN_FIGHT_SCHOOL_MENU, false);
            window_open_set(SCREEN_MAIN_MENU, false);
        }
        window_open_set(id, !open);
        break;
    case 21:
        if (!open)
            window_open_set(SCREEN_FREE_PLAY_MENU, false);
        window_open_set(id, !open);
        break;
    case 22:
        if (!open) {
            window_open_set(SCREEN_MAIN_MENU, false);
            window_open_set(SCREEN_SETUP_MENU, false);
        }
        window_open_set(id, !open);
        break;
    case 28:
        // The chat line reopens with its caret after the "/" or "t" that opened it.
        if (window_open(SCREEN_MULTIPLAYER))
            break;
        if (!open)
            window_open_set(id, true);
        break;
    case 29:
        if (!open) {
            window_open_set(SCREEN_MAIN_MENU, false);
            window_open_set(SCREEN_SETUP_MENU, false);
            window_open_set(id, true);
        } else {
            window_open_set(id, false);
            enable_game_input();
        }
        break;
    case 30:
    case 31:
        window_open_set(id, !open);
        break;
    case 34:
        // The Hud is never closed by toggling; only close_display(34) closes it.
        set_tabbing(false);
        window_open_set(id, true);
        break;
    case 36:
    case 37:
        if (!open)
            close_menus();
        window_open_set(id, !open);
        break;
    case 38:
        if (!open) {
            set_tabbing(true);
            window_open_set(SCREEN_FREE_PLAY_MENU, false);
            window_open_set(SCREEN_FIGHT_SCHOOL_MENU, false);
            window_open_set(SCREEN_UTILS_MENU, false);
            window_open_set(SCREEN_SETUP_MENU, false);
            window_open_set(SCREEN_CHAT_INPUT, false);
            window_open_set(SCREEN_MAIN_MENU, false);
            window_open_set(id, true);
        } else {
            set_tabbing(false);
            window_open_set(id, false);
        }
        break;
    default:
        break;
    }
}

void GuiManager::close_display(int id)
{
    const bool known = (id >= 1 && id <= 8) || id == 12 || id == 14 || id == 16 || id == 17 ||
                       (id >= 20 && id <= 22) || (id >= 29 && id <= 38);
    if (!known) {
        fprintf(stderr, "no such display %i\n", id);
        return;
    }
    window_open_set(id, false);
}

void GuiManager::submit_display(int id)
{
    // The chat input sends its line here once it exists.
    (void)id;
}

int GuiManager::chat_input_focused()
{
    return 0;
}

void GuiManager::hide_chat_field() {}

void GuiManager::set_tab_caption(int id, int tab, const char* text)
{
    (void)id;
    (void)tab;
    (void)text;
}

void GuiManager::hide_tab(int tab)
{
    (void)tab;
}

int GuiManager::add_tab(const char* name)
{
    (void)name;
    return -1;
}

void GuiManager::set_chat_text(int id, const char* text)
{
    (void)id;
    (void)text;
}

void GuiManager::mark_tab(int tab)
{
    (void)tab;
}

void GuiManager::select_tab(int tab)
{
    (void)tab;
}

int GuiManager::count_tabs()
{
    return 0;
}

void GuiManager::send_room_options() {}

void GuiManager::logic_and_draw()
{
    // The Hud and the room browser update here once they exist.
    if (get_current_screen() == SCREEN_CREDITS && mCredits)
        mCredits->scroll();
    mGui->logic();
    if (!is_window_minimized())
        mGui->draw();
}

void GuiManager::push_input(const SDL_Event& event)
{
    mInput->pushInput(event);
}

GuiManager* get_gui_manager()
{
    return gui_manager;
}

void set_gui_manager(GuiManager* manager)
{
    gui_manager = manager;
}
