/*
 * Builds the GUI toolkit and one window per display id, then routes opening, closing, the
 * per-frame logic and the drawing to those windows. The constructor makes the graphics, input,
 * text GUI and a transparent top container sized to the width and height options, and sets the
 * global font. It then calls each window_makers entry in order and finally the application's mod
 * editor hook; the destructor frees everything in the reverse order. Toggling handles a few
 * displays by hand and the rest through toggle_rules. The manager itself is published through
 * set_gui_manager.
 */
#include "render/gl.h"

#include "gui/gui_manager.h"

#include <guichan/focushandler.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/textfield.hpp>
#include <stdio.h>

#include "base/options.h"
#include "custom/hair.h"
#include "gui/buddy_list.h"
#include "gui/chat_input.h"
#include "gui/command_list.h"
#include "gui/create_room.h"
#include "gui/credits.h"
#include "gui/file_browsers.h"
#include "gui/flame_browser.h"
#include "gui/flame_forge.h"
#include "gui/game_rules.h"
#include "gui/gui_graphics.h"
#include "gui/gui_hooks.h"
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
#include "net/handlers.h"

// Only set_gui_manager changes this pointer; the manager it points at is not freed here.
static GuiManager* gui_manager = nullptr;

// One factory per window class, so that each class fits the plain function pointer that
// WindowMaker holds.
template <class T>
static GuiWindow* make(gcn::Container* top)
{
    return new T(top);
}

// The item table is a template argument, so each menu gets its own argument-free factory for the
// constant table below; the item count comes from main_menu_item_count on that same table.
template <const MainMenuItem* items>
static GuiWindow* make_menu(gcn::Container* top)
{
    return new MainMenu(top, items, main_menu_item_count(items));
}

// The windows by display id, in the order they are made (and freed the other way round).
struct WindowMaker {
    // Display id, used as the index into mWindows.
    int id;
    // Makes the window over the top container; the window is then owned by the manager.
    GuiWindow* (*make)(gcn::Container* top);
};

// Ids missing from this table, such as the mod editor's, keep the null they got from the
// constructor's zero-filled mWindows.
static const WindowMaker window_makers[] = {
    {SCREEN_GAME_RULES, make<GameRules>},
    {SCREEN_MAIN_MENU, make_menu<main_menu_items>},
    {SCREEN_SETUP_MENU, make_menu<setup_menu_items>},
    {SCREEN_FREE_PLAY_MENU, make_menu<free_play_menu_items>},
    {SCREEN_FIGHT_SCHOOL_MENU, make_menu<fight_school_menu_items>},
    {SCREEN_UTILS_MENU, make_menu<utils_menu_items>},
    {SCREEN_SAVE_REPLAY, make<SaveReplay>},
    {SCREEN_MODS, make<Mods>},
    {SCREEN_CREATE_ROOM, make<CreateRoom>},
    {SCREEN_FLAME_FORGE, make<FlameForge>},
    {SCREEN_HAIR_MAKER, make<HairMaker>},
    {SCREEN_SOUNDS, make<Sounds>},
    {SCREEN_LOGIN, make<Login>},
    {SCREEN_REGISTER, make<Register>},
    {SCREEN_MULTIPLAYER, make<Multiplayer>},
    {SCREEN_HUD, make<Hud>},
    {SCREEN_CHAT_INPUT, make<ChatInput>},
    {SCREEN_OPTIONS, make<Setup>},
    {SCREEN_SCRIPTS, make<Scripts>},
    {SCREEN_SHADERS, make<Shaders>},
    {SCREEN_FLAME_BROWSER, make<FlameBrowser>},
    {SCREEN_REPLAYS, make<Replays>},
    {SCREEN_BUDDY_LIST, make<BuddyList>},
    {SCREEN_COMMAND_LIST, make<CommandList>},
    {SCREEN_CREDITS, make<Credits>},
};

// mWindows() value-initialises the array, so every display starts with no window.
GuiManager::GuiManager()
    : mFont(nullptr), mTop(nullptr), mGui(nullptr), mGraphics(nullptr), mInput(nullptr), mWindows(), mModMaker(nullptr)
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
    // The font becomes global before any window is made, so the widgets measure their text with it
    // as they are built: the hair maker, for example, lays its rows out from a label's height.
    mFont = new TrueTypeFont(1);
    gcn::Widget::setGlobalFont(mFont);
    for (const WindowMaker& m : window_makers)
        mWindows[m.id] = m.make(mTop);
    // The mod editor is made after the whole table, so it is the newest window, and the destructor
    // frees it first.
    if (gui_hooks()->mod_maker_create)
        mWindows[SCREEN_MOD_MAKER] = gui_hooks()->mod_maker_create(mTop, &mModMaker);
}

