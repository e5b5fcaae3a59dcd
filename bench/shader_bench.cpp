// What a shader renderer's start pays for its programs (goal: all 64 rows
// compiled and linked in under 10 s on Mesa's software GL with
// LP_NUM_THREADS=2), and what loading and exporting a world-shader file
// costs (goal: under 1 ms each). The programs need a hidden window (run under
// xvfb-run without a display).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

namespace {

void BM_InitShaderPrograms(benchmark::State& state)
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (bench_gl_window_open(64, 64, &window, &context) != 0) {
        state.SkipWithError("no display or GL");
        return;
    }
    option_get(OPT_SHADERS)->value = 1;
    int failed = 0;
    for (auto _ : state) {
        failed += init_shader_programs();
        delete_shader_programs();
    }
    if (failed)
        state.SkipWithError("a basic program did not link");
    bench_gl_window_close(window, context);
}
BENCHMARK(BM_InitShaderPrograms)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string scratch_file(const char* name)
{
    return std::string("/tmp/") + name + "-" + std::to_string(getpid()) + ".tmp";
}

void BM_ExportWorldShader(benchmark::State& state)
{
    const std::string path = scratch_file("shader_bench_export");
    apply_worldshader_preset();
    for (auto _ : state)
        benchmark::DoNotOptimize(export_worldshader(path.c_str()));
    remove(path.c_str());
}
BENCHMARK(BM_ExportWorldShader)->Unit(benchmark::kMicrosecond);

// The same into a file that does not exist yet: the first variant has its
// temporary file replace the file written the time before.
void BM_ExportWorldShaderNewFile(benchmark::State& state)
{
    const std::string path = scratch_file("shader_bench_new");
    apply_worldshader_preset();
    for (auto _ : state) {
        state.PauseTiming();
        remove(path.c_str());
        state.ResumeTiming();
        benchmark::DoNotOptimize(export_worldshader(path.c_str()));
    }
    remove(path.c_str());
}
BENCHMARK(BM_ExportWorldShaderNewFile)->Unit(benchmark::kMicrosecond);

void BM_LoadWorldShader(benchmark::State& state)
{
    const std::string path = scratch_file("shader_bench_load");
    apply_worldshader_preset();
    if (export_worldshader(path.c_str()) != 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(load_worldshader(path.c_str()));
    remove(path.c_str());
}
BENCHMARK(BM_LoadWorldShader)->Unit(benchmark::kMicrosecond);

}  // namespace
