#ifndef SCRIPT_SCRIPT_H
#define SCRIPT_SCRIPT_H

// What other folders include of the console and scripting.
#include "script/lua_host.h"

#endif
