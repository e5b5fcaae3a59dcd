/*
 * Converts the game's named settings and remembered match rules between config-file text and live
 * state: the options table, sound and music volume, the chat toggle key and the local match rules.
 * load_settings reads each row through setting_from_text and rule_from_setting_text, and
 * save_settings writes them back through setting_to_text and rule_text_by_name. A row's index is
 * its id, so setting_table, setting_options and the switch cases in both directions must stay in
 * step. Display changes raise settings_change_count, which loading resets to 0. config_key_known
 * reports whether a key belongs to one of these tables or to the sound categories.
 */
#include <cmath>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "base/config.h"
#include "base/music.h"
#include "base/options.h"
#include "base/settings_changes.h"
#include "base/sound.h"
#include "simulation/rules.h"
#include "simulation/text.h"

// Setting 4 reads and writes this key only through the two functions below. The file's value is
// stored as given, with no range check.
static int chat_toggle_key = 96;

void set_chat_toggle_key(int code) { chat_toggle_key = code; }

int get_chat_toggle_key() { return chat_toggle_key; }

// Window sizes a settings file may ask for.
#define MIN_WINDOW_WIDTH 320
#define MIN_WINDOW_HEIGHT 240
#define MAX_WINDOW_SIZE 4096

// Each row's first field equals its index, and setting_options, setting_to_text and
// setting_from_text all use that same index. A row inserted or moved here must be moved in all
// three.
const SettingEntry setting_table[NUM_SETTINGS] = {
    {0, "mousebuttons", "Mouse Buttons", SETTING_KIND_NUMBER, 0, "", ""},
    {1, "backgroundclick", "Background Click", SETTING_KIND_SWITCH, 0, "", ""},
    {2, "volume", "Effects Volume", SETTING_KIND_SLIDER, 0, "", ""},
    {3, "musicvolume", "Music Volume", SETTING_KIND_SLIDER, 0, "", ""},
    {4, "chattoggle", "Chat Toggle", SETTING_KIND_KEY, 0, "", ""},
    {5, "fullscreen", "Fullscreen", SETTING_KIND_SWITCH, 0, "", ""},
    {6, "autosave_rpl", "Autosave replays", SETTING_KIND_SWITCH, 0, "", ""},
    {7, "rememberrules", "Remember Game Rules", SETTING_KIND_SWITCH, 0, "", ""},
    {8, "framerate", "Lower Frame Rate Cap", SETTING_KIND_SWITCH, 0, "", ""},
    {9, "shaders", "Shaders", SETTING_KIND_SWITCH, 0, "", ""},
    {10, "fluid", "    Fluid Blood", SETTING_KIND_SWITCH, 0, "", ""},
    {11, "reflection", "    Reflections", SETTING_KIND_SWITCH, 0, "", ""},
    {12, "softshadow", "    Soft Shadows", SETTING_KIND_SWITCH, 0, "", ""},
    {13, "ambientocclusion", "    Ambient Occlusion", SETTING_KIND_SWITCH, 0, "", ""},
    {14, "bumpmapping", "    Bump-mapping", SETTING_KIND_SWITCH, 0, "", ""},
    {15, "raytracing", "    Ray Tracing", SETTING_KIND_SWITCH, 0, "", ""},
    {16, "particles", "Particles", SETTING_KIND_SWITCH, 0, "", ""},
    {17, "trails", "Trails", SETTING_KIND_SWITCH, 0, "", ""},
    {18, "hair", "Hair", SETTING_KIND_SWITCH, 0, "", ""},
    {19, "hairquality", "Shader Hair", SETTING_KIND_SWITCH, 0, "", ""},
    {20, "bodytextures", "Body Textures", SETTING_KIND_SWITCH, 0, "", ""},
    {21, "noreload", "Disable Graphics Reloading", SETTING_KIND_SWITCH, 0, "", ""},
    {22, "width", "Window Width ", SETTING_KIND_NUMBER, 0, "", ""},
    {23, "height", "Window Height", SETTING_KIND_NUMBER, 0, "", ""},
    {24, "fixedframerate", "Fixed Framerate", SETTING_KIND_SWITCH, 0, "", ""},
    {25, "replaycache", "Cache Replay", SETTING_KIND_SWITCH, 0, "", ""},
    {26, "beginner", "Beginner", SETTING_KIND_NUMBER, 0, "", ""},
};

