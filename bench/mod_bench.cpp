/*
 * Measures three ways through the mod code on one generated full-arena mod: loading the file by
 * name, feeding its lines straight to the statement parser, and writing a finished world back out.
 * folder() builds a temporary working directory with the mod file once, on first use, and changes
 * into it; every benchmark calls it before the loader or writer reads relative paths. Each pass
 * ends with mod_world_finish(), whose result is the world the writer takes.
 */
#include <benchmark/benchmark.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulation/mod.h"
#include "simulation/world.h"

namespace {

// A full arena: all 128 objects (the first 17 moving, joined in pairs by the
// 16 object joints), a gamerule section and a changed body and joint per fighter.
std::string arena_mod()
{
    std::string m = "#!/usr/bin/vorlanik\nversion 12\ngamerule\n   matchframes 700\n   turnframes 20,10\n";
    m += "   gravity 0.00 0.00 -9.82\n";
    char line[256];
    // Objects are numbered from 1; for i = 20 this writes a box at pos 2.00 -1.00, mass 0.3000,
    // rot z 50.00 and flag 8, while i = 1 to 17 get flag 0.
    for (int i = 1; i <= MAX_ENV_OBJS; i++) {
        snprintf(line, sizeof line,
                 "env_obj %d\n   shape %s\n   pos %.2f %.2f 0.50\n   mass %.4f\n   color 0.5 0.25 1.0 1.0\n"
                 "   visible 1\n   rot 0.00 45.00 %.2f\n   sides 0.40 0.30 0.20\n   force 0.00 0.00 0.00\n"
                 "   flag %d\n   bounce 0.2\n   friction 500.00\n",
                 i, i % 3 == 0 ? "sphere" : "box", i * 0.1, -i * 0.05, 0.1 + i * 0.01, i * 2.5, i > 17 ? 8 : 0);
        m += line;
    }
    // Joint k joins objects k and k + 1, so with 16 joints the highest object named is 17.
    for (int k = 1; k <= MAX_ENV_JOINTS; k++) {
        snprintf(line, sizeof line,
                 "env_obj_joint %d %d %d\n   pos 0.10 0.20 0.30\n   axis 0.00 0.00 1.00\n   range 1.00 -1.00\n"
                 "   strength 300.00\n   velocity 5.00\n   visible 1\n",
                 k, k, k + 1);
        m += line;
    }
    for (int p = 0; p < 2; p++) {
        snprintf(line, sizeof line,
                 "player %d\n   body head\n      sides 0.25 0.00 0.00\n      pos 1.00 0.85 2.70\n"
                 "   joint neck\n      range 0.60 -0.60\n      strength 2.00\n",
                 p);
        m += line;
    }
    return m;
}

// Returning remove()'s result stops the nftw walk at the first entry that cannot be removed.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// The loaders read "data/mod/" of the working directory: each run works in a
// folder of its own, removed at exit.
struct ModFolder {
    std::string dir;
    std::string text;
    ModFolder()
    {
        char tmpl[] = "/tmp/mod_bench-XXXXXX";
        if (!mkdtemp(tmpl))
            abort();
        dir = tmpl;
        if (chdir(dir.c_str()) != 0)
            abort();
        mkdir("data", 0777);
        mkdir("data/mod", 0777);
        text = arena_mod();
        FILE* f = fopen("data/mod/arena128.vkm", "w");
        if (!f)
            abort();
        fputs(text.c_str(), f);
        fclose(f);
        game_state_defaults();
    }
    ~ModFolder()
    {
        // FTW_DEPTH visits a folder's contents before the folder, so each folder is already empty
        // when removed; FTW_PHYS leaves symbolic links unfollowed.
        if (chdir("/") == 0)
            nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

ModFolder& folder()
{
    // A function-local static: built on the first call only, so all benchmarks share one folder
    // and one working directory, removed when the program exits.
    static ModFolder f;
    return f;
}

void BM_LoadMod128Objects(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        if (load_mod("arena128.vkm") != 0)
            state.SkipWithError("cannot read the mod");
        benchmark::DoNotOptimize(mod_world_finish());
    }
    // Each pass reads the whole file once, so the byte rate is the text's size per pass.
    state.SetBytesProcessed(state.iterations() * (int64_t)folder().text.size());
}
BENCHMARK(BM_LoadMod128Objects);

// The statement handling alone, without the file: the lines of the same mod.
void BM_ParseLines128Objects(benchmark::State& state)
{
    std::vector<std::string> lines;
    const std::string& text = folder().text;
    // Every line arena_mod writes ends in '\n', so this split drops none and keeps no newline.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    for (auto _ : state) {
        load_mod("\x01");  // resets the parse state (the refused name is warned once)
        for (const std::string& l : lines)
            parse_mod_cmd(l.c_str());
        benchmark::DoNotOptimize(mod_world_finish());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)lines.size());
}
BENCHMARK(BM_ParseLines128Objects);

void BM_WriteMod128Objects(benchmark::State& state)
{
    folder();
    // Loaded once, outside the timing; each pass overwrites the same file.
    load_mod("arena128.vkm");
    WorldDef* w = mod_world_finish();
    for (auto _ : state) {
        if (write_mod(w, "data/mod/written128") != 0)
            state.SkipWithError("cannot write the mod");
    }
}
BENCHMARK(BM_WriteMod128Objects);

}  // namespace