GuiManager::~GuiManager()
{
    // Each window's widgets leave the top container as they die: the windows first, newest first.
    delete mWindows[SCREEN_MOD_MAKER];
    // Cleared together with mModMaker, since both refer to the same object.
    mWindows[SCREEN_MOD_MAKER] = nullptr;
    mModMaker = nullptr;
    // Walks the table backwards, so windows go newest first: with the 25 entries, index 24
    // (credits) is freed first and index 0 (game rules) last.
    for (size_t i = sizeof window_makers / sizeof window_makers[0]; i-- > 0;) {
        delete mWindows[window_makers[i].id];
        mWindows[window_makers[i].id] = nullptr;
    }
    // The top container goes only after every window has taken its widgets out of it.
    delete mTop;
    mTop = nullptr;
    delete mGui;
    mGui = nullptr;
    delete mInput;
    mInput = nullptr;
    delete mGraphics;
    mGraphics = nullptr;
    // The global font is cleared before the face is deleted, so no widget's global font refers to
    // a freed face.
    gcn::Widget::setGlobalFont(nullptr);
    delete mFont;
    mFont = nullptr;
}

// Ids outside 0..NUM_SCREENS-1 answer null instead of reading past the table.
GuiWindow* GuiManager::window(int id) { return id >= 0 && id < NUM_SCREENS ? mWindows[id] : nullptr; }

MainMenu* GuiManager::menu(int id)
{
    // Only these five ids hold MainMenu objects made by make_menu; any other id answers null
    // rather than a wrongly typed pointer.
    switch (id) {
    case SCREEN_MAIN_MENU:
    case SCREEN_SETUP_MENU:
    case SCREEN_FREE_PLAY_MENU:
    case SCREEN_FIGHT_SCHOOL_MENU:
    case SCREEN_UTILS_MENU:
        return static_cast<MainMenu*>(mWindows[id]);
    default:
        return nullptr;
    }
}

Credits* GuiManager::credits() { return static_cast<Credits*>(mWindows[SCREEN_CREDITS]); }

// The chat window is in window_makers, so this accessor and its callers find it for the manager's
// whole life.
ChatInput* GuiManager::chat_input() { return static_cast<ChatInput*>(mWindows[SCREEN_CHAT_INPUT]); }

Login* GuiManager::login() { return static_cast<Login*>(mWindows[SCREEN_LOGIN]); }

GameRules* GuiManager::game_rules() { return static_cast<GameRules*>(mWindows[SCREEN_GAME_RULES]); }

CommandList* GuiManager::command_list() { return static_cast<CommandList*>(mWindows[SCREEN_COMMAND_LIST]); }

FlameForge* GuiManager::flame_forge() { return static_cast<FlameForge*>(mWindows[SCREEN_FLAME_FORGE]); }

HairMaker* GuiManager::hair_maker() { return static_cast<HairMaker*>(mWindows[SCREEN_HAIR_MAKER]); }

// The open flag of display `id`'s window; false for a display without one.
bool GuiManager::window_open(int id)
{
    GuiWindow* w = window(id);
    return w && w->is_open();
}

// Opens or closes display `id`'s window; nothing for a display without one.
void GuiManager::window_open_set(int id, bool open)
{
    GuiWindow* w = window(id);
    if (!w)
        return;
    if (open)
        w->open();
    else
        w->close();
}

// Wraps window_open as an int flag.
int GuiManager::is_display_open(int id) { return window_open(id) ? 1 : 0; }

int GuiManager::mod_maker_open() { return window_open(SCREEN_MOD_MAKER) ? 1 : 0; }

int GuiManager::tabbing_enabled() { return mGui->isTabbingEnabled() ? 1 : 0; }

void GuiManager::set_tabbing(bool on) { mGui->setTabbingEnabled(on); }

// The main, setup and utils menus.
void GuiManager::close_menus()
{
    // Only these three menus; the free play and fight school menus stay as they are.
    window_open_set(SCREEN_MAIN_MENU, false);
    window_open_set(SCREEN_SETUP_MENU, false);
    window_open_set(SCREEN_UTILS_MENU, false);
}

// How a window opens and closes by toggling: the windows it closes as it opens (0 ends the list), whether
// closing it hands the keys back to the fight, and whether it takes the Tab key while open.
struct ToggleRule {
    // Display whose toggling this rule governs.
    int id;
    // When true, closing by toggle calls enable_game_input, so mouse and camera keys return to the
    // game.
    bool give_back_input;
    // When true, opening turns Tab focus moving on and closing turns it off.
    bool tabbing;
    // Windows closed before this one opens; the list stops at the first 0 or after eight entries.
    int closes[8];
};

#define MENUS SCREEN_MAIN_MENU, SCREEN_SETUP_MENU, SCREEN_UTILS_MENU

