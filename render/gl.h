#ifndef RENDER_GL_H
#define RENDER_GL_H

// The one way into OpenGL: epoxy resolves every entry point and extension at
// run time, so it must come before any other GL header, and GLU after it.
// Every file that touches GL includes this first.
#include <epoxy/gl.h>
#include <GL/glu.h>

#endif
