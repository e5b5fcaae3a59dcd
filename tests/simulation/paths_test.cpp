/*
 * Checks the path helpers against tables of rows: name and path checks, bounded joining, folder
 * creation, file and folder queries, data folders taken from HOME and VORLANIK_DATA, and the
 * reused scratch copy. Pure string checks run as plain tests. Anything that touches the file
 * system runs in PathsDirTest, which makes a folder for each test under the gtest temp dir,
 * changes into it, and restores the working directory and both variables afterwards. Leaks are
 * caught through the memory category counters: a snapshot taken before a call is compared with the
 * counts after it.
 */
#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulation/memory.h"
#include "simulation/paths.h"

namespace {

// A failing mem_stats_get fails the current test but still returns the zero-initialised struct, so
// callers never compare against garbage.
MemStats stats_of(int category)
{
    MemStats s{};
    EXPECT_EQ(mem_stats_get(category, &s), 0);
    return s;
}

// Every block the call took in the category was freed again, with its size.
void expect_balanced(const MemStats& before, int category)
{
    MemStats after = stats_of(category);
    // Equal growth in allocations and frees means every block taken since the snapshot was given
    // back. For example, 3 allocations and 3 frees pass, while 3 and 2 fail.
    EXPECT_EQ(after.allocations - before.allocations, after.frees - before.frees) << "category " << category;
    EXPECT_EQ(after.bytes, before.bytes) << "category " << category;
}

TEST(PathsTest, BareNameCheck)
{
    struct Row {
        std::string name;
        int want;
    };
    // Accepted names include dot runs other than "." and "..", an inner "..", and UTF-8 bytes.
    // Refused names hold either separator, a control byte, or DEL, or they run past PATH_NAME_MAX.
    // The ESC literal is split in two because "\x1bb" would read the following b as another hex
    // digit.
    const Row rows[] = {
        {"ok.vkm", 1},
        {"my fight.rpl", 1},
        {"...", 1},
        {".hidden", 1},  // stays inside its folder like any other name
        {"a..b", 1},
        {"\xc3\xa9t\xc3\xa9.rpl", 1},  // UTF-8
        {std::string(PATH_NAME_MAX, 'n'), 1},
        {std::string(PATH_NAME_MAX + 1, 'n'), 0},
        {std::string(100000, 'n'), 0},
        {"", 0},
        {".", 0},
        {"..", 0},
        {"../x", 0},
        {"a/../b", 0},
        {"a/", 0},
        {"/etc/passwd", 0},
        {"a\\b", 0},
        {"..\\x", 0},
        {"a\nb", 0},
        {"a\tb", 0},
        {"a\rb", 0},
        {"a\x1b"
         "b",
         0},
        {"a\x7f", 0},
    };
    for (const Row& row : rows) {
        // Long rows are traced by their length, so a failure does not print 100000 bytes.
        SCOPED_TRACE(row.name.size() > 40 ? std::to_string(row.name.size()) + " bytes" : row.name);
        EXPECT_EQ(path_is_bare_name(row.name.c_str()), row.want);
    }
    // A null name is refused with 0, the same result as an empty one.
    EXPECT_EQ(path_is_bare_name(nullptr), 0);
}

// User folders under "custom/" take a stricter name than any bare file name.
TEST(PathsTest, UserNames)
{
    struct Row {
        std::string name;
        int want;
    };
    // The limit here is 32 bytes, so 33 fails. Unlike bare names, a leading dot or any ".." inside
    // the name is refused.
    const Row rows[] = {
        {"zuli", 1},
        {"a.b-c_9", 1},
        {std::string(32, 'u'), 1},
        {std::string(33, 'u'), 0},
        {"", 0},
        {".hidden", 0},
        {"..", 0},
        {"a..b", 0},
        {"../x", 0},
        {"a/b", 0},
        {"a\\b", 0},
        {"a\nb", 0},
        {"a\x7f", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(path_is_user_name(row.name.c_str()), row.want);
    }
    EXPECT_EQ(path_is_user_name(nullptr), 0);
}

TEST(PathsTest, JoinBareNameIntoFolder)
{
    struct Row {
        const char* folder;
        const char* name;
        size_t capacity;
        int want_rc;
        const char* want_out;
    };
    // The capacity counts the terminator: "replay/x.rpl" is 12 characters, so 13 fits and 12
    // returns 1. Return 1 means too small and 2 means a refused argument, and the output is left
    // empty in both cases. A folder's trailing slash is not doubled, and an empty folder gives
    // just the name.
    const Row rows[] = {
        {"replay", "x.rpl", 64, 0, "replay/x.rpl"},
        {"replay/", "x.rpl", 64, 0, "replay/x.rpl"},
        {"custom/zuli", "item.dat", 64, 0, "custom/zuli/item.dat"},
        {"", "x.rpl", 64, 0, "x.rpl"},
        {"replay", "x.rpl", 13, 0, "replay/x.rpl"},  // exactly fits with its terminator
        {"replay", "x.rpl", 12, 1, ""},
        {"replay", "x.rpl", 1, 1, ""},
        {"replay", "../x.rpl", 64, 2, ""},
        {"replay", "../../etc/passwd", 64, 2, ""},
        {"mods", "/etc/passwd", 64, 2, ""},
        {"mods", "a\\b.vkm", 64, 2, ""},
        {"mods", "..", 64, 2, ""},
        {"mods", "", 64, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.folder) + " + " + row.name + " in " + std::to_string(row.capacity));
        char out[64];
        // Filling the buffer with 'z' lets the loop below spot any byte written outside what the
        // call may use.
        memset(out, 'z', sizeof out);
        EXPECT_EQ(path_join_bare(out, row.capacity, row.folder, row.name), row.want_rc);
        EXPECT_STREQ(out, row.want_out);
        // nothing written past the capacity
        for (size_t i = std::max<size_t>(row.capacity, strlen(out) + 1); i < sizeof out; i++) {
            ASSERT_EQ(out[i], 'z') << "byte " << i;
        }
    }
    char out[16] = "keep";
    // A zero capacity cannot even hold a terminator, so the buffer keeps its old text and the call
    // reports too small.
    EXPECT_EQ(path_join_bare(out, 0, "a", "b"), 1);
    EXPECT_STREQ(out, "keep");
    // Null pointers return 2, the same code as a refused name.
    EXPECT_EQ(path_join_bare(out, sizeof out, nullptr, "b"), 2);
    EXPECT_EQ(path_join_bare(out, sizeof out, "a", nullptr), 2);
    EXPECT_EQ(path_join_bare(nullptr, 16, "a", "b"), 2);
    // the folder may already sit in the output buffer
    char in_place[32] = "replay";
    // The expected result shows the folder text was read correctly even though it shares storage
    // with the output.
    EXPECT_EQ(path_join_bare(in_place, sizeof in_place, in_place, "x.rpl"), 0);
    EXPECT_STREQ(in_place, "replay/x.rpl");
}

TEST(PathsTest, SafePathCheck)
{
    struct Row {
        const char* path;
        int allow_dirs;
        int want;
    };
    // This check allows a narrower set than bare names: a space, a backslash, a newline or UTF-8
    // bytes are refused. An empty path passes in both modes, and a trailing slash passes only when
    // folders are allowed. An empty segment or any segment starting with a dot is refused.
    const Row rows[] = {
        {"mods/x_1.vkm", 1, 1},
        {"a/b/c-d.txt", 1, 1},
        {"a.b", 0, 1},
        {"a.", 0, 1},
        {"", 0, 1},
        {"", 1, 1},
        {"a/", 1, 1},
        {"a/b", 0, 0},
        {"a/", 0, 0},
        {"../x", 1, 0},
        {"..", 0, 0},
        {".hidden", 0, 0},
        {"a/.hidden", 1, 0},
        {"a//b", 1, 0},
        {"/etc/passwd", 1, 0},
        {"a b", 0, 0},
        {"a\\b", 0, 0},
        {"a\nb", 0, 0},
        {"\xc3\xa9", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " dirs " + std::to_string(row.allow_dirs));
        EXPECT_EQ(path_is_safe(row.path, row.allow_dirs), row.want);
        // path_is_safe_dirs is tested only on rows that allow folders, where it must agree with
        // path_is_safe(path, 1).
        if (row.allow_dirs) {
            EXPECT_EQ(path_is_safe_dirs(row.path), row.want);
        }
    }
    EXPECT_EQ(path_is_safe(nullptr, 1), 0);
    EXPECT_EQ(path_is_safe_dirs(nullptr), 0);
}

TEST(PathsTest, ResolvePathReturnsItsArgument)
{
    const char* names[] = {"replay/x.rpl", "", "../odd", nullptr};
    for (const char* name : names) {
        // Pointer equality shows resolve_path returns its own argument, null included, rather than
        // a checked or copied path.
        EXPECT_EQ(resolve_path(name), name);
    }
}

// The nftw callback that deletes each entry. TearDown walks with FTW_DEPTH so that a folder's
// contents go before the folder, which remove needs.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

int collect_entry(const char* path, const struct stat* st, int type, struct FTW*);
// nftw callbacks take no user pointer, so tree() points this at its local vector for the length of
// one walk and resets it to null afterwards.
std::vector<std::string>* collected = nullptr;

// Entries are recorded relative to the working directory. The walk root "." is skipped and the
// "./" prefix is stripped, so "./a/b" is stored as "a/b/" when it is a folder.
int collect_entry(const char* path, const struct stat*, int type, struct FTW*)
{
    std::string p(path);
    if (p == ".")
        return 0;
    if (p.compare(0, 2, "./") == 0)
        p = p.substr(2);
    collected->push_back(type == FTW_D ? p + "/" : p);
    return 0;
}

// Each test works in its own fresh folder, entered as the working directory,
// and leaves the environment and the data folders as it found them.
class PathsDirTest : public ::testing::Test {
protected:
    // had_home and had_data record whether each variable existed at all, so TearDown can unset it
    // rather than set it to an empty value.
    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        const char* home = getenv("HOME");
        const char* data = getenv("VORLANIK_DATA");
        had_home = home != nullptr;
        had_data = data != nullptr;
        if (home)
            old_home = home;
        if (data)
            old_data = data;
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // Suite name, test name and process id go into the folder name, so concurrent runs never
        // share a folder. An already existing folder makes mkdir fail and stops the test.
        root =
            testing::TempDir() + info->test_suite_name() + "." + info->name() + "-" + std::to_string(getpid()) + ".tmp";
        ASSERT_EQ(mkdir(root.c_str(), 0700), 0) << root;
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    void TearDown() override
    {
        // Releases anything data_dirs_init kept, so its allocations and folder strings do not
        // carry over into the next test.
        data_dirs_free();
        if (had_home)
            setenv("HOME", old_home.c_str(), 1);
        else
            unsetenv("HOME");
        if (had_data)
            setenv("VORLANIK_DATA", old_data.c_str(), 1);
        else
            unsetenv("VORLANIK_DATA");
        EXPECT_EQ(chdir(old_cwd), 0);
        // Permissions are restored before deleting because tests leave read-only entries, such as
        // the 0500 folder, whose contents could not be removed otherwise.
        chmod_tree_writable();
        // FTW_PHYS keeps the walk from following symbolic links out of the test folder.
        nftw(root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
    void chmod_tree_writable()
    {
        // This walk runs in pre-order, without FTW_DEPTH, so each folder is made readable before
        // nftw visits its contents.
        nftw(
            root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return chmod(p, 0700); }, 16,
            FTW_PHYS);
    }
    // Enters a fresh empty sub-folder of the test's folder.
    void enter_fresh(const std::string& name)
    {
        // Each call starts again from root, so the rows sit side by side instead of nesting inside
        // the previous row's folder.
        ASSERT_EQ(chdir(root.c_str()), 0);
        ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
        ASSERT_EQ(chdir(name.c_str()), 0);
    }
    static void make_file(const char* path)
    {
        FILE* f = fopen(path, "w");
        ASSERT_NE(f, nullptr) << path;
        fclose(f);
    }
    // Everything below the working directory, folders marked with a final '/'.
    static std::vector<std::string> tree()
    {
        // Sorted because nftw visits entries in whatever order the file system gives.
        std::vector<std::string> out;
        collected = &out;
        nftw(".", collect_entry, 16, FTW_PHYS);
        collected = nullptr;
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool is_dir(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    // A working directory longer than this buffer makes getcwd fail and stops the test in SetUp.
    char old_cwd[4096];
    std::string root;
    bool had_home = false, had_data = false;
    std::string old_home, old_data;
};

// One row of a folder-creation test: the entries made first, the path to pass, and the expected
// sorted tree() afterwards.
struct TreeRow {
    const char* name;
    std::vector<const char*> dirs;   // made before the call
    std::vector<const char*> files;  // made before the call
    const char* path;
    size_t cursor;  // mkdir_path_prefixes only
    std::vector<std::string> want;
};

TEST_F(PathsDirTest, MakePathDirsCreatesOnlyTheFolders)
{
    // Text after the last '/' is treated as a file name and never created, and a trailing '/'
    // makes every segment a folder. A doubled slash yields no empty folder. When a plain file
    // stands where a folder should be, nothing new is made.
    const TreeRow rows[] = {
        {"file path", {}, {}, "a/b/c.txt", 0, {"a/", "a/b/"}},
        {"folder path", {}, {}, "a/b/", 0, {"a/", "a/b/"}},
        {"no slash", {}, {}, "c.txt", 0, {}},
        {"existing file", {"e"}, {"e/f.txt"}, "e/f.txt", 0, {"e/", "e/f.txt"}},
        {"existing folder, new file", {"e"}, {}, "e/new.txt", 0, {"e/"}},
        {"part of the folders exist", {"a"}, {}, "a/b/c/d.txt", 0, {"a/", "a/b/", "a/b/c/"}},
        {"double slash", {}, {}, "a//b/x", 0, {"a/", "a/b/"}},
        {"a file in the way", {}, {"f"}, "f/g/h.txt", 0, {"f"}},
        {"empty path", {}, {}, "", 0, {}},
    };
    int n = 0;
    for (const TreeRow& row : rows) {
        SCOPED_TRACE(row.name);
        enter_fresh("row" + std::to_string(n++));
        for (const char* d : row.dirs)
            ASSERT_EQ(mkdir(d, 0700), 0);
        for (const char* f : row.files)
            make_file(f);
        // Whatever the call allocates under MEM_MAKE_PATH must be freed again on every row,
        // including the ones where creation fails.
        MemStats before = stats_of(MEM_MAKE_PATH);
        make_path_dirs(row.path);
        expect_balanced(before, MEM_MAKE_PATH);
        EXPECT_EQ(tree(), row.want);
    }
    // A null path must return without touching the file system.
    make_path_dirs(nullptr);
}

TEST_F(PathsDirTest, MakePathDirsTakesAbsolutePaths)
{
    // The path starts with '/' and runs through folders that already exist up to root, so only abs
    // and abs/x are new. y.txt is neither a folder nor a file afterwards.
    std::string path = root + "/abs/x/y.txt";
    make_path_dirs(path.c_str());
    EXPECT_TRUE(is_dir(root + "/abs/x"));
    EXPECT_FALSE(is_dir(path));
    EXPECT_EQ(access(path.c_str(), F_OK), -1);
}

TEST_F(PathsDirTest, MkdirPathPrefixesWalksFromTheCursor)
{
    // The cursor is an index into the text, and only prefixes ending at a slash at or after it are
    // made. In "x/y/z" with cursor 2, only "x/y" is tried, so it works when x exists and makes
    // nothing otherwise. A cursor past the end makes nothing.
    const TreeRow rows[] = {
        {"from the start", {}, {}, "x/y/z", 0, {"x/", "x/y/"}},
        {"cursor on the first slash", {}, {}, "x/y/z", 1, {"x/", "x/y/"}},
        {"cursor past the first slash", {"x"}, {}, "x/y/z", 2, {"x/", "x/y/"}},
        {"skipped parent is missing", {}, {}, "x/y/z", 2, {}},
        {"folder path", {}, {}, "x/y/", 0, {"x/", "x/y/"}},
        {"cursor past the end", {}, {}, "x/y/", 50, {}},
        {"no slash", {}, {}, "xyz", 0, {}},
    };
    int n = 0;
    for (const TreeRow& row : rows) {
        SCOPED_TRACE(row.name);
        enter_fresh("row" + std::to_string(n++));
        for (const char* d : row.dirs)
            ASSERT_EQ(mkdir(d, 0700), 0);
        char base[64];
        // The text is passed in a writable buffer, and the check below requires it back exactly as
        // given.
        snprintf(base, sizeof base, "%s", row.path);
        mkdir_path_prefixes(base, row.cursor);
        EXPECT_STREQ(base, row.path) << "the text is given back unchanged";
        EXPECT_EQ(tree(), row.want);
    }
    mkdir_path_prefixes(nullptr, 0);
}

TEST_F(PathsDirTest, FileChecks)
{
    make_file("f");
    ASSERT_EQ(mkdir("d", 0700), 0);
    make_file("locked");
    ASSERT_EQ(chmod("locked", 0), 0);
    const bool root_user = geteuid() == 0;  // root reads and writes everything
    struct Row {
        const char* path;
        int exists;
        bool writable;
    };
    // For a non-root user, file_exists reports 0 for the mode-0 file, so it is not a pure presence
    // check. Folders count as existing and as writable.
    const Row rows[] = {
        {"f", 1, true},
        {"d", 1, true},
        {"nope", 0, false},
        {"d/nope", 0, false},
        {"locked", root_user ? 1 : 0, root_user},
        {nullptr, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path ? row.path : "(null)");
        EXPECT_EQ(file_exists(row.path), row.exists);
        EXPECT_EQ(is_writable(row.path), row.writable);
    }
}

TEST_F(PathsDirTest, DirectoryListing)
{
    ASSERT_EQ(mkdir("full", 0700), 0);
    make_file("full/one.rpl");
    make_file("full/two.rpl");
    ASSERT_EQ(mkdir("full/sub", 0700), 0);
    ASSERT_EQ(mkdir("empty", 0700), 0);
    make_file("plain");
    struct Row {
        const char* path;
        bool opened;
        std::vector<std::string> want;  // without "." and ".."
    };
    // A missing path, a plain file and null still return a listing object with a null handle. That
    // object reads as empty and closes with 0. Only real folders yield "." and "..", which are
    // counted here but not kept.
    const Row rows[] = {
        {"full", true, {"one.rpl", "sub", "two.rpl"}},
        {"empty", true, {}},
        {"missing", false, {}},
        {"plain", false, {}},
        {nullptr, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path ? row.path : "(null)");
        // The balance check covers the listing object, so dir_close must free it even when no
        // folder was opened.
        MemStats before = stats_of(MEM_PATHS);
        DirListing* listing = dir_open(row.path);
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(listing->handle != nullptr, row.opened);
        std::vector<std::string> names;
        int dots = 0;
        for (struct dirent* e = dir_read(listing); e; e = dir_read(listing)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") {
                dots++;
                continue;
            }
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, row.want);
        EXPECT_EQ(dots, row.opened ? 2 : 0);
        EXPECT_EQ(dir_read(listing), nullptr) << "the end stays the end";
        EXPECT_EQ(dir_close(listing), 0);
        expect_balanced(before, MEM_PATHS);
    }
    // Both calls accept null: reading gives null and closing returns 0.
    EXPECT_EQ(dir_read(nullptr), nullptr);
    EXPECT_EQ(dir_close(nullptr), 0);
}

TEST_F(PathsDirTest, DataDirsFromTheEnvironment)
{
    struct Row {
        const char* name;
        const char* home;  // nullptr: unset; "@": the test folder's "home"
        const char* data;  // nullptr: unset
        const char* want_root;
        bool want_user_dir;  // "<home>/.vorlanik", else "."
    };
    // "@" stands for root/home, created below so the user folder lands inside the test folder. An
    // empty variable counts as unset. The data root comes only from VORLANIK_DATA, falling back to
    // ".", and the user folder is HOME/.vorlanik, created by data_dirs_init.
    const Row rows[] = {
        {"both set", "@", "/srv/vorlanik", "/srv/vorlanik", true},
        {"nothing set", nullptr, nullptr, ".", false},
        {"empty variables", "", "", ".", false},
        {"home only", "@", nullptr, ".", true},
    };
    ASSERT_EQ(mkdir("home", 0700), 0);
    const std::string home = root + "/home";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const char* h = row.home && strcmp(row.home, "@") == 0 ? home.c_str() : row.home;
        if (h)
            setenv("HOME", h, 1);
        else
            unsetenv("HOME");
        if (row.data)
            setenv("VORLANIK_DATA", row.data, 1);
        else
            unsetenv("VORLANIK_DATA");
        MemStats before = stats_of(MEM_PATHS);
        data_dirs_init();
        // the variables may change later; the folders keep what they were
        setenv("VORLANIK_DATA", "changed", 1);
        setenv("HOME", "/changed", 1);
        EXPECT_STREQ(get_data_root(), row.want_root);
        EXPECT_EQ(get_data_root_not_writable(), 0);
        std::string want_user = row.want_user_dir ? home + "/.vorlanik" : ".";
        EXPECT_EQ(std::string(get_user_dir()), want_user);
        if (row.want_user_dir) {
            EXPECT_TRUE(is_dir(want_user));
        }
        data_dirs_free();
        // After data_dirs_free, both getters fall back to ".".
        EXPECT_STREQ(get_user_dir(), ".");
        EXPECT_STREQ(get_data_root(), ".");
        expect_balanced(before, MEM_PATHS);
    }
}

TEST_F(PathsDirTest, DataDirsInitTwiceKeepsOneCopy)
{
    setenv("HOME", root.c_str(), 1);
    setenv("VORLANIK_DATA", "d1", 1);
    MemStats before = stats_of(MEM_PATHS);
    data_dirs_init();
    setenv("VORLANIK_DATA", "d2", 1);
    // A second init replaces the first copy; the balance check below shows the first copy was
    // freed, not leaked.
    data_dirs_init();
    EXPECT_STREQ(get_data_root(), "d2");
    data_dirs_free();
    expect_balanced(before, MEM_PATHS);
}

TEST_F(PathsDirTest, DataRootNotWritable)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    // With HOME unset and no VORLANIK_DATA, the data root is "." inside this 0500 folder, which
    // the user cannot write to.
    ASSERT_EQ(mkdir("ro", 0500), 0);
    ASSERT_EQ(chdir("ro"), 0);
    unsetenv("HOME");
    data_dirs_init();
    EXPECT_EQ(get_data_root_not_writable(), 1);
}

TEST_F(PathsDirTest, ScratchCopyGrowsOnlyWhenNeeded)
{
    struct Row {
        std::string text;
        int64_t allocations, reallocations;  // counted since the first copy
    };
    // Counts are taken from before the first call: one allocation serves every row. It grows by
    // realloc twice, once for the 24-character name and once for 5000 bytes. Shorter texts, an
    // equal-length repeat and the empty string reuse it without any realloc.
    const Row rows[] = {
        {"replay/a.rpl", 1, 0},
        {"b.rpl", 1, 0},
        {"replay/a.rpl", 1, 0},  // the same length fits the capacity
        {"replay/a-longer-name.rpl", 1, 1},
        {std::string(5000, 'p'), 1, 2},
        {"", 1, 2},
    };
    MemStats start = stats_of(MEM_PATHS);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size() > 40 ? std::to_string(row.text.size()) + " bytes" : row.text);
        char* copy = path_scratch_copy(row.text.c_str());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy), row.text);
        MemStats now = stats_of(MEM_PATHS);
        EXPECT_EQ(now.allocations - start.allocations, row.allocations);
        EXPECT_EQ(now.reallocations - start.reallocations, row.reallocations);
    }
    // a tail of the buffer itself
    char* whole = path_scratch_copy("folder/name");
    // whole + 7 points at "name" inside the scratch buffer itself, so the source and destination
    // of this copy overlap.
    EXPECT_STREQ(path_scratch_copy(whole + 7), "name");
    // Null input gives null, and the buffer stays allocated.
    EXPECT_EQ(path_scratch_copy(nullptr), nullptr);
    // data_dirs_free also releases the scratch buffer, which is why the balance only holds after
    // this call.
    data_dirs_free();
    expect_balanced(start, MEM_PATHS);
}

}  // namespace