// Example: toggling SCREEN_MODS while it is closed closes the main, setup and utils menus and
// opens it; toggling it again closes it and hands input back to the game.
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
    // A linear search by id; the first matching rule wins.
    for (const ToggleRule& r : toggle_rules)
        if (r.id == id)
            return &r;
    return nullptr;
}

void GuiManager::toggle_display(int id)
{
    // Out-of-range ids stop here, before window_open or the special cases read the table.
    if (id < 0 || id >= NUM_SCREENS)
        return;
    // The state before toggling decides between opening and closing.
    const bool open = window_open(id);
    switch (id) {
    case SCREEN_REPLAYS:
        if (!open) {
            // Opening the replays window clears the menus and the chat line; closing it gives the
            // keys back to the game and reopens the chat line.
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
        // An open chat line is never closed by toggling; it only shows its field again.
        if (!open)
            window_open_set(id, true);
        else
            chat_input()->show_field();
        return;
    case SCREEN_HUD:
        // The Hud is never closed by toggling; only close_display(34) closes it.
        set_tabbing(false);
        window_open_set(id, true);
        return;
    default:
        break;
    }
    // Displays without a rule, and without a special case above, ignore toggling.
    const ToggleRule* rule = toggle_rule(id);
    if (!rule)
        return;
    if (!open) {
        // Tabbing is set before the listed windows close and this one opens.
        if (rule->tabbing)
            set_tabbing(true);
        // Example: SCREEN_SETUP_MENU lists two windows, so the loop stops at closes[2], which is
        // 0.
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
    // The accepted ids are this fixed list, not the filled entries of mWindows; any other id only
    // prints a message on stderr.
    const bool known = (id >= 1 && id <= 8) || id == 12 || id == 14 || id == 16 || id == 17 || (id >= 20 && id <= 22) ||
                       (id >= 29 && id <= 38);
    if (!known) {
        fprintf(stderr, "no such display %i\n", id);
        return;
    }
    window_open_set(id, false);
}

void GuiManager::submit_display(int id)
{
    // Only the chat line has a submit action.
    if (id == SCREEN_CHAT_INPUT)
        chat_input()->submit();
}

int GuiManager::chat_input_focused() { return chat_input()->field_has_focus() ? 1 : 0; }

int GuiManager::text_field_focused()
{
    // The focus handler may be null, in which case nothing counts as focused.
    gcn::FocusHandler* focus = mTop->_getFocusHandler();
    gcn::Widget* w = focus ? focus->getFocused() : nullptr;
    // A focused widget that is hidden does not count, so keys go to the game.
    if (!w || !w->isVisible())
        return 0;
    if (dynamic_cast<gcn::TextField*>(w))
        return 1;
    gcn::TextBox* box = dynamic_cast<gcn::TextBox*>(w);
    // A read-only text box keeps the keys out of the text fields, so it answers 0.
    return box && box->isEditable() ? 1 : 0;
}

void GuiManager::hide_chat_field() { chat_input()->hide_field(); }

int GuiManager::count_tabs() { return chat_tab_count(); }

// The create-room window is always in the table, so the cast target exists.
void GuiManager::send_room_options() { static_cast<CreateRoom*>(mWindows[SCREEN_CREATE_ROOM])->send_options(); }

void GuiManager::logic_and_draw()
{
    logic_only();
    // With no minimised hook the frame is always drawn; with one that answers non-zero, only the
    // logic runs.
    if (!(gui_hooks()->is_window_minimized && gui_hooks()->is_window_minimized()))
        draw_only();
}

void GuiManager::draw_only() { mGui->draw(); }

void GuiManager::logic_only()
{
    // The credits roll alone; on screen 1 the room browser follows the Hud.
    const int screen = get_current_screen();
    if (screen == SCREEN_CREDITS) {
        credits()->scroll();
    } else {
        // The Hud updates on every screen except the credits.
        static_cast<Hud*>(mWindows[SCREEN_HUD])->update();
        if (screen == SCREEN_MULTIPLAYER)
            static_cast<Multiplayer*>(mWindows[SCREEN_MULTIPLAYER])->update();
    }
    // The toolkit's logic hands out the queued events to the widgets, so hair reload requests made
    // by those events are in place before the reload below.
    mGui->logic();
    // However many hair changes this frame's events made, the hair is rebuilt once.
    run_requested_hair_reload();
}

void GuiManager::push_input(const SDL_Event& event) { mInput->pushInput(event); }

// Clears only the input object's text queue; the other queued events stay.
void GuiManager::drop_queued_text() { mInput->clearTextQueue(); }

GuiManager* get_gui_manager() { return gui_manager; }

void set_gui_manager(GuiManager* manager) { gui_manager = manager; }
