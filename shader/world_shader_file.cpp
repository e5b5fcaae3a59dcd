#include "shader/world_shader.h"
#include "simulation/paths.h"

#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

// World-shader files: "<name> <numbers>" lines, '#' lines skipped. Numbers
// are read and written with a '.' whatever locale the program runs in.

namespace {

// The C numeric locale on this thread while it lives.
struct CNumericLocale {
    locale_t c_locale;
    locale_t previous;
    CNumericLocale()
    {
        c_locale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
        previous = c_locale ? uselocale(c_locale) : (locale_t)0;
    }
    ~CNumericLocale()
    {
        if (!c_locale)
            return;
        uselocale(previous);
        freelocale(c_locale);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;
};

}  // namespace

// `where` names the file and line for the message of a refused line (null: the line's setting).
static void parse_line(const char* line, const char* where)
{
    if (!line || line[0] == '#')
        return;
    char name[33] = "";
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (sscanf(line, "%32s %f %f %f %f", name, &v[0], &v[1], &v[2], &v[3]) < 1)
        return;
    for (int i = 0; worldshader_setting_table[i].name; i++) {
        if (strcmp(worldshader_setting_table[i].name, name) != 0)
            continue;
        if (where && !worldshader_values_usable(v[0], v[1], v[2])) {
            fprintf(stderr, "%s: %s takes finite numbers up to %g, line ignored\n", where, name,
                    (double)WORLDSHADER_VALUE_LIMIT);
            return;
        }
        set_background((unsigned int)worldshader_setting_table[i].id, v[0], v[1], v[2]);
        return;
    }
}

// Drops the rest of a line too long for the buffer; false at the end of the file.
static bool skip_rest_of_line(FILE* f)
{
    char piece[4096];
    while (fgets(piece, sizeof piece, f))
        if (strchr(piece, '\n'))
            return true;
    return false;
}

void parse_worldshader_line(const char* line)
{
    CNumericLocale c_numbers;
    parse_line(line, nullptr);
}

int load_worldshader(const char* path)
{
    FILE* f = path ? fopen_regular(path, "r") : nullptr;
    if (!f) {
        // One line, like every other message, so the next one starts on its own.
        fprintf(stderr, "Unable to open %s\n", path ? path : "(null)");
        return 1;
    }
    {
        CNumericLocale c_numbers;
        char line[WORLDSHADER_LINE_SIZE];
        char where[WORLDSHADER_LINE_SIZE + 32];
        int number = 0;
        while (fgets(line, sizeof line, f)) {
            number++;
            snprintf(where, sizeof where, "%s line %i", path, number);
            const size_t n = strlen(line);
            // A piece of a long line read as a line of its own would set whatever it happens
            // to start with.
            const int next = n == sizeof line - 1 && line[n - 1] != '\n' ? getc(f) : '\n';
            if (next != '\n' && next != EOF) {
                fprintf(stderr, "%s: longer than %i characters, ignored\n", where, WORLDSHADER_LINE_SIZE - 1);
                if (!skip_rest_of_line(f))
                    break;
                continue;
            }
            parse_line(line, where);
        }
    }
    fclose(f);
    renderer_apply_worldshader();
    return 0;
}

int export_worldshader(const char* path)
{
    // The file replaces an older one of its name only once it is whole: a kill or a full disk
    // while it is written leaves the older one as it was.
    SafeFile sf;
    errno = EINVAL;
    if (!path || safe_file_open(&sf, path) != 0) {
        fprintf(stderr, "Unable to open %s %s\n", path ? path : "(null)", strerror(errno));
        return 1;
    }
    FILE* f = sf.f;
    bool written = true;
    {
        CNumericLocale c_numbers;
        for (int i = 0; worldshader_setting_table[i].name; i++) {
            const WorldShaderSetting* s = &worldshader_setting_table[i];
            float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            get_shader((unsigned int)s->id, v);
            int n = 0;
            if (s->kind == WS_KIND_FLAG)
                n = fprintf(f, "%s %i\n", s->name, (int)v[0]);
            else if (s->kind == WS_KIND_VALUE)
                n = fprintf(f, "%s %.2f\n", s->name, v[0]);
            else
                n = fprintf(f, "%s %.2f %.2f %.2f\n", s->name, v[0], v[1], v[2]);
            if (n < 0)
                written = false;
        }
    }
    // A full disk must not look like a saved file.
    if (safe_file_finish(&sf, !written) != 0) {
        fprintf(stderr, "Unable to write %s\n", path);
        return 1;
    }
    return 0;
}
