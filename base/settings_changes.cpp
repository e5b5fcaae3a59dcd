/*
 * Defines the shared count of pending window-rebuilding option changes, starting at 0.
 */
#include "base/settings_changes.h"

int settings_change_count = 0;
