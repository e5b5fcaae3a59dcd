#ifndef BENCH_BENCH_GUI_FRAME_H
#define BENCH_BENCH_GUI_FRAME_H

// One interface frame as the main loop draws it, rasterised before the next
// (glFinish), so a benchmark times the whole of it.

#include "render/gl.h"

#include "gui/gui_manager.h"

inline void bench_gui_frame(GuiManager* gui)
{
    glClear(GL_COLOR_BUFFER_BIT);
    gui->logic_and_draw();
    glFinish();
}

#endif
