// Feeds arbitrary bytes as a TGA file to the reader and checks that whatever
// it accepts is a whole image: a square power-of-two side and every pixel
// byte readable (AddressSanitizer catches reads outside the buffer).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render/tga.h"

namespace {

void check(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stdout, "broken image: %s\n", what);
    fflush(stdout);
    abort();
}

}  // namespace

// Run with -close_fd_mask=2: the reader's messages for refused files would
// drown the fuzzer's own output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* f = fmemopen((void*)data, size, "rb");
    if (!f)
        return 0;
    int w = -1, h = -1;
    TgaImage* image = tga_read_stream(f, "fuzz", &w, &h);
    fclose(f);
    if (!image)
        return 0;
    check(image->width == w && image->height == h, "reported size");
    check(w > 0 && w == h && (w & (w - 1)) == 0, "side");
    if (image->pixels) {
        check(image->components >= 1 && image->components <= 4, "components");
        size_t n = (size_t)w * (size_t)h * (size_t)image->components;
        unsigned sum = 0;
        for (size_t i = 0; i < n; i++)
            sum += image->pixels[i];
        // Keeps the loop from being optimised away.
        if (sum == 0xFFFFFFFFu)
            fprintf(stdout, " ");
    }
    tga_free_image(image);
    return 0;
}
