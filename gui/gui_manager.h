#ifndef GUI_GUI_MANAGER_H
#define GUI_GUI_MANAGER_H

// The hub of the interface: it owns the toolkit's objects and one instance of
// every window in one table by display id (the screen ids of gui/screens.h),
// and opens, closes and asks the windows through their common base. The main
// loop creates it once the window and renderer exist, deletes and re-creates
// it with every window re-creation, hands it every SDL event and calls its
// step after the scene is drawn.
// Displays without a window stay null: they open nothing.

#include "scene/current_screen.h"

union SDL_Event;

namespace gcn {
class Container;
class OpenGLGraphics;
class SDLInput;
class TextGui;
}  // namespace gcn
class TrueTypeFont;
class GuiWindow;
class MainMenu;
class Credits;
class Login;
class ChatInput;
class GameRules;
class CommandList;
class FlameForge;
class HairMaker;
class ModMaker;

class GuiManager {
public:
    /// Builds the toolkit and every window for the option values "width" and "height"; none is open.
    GuiManager();
    ~GuiManager();
    /// The per-frame step: the window updates of the current screen, the toolkit's logic, then its
    /// drawing unless the game window is minimized.
    void logic_and_draw();
    /// The same step without the drawing: the pass keeps the picture already presented.
    void logic_only();
    /// Draws the widgets as they stand, without a logic step.
    void draw_only();
    /// Hands one SDL event to the toolkit's input.
    void push_input(const SDL_Event& event);
    /// Drops the typed text not yet handed to a widget: it was typed where no field had the keys.
    void drop_queued_text();
    /// Opens display `id`'s window when closed, closes it when open, with that display's side effects.
    /// Ids without a window and ids outside 0..38 do nothing.
    void toggle_display(int id);
    /// Closes display `id`'s window; ids without one print "no such display %i" and do nothing.
    void close_display(int id);
    /// Display 28 sends its chat line; other ids do nothing.
    void submit_display(int id);
    /// Non-zero while the chat line has the keyboard focus.
    int chat_input_focused();
    /// Non-zero while any text field or editable text box has the keyboard focus: typed names
    /// and searches must not also drive the fighters.
    int text_field_focused();
    /// Hides the chat line (the scene was clicked).
    void hide_chat_field();
    /// The shown chat tabs (gui/chat_tabs.h keeps them).
    int count_tabs();
    /// The create-room window sends its room options to the game server.
    void send_room_options();

    /// 1 when display `id` has a window and it is open, else 0.
    int is_display_open(int id);
    /// 1 while the mod editor is open.
    int mod_maker_open();
    /// 1 while the Tab key moves the focus between widgets.
    int tabbing_enabled();
    /// Display `id`'s window, or nullptr when it has none (or `id` is outside 0..38).
    GuiWindow* window(int id);
    /// Menu `id` (16, 17, 20, 21, 22) or nullptr.
    MainMenu* menu(int id);
    Credits* credits();
    ChatInput* chat_input();
    Login* login();
    GameRules* game_rules();
    CommandList* command_list();
    FlameForge* flame_forge();
    HairMaker* hair_maker();
    /// The mod editor, or nullptr when the application gave no way to make it.
    ModMaker* mod_maker() { return mModMaker; }
    gcn::Container* top() { return mTop; }
    gcn::TextGui* gui() { return mGui; }

private:
    void set_tabbing(bool on);
    void close_menus();
    bool window_open(int id);
    void window_open_set(int id, bool open);

    TrueTypeFont* mFont;
    gcn::Container* mTop;
    gcn::TextGui* mGui;
    gcn::OpenGLGraphics* mGraphics;
    gcn::SDLInput* mInput;
    // Every window by display id; null for displays without one.
    GuiWindow* mWindows[NUM_SCREENS];
    // The mod editor seen as itself (it is also mWindows[SCREEN_MOD_MAKER]).
    ModMaker* mModMaker;
};

/// The one GUI hub, or nullptr outside the main loop.
GuiManager* get_gui_manager();
/// Makes `manager` (may be nullptr) the GUI hub; the main loop calls it.
void set_gui_manager(GuiManager* manager);

#endif
