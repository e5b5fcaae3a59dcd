#ifndef SIMULATION_PATHS_H
#define SIMULATION_PATHS_H

// File names, directories and the data folders. Every path is relative to the
// working directory. A file name that comes from outside (mods, replays,
// stance files, customisation folders, script names, network lines) is put
// into its folder only through path_join_bare, so it can never leave it.

#include <cstddef>
#include <cstdio>
#include <dirent.h>

#include "simulation/limits.h"

/// Returns name itself: the one hook every data file name passes before it is opened.
const char* resolve_path(const char* name);
/// 1 when path can be opened for reading (it is opened and closed again), else 0 (also for nullptr).
int file_exists(const char* path);
/// 1 when path names something that is there but no regular file (a FIFO, device or folder; symbolic
/// links followed), else 0 (also for a missing path and nullptr). For readers that open the path
/// themselves, such as Lua's, which then report a missing file in their own words.
int is_special_file(const char* path);
/// Opens path for reading only when it is a regular file: a FIFO or device would block the
/// reader or never end. Returns the stream, or nullptr (errno set; EINVAL for no regular file).
FILE* fopen_regular(const char* path, const char* mode);
/// fopen_regular's second half for a descriptor opened with O_NONBLOCK: keeps it when it names a
/// regular file, clears O_NONBLOCK and wraps it in a stream. Returns the stream, or nullptr with
/// the descriptor closed.
FILE* fdopen_regular(int fd, const char* mode);
/// Opens path for writing (created with mode less the umask) only when it is or becomes a regular file,
/// then empties it: a symbolic link is not followed, and a FIFO, device or folder is refused without
/// waiting and left as it is. Returns the descriptor (blocking, close-on-exec), or -1 with errno set
/// (EINVAL for no regular file, ELOOP for a link).
int open_regular_for_writing(const char* path, int mode);
/// true when the process may write to path; false when it may not, path is missing or nullptr.
bool is_writable(const char* path);

/// Creates the directories leading to path (mode 0777) unless path or its folder already exists. The text after
/// the last slash is a file name and never created; a path ending in '/' has its last folder created. Failures
/// are ignored: the caller learns of them when it opens its file.
void make_path_dirs(const char* path);
/// Creates (mode 0777, failures ignored) the folder named by each prefix of base that ends at a slash at index
/// cursor or later. base is written to while it runs and restored before it returns.
void mkdir_path_prefixes(char* base, size_t cursor);

/// 1 when every slash-separated component of path is non-empty, starts with no '.', and holds only A-Z, a-z,
/// 0-9, '-', '_', '.'; with allow_dirs 0 any slash gives 0. The empty path and an empty last component give 1.
/// nullptr gives 0.
int path_is_safe(const char* path, int allow_dirs);
/// path_is_safe with slashes allowed.
int path_is_safe_dirs(const char* path);

/// 1 when name is a bare file name that stays inside whatever folder it is joined to: 1 to PATH_NAME_MAX bytes,
/// not "." or "..", no '/' or '\\', no control characters (below 0x20, 0x7F). A leading dot is allowed
/// (".hidden", "..." are plain names in their folder); bytes of 0x80 and up pass so UTF-8 names work.
/// 0 otherwise, also for nullptr.
int path_is_bare_name(const char* name);
// Longest user name that may name a folder under "custom/".
#define PATH_USER_NAME_MAX 32
/// 1 when name may name a user's folder under "custom/" (a name from a server, a replay or a download): a bare
/// name (path_is_bare_name) of at most PATH_USER_NAME_MAX bytes that neither starts with '.' nor holds "..".
/// 0 otherwise, also for nullptr.
int path_is_user_name(const char* name);
/// Writes folder + '/' + name into out (no second slash when folder ends in one; just name when folder is "").
/// 0 ok; 1 the result with its terminator does not fit in capacity bytes; 2 refused: name is not a bare name
/// (see path_is_bare_name) or an argument is nullptr. On failure out holds "" when capacity allows.
/// folder may lie in out (the path is built in place); name may not.
int path_join_bare(char* out, size_t capacity, const char* folder, const char* name);

