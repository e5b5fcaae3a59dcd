#include "render/gl.h"

#include "gui/gui_manager.h"

#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/focushandler.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/textfield.hpp>
#include <stdio.h>

#include "custom/hair.h"
#include "gui/gui_graphics.h"
#include "gui/chat_input.h"
#include "gui/buddy_list.h"
#include "gui/command_list.h"
#include "gui/create_room.h"
#include "gui/credits.h"
#include "gui/file_browsers.h"
#include "gui/flame_browser.h"
#include "gui/flame_forge.h"
#include "gui/game_rules.h"
#include "gui/hair_maker.h"
#include "gui/hud.h"
#include "gui/login_window.h"
#include "gui/main_menu.h"
#include "gui/multiplayer.h"
#include "gui/register_window.h"
#include "gui/screens.h"
#include "gui/sdlinput.h"
#include "gui/setup.h"
#include "gui/shaders.h"
#include "gui/sounds.h"
#include "gui/text_gui.h"
#include "gui/truetypefont.h"
#include "gui/gui_hooks.h"
#include "net/handlers.h"
#include "base/options.h"

static GuiManager* gui_manager = nullptr;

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
    mGraphics = new GuiGraphics(w, h);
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
    mGameRules = new GameRules(mTop);
    mMainMenu = new MainMenu(mTop, main_menu_items, main_menu_item_count(main_menu_items));
    mSetupMenu = new MainMenu(mTop, setup_menu_items, main_menu_item_count(setup_menu_items));
    mFreePlayMenu = new MainMenu(mTop, free_play_menu_items, main_menu_item_count(free_play_menu_items));
    mFightSchoolMenu =
        new MainMenu(mTop, fight_school_menu_items, main_menu_item_count(fight_school_menu_items));
    mUtilsMenu = new MainMenu(mTop, utils_menu_items, main_menu_item_count(utils_menu_items));
    mSaveReplay = new SaveReplay(mTop);
    mMods = new Mods(mTop);
    mCreateRoom = new CreateRoom(mTop);
    mFlameForge = new FlameForge(mTop);
    mHairMaker = new HairMaker(mTop);
    mSounds = new Sounds(mTop);
    mLogin = new Login(mTop);
    mRegister = new Register(mTop);
    mMultiplayer = new Multiplayer(mTop);
    mHud = new Hud(mTop);
    mChatInput = new ChatInput(mTop);
    mSetup = new Setup(mTop);
    mScripts = new Scripts(mTop);
    mShaders = new Shaders(mTop);
    mFlameBrowser = new FlameBrowser(mTop);
    mReplays = new Replays(mTop);
    mBuddyList = new BuddyList(mTop);
    mCommandList = new CommandList(mTop);
    mCredits = new Credits(mTop);
    if (gui_hooks()->mod_maker_create)
        mModMaker = gui_hooks()->mod_maker_create(mTop);
}

