#ifndef BASE_CONFIG_H
#define BASE_CONFIG_H

// The player's setup survives between runs in "default.cfg": a key/value
// store kept in insertion order, the 27 setup settings that map keys to
// options and other values, the remembered game rules and the sound switches.

#define CONFIG_FILE "default.cfg"
#define CONFIG_HEADER "#Automatically generated from Setup. Don't edit"
// Keys and values hold 127 characters and a terminator.
#define CONFIG_KEY_SIZE 128
#define CONFIG_VALUE_SIZE 128
#define CONFIG_PATH_SIZE 256
// Lines are read in pieces of at most 1,023 characters.
#define CONFIG_LINE_SIZE 1024
#define NUM_SETTINGS 27
#define NUM_RULE_SETTINGS 25
// Text of one setting as the settings window and the file see it.
#define SETTING_TEXT_SIZE 256

// Buckets of the key index: a file of many thousand keys is still read in
// linear time.
#define CONFIG_BUCKETS 4096
// Entries a file may bring whose key no setting reads: kept and written back,
// but a file of millions of them must not cost the start a minute and
// hundreds of megabytes. Keys that settings read are always kept.
#define CONFIG_MAX_UNKNOWN 4096

struct ConfigEntry {
    char key[CONFIG_KEY_SIZE];
    char value[CONFIG_VALUE_SIZE];
    ConfigEntry* next;
    ConfigEntry* bucket_next;  // the next entry of the same index bucket
};

struct ConfigList {
    char* path;
    ConfigEntry* head;  // first entry, in order of first insertion
    ConfigEntry* tail;
    ConfigEntry* buckets[CONFIG_BUCKETS];  // the entries by the hash of their key
};

// Settings window controls.
#define SETTING_KIND_KEY 0
#define SETTING_KIND_SWITCH 1
#define SETTING_KIND_NUMBER 2
#define SETTING_KIND_SLIDER 3

struct SettingEntry {
    int id;
    const char* key;
    const char* label;
    int kind;
    int value;
    const char* tip1;
    const char* tip2;
};

extern const SettingEntry setting_table[NUM_SETTINGS];
extern const SettingEntry rule_setting_table[NUM_RULE_SETTINGS];

/// Returns the one settings store of the program.
ConfigList* get_config();

/// Empties head and tail (the list must not hold entries).
void config_init(ConfigList* list);
/// Stores path and merges every entry line of the file into the list; new entries of keys that no
/// setting reads (config_key_known) stop at CONFIG_MAX_UNKNOWN in the list, and the number dropped
/// is said in one line on stderr. Returns 0, or 1 when the file cannot be opened.
int config_read(ConfigList* list, const char* path);
/// 1 when a setting, a remembered rule or a sound switch reads key, else 0.
int config_key_known(const char* key);
/// Replaces the value of key or appends a new entry (both cut to 127 characters).
/// Returns 0, 1 when memory ran out, 2 refused: an empty key, a key with a blank or any byte that is not printable
/// ASCII, or starting
/// with '#', or a value with a line break (none could be read back as written).
int config_set(ConfigList* list, const char* key, const char* value);
/// Copies the value of key into buffer (at most length - 1 characters, always terminated).
/// Returns 0, or 1 when the key is missing, its value is empty or length is below 1.
int config_get(ConfigList* list, const char* key, char* buffer, int length);
/// Writes the file to the stored path through a temporary file renamed over it. Returns 0, or 1 when it cannot be
/// written.
int config_write(ConfigList* list);
/// Frees the path and every entry; the list is empty afterwards.
void config_free(ConfigList* list);
/// Returns the entry of key, or nullptr.
ConfigEntry* config_find(ConfigList* list, const char* key);
/// Prints every entry as "key value" to standard output.
void config_print(ConfigList* list);
/// Returns the first entry, or nullptr.
ConfigEntry* config_first(ConfigList* list);

/// Writes setting id's current value as text. Returns 0, or 1 for an id outside 0..26 (buffer gets "").
int setting_to_text(int id, char* buffer, int size);
/// Applies setting id from its text; ids outside 0..26 are ignored.
void setting_from_text(int id, const char* text);
/// Applies remembered rule row id (0..24) from its text to the local rules; other ids are ignored.
void rule_from_setting_text(int id, const char* text);

/// Display changes counted by setting_from_text since the last reset.
int get_video_settings_changed();
void set_video_settings_changed(int count);

/// Applies the store to the options, volumes, rules and sound switches (start of the main loop).
void load_settings();
/// Puts every setting, remembered rule and sound switch into the store and writes the file. Returns config_write's
/// result.
int save_settings();
/// The save at the end of the main loop.
int save_settings_on_exit();

/// Sets the key code that toggles the chat log between 5 and 22 lines (a setting of "default.cfg").
void set_chat_toggle_key(int code);
/// Returns the chat toggle key code (96, the grave accent, at start).
int get_chat_toggle_key();

#endif
