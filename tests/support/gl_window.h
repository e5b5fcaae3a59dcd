#ifndef TESTS_SUPPORT_GL_WINDOW_H
#define TESTS_SUPPORT_GL_WINDOW_H

// A real SDL window with an OpenGL compatibility-profile context for tests
// that draw. Under Xvfb it runs on Mesa's software GL.

#include <vector>

/// Opens a w x h window and makes its context current. Returns 0, or 1 when
/// there is no display or no GL (the message is on standard error).
int gl_test_window_open(int w, int h);
/// Closes the window and shuts SDL's video down.
void gl_test_window_close();
/// Saves the back buffer as <build>/artefacts/<name>.bmp for a person to look
/// at. Returns 0, or 1 when the file cannot be written.
int gl_test_save_artefact(const char* name);
/// Saves a window-sized picture (RGB bytes, rows from the bottom up, as gl_test_read_window gives
/// them) as <build>/artefacts/<name>.bmp. Returns 0, or 1 when the file cannot be written.
int gl_test_save_pixels(const char* name, const std::vector<unsigned char>& rgb);
/// The folder artefacts go to, created on first use.
const char* gl_test_artefact_dir();
/// The whole back buffer as RGB bytes, rows from the bottom up (as GL reads them).
std::vector<unsigned char> gl_test_read_window();
/// Reads the back buffer pixel (x, y), y counted from the top, into rgb.
void gl_test_read_pixel(int x, int y, unsigned char rgb[3]);

#endif
