#ifndef GUI_GUI_H
#define GUI_GUI_H

// What other folders include of the GUI.
#include "gui/chat_tabs.h"

#endif
