/*
 * Builds one text record that carries every custom keyword, then times three paths over it:
 * parsing each line into a PlayerCustoms, calling each keyword row's writer, and loading a saved
 * item file. every_keyword_lines makes the lines, and every_keyword_record runs them through
 * parse_custom, so the writer and load benchmarks start from a fully filled record. The load
 * benchmark saves that record to a file named with the process id in the working directory, times
 * loads of it, and then removes it.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "custom/custom_lines.h"
#include "custom/custom_store.h"
#include "custom/customs.h"

// A record that carries every keyword, its item.dat lines and its file: the
// appearance a server sends before each fight and the refresh thread reads.

namespace {

std::vector<std::string> every_keyword_lines()
{
    std::vector<std::string> lines;
    lines.push_back("TEXT 0;0 0 0 0 0 0 a fighter's own words\n");
    lines.push_back("ITEM 0;1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 5 20 1\n");
    for (const char* k : {"BODCOL", "GRADCOL1", "GRADCOL2", "FORCOL", "RELCOL", "REPCOL"}) {
        std::string l = std::string(k) + " 0;";
        // Each colour line gets 21 "index value" pairs with value i*6+1, so i=2 adds "2 13" and
        // the last pair is "20 121".
        for (int i = 0; i < 21; i++)
            l += (i ? " " : "") + std::to_string(i) + " " + std::to_string(i * 6 + 1);
        lines.push_back(l + "\n");
    }
    lines.push_back("BELTNAME 0;Grand master\n");
    lines.push_back("TRAILCOL 0;0 12 1 34 2 56 3 78\n");
    lines.push_back("TEXBODY 0; 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1\n");
    lines.push_back("BMAPBODY 0; 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0\n");
    lines.push_back("TEXJOINT 0; 1 1 0 0 1 1 0 0 1 1 0 0 1 1 0 0 1 1 0 0\n");
    lines.push_back("BMAPJOINT 0; 0 0 1 1 0 0 1 1 0 0 1 1 0 0 1 1 0 0 1 1\n");
    lines.push_back("TEXTRAIL 0; 1 0 0 1\n");
    lines.push_back("TEXGROUND 0; 1\n");
    for (int slot = 0; slot < FLAME_LINES; slot++) {
        std::string l = "FLAME" + std::to_string(slot) + " 0;";
        for (int k = 0; k < FLAME_PARAMS; k++)
            l += " " + std::to_string((k * 7 + slot) % 200 - 100);
        lines.push_back(l + "\n");
    }
    for (int slot = 0; slot < HAIR_SLOTS; slot++) {
        std::string l = "HAIR" + std::to_string(slot) + " 0;";
        for (int id = 0; id < HAIR_PARAMS; id++)
            l += " " + std::to_string(id * 3 + slot);
        lines.push_back(l + "\n");
    }
    for (int slot = 0; slot < NUM_BODIES; slot++)
        lines.push_back("OBJ" + std::to_string(slot) + " 0; " + std::to_string(slot + 1) + " 7 128 1 1 0 1\n");
    lines.push_back("BELT 0;12345\n");
    lines.push_back("GENDER 0;1\n");
    return lines;
}

std::unique_ptr<PlayerCustoms> every_keyword_record()
{
    std::unique_ptr<PlayerCustoms> c(new PlayerCustoms());
    for (const std::string& l : every_keyword_lines())
        parse_custom(l.c_str(), c.get());
    return c;
}

void BM_ParseEveryKeyword(benchmark::State& state)
{
    const std::vector<std::string> lines = every_keyword_lines();
    // The one record is reused across iterations, so every pass parses into fields that earlier
    // passes have already set.
    std::unique_ptr<PlayerCustoms> c(new PlayerCustoms());
    for (auto _ : state) {
        for (const std::string& l : lines)
            benchmark::DoNotOptimize(parse_custom(l.c_str(), c.get()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)lines.size());
}
BENCHMARK(BM_ParseEveryKeyword);

void BM_WriteEveryKeyword(benchmark::State& state)
{
    std::unique_ptr<PlayerCustoms> c = every_keyword_record();
    for (auto _ : state) {
        // The walk stops at the row whose keyword is null.
        for (const CustomKeyword* row = custom_keywords; row->keyword; row++)
            benchmark::DoNotOptimize(row->writer(0, c.get()));
        benchmark::ClobberMemory();
    }
    // The items per iteration are taken as CUSTOM_KEYWORDS rather than as the number of rows the
    // loop visits.
    state.SetItemsProcessed(state.iterations() * CUSTOM_KEYWORDS);
}
BENCHMARK(BM_WriteEveryKeyword);

void BM_LoadFullItemFile(benchmark::State& state)
{
    std::unique_ptr<PlayerCustoms> full = every_keyword_record();
    const std::string path = "custom_lines_bench-" + std::to_string(getpid()) + ".tmp";
    // The file is written once, before timing, so each iteration measures only the load.
    if (save_customs(path.c_str(), full.get()) != 0) {
        state.SkipWithError("cannot write item.dat");
        return;
    }
    std::unique_ptr<PlayerCustoms> c(new PlayerCustoms());
    // Every load goes into the same record, which after the first pass already holds the file's
    // values.
    for (auto _ : state)
        benchmark::DoNotOptimize(load_customs(path.c_str(), c.get()));
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadFullItemFile)->Unit(benchmark::kMicrosecond);

}  // namespace
