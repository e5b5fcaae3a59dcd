/*
 * Carries out the file and folder helpers: opening only regular files without waiting on a FIFO,
 * creating chains of folders, checking names before they are joined to a folder, listing
 * directories, holding the data and user folder strings and one scratch buffer, and saving a file
 * whole through a temporary one. The folder strings and the scratch buffer live on the heap under
 * MEM_PATHS, each freed with the size it was allocated with. data_dirs_init sets the folders, and
 * data_dirs_free releases them. A save calls safe_file_open, writes through sf->f, then calls
 * safe_file_finish or safe_file_close; remove_stale_temporaries clears files that a killed save
 * left behind.
 */
#include "simulation/paths.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "simulation/memory.h"

// The data folders, set by data_dirs_init. Each heap text remembers the size
// it was counted with, so freeing it brings the byte counter back.
static char* data_root = nullptr;
// The byte count data_root was allocated with, handed back to mem_free_sized.
static size_t data_root_size = 0;
static char* user_dir = nullptr;
static size_t user_dir_size = 0;
// 1 when "." was not writable at the last data_dirs_init.
static uint8_t data_root_not_writable = 0;
static char* path_scratch = nullptr;
// The longest text, terminator included, that the scratch buffer holds now.
static size_t path_scratch_capacity = 0;
static size_t path_scratch_counted = 0;

const char* resolve_path(const char* name) { return name; }

int file_exists(const char* path)
{
    if (!path)
        return 0;
    // Non-blocking, so that a FIFO without a writer does not hold the caller.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // The file is really opened, so one that is there but unreadable gives 0.
    close(fd);
    return 1;
}

int is_special_file(const char* path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

FILE* fdopen_regular(int fd, const char* mode)
{
    if (fd < 0)
        return nullptr;
    struct stat st;
    // Every failure closes fd, so the caller never closes it after a call.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    // With O_NONBLOCK cleared, reads through the stream wait as usual. If F_GETFL fails, the flags
    // are left as they are.
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, mode);
    if (!f)
        close(fd);
    return f;
}

FILE* fopen_regular(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    // Non-blocking, so that opening a FIFO cannot wait for a writer.
    return fdopen_regular(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC), mode);
}

bool is_writable(const char* path) { return path && access(path, W_OK) == 0; }

static bool path_present(const char* path)
{
    struct stat st;
    // stat follows links, so a dangling link counts as absent.
    return stat(path, &st) == 0;
}

void mkdir_path_prefixes(char* base, size_t cursor)
{
    if (!base)
        return;
    size_t len = strlen(base);
    // Prefixes that end before cursor are not made again. For "a/b/c" with cursor 0, "a" and "a/b"
    // are made; "c" never is, since no slash follows it.
    for (size_t i = cursor; i < len; i++) {
        if (base[i] != '/')
            continue;
        base[i] = '\0';
        mkdir(base, 0777);  // an existing folder fails harmlessly
        base[i] = '/';
    }
}

void make_path_dirs(const char* path)
{
    if (!path || path_present(path))
        return;
    size_t size = strlen(path) + 1;
    char* copy = static_cast<char*>(mem_alloc(size, MEM_MAKE_PATH));
    if (!copy)
        return;
    memcpy(copy, path, size);
    char* last = strrchr(copy, '/');
    // A path with no slash is a bare file name, so there is no folder to create.
    if (last) {
        *last = '\0';
        // The parent is checked first, so an existing folder costs one stat instead of a mkdir per
        // prefix.
        bool folder_present = path_present(copy);
        *last = '/';
        if (!folder_present)
            mkdir_path_prefixes(copy, 0);
    }
    mem_free_sized(copy, MEM_MAKE_PATH, size);
}

static bool component_is_safe(const char* begin, const char* end)
{
    // This rejects empty components such as the middle of "a//b", and any leading dot, which
    // covers "." and "..".
    if (begin == end || *begin == '.')
        return false;
    for (const char* s = begin; s < end; s++) {
        char c = *s;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '.';
        if (!ok)
            return false;
    }
    return true;
}

int path_is_safe(const char* path, int allow_dirs)
{
    if (!path)
        return 0;
    const char* begin = path;
    for (;;) {
        const char* end = begin;
        while (*end && *end != '/')
            end++;
        // An empty last component passes: "a/" with allow_dirs 1 gives 1, and so does "".
        if (*end == '\0')
            return (end == begin || component_is_safe(begin, end)) ? 1 : 0;
        if (!allow_dirs || !component_is_safe(begin, end))
            return 0;
        begin = end + 1;
    }
}

int path_is_safe_dirs(const char* path) { return path_is_safe(path, 1); }

int path_is_bare_name(const char* name)
{
    if (!name)
        return 0;
    size_t n = 0;
    // Stops at the limit, so an unterminated or huge name is not walked to its end.
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(name); *s; s++, n++) {
        if (n >= PATH_NAME_MAX)
            return 0;
        // Bytes are read as unsigned, so UTF-8 bytes of 0x80 and up pass the control-character
        // test.
        if (*s < 0x20 || *s == 0x7F || *s == '/' || *s == '\\')
            return 0;
    }
    if (n == 0 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    return 1;
}

