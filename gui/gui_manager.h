#ifndef GUI_GUI_MANAGER_H
#define GUI_GUI_MANAGER_H

// The hub of the interface: it will own the toolkit's objects and one
// instance of every window and open and close windows by display id. The
// main loop creates it once the window and renderer exist, deletes and
// re-creates it with every window re-creation, hands it every SDL event and
// calls its step after the scene is drawn. No window is built yet.

union SDL_Event;

class GuiManager {
public:
    GuiManager();
    ~GuiManager();
    /// One GUI step and its drawing, over the finished scene.
    void logic_and_draw();
    /// Hands one SDL event to the toolkit's input.
    void push_input(const SDL_Event& event);
    /// Non-zero while the chat line has the keyboard focus.
    int chat_input_focused();
};

/// The one GUI hub, or nullptr outside the main loop.
GuiManager* get_gui_manager();
/// Makes `manager` (may be nullptr) the GUI hub; the main loop calls it.
void set_gui_manager(GuiManager* manager);

#endif