// Row 3 (flags) comes before rows 4 to 6, so loading sets the whole flag word first, and the
// dismemberment, fracture and DQ rows then override their single bits.
const SettingEntry rule_setting_table[NUM_RULE_SETTINGS] = {
    {0, "mod", "Mod", 0, 0, "Game modifier",
     "Click to select a modifier (resets the game rules to the ones defined in the modifier)"},
    {1, "matchframes", "Match frames", 0, 0, "Number of frames in a match", ""},
    {2, "turnframes", "Turn frames", 0, 0, "Number of frames in every match turn", "E.g.: 50  or  20,30,40"},
    {3, "flags", "Flags", 0, 0, "0 = None , 1 = DQ , 2 = Decap , 4 = No gripping , 8 - Fractures",
     "Add value to combine. E.g. 3 = DQ and Decap"},
    {4, "dismemberment", "Dismemberment", 0, 0, "1 = Enables dismemberment", ""},
    {5, "fracture", "Fracture", 0, 0, "1 = Enables fractures", ""},
    {6, "disqualification", "Disqualifications", 0, 0, "1 = Enables disqualification", ""},
    {7, "dqtimeout", "DQ timeout", 0, 0, "Grace period for disqualification", ""},
    {8, "dqflag", "DQ flag", 0, 0, "0 = None , 1 = Immediate DQ outside dojo (even if timeout is set)", ""},
    {9, "dismemberthreshold", "Dismember Threshold", 0, 0, "Force threshold for joints dismemberment", ""},
    {10, "fracturethreshold", "Fracture Threshold", 0, 0, "Force threshold for fractures", ""},
    {11, "pointthreshold", "Point Threshold", 0, 0, "0 = Normal Score , 1 or more = Scoring with points", ""},
    {12, "dojotype", "Dojo Type", 0, 0, "0 = Square dojo , 1 = Round dojo", ""},
    {13, "dojosize", "Dojo Size", 0, 0, "Size of dojo", ""},
    {14, "engagedistance", "Engage Distance", 0, 0, "Initial distance between opponents", ""},
    {15, "engageheight", "Engage Height", 0, 0, "Initial height of opponents", ""},
    {16, "engagerotation", "Engage Rotation", 0, 0, "Rotation of opponents",
     "E.g. 180 makes opponents stand back to back"},
    {17, "engagespace", "Engage Space", 0, 0, "Distance between by standers in 2 vs 2 matches", ""},
    {18, "engageplayerpos", "Players Engage Position", 0, 0, "Sets the engage position in space for all players",
     "E.g. 0,2,0, 0,0,4"},
    {19, "engageplayerrot", "Players Engage Rotation", 0, 0,
     "Sets the engage rotation for all players (currently around Z axis only)",
     "Engage position must be set.  E.g. 0,0,90, 0 0 0"},
    {20, "damage", "Damage", 0, 0, "Determines what damage rewards with score",
     "0 = Damage to opponent , 1 = Damage to anyone , 2 = Damage to player"},
    {21, "gravity", "Gravity", 0, 0, "Sets the gravity force in the game",
     "E.g. 0 0 -9.82 (Sets to the gravity on Earth)"},
    {22, "sumo", "Sumo", 0, 0, "Which bodyparts are exempted for causing loss (DQ) or damage",
     "0 = Classic (Feet and hands) , 1 = Sumo (Wrists, feet and hands)"},
    {23, "rpg", "Rpg", 0, 0, "1 = Enables rpg", ""},
    {24, "maxcontacts", "Max Contacts", 0, 0, "Determines the collision accuracy(Higher amount is cpu intensive)", ""},
};