int path_is_user_name(const char* name)
{
    if (!path_is_bare_name(name))
        return 0;
    // Since the name already passed path_is_bare_name, strlen runs over a bounded length. strstr
    // also rejects names such as "a..b".
    return name[0] != '.' && strlen(name) <= PATH_USER_NAME_MAX && !strstr(name, "..");
}

int path_join_bare(char* out, size_t capacity, const char* folder, const char* name)
{
    if (!out)
        return 2;
    int rc = 0;
    size_t folder_len = 0, name_len = 0, slash = 0;
    if (!folder || !path_is_bare_name(name)) {
        rc = 2;
    } else {
        folder_len = strlen(folder);
        name_len = strlen(name);
        // A slash is added only between a non-empty folder and a name: ("data","x") and
        // ("data/","x") both give "data/x", and ("","x") gives "x".
        slash = (folder_len > 0 && folder[folder_len - 1] != '/') ? 1 : 0;
        // For folder "ab" and name "c", 2+1+1+1 gives 5 bytes, so a capacity of 4 returns 1.
        if (folder_len + slash + name_len + 1 > capacity)
            rc = 1;
    }
    if (rc != 0) {
        if (capacity > 0)
            out[0] = '\0';
        return rc;
    }
    // memmove: a caller may build the path in the buffer that holds the folder.
    memmove(out, folder, folder_len);
    if (slash)
        out[folder_len] = '/';
    memcpy(out + folder_len + slash, name, name_len + 1);
    return 0;
}

DirListing* dir_open(const char* path)
{
    DirListing* listing = static_cast<DirListing*>(mem_alloc(sizeof(DirListing), MEM_PATHS));
    if (!listing)
        return nullptr;
    // A null path still gives a listing, with a null handle, so dir_read returns nullptr at once.
    listing->handle = path ? opendir(path) : nullptr;
    return listing;
}

struct dirent* dir_read(DirListing* listing)
{
    if (!listing || !listing->handle)
        return nullptr;
    return readdir(listing->handle);
}

int dir_close(DirListing* listing)
{
    if (!listing)
        return 0;
    int rc = 0;
    if (listing->handle && closedir(listing->handle) != 0)
        rc = -1;
    mem_free_sized(listing, MEM_PATHS, sizeof(DirListing));
    return rc;
}

static char* counted_copy(const char* text, size_t* size)
{
    *size = strlen(text) + 1;
    char* copy = static_cast<char*>(mem_alloc(*size, MEM_PATHS));
    if (copy)
        memcpy(copy, text, *size);
    return copy;
}

static void free_dirs()
{
    mem_free_sized(data_root, MEM_PATHS, data_root_size);
    data_root = nullptr;
    mem_free_sized(user_dir, MEM_PATHS, user_dir_size);
    user_dir = nullptr;
}

void data_dirs_init()
{
    free_dirs();
    // The check is on the working directory, whatever VORLANIK_DATA says.
    data_root_not_writable = is_writable(".") ? 0 : 1;
    // Kept as a copy: a later setenv may replace the string getenv handed out.
    const char* root = getenv("VORLANIK_DATA");
    if (root && *root)
        data_root = counted_copy(root, &data_root_size);
    const char* home = getenv("HOME");
    if (!home || !*home)
        return;
    // "/.vorlanik/" is 11 characters, plus 1 for the terminator.
    size_t size = strlen(home) + 12;  // "/.vorlanik/" and the terminator
    char* dir = static_cast<char*>(mem_alloc(size, MEM_PATHS));
    if (!dir)
        return;
    // The trailing slash makes make_path_dirs create ".vorlanik" itself as the path's last folder.
    snprintf(dir, size, "%s%s/", home, "/.vorlanik");
    make_path_dirs(dir);
    // The slash is dropped after the folders are made, so get_user_dir ends without one.
    dir[strlen(dir) - 1] = '\0';
    user_dir = dir;
    user_dir_size = size;
}

void data_dirs_free()
{
    free_dirs();
    mem_free_sized(path_scratch, MEM_PATHS, path_scratch_counted);
    path_scratch = nullptr;
    path_scratch_capacity = 0;
    path_scratch_counted = 0;
}

const char* get_data_root() { return data_root ? data_root : "."; }

const char* get_user_dir() { return user_dir ? user_dir : "."; }

int get_data_root_not_writable() { return data_root_not_writable; }

char* path_scratch_copy(const char* text)
{
    if (!text)
        return nullptr;
    size_t need = strlen(text) + 1;
    // The first call allocates exactly the size of the text. Later calls grow the buffer only for
    // a longer text, and a shorter one reuses it.
    if (!path_scratch) {
        path_scratch = static_cast<char*>(mem_alloc(need, MEM_PATHS));
        if (!path_scratch)
            return nullptr;
        path_scratch_capacity = need;
        path_scratch_counted = need;
    } else if (need > path_scratch_capacity) {
        char* grown = static_cast<char*>(mem_realloc(path_scratch, need, MEM_PATHS));
        if (!grown)
            return nullptr;
        path_scratch = grown;
        path_scratch_capacity = need;
    }
    // memmove: text may be a tail of the buffer itself.
    memmove(path_scratch, text, need);
    return path_scratch;
}

