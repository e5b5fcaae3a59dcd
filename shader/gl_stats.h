#ifndef SHADER_GL_STATS_H
#define SHADER_GL_STATS_H

// The capability line: what the graphics driver offers and how the shader
// renderer's start ended, kept once per distinct line in "data/stats.dat",
// which the game connection sends to the server and deletes. Main thread.

// The line with its terminator.
#define CAPABILITY_LINE_SIZE 4096
#define GL_STATS_FILE "data/stats.dat"

// What check_gl_extensions reads of the driver.
struct GlCapabilities {
    const char* renderer;      // GL_RENDERER; null or "" when unknown
    const char* glsl_version;  // GL_SHADING_LANGUAGE_VERSION; null when there is no GLSL
    const char* extensions;    // the extension list, names separated by blanks
    bool gl20;                 // OpenGL 2.0 or later
};

/// Empties `line` and writes "STAT_GRF 0;VK<version>,<renderer>" (line ends taken out of the
/// renderer name), ",LINUX" and the ",REF", ",FLD" and ",SFT" option flags.
void write_gl_stats(char line[CAPABILITY_LINE_SIZE]);
/// Appends the findings on the driver's shader support to `line`. Returns 0 when the shader
/// renderer can run, 1 when it cannot (option "shaders" is then 0).
int check_gl_extensions(char line[CAPABILITY_LINE_SIZE]);
/// Appends `text` to `line`, cut at CAPABILITY_LINE_SIZE - 1 characters.
void append_capability(char line[CAPABILITY_LINE_SIZE], const char* text);
/// Appends `line` to GL_STATS_FILE unless the file holds it already; a file that cannot be
/// written, or something there that is no regular file (a FIFO), is skipped silently.
void save_gl_stats(const char* line);

/// Test seam: where write_gl_stats and check_gl_extensions read the driver; null reads GL.
void set_gl_capabilities_source(void (*read)(GlCapabilities* out));

#endif