// The rule id behind each remembered rule row ("rpg" is a server rule, and
// "reactiontime" and "drawwinner" are not remembered).
static const int rule_setting_rule_ids[NUM_RULE_SETTINGS] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25,
};

// Display changes share the count the options screen reads when it is left.
int get_video_settings_changed() { return settings_change_count; }

// The same counter that setting_from_text raises for fullscreen, shader, graphics and window-size
// rows.
void set_video_settings_changed(int count) { settings_change_count = count; }

// Only a leading integer of exactly 1 counts as on. For example, "1" gives 1, while "0", "2" or
// "-1" give 0.
static int text_flag(const char* text) { return leading_int(text) == 1 ? 1 : 0; }

// The option behind each setting, -1 where the setting is no option.
static const int setting_options[NUM_SETTINGS] = {
    OPT_MOUSEBUTTONS,
    OPT_BACKGROUNDCLICK,
    -1,
    -1,
    -1,
    OPT_FULLSCREEN,
    OPT_AUTOSAVE,
    OPT_REMEMBERRULES,
    OPT_FRAMERATE,
    OPT_SHADERS,
    OPT_FLUID,
    OPT_REFLECTION,
    OPT_SOFTSHADOW,
    OPT_AMBIENTOCCLUSION,
    OPT_BUMPMAPPING,
    OPT_RAYTRACING,
    OPT_PARTICLES,
    OPT_TRAILS,
    OPT_HAIR,
    OPT_HAIRQUALITY,
    OPT_BODYTEXTURES,
    OPT_NORELOAD,
    OPT_WIDTH,
    OPT_HEIGHT,
    OPT_FIXEDFRAMERATE,
    OPT_REPLAYCACHE,
    OPT_BEGINNER,
};

// Returns 0 after writing the value as decimal text, truncated to size. Returns 1 for a null
// buffer, a size below 1, or an id outside the table. The buffer is emptied first whenever it is
// usable, so a caller never reads stale text.
int setting_to_text(int id, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 1;
    buffer[0] = '\0';
    if (id < 0 || id >= NUM_SETTINGS)
        return 1;
    int value;
    switch (id) {
    case 2:
        value = get_sound_volume();
        break;
    case 3:
        value = music_get_volume();
        break;
    case 4:
        value = get_chat_toggle_key();
        break;
    case 8:
        // Any stored value other than 60 reads back as 30.
        value = option_value(OPT_FRAMERATE) == 60 ? 60 : 30;
        break;
    default:
        // Only rows with a real option reach here. Every -1 entry of setting_options (rows 2, 3
        // and 4) has its own case above.
        value = option_value(setting_options[id]);
        break;
    }
    snprintf(buffer, (size_t)size, "%i", value);
    return 0;
}

// A graphics switch: set to the file's value when it differs.
static int set_switch(int option, int flag)
{
    // Returns 1 only when the value really changes, which lets callers count only actual graphics
    // changes.
    if (option_table[option].value == flag)
        return 0;
    option_table[option].value = flag;
    return 1;
}

