/*
 * Holds the option rows in one table indexed by id and fills them in two ways: set_option_by_name
 * changes a named row, and parse_command_line walks the program arguments once. It keeps the last
 * replay and mod path it sees, with a count of each, and hands every other argument to
 * apply_option_argument. Rows are read and written in place, so a value set on the command line
 * stays until something overwrites it. print_usage reads the same table and ends the program, so
 * it shows the values set by the arguments that came before it.
 */
#include "base/options.h"

#include "base/chatlog.h"
#include "simulation/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Where the usage text sends players with questions.
#define USAGE_CONTACT "vorlanik-dev@example.org"

// Rows are listed in id order, so option_table[id].id equals id. The flag column decides how the
// command line sets a row: "-width 800" sets width to 800, while "-noreload" on its default of 1
// makes it 2.
OptionEntry option_table[NUM_OPTIONS + 1] = {
    {0, "altimeter", 0, 1},
    {1, "speedometer", 0, 1},
    {2, "damagemeter", 0, 1},
    {3, "scoringmeter", 1, 1},
    {4, "hud", 1, 1},
    {5, "gui", 1, 1},
    {6, "score", 1, 1},
    {7, "timer", 1, 1},
    {8, "chat", 1, 1},
    {9, "spectator", 1, 1},
    {10, "debug", 0, 1},
    {11, "name", 1, 1},
    {12, "emote", 1, 1},
    {13, "shout", 1, 1},
    {14, "button", 0, 1},
    {15, "text", 1, 1},
    {16, "hint", 1, 1},
    {17, "feedback", 1, 1},
    {18, "message", 1, 1},
    {19, "info", 1, 1},
    {20, "replayspeed", 1, 1},
    {21, "cursor", 0, 1},
    {22, "vav", 1, 1},
    {23, "zuli", 1, 1},
    {24, "blood", 1, 1},
    {25, "sound", 1, 1},
    {26, "mousebuttons", 3, 1},
    {27, "backgroundclick", 1, 1},
    {28, "rumble", 0, 1},
    {29, "music", 1, 1},
    {30, "smartcam", 0, 1},
    {31, "width", 1280, 1},
    {32, "height", 720, 1},
    {33, "antialiasing", 1, 1},
    {34, "benchmark", 0, 1},
    {35, "fullscreen", 0, 1},
    {36, "autosave", 1, 1},
    {37, "rememberrules", 0, 1},
    {38, "autoupdate", 1, 1},
    {39, "bruise", 1, 1},
    {40, "motionblur", 0, 1},
    {41, "bloodstains", 1, 1},
    {42, "exhibition", 0, 1},
    {43, "reflection", 1, 1},
    {44, "smoothcam", 1, 1},
    {45, "framerate", 30, 1},
    {46, "avatar", 1, 1},
    {47, "fluid", 1, 1},
    {48, "softshadow", 1, 1},
    {49, "ambientocclusion", 1, 1},
    {50, "bumpmapping", 1, 1},
    {51, "bodytextures", 1, 1},
    {52, "depthoffield", 0, 0},
    {53, "anaglyphic", 0, 0},
    {54, "shaders", 0, 1},
    {55, "noreload", 1, 0},
    {56, "equipment", 1, 1},
    {57, "money", 1, 1},
    {58, "turnalert", 1, 1},
    {59, "beginner", 1, 1},
    {60, "animatedhead", 0, 1},
    {61, "floortexture", 1, 1},
    {62, "fixedframerate", 1, 1},
    {63, "particles", 1, 1},
    {64, "trails", 1, 1},
    {65, "keyframes", 0, 1},
    {66, "ghostcache", 0, 1},
    {67, "replaycache", 1, 1},
    {68, "bloodstainremove", 0, 1},
    {69, "chatcache", 1, 1},
    {70, "raytracing", 0, 0},
    {71, "hair", 1, 1},
    {72, "obj", 1, 1},
    {73, "grip", 1, 1},
    {74, "flag", 1, 1},
    {75, "dl", 1, 1},
    {76, "hairquality", 0, 1},
    {-1, nullptr, 0, 0},
};

