// The downloads as the frame loop pays for them: the pump with nothing to do,
// the pump while a server stalls mid-file, and the digest check of a 1 MiB
// file that decides whether a request is queued at all.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/md5.h"
#include "custom/downloads.h"
#include "tests/support/http_peer.h"

namespace {

// Runs the benchmark in a fresh folder: the transfers write relative paths.
struct BenchDir {
    char old_dir[4096];
    char dir[256];
    BenchDir()
    {
        if (!getcwd(old_dir, sizeof old_dir))
            old_dir[0] = '\0';
        snprintf(dir, sizeof dir, "/tmp/DownloadBench.%d.XXXXXX", (int)getpid());
        if (mkdtemp(dir) && chdir(dir) == 0)
            mkdir("custom", 0755);
    }
    ~BenchDir()
    {
        remove("custom/bob/a.tga.tmp");
        remove("custom/bob/a.tga");
        rmdir("custom/bob");
        rmdir("custom");
        remove("big.dat");
        if (chdir(old_dir) == 0)
            rmdir(dir);
    }
};

void BM_PumpIdle(benchmark::State& state)
{
    init_downloads();
    for (auto _ : state)
        pump_downloads();
    shutdown_downloads();
}
BENCHMARK(BM_PumpIdle);

void BM_PumpDuringStall(benchmark::State& state)
{
    BenchDir dir;
    vk_test_support::HttpPeer peer("");
    vk_test_support::HttpRoute stall;
    stall.target = "/slow.tga";
    stall.body = std::string(4096, 's');
    stall.stall = true;
    stall.stall_after = 100;
    peer.add_route(stall);
    init_downloads();
    queue_download((peer.base() + "/slow.tga custom/bob/a.tga 0").c_str());
    pump_downloads();
    for (auto _ : state)
        pump_downloads();
    if (count_pending_downloads() != 1)
        state.SkipWithError("the stalled transfer ended");
    shutdown_downloads();
}
BENCHMARK(BM_PumpDuringStall)->Unit(benchmark::kMicrosecond);

void BM_CheckOneMiB(benchmark::State& state)
{
    BenchDir dir;
    const std::string data(1 << 20, 'm');
    std::ofstream("big.dat", std::ios::binary) << data;
    char hex[MD5_HEX_SIZE];
    md5_hex(data.c_str(), hex, sizeof hex);
    for (auto _ : state)
        if (!download_is_current("big.dat", hex))
            state.SkipWithError("the digest did not match");
}
BENCHMARK(BM_CheckOneMiB)->Unit(benchmark::kMillisecond);

}  // namespace