// An out-of-range id or null text is ignored. The leading integer is read once, and each case
// decides whether to clamp it, reduce it to a flag, or count a display change.
void setting_from_text(int id, const char* text)
{
    if (id < 0 || id >= NUM_SETTINGS || !text)
        return;
    int option = setting_options[id];
    int n = leading_int(text);
    switch (id) {
    case 0:
        option_table[option].value = n;
        break;
    case 1:
        // Clamped to 0..1: for example, -3 stores 0 and 5 stores 1.
        option_table[option].value = n < 0 ? 0 : n > 1 ? 1 : n;
        break;
    case 2:
        set_sound_volume(n);
        break;
    case 3:
        music_set_volume(n);
        break;
    case 4:
        set_chat_toggle_key(n);
        break;
    case 5:
        option_table[option].value = n;
        // Fullscreen is counted on every load of the row, whether or not the value changed.
        settings_change_count++;
        break;
    case 8:
        // Both "0" and "1" store 30; only exactly 60 stores 60.
        option_table[option].value = n == 60 ? 60 : 30;
        break;
    case 9:
        // The shaders row counts as a change even when the value is unchanged.
        set_switch(option, text_flag(text));
        settings_change_count++;
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 20:
        // These graphics rows count only when set_switch reports a real change.
        if (set_switch(option, text_flag(text)))
            settings_change_count++;
        break;
    case 21:
        // Disabling graphics reloading never raises the change count.
        set_switch(option, text_flag(text));
        break;
    case 22:
        // Out-of-range sizes leave the current value untouched: for example, a width of 200 is
        // ignored and 1024 is taken.
        if (n >= MIN_WINDOW_WIDTH && n <= MAX_WINDOW_SIZE) {
            option_table[option].value = n;
            settings_change_count++;
        }
        break;
    case 23:
        if (n >= MIN_WINDOW_HEIGHT && n <= MAX_WINDOW_SIZE) {
            option_table[option].value = n;
            settings_change_count++;
        }
        break;
    default:
        // The remaining rows store 0 or 1 through text_flag. That includes beginner, so a file
        // value of 2 stores 0.
        option_table[option].value = text_flag(text);
        break;
    }
}

// Turn lengths are 1..500 frames wherever they come from.
static int clamp_turn_frames(int n) { return n < 1 ? 1 : n > 500 ? 500 : n; }

// Splits a comma list, clamping each entry to 1..500. For example, "20,30,40" gives three entries,
// and "0,900" gives 1 and 500. Entries past MAX_TURNFRAMES are dropped. The count is at least 1,
// because the first entry is written before any comma is looked for. The text is kept as given, so
// it can be saved back.
static void parse_turn_frames(const char* text, MatchRules* rules)
{
    int count = 0;
    const char* p = text;
    while (count < MAX_TURNFRAMES) {
        rules->turnframes[count++] = clamp_turn_frames(leading_int(p));
        p = strchr(p, ',');
        if (!p)
            break;
        p++;
    }
    rules->turnframes_count = count;
    n_strncpyz(rules->turnframes_text, text, RULE_TEXT_SIZE);
}

// Sets or clears one bit of the flag word from the row's 0/1 text. Other bits are left as they
// were.
static void set_flag_bit(MatchRules* rules, int bit, const char* text)
{
    if (text_flag(text))
        rules->flags |= bit;
    else
        rules->flags &= ~bit;
}

