#include "render/gl.h"
#include "render/tga.h"

#include <cstring>

#include "simulation/memory.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// TGA files come from downloads and user folders, so every size in the header
// is checked against what the file holds before anything is allocated, and
// every read is checked: a damaged file fails to load, it never reads or
// writes outside a buffer.

namespace {

enum PixelKind { KIND_NONE, KIND_MAPPED, KIND_RGB16, KIND_BGR24, KIND_BGRA32, KIND_GREY8, KIND_GREY_ALPHA };

// Buffered reads for the run-length packets, which come a few bytes at a time.
struct Reader {
    FILE* f;
    size_t pos;
    size_t len;
    uint8_t buf[16384];
};

bool reader_get(Reader* r, uint8_t* dst, size_t n)
{
    while (n > 0) {
        if (r->pos == r->len) {
            r->len = fread(r->buf, 1, sizeof r->buf, r->f);
            r->pos = 0;
            if (r->len == 0)
                return false;
        }
        size_t k = r->len - r->pos;
        if (k > n)
            k = n;
        memcpy(dst, r->buf + r->pos, k);
        r->pos += k;
        dst += k;
        n -= k;
    }
    return true;
}

int read_le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Bytes one stored pixel value takes in the file for a decodable kind.
int stored_bytes(PixelKind kind)
{
    switch (kind) {
    case KIND_MAPPED:
    case KIND_GREY8:
        return 1;
    case KIND_RGB16:
    case KIND_GREY_ALPHA:
        return 2;
    case KIND_BGR24:
        return 3;
    case KIND_BGRA32:
        return 4;
    default:
        return 0;
    }
}

PixelKind pixel_kind(int base_type, int depth)
{
    switch (base_type) {
    case 1:
        return KIND_MAPPED;
    case 2:
        return depth == 16 ? KIND_RGB16 : depth == 24 ? KIND_BGR24 : depth == 32 ? KIND_BGRA32 : KIND_NONE;
    case 3:
        return depth == 8 ? KIND_GREY8 : KIND_GREY_ALPHA;
    default:
        return KIND_NONE;
    }
}

// The colour map is indexed as if it held 3-byte entries B, G, R whatever its
// entry size; an index past the end of the map gives black.
struct ColourMap {
    const uint8_t* bytes;
    size_t size;
};

// Decodes one stored value at src into the pixel at dst (`components` bytes).
void decode_value(PixelKind kind, const uint8_t* src, uint8_t* dst, int components, const ColourMap* map)
{
    switch (kind) {
    case KIND_MAPPED: {
        size_t off = (size_t)src[0] * 3;
        if (map->bytes && off + 3 <= map->size) {
            dst[0] = map->bytes[off + 2];
            dst[1] = map->bytes[off + 1];
            dst[2] = map->bytes[off];
        } else {
            dst[0] = dst[1] = dst[2] = 0;
        }
        // A map entry has no alpha; a map declared deeper than 24 bits still gets an opaque pixel.
        if (components == 4)
            dst[3] = 255;
        break;
    }
    case KIND_RGB16: {
        unsigned v = (unsigned)src[0] | ((unsigned)src[1] << 8);
        dst[0] = (uint8_t)((v >> 7) & 0xF8);
        dst[1] = (uint8_t)((v >> 2) & 0xF8);
        dst[2] = (uint8_t)((v << 3) & 0xFF);
        break;
    }
    case KIND_BGR24:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        break;
    case KIND_BGRA32:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
        break;
    case KIND_GREY8:
        dst[0] = src[0];
        break;
    case KIND_GREY_ALPHA:
        dst[0] = src[0];
        dst[1] = src[1];
        break;
    default:
        break;
    }
}

// The pixel readers return 0 when the image is full, 1 when the file ends
// first, 2 when memory runs out.
enum { READ_OK = 0, READ_SHORT = 1, READ_NO_MEMORY = 2 };

// Unencoded pixel data: the stored values one after another.
int read_plain(FILE* f, PixelKind kind, uint8_t* pixels, size_t n, int components, const ColourMap* map)
{
    size_t in = (size_t)stored_bytes(kind);
    if ((int)in == components && kind != KIND_MAPPED) {
        // Same size in and out: read straight into the image and reorder in place.
        if (fread(pixels, in, n, f) != n)
            return READ_SHORT;
        if (kind == KIND_BGR24 || kind == KIND_BGRA32) {
            for (size_t i = 0; i < n; i++) {
                uint8_t* p = pixels + i * in;
                uint8_t b = p[0];
                p[0] = p[2];
                p[2] = b;
            }
        }
        return READ_OK;
    }
    uint8_t* raw = (uint8_t*)mem_alloc(n * in, MEM_TGA);
    if (!raw)
        return READ_NO_MEMORY;
    bool ok = fread(raw, in, n, f) == n;
    if (ok) {
        for (size_t i = 0; i < n; i++)
            decode_value(kind, raw + i * in, pixels + i * (size_t)components, components, map);
    }
    mem_free(raw, MEM_TGA);
    return ok ? READ_OK : READ_SHORT;
}

// Run-length packets until the image is full. A packet that runs past the
// last pixel is cut at the end of the image.
int read_rle(FILE* f, PixelKind kind, uint8_t* pixels, size_t n, int components, const ColourMap* map)
{
    Reader* r = (Reader*)mem_alloc(sizeof(Reader), MEM_TGA);
    if (!r)
        return READ_NO_MEMORY;
    r->f = f;
    r->pos = r->len = 0;
    size_t in = (size_t)stored_bytes(kind);
    size_t comps = (size_t)components;
    uint8_t value[4];
    size_t p = 0;
    bool ok = true;
    while (ok && p < n) {
        uint8_t h;
        if (!reader_get(r, &h, 1)) {
            ok = false;
            break;
        }
        size_t count = (size_t)(h & 0x7F) + 1;
        if (count > n - p)
            count = n - p;
        if (h & 0x80) {
            if (!reader_get(r, value, in)) {
                ok = false;
                break;
            }
            uint8_t* first = pixels + p * comps;
            decode_value(kind, value, first, components, map);
            for (size_t k = 1; k < count; k++)
                memcpy(first + k * comps, first, comps);
            p += count;
        } else {
            for (size_t k = 0; k < count; k++, p++) {
                if (!reader_get(r, value, in)) {
                    ok = false;
                    break;
                }
                decode_value(kind, value, pixels + p * comps, components, map);
            }
        }
    }
    mem_free(r, MEM_TGA);
    return ok ? READ_OK : READ_SHORT;
}

// Bytes left in the file from the current position, or -1 when the stream cannot tell.
long bytes_left(FILE* f)
{
    long here = ftell(f);
    if (here < 0 || fseek(f, 0, SEEK_END) != 0)
        return -1;
    long end = ftell(f);
    if (fseek(f, here, SEEK_SET) != 0 || end < 0)
        return -1;
    return end > here ? end - here : 0;
}

TgaImage* cut_short(const char* name, uint8_t* map, TgaImage* image)
{
    fprintf(stderr, "TGA file %s is cut short\n", name);
    mem_free(map, MEM_TGA);
    tga_free_image(image);
    return nullptr;
}

}  // namespace