char cmdline_replay_path[CMDLINE_PATH_SIZE];
int cmdline_replay_count;
char cmdline_mod_path[CMDLINE_PATH_SIZE];
int cmdline_mod_count;

OptionEntry* option_get(int id)
{
    if (id < 0 || id >= NUM_OPTIONS)
        return nullptr;
    return &option_table[id];
}

int set_option_by_name(const char* name, int value)
{
    if (!name)
        return 1;
    int id = 0;
    // The search stops at NUM_OPTIONS, so the end row's null name is never passed to strcmp.
    while (id < NUM_OPTIONS && strcmp(option_table[id].name, name) != 0)
        id++;
    if (id == NUM_OPTIONS)
        return 1;
    // The graphics pipeline rows are only changed through the setup
    // settings, which also rebuild the renderer.
    if (id >= OPT_FLUID && id <= OPT_SHADERS)
        return 2;
    // The chat text is cached in the drawing mode of this row.
    if (id == OPT_CHATCACHE)
        chat_dirty = 1;
    // These three rows hold only 0 or 1: any nonzero value, such as 5, is stored as 1.
    if (id == OPT_HAIR || id == OPT_OBJ || id == OPT_HAIRQUALITY)
        value = value != 0;
    option_table[id].value = value;
    return 0;
}

// Both lengths come from strlen, so arg must not be null; parse_command_line skips null arguments
// before calling this.
static int ends_with(const char* arg, const char* suffix)
{
    size_t n = strlen(arg);
    size_t k = strlen(suffix);
    // The suffix alone (".rpl") names no file.
    return n > k && strcmp(arg + n - k, suffix) == 0;
}

static void copy_path(char* dst, const char* src) { snprintf(dst, CMDLINE_PATH_SIZE, "%s", src); }

static void apply_option_argument(int argc, const char* const* argv, int i)
{
    const char* arg = argv[i];
    // Any leading character works like the dash; an empty argument has
    // nothing after it to compare.
    if (arg[0] == '\0')
        return;
    const char* name = arg + 1;
    // The loop does not stop at the first match, so every row whose name equals the argument is
    // updated.
    for (int id = 0; id < NUM_OPTIONS; id++) {
        OptionEntry* row = &option_table[id];
        if (strcmp(row->name, name) != 0)
            continue;
        if (row->flag == 1) {
            // The value argument is not consumed: it is examined again as an
            // argument of its own, where it normally matches nothing.
            if (i + 1 < argc && argv[i + 1])
                row->value = leading_int(argv[i + 1]);
        } else {
            // A switch counts its repeats: "-debug -debug" leaves debug at 2.
            row->value += 1;
        }
    }
}

void parse_command_line(int argc, const char* const* argv)
{
    cmdline_replay_path[0] = '\0';
    cmdline_mod_path[0] = '\0';
    if (!argv)
        return;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        // The suffixes are tested before the option names, so an argument ending in ".rpl" or
        // ".vkm" is never read as an option, even with a leading dash.
        if (ends_with(arg, ".rpl")) {
            cmdline_replay_count++;
            copy_path(cmdline_replay_path, arg);
        } else if (ends_with(arg, ".vkm")) {
            cmdline_mod_count++;
            fprintf(stderr, "Using mod %s\n", arg);
            copy_path(cmdline_mod_path, arg);
        } else if (strcmp(arg, "-help") == 0 || strcmp(arg, "-h") == 0) {
            // print_usage does not return, so arguments after -help are never read: "-width 800
            // -h" lists width as 800, while "-h -width 800" lists 1280.
            print_usage();
        } else {
            apply_option_argument(argc, argv, i);
        }
    }
}

void print_usage()
{
    printf("4.7\n%s\n\n", USAGE_CONTACT);
    printf("Usage: vorlanik [options] [<replay.rpl>]\n\nOptions:\n");
    for (int id = 0; id < NUM_OPTIONS; id++) {
        const OptionEntry* row = &option_table[id];
        if (row->flag == 1)
            printf("   -%s %i\n", row->name, row->value);
        else
            printf("   -%s\n", row->name);
    }
    fflush(stdout);
    exit(1);
}
