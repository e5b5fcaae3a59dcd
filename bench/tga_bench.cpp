// Reading and uploading a 512 x 512 32-bit TGA (goal: under 5 ms), plain and
// run-length encoded. The upload runs in a hidden window (xvfb-run).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_gl_window.h"
#include "render/tga.h"

namespace {

// Width and height both; the header writes it as two little-endian bytes, 512 giving 0x00 then
// 0x02.
const int SIDE = 512;

// Filled by make_files before any benchmark runs; BENCHMARK_CAPTURE keeps only their addresses, so
// the paths are read when a benchmark runs, not while it is registered.
std::string plain_path;
std::string rle_path;

// A picture with smooth areas (runs for the encoder) and noise.
std::vector<uint8_t> picture()
{
    // Pixels are in BGRA order, 4 bytes each, in 64 x 64 tiles that alternate like a checkerboard
    // between position-based bytes and bytes from a generator that steps once per pixel.
    std::vector<uint8_t> bgra((size_t)SIDE * SIDE * 4);
    unsigned seed = 12345;
    for (int y = 0; y < SIDE; y++) {
        for (int x = 0; x < SIDE; x++) {
            uint8_t* p = &bgra[((size_t)y * SIDE + x) * 4];
            seed = seed * 1103515245u + 12345u;
            bool noisy = (x / 64 + y / 64) % 2;
            p[0] = noisy ? (uint8_t)(seed >> 16) : (uint8_t)(y / 8);
            p[1] = noisy ? (uint8_t)(seed >> 8) : (uint8_t)(x / 8);
            p[2] = (uint8_t)(x ^ y);
            p[3] = 255;
        }
    }
    return bgra;
}

void header(FILE* f, int type)
{
    // The 18-byte TGA header: type 2 is uncompressed true colour and type 10 is its run-length
    // form; bytes 16 and 17 give 32 bits per pixel and 8 alpha bits with a bottom-left origin.
    uint8_t h[18] = {0};
    h[2] = (uint8_t)type;
    h[12] = h[14] = SIDE & 0xFF;
    h[13] = h[15] = SIDE >> 8;
    h[16] = 32;
    h[17] = 8;
    fwrite(h, 1, sizeof h, f);
}

// Packs equal neighbours into runs, the rest into raw packets.
void write_rle(FILE* f, const std::vector<uint8_t>& bgra)
{
    // Each packet starts with one byte holding the count minus one, so a packet covers at most 128
    // pixels; the high bit marks a run, which stores its pixel once.
    size_t n = bgra.size() / 4;
    size_t i = 0;
    auto same = [&](size_t a, size_t b) { return memcmp(&bgra[a * 4], &bgra[b * 4], 4) == 0; };
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && same(i, i + run))
            run++;
        if (run > 1) {
            fputc(0x80 | (int)(run - 1), f);
            fwrite(&bgra[i * 4], 1, 4, f);
        } else {
            size_t raw = 1;
            // A raw packet stops where two equal pixels begin, so they can start a run. For A B C
            // C this writes 0x01 A B, then 0x81 C.
            while (i + raw < n && raw < 128 && !(i + raw + 1 < n && same(i + raw, i + raw + 1)))
                raw++;
            fputc((int)(raw - 1), f);
            fwrite(&bgra[i * 4], 1, raw * 4, f);
            // Advances i past every pixel the raw packet wrote.
            run = raw;
        }
        i += run;
    }
}

void make_files()
{
    char dir[] = "/tmp/tga_bench-XXXXXX";
    // mkdtemp replaces the X's with a unique name and creates the folder; without it no file can
    // be written.
    if (!mkdtemp(dir))
        abort();
    plain_path = std::string(dir) + "/plain.tga";
    rle_path = std::string(dir) + "/rle.tga";
    std::vector<uint8_t> bgra = picture();
    FILE* f = fopen(plain_path.c_str(), "wb");
    header(f, 2);
    fwrite(bgra.data(), 1, bgra.size(), f);
    fclose(f);
    f = fopen(rle_path.c_str(), "wb");
    header(f, 10);
    write_rle(f, bgra);
    fclose(f);
}

void BM_TgaRead(benchmark::State& state, const std::string* path)
{
    for (auto _ : state) {
        int w = 0, h = 0;
        TgaImage* image = tga_read_image(path->c_str(), &w, &h);
        if (!image || !image->pixels) {
            state.SkipWithError("read failed");
            // The library requires leaving the loop after SkipWithError.
            break;
        }
        benchmark::DoNotOptimize(image->pixels[0]);
        tga_free_image(image);
    }
}
BENCHMARK_CAPTURE(BM_TgaRead, plain_512, &plain_path)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TgaRead, rle_512, &rle_path)->Unit(benchmark::kMillisecond);

// Read and upload into a texture, as Texture::load does; glFinish counts the upload.
void BM_TgaLoadTexture(benchmark::State& state, const std::string* path)
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (bench_gl_window_open(64, 64, &window, &context) != 0) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    GLuint tex = 0;
    // One texture name, loaded again on each iteration.
    glGenTextures(1, &tex);
    for (auto _ : state) {
        int w = 0, h = 0;
        if (load_tga_texture(tex, path->c_str(), &w, &h, 0) != 0) {
            state.SkipWithError("load failed");
            break;
        }
        glFinish();
    }
    glDeleteTextures(1, &tex);
    bench_gl_window_close(window, context);
}
BENCHMARK_CAPTURE(BM_TgaLoadTexture, plain_512, &plain_path)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TgaLoadTexture, rle_512, &rle_path)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    make_files();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both files go before rmdir, which removes only an empty folder; the folder is plain_path up
    // to its last slash.
    remove(plain_path.c_str());
    remove(rle_path.c_str());
    rmdir(plain_path.substr(0, plain_path.rfind('/')).c_str());
    return 0;
}