// Writes into the local rules record. An out-of-range id or null text is ignored. Row 23 is
// accepted but changes nothing.
void rule_from_setting_text(int id, const char* text)
{
    if (id < 0 || id >= NUM_RULE_SETTINGS || !text)
        return;
    MatchRules* rules = get_local_rules();
    int n = leading_int(text);
    switch (id) {
    case 0:
        n_strncpyz(rules->mod, text, RULE_TEXT_SIZE);
        break;
    case 1:
        rules->matchframes = n;
        break;
    case 2: {
        // A list that pushes the last rules out of a replay's NEWGAME line is refused.
        MatchRules next;
        // The list is parsed into a copy, so a refused list leaves the rules untouched.
        memcpy(&next, rules, sizeof next);
        parse_turn_frames(text, &next);
        const int over = rules_line_overflow(&next);
        // A list is refused only if it makes the overflow worse. For example, going from 0 to 12
        // characters over is refused, while going from 5 to 3 over is taken.
        if (over > 0 && over > rules_line_overflow(rules)) {
            fprintf(stderr, "Refused turnframes %.255s: a replay's rules line would run %i characters too long\n", text,
                    over);
            break;
        }
        memcpy(rules, &next, sizeof next);
        break;
    }
    case 3:
        // Replaces the whole flag word. Rows 4 to 6, loaded after it, then adjust single bits.
        rules->flags = n;
        break;
    case 4:
        set_flag_bit(rules, RULE_FLAG_DISMEMBER, text);
        break;
    case 5:
        set_flag_bit(rules, RULE_FLAG_FRACTURE, text);
        break;
    case 6:
        set_flag_bit(rules, RULE_FLAG_DQ, text);
        break;
    case 7:
        rules->dqtimeout = n;
        break;
    case 8:
        rules->dqflag = n;
        break;
    case 9:
        rules->dismemberthreshold = n;
        break;
    case 10:
        rules->fracturethreshold = n;
        break;
    case 11:
        rules->pointthreshold = n;
        break;
    case 12:
        rules->dojotype = n;
        break;
    case 13:
        rules->dojosize = n;
        break;
    case 14:
        rules->engagedistance = n;
        break;
    case 15:
        rules->engageheight = n;
        break;
    case 16:
        rules->engagerotation = n;
        break;
    case 17:
        rules->engagespace = n;
        break;
    case 18:
        rule_parse_engage_positions(text, rules);
        break;
    case 19:
        rule_parse_engage_rotations(text, rules);
        break;
    case 20:
        rules->damage = n;
        break;
    case 21: {
        float g[3];
        // A text with fewer than three numbers falls back to 0 0 -9.82.
        if (sscanf(text, "%f %f %f", &g[0], &g[1], &g[2]) < 3) {
            g[0] = 0.0f;
            g[1] = 0.0f;
            g[2] = -9.82f;
        }
        // An endless gravity cannot be stepped, and would be saved back: the one in force stays.
        if (!std::isfinite(g[0]) || !std::isfinite(g[1]) || !std::isfinite(g[2])) {
            fprintf(stderr, "Ignored gravity %.127s of the settings: not a finite number\n", text);
            break;
        }
        memcpy(rules->gravity, g, sizeof g);
        break;
    }
    case 22:
        // The values 0 and 1 are kept; 2 or more become 0.
        rules->sumo = n < 2 ? n : 0;
        break;
    case 23:
        // Remembered but not applied: the rule belongs to the server.
        break;
    case 24:
        rules->maxcontacts = n;
        break;
    }
}

// The keys settings read, in a small open-addressed table: a file of millions of unknown keys
// asks about every one of them.
#define KNOWN_KEY_SLOTS 256
// At most half the slots are ever filled, so every probe loop below reaches an empty slot and
// ends.
static_assert(NUM_SETTINGS + NUM_RULE_SETTINGS + NUM_SOUND_CATEGORIES < KNOWN_KEY_SLOTS / 2,
              "the known keys fill at most half of their table");
// Holds pointers to the tables' own key strings, not copies.
static const char* known_keys[KNOWN_KEY_SLOTS];

static unsigned known_key_slot(const char* key)
{
    // FNV-1a over the key's bytes, reduced to a slot index.
    unsigned h = 2166136261u;
    for (const unsigned char* c = (const unsigned char*)key; *c; c++)
        h = (h ^ *c) * 16777619u;
    return h % KNOWN_KEY_SLOTS;
}

static void add_known_key(const char* key)
{
    unsigned slot = known_key_slot(key);
    // Linear probing. It also stops on an equal key, so a key listed twice takes only one slot.
    while (known_keys[slot] && strcmp(known_keys[slot], key) != 0)
        slot = (slot + 1) % KNOWN_KEY_SLOTS;
    known_keys[slot] = key;
}

// Fills the table on the first call, whatever the key. Returns 1 when the key names a setting, a
// rule row or a sound category, and 0 otherwise.
int config_key_known(const char* key)
{
    static int filled = 0;
    if (!filled) {
        for (int id = 0; id < NUM_SETTINGS; id++)
            add_known_key(setting_table[id].key);
        for (int id = 0; id < NUM_RULE_SETTINGS; id++)
            add_known_key(rule_setting_table[id].key);
        for (int i = 0; i < NUM_SOUND_CATEGORIES; i++)
            add_known_key(sound_category_table[i].name);
        filled = 1;
    }
    // A null key is answered only after the table is filled, so the next caller still finds it
    // ready.
    if (!key)
        return 0;
    for (unsigned slot = known_key_slot(key); known_keys[slot]; slot = (slot + 1) % KNOWN_KEY_SLOTS) {
        if (strcmp(known_keys[slot], key) == 0)
            return 1;
    }
    return 0;
}