// One directory being listed. handle is nullptr when the directory could not
// be opened: that tells a missing or unreadable folder from an empty one.
struct DirListing {
    DIR* handle;
};

/// Opens path for listing; the object (category 14) comes back even when the directory cannot be opened, with
/// handle nullptr. nullptr only when out of memory. Release it with dir_close.
DirListing* dir_open(const char* path);
/// The next entry (valid until the next dir_read or dir_close); nullptr at the end, for nullptr, or a null handle.
struct dirent* dir_read(DirListing* listing);
/// Closes and frees the listing. 0 ok (also for nullptr or a null handle), -1 when closing the handle failed.
int dir_close(DirListing* listing);

/// Sets the data folders: the not-writable flag from ".", data_root from VORLANIK_DATA (else "."), user_dir as
/// "$HOME/.vorlanik" with its folders created (else "."). An empty variable counts as unset. Again frees the old.
void data_dirs_init();
/// Frees user_dir and the path scratch buffer; afterwards user_dir is "." and the scratch buffer empty.
void data_dirs_free();
/// The data root directory: "." until data_dirs_init, never nullptr.
const char* get_data_root();
/// The per-user directory without a final slash: "." until data_dirs_init or without HOME, never nullptr.
const char* get_user_dir();
/// 1 when data_dirs_init found the working directory not writable, else 0.
int get_data_root_not_writable();
// A file written whole or not at all: the text goes to "<path>.tmp", which
// replaces path only once every write and the close succeeded. A full disk
// or a crash leaves any old file as it was, and a kill leaves the temporary
// file behind: no file list shows it, and start-up removes it.
#define SAFE_FILE_PATH_MAX 1023
#define SAFE_FILE_TMP_SUFFIX ".tmp"
struct SafeFile {
    FILE* f;
    char path[SAFE_FILE_PATH_MAX + 1];
    char tmp[SAFE_FILE_PATH_MAX + 5];
};

/// Opens sf->tmp for writing ("wb", mode 0666 less the umask) for path through open_regular_for_writing:
/// a link, FIFO, device or folder of that name is refused, never followed, waited on or changed. 0 ok; 1 cannot create
/// (errno tells why), or a path longer than SAFE_FILE_PATH_MAX. The caller reports failures.
int safe_file_open(SafeFile* sf, const char* path);
/// Flushes, syncs and closes the file, then renames it over path. 0 ok; 1 a write, the close or the rename
/// failed: the temporary file is removed and any old file at path left alone. A null or unopened sf
/// gives 1. The caller reports failures.
int safe_file_close(SafeFile* sf);
/// Ends a write: with failed 0 as safe_file_close; otherwise closes and removes the temporary file,
/// leaving any old file at path alone. 0 saved; 1 not saved. The caller reports failures.
int safe_file_finish(SafeFile* sf, int failed);

/// 1 when name ends in SAFE_FILE_TMP_SUFFIX after at least one other character: a file being written, or
/// one a killed writer left, which no file list shows. 0 otherwise, also for nullptr.
int path_is_temporary(const char* name);
/// Removes the temporary files an interrupted safe-file writer left in folder: regular files named
/// "<name><ending>.tmp" with a name of at least one character (ending ".rpl" takes "a.rpl.tmp"). Other
/// files, links and folders stay. One stderr line per file removed; returns how many were.
int remove_stale_temporaries(const char* folder, const char* ending);
/// Removes "<path>.tmp" when it is a regular file: what an interrupted save of the file of that fixed name
/// left. One stderr line when it was removed; returns 1 then, else 0.
int remove_stale_temporary(const char* path);

/// Copies text into the one growable scratch buffer (category 14) and returns it, valid until the next call or
/// data_dirs_free. nullptr for a null text or when out of memory (the old buffer is kept). Main thread only.
char* path_scratch_copy(const char* text);

#endif
