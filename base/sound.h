#ifndef BASE_SOUND_H
#define BASE_SOUND_H

// Sound effects: 68 short samples in three sound sets (one per fighter, one
// for the local user) played on the mixer's eight channels. The player can
// switch each category of effects off; "default.cfg" stores the switches
// under the category names. Game events pick effects directly or by how much
// a fighter's accumulated values grew against the threshold tables. Every
// sound played during a fight can be logged with its match frame so that
// replays play it again. Main thread only; the mixer mixes on its own thread.

struct GameState;
struct Mix_Chunk;

#define NUM_SOUND_CATEGORIES 18
#define NUM_SOUND_EFFECTS 68
// Sets 0 and 1 are the fighters' voices, set 2 the local user's (interface and announcer).
#define NUM_SOUND_SETS 3
#define SOUND_SET_OWN 2
// The mixer's channels; interface sounds use 6 and 7.
#define SOUND_CHANNELS 8
// The mixer's full volume.
#define SOUND_MAX_VOLUME 128
// Samples of a set that "custom/<name>/" does not replace come from here.
#define SOUND_FOLDER_DEFAULT "data/sounds"
#define SOUND_FOLDER_FEMALE "data/sounds/female"

enum SoundCategoryId {
    SOUND_CAT_SHOUT = 0,
    SOUND_CAT_DISMEMBER = 1,
    SOUND_CAT_FIGHT_ALERT = 2,
    SOUND_CAT_FREEZE = 3,
    SOUND_CAT_GAME_OVER = 4,
    SOUND_CAT_GRADING = 5,
    SOUND_CAT_GRIP = 6,
    SOUND_CAT_HIT = 7,
    SOUND_CAT_IMPACT = 8,
    SOUND_CAT_JOINT = 9,
    SOUND_CAT_MENU = 10,
    SOUND_CAT_NONE = 11,
    SOUND_CAT_PAIN = 12,
    SOUND_CAT_READY = 13,
    SOUND_CAT_SELECT_PLAYER = 14,
    SOUND_CAT_SPLASH = 15,
    SOUND_CAT_SWOOSH = 16,
    SOUND_CAT_WEAPON = 17,
};

// Effects the code names directly (the row numbers of sound_effect_table).
enum SoundEffectId {
    SOUND_HIT_HEAD1 = 8,
    SOUND_HIT_HEAD2 = 9,
    SOUND_HIT_HEAD3 = 10,
    SOUND_SWOOSH_HAND = 27,
    SOUND_SWOOSH_FEET = 28,
    SOUND_MENU_CLICK = 31,
    SOUND_SELECT_PLAYER = 32,
    SOUND_JOINT_HOLD = 33,
    SOUND_JOINT_OVER = 34,
    SOUND_JOINT_CHANGE = 35,
    SOUND_FIGHT_ALERT = 36,
    SOUND_WIN = 37,
    SOUND_DQ = 38,
    SOUND_DRAW = 39,
    SOUND_READY = 53,
    SOUND_KIAI = 54,
    SOUND_SHOUT = 55,
    SOUND_FREEZE_ENTER = 56,
    SOUND_FREEZE_EXIT = 57,
    SOUND_GRIP = 58,
    SOUND_TRIGGER = 60,
};

struct SoundCategory {
    int id;
    const char* name;
    int enabled;
};

struct SoundEffect {
    int id;
    int category;
    const char* file;
};

// One row of a threshold table; a table ends with effect -1.
struct SoundThreshold {
    int effect;
    float threshold;
    int interrupt;
    float volume;  // scale of the master volume
};

// NUM_SOUND_CATEGORIES rows, then the end row {-1, nullptr, 0}.
extern SoundCategory sound_category_table[NUM_SOUND_CATEGORIES + 1];
// NUM_SOUND_EFFECTS rows; the id is the row number.
extern const SoundEffect sound_effect_table[NUM_SOUND_EFFECTS];
// Index 0 SOUND_FOLDER_DEFAULT, 1 SOUND_FOLDER_FEMALE.
extern const char* const sound_folders[2];

extern const SoundThreshold impact_sounds[];
extern const SoundThreshold pain_sounds[];
extern const SoundThreshold hit_sounds[];
extern const SoundThreshold splash_sounds[];

// Playing. set 0..2, channel -1 (any free one) or 0..7, effect 0..67; anything else plays and logs
// nothing. record non-zero logs the sound for the current match frame (frame_sounds_add).

/// Plays the effect when audio is on and its category is enabled (play_effect); otherwise nothing.
void play_sound(int set, int channel, int effect, int interrupt, int record);
/// Receives each sound played with `record` set, with the match frame it was played in, so that a
/// replay shown from the cache sounds as the fight did.
typedef void (*SoundRecorder)(int frame, int set, int channel, int effect, int interrupt, float volume);
/// Installs the recorder (the replay cache's sound log); nullptr records nothing.
void set_sound_recorder(SoundRecorder recorder);
/// Plays a sound the recorder logged, again as it was played, without logging it twice.
void play_logged_sound(int set, int channel, int effect, int interrupt, float volume);
/// play_sound; extra is ignored.
void play_sound_ex(int set, int channel, int effect, int interrupt, int extra, int record);
/// Logs the sound when record is set; then, unless the master volume is 0 or (interrupt is 0 and the channel
/// is still playing), starts the set's sample once on the channel at the master volume. An empty slot plays
/// nothing.
void play_effect(int set, int channel, int effect, int interrupt, int record);
/// As play_sound, at volume_scale times the master volume (nothing plays when that is 0); loop non-zero
/// repeats the sample until the channel is stopped. Logs volume_scale with the sound.
void play_sound_volume(int set, int channel, int effect, int interrupt, float volume_scale, int loop, int record);

