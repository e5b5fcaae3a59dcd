#include "gui/gui_manager.h"

static GuiManager* gui_manager = nullptr;

GuiManager::GuiManager() {}

GuiManager::~GuiManager() {}

void GuiManager::logic_and_draw() {}

void GuiManager::push_input(const SDL_Event& event)
{
    // No widget takes input yet.
    (void)event;
}

int GuiManager::chat_input_focused()
{
    return 0;
}

GuiManager* get_gui_manager()
{
    return gui_manager;
}

void set_gui_manager(GuiManager* manager)
{
    gui_manager = manager;
}