int open_regular_for_writing(const char* path, int mode)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // Not truncated yet and without waiting: a FIFO would hold the open until something reads it,
    // and whatever is no regular file is left as it is.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, (mode_t)mode);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    // errno is saved before close, which could change it, so the caller sees why ftruncate or
    // fcntl failed.
    if (ftruncate(fd, 0) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int safe_file_open(SafeFile* sf, const char* path)
{
    if (!sf)
        return 1;
    sf->f = nullptr;
    // A null path is also reported as ENAMETOOLONG.
    if (!path || strlen(path) > SAFE_FILE_PATH_MAX) {
        errno = ENAMETOOLONG;
        return 1;
    }
    snprintf(sf->path, sizeof sf->path, "%s", path);
    // tmp has room for a path of SAFE_FILE_PATH_MAX bytes, the four bytes of ".tmp" and the
    // terminator.
    snprintf(sf->tmp, sizeof sf->tmp, "%s%s", path, SAFE_FILE_TMP_SUFFIX);
    // A link, FIFO or folder someone placed under the temporary name is refused: the text would go
    // through it, or the save would wait for a reader that never comes.
    const int fd = open_regular_for_writing(sf->tmp, 0666);
    if (fd < 0)
        return 1;
    sf->f = fdopen(fd, "wb");
    if (!sf->f) {
        close(fd);
        // The temporary file was already created, so it is removed again.
        remove(sf->tmp);
        return 1;
    }
    return 0;
}

int safe_file_close(SafeFile* sf)
{
    if (!sf || !sf->f)
        return 1;
    // fflush comes first, so ferror also catches earlier write errors. fsync puts the contents on
    // disk before the rename can switch the name over.
    int failed = fflush(sf->f) != 0 || ferror(sf->f) || fsync(fileno(sf->f)) != 0;
    // fclose is evaluated before "|| failed", so the stream is closed even after a failed write.
    failed = fclose(sf->f) != 0 || failed;
    sf->f = nullptr;
    if (failed || rename(sf->tmp, sf->path) != 0) {
        remove(sf->tmp);
        return 1;
    }
    return 0;
}

int safe_file_finish(SafeFile* sf, int failed)
{
    if (!failed)
        return safe_file_close(sf);
    // An unopened sf has nothing to remove but still gives 1.
    if (sf && sf->f) {
        fclose(sf->f);
        sf->f = nullptr;
        remove(sf->tmp);
    }
    return 1;
}

int path_is_temporary(const char* name)
{
    // sizeof on the literal counts its terminator, so suffix is 4.
    const size_t suffix = sizeof SAFE_FILE_TMP_SUFFIX - 1;
    if (!name)
        return 0;
    const size_t len = strlen(name);
    // len > suffix makes a name of just ".tmp" give 0.
    return len > suffix && strcmp(name + len - suffix, SAFE_FILE_TMP_SUFFIX) == 0;
}

// Removes path when it is a regular file (a link is not followed); 1 when it was removed.
static int remove_regular(const char* path)
{
    struct stat st;
    // lstat is used, so a link with a temporary name is neither followed nor removed.
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || unlink(path) != 0)
        return 0;
    fprintf(stderr, "Removed %s, left by an interrupted save\n", path);
    return 1;
}

int remove_stale_temporaries(const char* folder, const char* ending)
{
    if (!folder || !ending)
        return 0;
    const size_t suffix = sizeof SAFE_FILE_TMP_SUFFIX - 1;
    const size_t ending_len = strlen(ending);
    DirListing* listing = dir_open(folder);
    int removed = 0;
    for (struct dirent* entry = dir_read(listing); entry; entry = dir_read(listing)) {
        const char* name = entry->d_name;
        const size_t len = strlen(name);
        // "a.rpl.tmp" with ending ".rpl" has length 9, which is more than 4+4, and ".rpl" is
        // compared from index 1. ".rpl.tmp" has length 8 and is skipped.
        if (!path_is_temporary(name) || len <= ending_len + suffix ||
            strncmp(name + len - suffix - ending_len, ending, ending_len) != 0)
            continue;
        char path[SAFE_FILE_PATH_MAX + 1];
        // A joined path too long for the buffer is skipped.
        if (path_join_bare(path, sizeof path, folder, name) == 0)
            removed += remove_regular(path);
    }
    dir_close(listing);
    return removed;
}

int remove_stale_temporary(const char* path)
{
    // The sizeof of the suffix includes its terminator, so a path of SAFE_FILE_PATH_MAX bytes fits
    // whole.
    char tmp[SAFE_FILE_PATH_MAX + sizeof SAFE_FILE_TMP_SUFFIX];
    if (!path || strlen(path) > SAFE_FILE_PATH_MAX)
        return 0;
    snprintf(tmp, sizeof tmp, "%s%s", path, SAFE_FILE_TMP_SUFFIX);
    return remove_regular(tmp);
}