void tga_free_image(TgaImage* image)
{
    if (!image)
        return;
    mem_free(image->pixels, MEM_TGA);
    mem_free(image, MEM_TGA);
}

TgaImage* tga_read_stream(FILE* f, const char* name, int* width, int* height, int max_side)
{
    if (!f)
        return nullptr;
    if (!name)
        name = "(stream)";
    uint8_t h[18];
    if (fread(h, 1, sizeof h, f) != sizeof h)
        return cut_short(name, nullptr, nullptr);
    int id_length = h[0];
    int map_type = h[1];
    int type = h[2];
    int map_length = read_le16(h + 5);
    int map_entry_bits = h[7];
    int w = read_le16(h + 12);
    int ht = read_le16(h + 14);
    int depth = h[16];

    int format = 0;
    int components = 0;
    if (type == 3 || type == 11) {
        format = depth == 8 ? GL_LUMINANCE : GL_LUMINANCE_ALPHA;
        components = depth == 8 ? 1 : 2;
    } else if (type == 1 || type == 2 || type == 9 || type == 10) {
        format = depth <= 24 ? GL_RGB : GL_RGBA;
        components = depth <= 24 ? 3 : 4;
    }

    if (id_length > 0 && fseek(f, id_length, SEEK_CUR) != 0)
        return cut_short(name, nullptr, nullptr);

    if (width)
        *width = w;
    if (height)
        *height = ht;
    if (w == 0 || !is_single_bit(w) || w != ht) {
        fprintf(stderr, "texture is not power of two %i %i\n", w, ht);
        return nullptr;
    }
    if (max_side > TGA_MAX_SIDE || max_side < 1)
        max_side = TGA_MAX_SIDE;
    if (w > max_side) {
        fprintf(stderr, "TGA file %s is %i x %i pixels, more than the largest texture %i x %i\n", name, w, ht, max_side,
                max_side);
        return nullptr;
    }

    uint8_t* map = nullptr;
    size_t map_size = 0;
    if (map_type != 0) {
        map_size = (size_t)map_length * (size_t)(map_entry_bits / 8);
        long left = bytes_left(f);
        if (left >= 0 && (size_t)left < map_size)
            return cut_short(name, nullptr, nullptr);
        if (map_size > 0) {
            map = (uint8_t*)mem_alloc(map_size, MEM_TGA);
            if (!map)
                return nullptr;
            if (fread(map, 1, map_size, f) != map_size)
                return cut_short(name, map, nullptr);
        }
    }

    int base_type = type > 8 ? type - 8 : type;
    if (type != 0 && (base_type < 1 || base_type > 3)) {
        fprintf(stderr, "error: unknown TGA image type %i!\n", type);
        mem_free(map, MEM_TGA);
        return nullptr;
    }

    TgaImage* image = (TgaImage*)mem_alloc(sizeof(TgaImage), MEM_TGA);
    if (!image) {
        mem_free(map, MEM_TGA);
        return nullptr;
    }
    image->width = w;
    image->height = ht;
    image->format = format;
    image->components = components;
    image->pixels = nullptr;

    // Type 0 holds no pixels, and a true-colour depth other than 16, 24 or 32
    // decodes none: such an image comes back without pixel data.
    PixelKind kind = type == 0 ? KIND_NONE : pixel_kind(base_type, depth);
    if (kind != KIND_NONE) {
        size_t n = (size_t)w * (size_t)ht;
        size_t in = (size_t)stored_bytes(kind);
        bool rle = type > 8;
        // The least the pixel data can take: every value stored, or every
        // packet a full run of 128.
        size_t least = rle ? (n + 127) / 128 * (1 + in) : n * in;
        long left = bytes_left(f);
        if (left >= 0 && (size_t)left < least)
            return cut_short(name, map, image);
        image->pixels = (uint8_t*)mem_alloc(n * (size_t)components, MEM_TGA);
        if (!image->pixels) {
            mem_free(map, MEM_TGA);
            tga_free_image(image);
            return nullptr;
        }
        ColourMap cmap = {map, map_size};
        int res = rle ? read_rle(f, kind, image->pixels, n, components, &cmap)
                      : read_plain(f, kind, image->pixels, n, components, &cmap);
        if (res == READ_SHORT)
            return cut_short(name, map, image);
        if (res != READ_OK) {
            mem_free(map, MEM_TGA);
            tga_free_image(image);
            return nullptr;
        }
    }
    mem_free(map, MEM_TGA);
    return image;
}

TgaImage* tga_read_image(const char* path, int* width, int* height, int max_side)
{
    if (!path)
        return nullptr;
    FILE* f = fopen_regular(path, "rb");
    if (!f)
        return nullptr;
    TgaImage* image = tga_read_stream(f, path, width, height, max_side);
    fclose(f);
    return image;
}
