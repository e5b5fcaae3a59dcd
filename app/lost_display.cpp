#include "app/lost_display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/autosave_writer.h"
#include "base/config.h"
#include "scene/povray.h"
#include "script/history.h"

static volatile sig_atomic_t display_lost = 0;

// Xlib ends the process when this returns, and nothing may reach the display again: no window,
// GL or toolkit teardown can run. So the files a clean quit writes are written here, the autosave
// still being written is waited for, and the process ends at once with the status of a clean quit.
static int on_lost_display(Display*)
{
    // A save that reached the display would bring the handler back: the first call saves.
    if (!display_lost) {
        display_lost = 1;
        autosave_finish();
        povray_close_animation();
        save_settings_on_exit();
        history_save();
        fputs("The display was lost: settings and history saved, quitting\n", stderr);
    }
    fflush(nullptr);
    _exit(0);
}

void install_lost_display_handler() { XSetIOErrorHandler(&on_lost_display); }
