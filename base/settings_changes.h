#ifndef BASE_SETTINGS_CHANGES_H
#define BASE_SETTINGS_CHANGES_H

// Settings changed in the options window that need the window re-created
// (resolution, full screen, anti-aliasing). Leaving the options rebuilds the
// window when it is not 0 and sets it back to 0. Main thread only.
extern int settings_change_count;

#endif