// Volume and switches.

/// Stores the master volume clamped to 0..128 and, while audio is on, sets every channel to it.
void set_sound_volume(int v);
/// Returns the master volume while audio is on, else 0.
int get_sound_volume();
/// Returns the stored master volume whether or not audio is on: the player's setting.
int get_sound_volume_setting();
/// Turns audio on unless the device is unavailable.
void sound_enable();
/// Turns audio off.
void sound_disable();
/// Marks the audio device unavailable and turns audio off for the rest of the run.
void sound_unavailable();
/// Returns 1 while audio is on, else 0.
int sound_is_on();
/// Returns 1 once the audio device was found unavailable, else 0.
int sound_is_unavailable();
/// Sets one channel's volume (0..7, clamped to 0..128) while audio is on.
void set_channel_volume(int channel, int volume);
/// Sets one channel's volume to factor times the master volume while audio is on.
void scale_channel_volume(int channel, float factor);

// Loading.

/// Loads the 68 samples of set 0..2 for user or fighter `name`: each from "custom/<name>/" first, then the
/// default folder of the voice (0 male, 1 female, 2 and up male; "varoro" and "ukeko" always female), then
/// "data/sounds". A sample found nowhere leaves its slot empty after one line on stderr. A name that is not
/// a bare file name skips its custom folder. Returns 0; 1 when the audio device is unavailable; 2 refused
/// (set out of range or name nullptr).
int load_custom_sound(int set, const char* name, int voice);
/// Frees all 3 x 68 samples (shutdown, before or after the audio device is closed).
void free_sound_sets();
/// The loaded sample of a set's effect, nullptr when the slot is empty or either number is out of range.
Mix_Chunk* sound_sample(int set, int effect);
/// Samples of a set's effect the mixer started since start-up or the last clear (the frame's sounds
/// made audible); 0 when either number is out of range.
int sound_start_count(int set, int effect);
void clear_sound_start_counts();

// Event sounds; the interface and announcer sounds play from set 2 on channels 6 and 7.

/// Trigger sound n 1..7 (effects 61..67) in set 2 on channel 7; any other n plays nothing.
void play_trigger_sound(int n);
void play_fight_alert_sound();
void play_ready_sound();
void play_shout_sound();
void play_freeze_enter_sound();
void play_freeze_exit_sound();
/// Grip sound in fighter `player`'s set (0 or 1) on its own channel, logged for the replay.
void play_grip_sound(int player);
void play_joint_change_sound();
void play_joint_hold_sound();
/// Each fighter's kiai (effect 54) at the fight start: set 0 on channel 2, then set 1 on channel 3 when its
/// sample differs in length from set 0's. A missing sample is never read: the other set plays alone.
void play_kiai_sounds();
/// For each fighter whose broken_count changed since its last break sound: effect sound_pending +
/// (match_frame mod 5) in its set on channel 6, logged; then sound_played := broken_count.
void play_dismember_sounds(GameState* gs);
/// The game-over sound of the result (score, draw, disqualification, trigger), logged.
void play_match_end_sounds(const GameState* gs);

// The event sounds of one simulated frame, and its pieces.

/// All sounds of the present match frame: breaks, swooshes, pain, hits, impacts, head hits and blood
/// splashes. Nothing while the ghost preview runs.
void play_frame_sounds(GameState* gs);
/// Plays the first row of table whose threshold is below value, unless value < 1 or that row is *remembered
/// (remembered may be nullptr); the played row becomes *remembered. Returns the row played, else -1.
int play_threshold_sound(int set, int channel, int* remembered, float value, const SoundThreshold* table, int loop,
                         int record);
/// The pain sound of fighter `player` (0 or 1) at match frame `frame`. Returns the row played or -1.
int play_pain_sound(int player, int channel, int frame);
/// The hit sound of the injury grown since the last call. Returns the row played or -1.
int play_hit_sound(int player, int channel, int frame);
/// The ground impact sound of the ground speed gathered since the last call. Returns the row played or -1.
int play_impact_sound(int player, int channel, int frame);
/// The head hit sound of the head force grown since the last call. Returns the effect played or -1.
int play_head_hit_sound_ch(int player, int channel, int frame);
/// The limb swoosh window of fighter `player`. Returns the effect played or -1.
int play_swoosh_sound(int player, int channel, int frame);
/// The blood splash sound of the drops landed since the last call. Returns the row played or -1.
int play_splash_sound(int frame);
/// The break sound of one fighter, as play_dismember_sounds does for each.
void play_break_sound(GameState* gs, int player);

#endif
