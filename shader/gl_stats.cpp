/*
 * Builds the capability line that describes the graphics driver and the render options, decides
 * whether the shader renderer can start, and appends the line once to the stats file.
 * write_gl_stats overwrites the line and check_gl_extensions appends to it, so write_gl_stats must
 * run first. Both read the driver through capabilities_source.
 */
#include "shader/gl_stats.h"
#include "render/gl.h"

#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "simulation/paths.h"
#include "simulation/replay_writer.h"

static void read_gl_capabilities(GlCapabilities* out)
{
    out->renderer = (const char*)glGetString(GL_RENDERER);
    out->glsl_version = (const char*)glGetString(GL_SHADING_LANGUAGE_VERSION);
    out->extensions = (const char*)glGetString(GL_EXTENSIONS);
    out->gl20 = epoxy_gl_version() >= 20;
}

static void (*capabilities_source)(GlCapabilities* out) = &read_gl_capabilities;

void set_gl_capabilities_source(void (*read)(GlCapabilities* out))
{
    // A null reader restores the live GL query.
    capabilities_source = read ? read : &read_gl_capabilities;
}

void append_capability(char line[CAPABILITY_LINE_SIZE], const char* text)
{
    // Bounded to CAPABILITY_LINE_SIZE - 1, so an unterminated buffer counts as full and snprintf
    // only has room for the terminator.
    size_t used = strnlen(line, CAPABILITY_LINE_SIZE - 1);
    snprintf(line + used, CAPABILITY_LINE_SIZE - used, "%s", text ? text : "");
}

void write_gl_stats(char line[CAPABILITY_LINE_SIZE])
{
    GlCapabilities caps{};
    capabilities_source(&caps);
    // The server takes the line as one line: a line end inside the driver's name would split it.
    char name[CAPABILITY_LINE_SIZE] = "";
    size_t n = 0;
    // A null renderer copies as empty; the copy stops at CAPABILITY_LINE_SIZE - 1 characters.
    for (const char* p = caps.renderer ? caps.renderer : ""; *p && n < sizeof name - 1; p++)
        if (*p != '\r' && *p != '\n')
            name[n++] = *p;
    name[n] = '\0';
    snprintf(line, CAPABILITY_LINE_SIZE, "STAT_GRF 0;VK%s,", REPLAY_PROGRAM_VERSION);
    append_capability(line, name);
    append_capability(line, ",LINUX");
    append_capability(line, option_value(OPT_REFLECTION) ? ",REF1" : ",REF0");
    append_capability(line, option_value(OPT_FLUID) ? ",FLD1" : ",FLD0");
    append_capability(line, option_value(OPT_SOFTSHADOW) ? ",SFT1" : ",SFT0");
}

static bool has_extension(const char* list, const char* name) { return list && strstr(list, name) != nullptr; }

int check_gl_extensions(char line[CAPABILITY_LINE_SIZE])
{
    GlCapabilities caps{};
    capabilities_source(&caps);
    // Without GLSL nothing further is checked or appended.
    if (!caps.glsl_version) {
        append_capability(line, ",NOGLSL");
        option_get(OPT_SHADERS)->value = 0;
        return 1;
    }
    // n counts the shader routes still open: 3 with OpenGL 2.0 and 2 without, minus one for each
    // missing ARB object or fragment extension. Example: no 2.0, no shader_objects and no
    // fragment_shader leave 0, and a missing vertex shader then aborts; with 2.0 the same gaps
    // leave 1.
    int n = 3;
    if (!caps.gl20) {
        append_capability(line, ",NOOGL20");
        n = 2;
    }
    // Only reported; it does not change the result.
    if (!option_value(OPT_RAYTRACING))
        append_capability(line, ",NORAYTRACER");
    if (!has_extension(caps.extensions, "GL_ARB_shader_objects")) {
        append_capability(line, ",NOGLARB");
        n--;
    }
    if (!has_extension(caps.extensions, "GL_ARB_fragment_shader")) {
        append_capability(line, ",NOGLARBFS");
        n--;
    }
    if (!has_extension(caps.extensions, "GL_ARB_vertex_shader")) {
        append_capability(line, ",NOGLARBVS");
        // Without OpenGL 2.0 and the other two, nothing is left to compile with.
        if (n == 0) {
            fprintf(stderr, "No shader extension found. Abort\n");
            option_get(OPT_SHADERS)->value = 0;
            return 1;
        }
    }
    // Framebuffer objects are required on every route.
    if (!has_extension(caps.extensions, "GL_EXT_framebuffer_object")) {
        fprintf(stderr, "GL_EXT_framebuffer_object not supported. Abort.\n");
        option_get(OPT_SHADERS)->value = 0;
        return 1;
    }
    return 0;
}

void save_gl_stats(const char* line)
{
    const char* path = resolve_path(GL_STATS_FILE);
    // Opening a FIFO of that name, to read or to append, would wait for its other end.
    if (is_special_file(path))
        return;
    // A file that cannot be read counts as holding nothing, and the append below creates it. Each
    // fgets piece, which ends at a newline if one is read, must equal the line exactly to count as
    // a match.
    if (FILE* in = fopen_regular(path, "r")) {
        char piece[CAPABILITY_LINE_SIZE];
        while (fgets(piece, sizeof piece, in)) {
            if (strcmp(piece, line) == 0) {
                fclose(in);
                return;
            }
        }
        fclose(in);
    }
    FILE* out = fopen(path, "a");
    if (!out)
        return;
    fputs(line, out);
    fclose(out);
}
