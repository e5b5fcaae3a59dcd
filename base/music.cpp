#include "base/music.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/filelist.h"
#include "base/sound.h"
#include "simulation/limits.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// Room for "custom/<user>/<track>".
#define MUSIC_PATH_SIZE (MUSIC_TEXT_SIZE + FILELIST_NAME_SIZE + 16)

// Tried in turn when the user's own folder holds no track.
static const char* const music_default_users[] = {"zuli", "vav", "varoro", "ukeko"};

static FileList* music_list;
static char music_user[MUSIC_TEXT_SIZE];
static int music_position = 0;
static int music_track = -1;
static char music_file[MUSIC_TEXT_SIZE];
static int music_mode = MUSIC_NORMAL;
static int music_volume = 40;
static Mix_Music* music;
// Raised by the mixer's thread when a track ends; taken by music_poll.
static std::atomic<int> music_ended{0};

// Rescans the user's folder; a user that is not a bare folder name has no tracks.
static int music_scan()
{
    if (!music_list && filelist_create(&music_list) != 0)
        return 0;
    char dir[MUSIC_PATH_SIZE];
    if (path_join_bare(dir, sizeof dir, "custom", music_user) != 0) {
        filelist_clear(music_list);
        return 0;
    }
    const int n = filelist_scan(music_list, resolve_path(dir), "ogg");
    return n < 0 ? 0 : n;
}

static void set_user(const char* user) { n_strncpyz(music_user, user ? user : "", sizeof music_user); }

// Halts and frees the music without the halt counting as a track that ended.
static void release_music()
{
    Mix_HookMusicFinished(nullptr);
    if (music) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }
    music_ended.store(0);
}

// Tracks come from the users' folders only: "custom/" then a relative path none of whose parts
// is "." or "..", so no name from a command or a script reaches another folder.
static int inside_custom(const char* path)
{
    if (strncmp(path, "custom/", 7) != 0 || strchr(path, '\\'))
        return 0;
    for (const char* part = path + 7;;) {
        const char* end = strchr(part, '/');
        const size_t len = end ? (size_t)(end - part) : strlen(part);
        if (len == 0 || (part[0] == '.' && (len == 1 || (len == 2 && part[1] == '.'))))
            return 0;
        if (!end)
            return 1;
        part = end + 1;
    }
}

int music_load_file(const char* path)
{
    music_file[0] = '\0';
    if (!sound_is_on())
        return 2;
    release_music();
    if (!path)
        return 3;
    if (!inside_custom(path)) {
        fprintf(stderr, "Refused music file %.255s\n", path);
        return 3;
    }
    music = Mix_LoadMUS(resolve_path(path));
    if (!music) {
        fprintf(stderr, "Unable to load music file %s\n", path);
        return 3;
    }
    Mix_VolumeMusic(music_volume);
    Mix_FadeInMusic(music, 1, MUSIC_FADE_IN_MS);
    Mix_HookMusicFinished(&music_finished);
    n_strncpyz(music_file, path, sizeof music_file);
    return 0;
}

int music_play_current()
{
    const int count = music_scan();
    if (count == 0)
        return 1;
    if (music_position >= count)
        music_position = 0;
    else if (music_position < 0)
        music_position = (music_position % count + count) % count;
    music_track = music_position;
    char path[MUSIC_PATH_SIZE];
    if (path_join_bare(path, sizeof path, "custom", music_user) != 0 ||
        path_join_bare(path, sizeof path, path, music_list->items[music_track]) != 0)
        return 3;
    return music_load_file(path);
}

int music_start(const char* user)
{
    set_user(user);
    int count = music_scan();
    for (size_t i = 0; count == 0 && i < sizeof music_default_users / sizeof music_default_users[0]; i++) {
        set_user(music_default_users[i]);
        count = music_scan();
    }
    if (count == 0)
        return -1;
    music_play_current();
    music_position++;
    return 0;
}

int music_play_user(const char* user)
{
    set_user(user);
    if (music_scan() > 0) {
        music_play_current();
        music_position++;
    }
    return 0;
}

int music_set_user(const char* user)
{
    set_user(user);
    return music_scan();
}

void music_next()
{
    music_play_current();
    music_position++;
}

void music_prev()
{
    // Back from the track playing, not from the one queued after it; below
    // the first track music_play_current wraps to the last.
    music_position = (music_track >= 0 ? music_track : music_position) - 1;
    music_play_current();
    music_position = music_track + 1;
}

// Any position but the track just started, so a track never plays twice in a
// row; one past the last wraps to the first at the next play.
static void pick_random_position()
{
    const int count = music_track_count();
    if (count == 0)
        return;
    const int r = rand() % count;
    music_position = r == music_track ? r + 1 : r;
}

void music_random_next()
{
    music_play_current();
    pick_random_position();
}

void music_pause()
{
    if (music)
        Mix_PauseMusic();
}

void music_resume()
{
    if (music)
        Mix_ResumeMusic();
}

void music_stop()
{
    if (sound_is_on() && music)
        release_music();
}

void music_finished() { music_ended.store(1); }

void music_poll()
{
    if (!music_ended.exchange(0))
        return;
    switch (music_mode) {
    case MUSIC_NORMAL:
        music_play_current();
        music_position++;
        break;
    case MUSIC_RANDOM:
        music_random_next();
        break;
    case MUSIC_REPEAT:
        music_play_current();
        break;
    default:
        break;
    }
}

void music_shutdown()
{
    release_music();
    filelist_destroy(music_list);
    music_list = nullptr;
    music_file[0] = '\0';
    music_track = -1;
    music_position = 0;
}

int music_set_volume(int v)
{
    int capped = v < MUSIC_MAX_VOLUME ? v : MUSIC_MAX_VOLUME;
    music_volume = v < 0 ? 0 : capped;
    if (sound_is_on())
        Mix_VolumeMusic(music_volume);
    return capped;
}

int music_get_volume() { return music_volume; }

int music_max_volume() { return MUSIC_MAX_VOLUME; }

void music_set_mode(int mode) { music_mode = mode; }

const char* music_mode_name()
{
    switch (music_mode) {
    case MUSIC_NORMAL:
        return "normal";
    case MUSIC_RANDOM:
        return "random";
    case MUSIC_REPEAT:
        return "repeat";
    default:
        return "unknown";
    }
}

const char* music_get_file() { return music_file; }

int music_get_track_index() { return music_track; }

int music_track_count() { return music_list ? music_list->count : 0; }

const char* music_track_name(int i)
{
    if (i < 0 || i >= music_track_count())
        return "none";
    return music_list->items[i];
}

const char* music_get_user() { return music_user; }