GuiManager::~GuiManager()
{
    delete mCredits;
    mCredits = nullptr;
    delete mCommandList;
    mCommandList = nullptr;
    delete mBuddyList;
    mBuddyList = nullptr;
    // The editor's window and view field leave the top container as they die.
    if (mModMaker && gui_hooks()->mod_maker_destroy)
        gui_hooks()->mod_maker_destroy(mModMaker);
    mModMaker = nullptr;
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
    delete mHud;
    mHud = nullptr;
    delete mSetupMenu;
    mSetupMenu = nullptr;
    delete mFreePlayMenu;
    mFreePlayMenu = nullptr;
    delete mFightSchoolMenu;
    mFightSchoolMenu = nullptr;
    delete mUtilsMenu;
    mUtilsMenu = nullptr;
    delete mReplays;
    mReplays = nullptr;
    delete mMultiplayer;
    mMultiplayer = nullptr;
    delete mSetup;
    mSetup = nullptr;
    delete mMods;
    mMods = nullptr;
    delete mScripts;
    mScripts = nullptr;
    delete mShaders;
    mShaders = nullptr;
    delete mFlameBrowser;
    mFlameBrowser = nullptr;
    delete mSaveReplay;
    mSaveReplay = nullptr;
    delete mCreateRoom;
    mCreateRoom = nullptr;
    delete mFlameForge;
    mFlameForge = nullptr;
    delete mHairMaker;
    mHairMaker = nullptr;
    delete mSounds;
    mSounds = nullptr;
    gcn::Widget::setGlobalFont(nullptr);
    delete mFont;
    mFont = nullptr;
    delete mGameRules;
    mGameRules = nullptr;
    delete mLogin;
    mLogin = nullptr;
    delete mRegister;
    mRegister = nullptr;
    delete mChatInput;
    mChatInput = nullptr;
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

// Opens or closes a window that exists; windows not built yet stay null.
template <class T> static bool open_of(T* w)
{
    return w && w->is_open();
}

template <class T> static void open_set(T* w, bool open)
{
    if (!w)
        return;
    if (open)
        w->open();
    else
        w->close();
}

// The open flag of display `id`'s window; false for a window not built.
bool GuiManager::window_open(int id)
{
    if (MainMenu* m = menu(id))
        return m->is_open();
    switch (id) {
    case SCREEN_MULTIPLAYER: return open_of(mMultiplayer);
    case SCREEN_REPLAYS: return open_of(mReplays);
    case SCREEN_MODS: return open_of(mMods);
    case SCREEN_SHADERS: return open_of(mShaders);
    case SCREEN_FLAME_BROWSER: return open_of(mFlameBrowser);
    case SCREEN_SAVE_REPLAY: return open_of(mSaveReplay);
    case SCREEN_SCRIPTS: return open_of(mScripts);
    case SCREEN_SOUNDS: return open_of(mSounds);
    case SCREEN_OPTIONS: return open_of(mSetup);
    case SCREEN_GAME_RULES: return open_of(mGameRules);
    case SCREEN_FLAME_FORGE: return open_of(mFlameForge);
    case SCREEN_HAIR_MAKER: return open_of(mHairMaker);
    case SCREEN_CREDITS: return open_of(mCredits);
    case SCREEN_CHAT_INPUT: return open_of(mChatInput);
    case SCREEN_LOGIN: return open_of(mLogin);
    case SCREEN_REGISTER: return open_of(mRegister);
    case SCREEN_CREATE_ROOM: return open_of(mCreateRoom);
    case SCREEN_BUDDY_LIST: return open_of(mBuddyList);
    case SCREEN_COMMAND_LIST: return open_of(mCommandList);
    case SCREEN_HUD: return open_of(mHud);
    case SCREEN_MOD_MAKER:
        return mModMaker && gui_hooks()->mod_maker_is_open && gui_hooks()->mod_maker_is_open(mModMaker);
    // Windows of other files answer here once they are built, one line each.
    default: return false;
    }
}

// Opens or closes display `id`'s window; nothing for a window not built.
void GuiManager::window_open_set(int id, bool open)
{
    if (MainMenu* m = menu(id)) {
        open_set(m, open);
        return;
    }
    switch (id) {
    case SCREEN_MULTIPLAYER: open_set(mMultiplayer, open); break;
    case SCREEN_REPLAYS: open_set(mReplays, open); break;
    case SCREEN_MODS: open_set(mMods, open); break;
    case SCREEN_SHADERS: open_set(mShaders, open); break;
    case SCREEN_FLAME_BROWSER: open_set(mFlameBrowser, open); break;
    case SCREEN_SAVE_REPLAY: open_set(mSaveReplay, open); break;
    case SCREEN_SCRIPTS: open_set(mScripts, open); break;
    case SCREEN_SOUNDS: open_set(mSounds, open); break;
    case SCREEN_OPTIONS: open_set(mSetup, open); break;
    case SCREEN_GAME_RULES: open_set(mGameRules, open); break;
    case SCREEN_FLAME_FORGE: open_set(mFlameForge, open); break;
    case SCREEN_HAIR_MAKER: open_set(mHairMaker, open); break;
    case SCREEN_CREDITS: open_set(mCredits, open); break;
    case SCREEN_CHAT_INPUT: open_set(mChatInput, open); break;
    case SCREEN_LOGIN: open_set(mLogin, open); break;
    case SCREEN_REGISTER: open_set(mRegister, open); break;
    case SCREEN_CREATE_ROOM: open_set(mCreateRoom, open); break;
    case SCREEN_BUDDY_LIST: open_set(mBuddyList, open); break;
    case SCREEN_COMMAND_LIST: open_set(mCommandList, open); break;
    case SCREEN_HUD: open_set(mHud, open); break;
    case SCREEN_MOD_MAKER: {
        void (*set)(ModMaker*) = open ? gui_hooks()->mod_maker_open : gui_hooks()->mod_maker_close;
        if (mModMaker && set)
            set(mModMaker);
        break;
    }
    // Windows of other files open and close here once they are built, one line each.
    default: break;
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

// How a window opens and closes by toggling: the windows it closes as it opens (0 ends the list), whether
// closing it hands the keys back to the fight, and whether it takes the Tab key while open.
struct ToggleRule {
    int id;
    bool give_back_input;
    bool tabbing;
    int closes[8];
};

#define MENUS SCREEN_MAIN_MENU, SCREEN_SETUP_MENU, SCREEN_UTILS_MENU

static const ToggleRule toggle_rules[] = {
    {SCREEN_MULTIPLAYER, true, false, {SCREEN_MAIN_MENU, SCREEN_CREATE_ROOM}},
    {SCREEN_MODS, true, false, {MENUS}},
    {SCREEN_SHADERS, true, false, {MENUS}},
    {SCREEN_FLAME_BROWSER, true, false, {MENUS}},
    {SCREEN_SCRIPTS, true, false, {MENUS}},
    {SCREEN_MOD_MAKER, true, false, {MENUS}},
    {SCREEN_SAVE_REPLAY, true, false, {0}},
    {SCREEN_SOUNDS, false, false, {SCREEN_UTILS_MENU}},
    {SCREEN_FLAME_FORGE, false, false, {SCREEN_UTILS_MENU}},
    {SCREEN_HAIR_MAKER, false, false, {SCREEN_UTILS_MENU}},
    {SCREEN_OPTIONS, true, false, {SCREEN_SETUP_MENU}},
    {SCREEN_GAME_RULES, true, false, {SCREEN_SETUP_MENU}},
    {SCREEN_MAIN_MENU,
     false,
     true,
     {SCREEN_FLAME_FORGE, SCREEN_FREE_PLAY_MENU, SCREEN_FIGHT_SCHOOL_MENU, SCREEN_UTILS_MENU, SCREEN_SETUP_MENU,
      SCREEN_CHAT_INPUT}},
    {SCREEN_SETUP_MENU, false, false, {SCREEN_MAIN_MENU, SCREEN_UTILS_MENU}},
    {SCREEN_FREE_PLAY_MENU, false, false, {SCREEN_FIGHT_SCHOOL_MENU, SCREEN_MAIN_MENU}},
    {SCREEN_FIGHT_SCHOOL_MENU, false, false, {SCREEN_FREE_PLAY_MENU}},
    {SCREEN_UTILS_MENU, false, false, {SCREEN_MAIN_MENU, SCREEN_SETUP_MENU}},
    {SCREEN_LOGIN, true, false, {SCREEN_MAIN_MENU, SCREEN_SETUP_MENU}},
    {SCREEN_REGISTER, false, false, {0}},
    {SCREEN_CREATE_ROOM, false, false, {0}},
    {SCREEN_BUDDY_LIST, false, false, {MENUS}},
    {SCREEN_COMMAND_LIST, false, false, {MENUS}},
    {SCREEN_CREDITS,
     false,
     true,
     {SCREEN_FREE_PLAY_MENU, SCREEN_FIGHT_SCHOOL_MENU, SCREEN_UTILS_MENU, SCREEN_SETUP_MENU, SCREEN_CHAT_INPUT,
      SCREEN_MAIN_MENU}},
};

#undef MENUS

static const ToggleRule* toggle_rule(int id)
{
    for (const ToggleRule& r : toggle_rules)
        if (r.id == id)
            return &r;
    return nullptr;
}

void GuiManager::toggle_display(int id)
{
    if (id < 0 || id >= NUM_SCREENS)
        return;
    const bool open = window_open(id);
    switch (id) {
    case SCREEN_REPLAYS:
        if (!open) {
            close_menus();
            window_open_set(id, true);
            window_open_set(SCREEN_CHAT_INPUT, false);
        } else {
            window_open_set(id, false);
            if (gui_hooks()->enable_game_input)
                gui_hooks()->enable_game_input();
            window_open_set(SCREEN_CHAT_INPUT, true);
        }
        return;
    case SCREEN_CHAT_INPUT:
        // The chat line reopens with its caret after the "/" or "t" that opened it.
        if (window_open(SCREEN_MULTIPLAYER))
            return;
        if (!open)
            window_open_set(id, true);
        else
            mChatInput->show_field();
        return;
    case SCREEN_HUD:
        // The Hud is never closed by toggling; only close_display(34) closes it.
        set_tabbing(false);
        window_open_set(id, true);
        return;
    default:
        break;
    }
    const ToggleRule* rule = toggle_rule(id);
    if (!rule)
        return;
    if (!open) {
        if (rule->tabbing)
            set_tabbing(true);
        for (int i = 0; i < 8 && rule->closes[i]; i++)
            window_open_set(rule->closes[i], false);
        window_open_set(id, true);
    } else {
        if (rule->tabbing)
            set_tabbing(false);
        window_open_set(id, false);
        if (rule->give_back_input && gui_hooks()->enable_game_input)
            gui_hooks()->enable_game_input();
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
    if (id == SCREEN_CHAT_INPUT)
        mChatInput->submit();
}

int GuiManager::chat_input_focused()
{
    return mChatInput->field_has_focus() ? 1 : 0;
}

int GuiManager::text_field_focused()
{
    gcn::FocusHandler* focus = mTop->_getFocusHandler();
    gcn::Widget* w = focus ? focus->getFocused() : nullptr;
    if (!w || !w->isVisible())
        return 0;
    if (dynamic_cast<gcn::TextField*>(w))
        return 1;
    gcn::TextBox* box = dynamic_cast<gcn::TextBox*>(w);
    return box && box->isEditable() ? 1 : 0;
}

void GuiManager::hide_chat_field()
{
    mChatInput->hide_field();
}

void GuiManager::set_tab_caption(int id, int tab, const char* text)
{
    if (id == SCREEN_CHAT_INPUT)
        mChatInput->set_tab_caption(tab, text);
}

void GuiManager::hide_tab(int tab)
{
    mChatInput->hide_tab(tab);
}

int GuiManager::add_tab(const char* name)
{
    return mChatInput->add_tab(name);
}

void GuiManager::set_chat_text(int id, const char* text)
{
    (void)id;
    mChatInput->set_text(text);
}

void GuiManager::mark_tab(int tab)
{
    mChatInput->mark_tab(tab);
}

void GuiManager::select_tab(int tab)
{
    mChatInput->select_tab(tab);
}

int GuiManager::count_tabs()
{
    return mChatInput->count_tabs();
}

void GuiManager::send_room_options()
{
    mCreateRoom->send_options();
}

void GuiManager::logic_and_draw()
{
    logic_only();
    if (!(gui_hooks()->is_window_minimized && gui_hooks()->is_window_minimized()))
        mGui->draw();
}

void GuiManager::logic_only()
{
    // The credits roll alone; on screen 1 the room browser follows the Hud.
    const int screen = get_current_screen();
    if (screen == SCREEN_CREDITS) {
        if (mCredits)
            mCredits->scroll();
    } else {
        if (mHud)
            mHud->update();
        if (screen == SCREEN_MULTIPLAYER && mMultiplayer)
            mMultiplayer->update();
    }
    mGui->logic();
    // However many hair changes this frame's events made, the hair is rebuilt once.
    run_requested_hair_reload();
}

void GuiManager::push_input(const SDL_Event& event)
{
    mInput->pushInput(event);
}

void GuiManager::drop_queued_text()
{
    mInput->clearTextQueue();
}

GuiManager* get_gui_manager()
{
    return gui_manager;
}

void set_gui_manager(GuiManager* manager)
{
    gui_manager = manager;
}