// Defaults go first, then settings, then rules, then the command-line mod, then sound categories.
// Each later step depends on the earlier ones.
void load_settings()
{
    ConfigList* config = get_config();
    // Rules start from their defaults, so rows missing from the file keep a defined value.
    fill_default_rules(0, get_local_rules());
    fill_default_rules(0, get_mod_rules());

    char value[CONFIG_VALUE_SIZE];
    for (int id = 0; id < NUM_SETTINGS; id++) {
        if (config_get(config, setting_table[id].key, value, sizeof value) == 0)
            setting_from_text(id, value);
    }
    // Loading at start-up is not a player's change, so the count raised by the rows above is
    // discarded.
    settings_change_count = 0;

    // This reads the value that the file's own rememberrules row has just set.
    if (option_value(OPT_REMEMBERRULES)) {
        for (int id = 0; id < NUM_RULE_SETTINGS; id++) {
            // Every rule is locked as remembered, including those the file does not contain.
            rule_lock_remembered_set(rule_setting_rule_ids[id], 1);
            if (config_get(config, rule_setting_table[id].key, value, sizeof value) == 0)
                rule_from_setting_text(id, value);
        }
        // Locked as remembered, gravity and dqflag are kept from the rules in force when a fight
        // starts: the first fight must find the remembered ones there, not a record never filled.
        const MatchRules* remembered = get_local_rules();
        MatchRules* in_force = get_match_rules();
        memcpy(in_force->gravity, remembered->gravity, sizeof in_force->gravity);
        in_force->dqflag = remembered->dqflag;
    }

    // A mod given on the command line overrides the remembered one.
    if (cmdline_mod_path[0])
        n_strncpyz(get_local_rules()->mod, cmdline_mod_path, RULE_TEXT_SIZE);

    for (int i = 0; i < NUM_SOUND_CATEGORIES; i++) {
        if (config_get(config, sound_category_table[i].name, value, sizeof value) != 0)
            continue;
        // Only the exact texts "0" and "1" change a category; any other text keeps its current
        // state.
        if (strcmp(value, "0") == 0)
            sound_category_table[i].enabled = 0;
        else if (strcmp(value, "1") == 0)
            sound_category_table[i].enabled = 1;
    }
}

// Returns config_write's result. Every setting row and sound category is always written, while
// rule rows are written only when rules are remembered.
int save_settings()
{
    ConfigList* config = get_config();
    char text[SETTING_TEXT_SIZE];
    for (int id = 0; id < NUM_SETTINGS; id++) {
        setting_to_text(id, text, sizeof text);
        // Without an audio device the volume reads 0; the player's own
        // volume is what must survive the run.
        if (id == 2)
            snprintf(text, sizeof text, "%i", get_sound_volume_setting());
        config_set(config, setting_table[id].key, text);
    }
    if (option_value(OPT_REMEMBERRULES)) {
        for (int id = 0; id < NUM_RULE_SETTINGS; id++) {
            const char* key = rule_setting_table[id].key;
            // Rule text comes from the local rules, the same record load_settings fills.
            config_set(config, key, rule_text_by_name(key, 0, get_local_rules()));
        }
    }
    for (int i = 0; i < NUM_SOUND_CATEGORIES; i++) {
        // Writes 0 or 1, the only texts load_settings accepts back.
        snprintf(text, sizeof text, "%i", sound_category_table[i].enabled);
        config_set(config, sound_category_table[i].name, text);
    }
    return config_write(config);
}

int save_settings_on_exit() { return save_settings(); }
