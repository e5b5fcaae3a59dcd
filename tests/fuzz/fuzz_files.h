#ifndef TESTS_FUZZ_FUZZ_FILES_H
#define TESTS_FUZZ_FUZZ_FILES_H

// Files for the round-trip fuzz targets: a scratch folder of the process's own as the working
// directory, whole files written and read back, and the abort that makes a difference a finding.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace fuzz_files {

inline std::string& scratch_dir()
{
    static std::string dir;
    return dir;
}

/// Makes /dev/shm/<what>_fuzz.<pid>.XXXXXX with the folders given and makes it the working directory;
/// it is removed when the process exits.
inline void enter_scratch(const char* what, std::initializer_list<const char*> folders)
{
    // In memory: every save is synced to its disk, which would make each run take milliseconds.
    std::string dir = std::string("/dev/shm/") + what + "_fuzz." + std::to_string(getpid()) + ".XXXXXX";
    if (!mkdtemp(&dir[0]) || chdir(dir.c_str()) != 0) {
        fprintf(stderr, "cannot make the scratch folder %s\n", dir.c_str());
        abort();
    }
    scratch_dir() = dir;
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_dir(), ignored);
    });
    for (const char* f : folders) {
        std::string path;
        for (const char* c = f;; c++) {
            if (*c == '/' || *c == '\0')
                mkdir(path.c_str(), 0755);
            if (*c == '\0')
                break;
            path.push_back(*c);
        }
    }
}

inline void write(const char* path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) {
        fprintf(stderr, "cannot write %s\n", path);
        abort();
    }
}

inline std::string read(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Aborts, naming what differs, unless the two files hold the same bytes.
inline void same_files(const char* a, const char* b, const char* what)
{
    if (read(a) == read(b))
        return;
    fprintf(stdout, "%s: %s and %s differ\n", what, a, b);
    fflush(stdout);
    abort();
}

}  // namespace fuzz_files

#endif
