#ifndef BASE_OPTIONS_H
#define BASE_OPTIONS_H

// The program options: one row per run-time switch or number, read in place
// by every subsystem, set by the command line, the settings, the console and
// scripts. Row order is fixed because everything refers to a row by its id.

enum OptionId {
    OPT_ALTIMETER = 0,
    OPT_SPEEDOMETER = 1,
    OPT_DAMAGEMETER = 2,
    OPT_SCORINGMETER = 3,
    OPT_HUD = 4,
    OPT_GUI = 5,
    OPT_SCORE = 6,
    OPT_TIMER = 7,
    OPT_CHAT = 8,
    OPT_SPECTATOR = 9,
    OPT_DEBUG = 10,
    OPT_NAME = 11,
    OPT_EMOTE = 12,
    OPT_SHOUT = 13,
    OPT_BUTTON = 14,
    OPT_TEXT = 15,
    OPT_HINT = 16,
    OPT_FEEDBACK = 17,
    OPT_MESSAGE = 18,
    OPT_INFO = 19,
    OPT_REPLAYSPEED = 20,
    OPT_CURSOR = 21,
    OPT_VAV = 22,
    OPT_ZULI = 23,
    OPT_BLOOD = 24,
    OPT_SOUND = 25,
    OPT_MOUSEBUTTONS = 26,
    OPT_BACKGROUNDCLICK = 27,
    OPT_RUMBLE = 28,
    OPT_MUSIC = 29,
    OPT_SMARTCAM = 30,
    OPT_WIDTH = 31,
    OPT_HEIGHT = 32,
    OPT_ANTIALIASING = 33,
    OPT_BENCHMARK = 34,
    OPT_FULLSCREEN = 35,
    OPT_AUTOSAVE = 36,
    OPT_REMEMBERRULES = 37,
    OPT_AUTOUPDATE = 38,
    OPT_BRUISE = 39,
    OPT_MOTIONBLUR = 40,
    OPT_BLOODSTAINS = 41,
    OPT_EXHIBITION = 42,
    OPT_REFLECTION = 43,
    OPT_SMOOTHCAM = 44,
    OPT_FRAMERATE = 45,
    OPT_AVATAR = 46,
    OPT_FLUID = 47,
    OPT_SOFTSHADOW = 48,
    OPT_AMBIENTOCCLUSION = 49,
    OPT_BUMPMAPPING = 50,
    OPT_BODYTEXTURES = 51,
    OPT_DEPTHOFFIELD = 52,
    OPT_ANAGLYPHIC = 53,
    OPT_SHADERS = 54,
    OPT_NORELOAD = 55,
    OPT_EQUIPMENT = 56,
    OPT_MONEY = 57,
    OPT_TURNALERT = 58,
    OPT_BEGINNER = 59,
    OPT_ANIMATEDHEAD = 60,
    OPT_FLOORTEXTURE = 61,
    OPT_FIXEDFRAMERATE = 62,
    OPT_PARTICLES = 63,
    OPT_TRAILS = 64,
    OPT_KEYFRAMES = 65,
    OPT_GHOSTCACHE = 66,
    OPT_REPLAYCACHE = 67,
    OPT_BLOODSTAINREMOVE = 68,
    OPT_CHATCACHE = 69,
    OPT_RAYTRACING = 70,
    OPT_HAIR = 71,
    OPT_OBJ = 72,
    OPT_GRIP = 73,
    OPT_FLAG = 74,
    OPT_DL = 75,
    OPT_HAIRQUALITY = 76,
    NUM_OPTIONS = 77
};

// The longest replay or mod path kept from the command line, with its NUL.
#define CMDLINE_PATH_SIZE 256

struct OptionEntry {
    int id;            // equal to the row index
    const char* name;  // lower case; "-name" on the command line
    int value;         // read and written in place
    int flag;          // 1: "-name <number>" sets it; 0: a switch, "-name" adds 1
};

// NUM_OPTIONS rows, then the end row {-1, nullptr, 0, 0}.
extern OptionEntry option_table[NUM_OPTIONS + 1];

// What the command line leaves for start-up.
extern char cmdline_replay_path[CMDLINE_PATH_SIZE];
extern int cmdline_replay_count;
extern char cmdline_mod_path[CMDLINE_PATH_SIZE];
extern int cmdline_mod_count;

/// Current value of option `id`; 0 (off) for an id outside 0..NUM_OPTIONS-1.
inline int option_value(int id) { return (id >= 0 && id < NUM_OPTIONS) ? option_table[id].value : 0; }

/// Row of option `id`, or nullptr for an id outside 0..NUM_OPTIONS-1.
OptionEntry* option_get(int id);

/// Stores `value` into the first row called `name` (case-sensitive).
/// Returns 0 stored, 1 no such option, 2 the option may not be set this way.
int set_option_by_name(const char* name, int value);

/// Reads the program arguments argv[1..argc-1] into the options and the
/// cmdline_* globals; "-help" or "-h" prints the usage and exits with 1.
void parse_command_line(int argc, const char* const* argv);

/// Writes the usage text with every option's current value to standard
/// output and exits the program with status 1.
[[noreturn]] void print_usage();

#endif
