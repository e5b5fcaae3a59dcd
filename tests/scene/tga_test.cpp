// TGA files written by ImageMagick's convert (an independent writer) and a
// few hand-made ones for the kinds convert does not write, read back and
// compared after upload with glGetTexImage.

#include "render/gl.h"
#include "render/tga.h"
#include "tests/support/gl_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulation/memory.h"

namespace {

// Side of the converted test pictures. Every byte of the 8 x 8 patterns fits in 0 to 255 without
// wrapping.
const int SIDE = 8;
typedef std::vector<uint8_t> Bytes;

// Suite-wide folder set in SetUpTestSuite. path_of, write_file and read_file all resolve names
// inside it.
std::string temp_dir;

std::string path_of(const std::string& name) { return temp_dir + "/" + name; }

void write_file(const std::string& name, const Bytes& bytes)
{
    std::ofstream out(path_of(name), std::ios::binary);
    // Bytes are written as given, with no text translation, so hand-made headers reach the loader
    // unchanged.
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

Bytes read_file(const std::string& name)
{
    std::ifstream in(path_of(name), std::ios::binary);
    // A file that cannot be opened gives an empty list, because the stream then yields no bytes.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The source picture, top row first: every pixel differs, alpha included.
Bytes colour_pattern()
{
    // Four bytes per pixel, red, green, blue, alpha, to match convert's "rgba:" input. For
    // example, the pixel at x 1, y 2 is (35, 67, 31, 204). The largest colour bytes are 215, 217
    // and 190, and the smallest alpha is 66.
    Bytes b;
    for (int y = 0; y < SIDE; y++) {
        for (int x = 0; x < SIDE; x++) {
            b.push_back((uint8_t)(x * 30 + 5));
            b.push_back((uint8_t)(y * 30 + 7));
            b.push_back((uint8_t)((x * SIDE + y) * 3 + 1));
            b.push_back((uint8_t)(255 - (x + SIDE * y) * 3));
        }
    }
    return b;
}

// A grey picture (r = g = b) so greyscale files hold exactly these values.
Bytes grey_pattern()
{
    // Values run 2, 6, … 254 in steps of 4, one per pixel, with full alpha that the greyscale
    // files drop.
    Bytes b;
    for (int i = 0; i < SIDE * SIDE; i++) {
        uint8_t v = (uint8_t)(i * 4 + 2);
        b.insert(b.end(), {v, v, v, 255});
    }
    return b;
}

// The picture's pixels as the texture should hold them: `components` bytes
// each, rows in the order given.
Bytes expected(const Bytes& rgba, int components, bool rows_reversed)
{
    Bytes out;
    for (int r = 0; r < SIDE; r++) {
        // With rows_reversed, output row 0 takes the picture's last row, as in a file stored
        // bottom row first.
        int src_row = rows_reversed ? SIDE - 1 - r : r;
        for (int x = 0; x < SIDE; x++) {
            const uint8_t* p = &rgba[(size_t)(src_row * SIDE + x) * 4];
            // One component means greyscale, where the red byte stands for all three equal
            // channels.
            if (components == 1)
                out.push_back(p[0]);
            else
                out.insert(out.end(), p, p + components);
        }
    }
    return out;
}

int convert(const std::string& raw, const std::string& options, const std::string& out)
{
    // The raw input has no header, so size and depth tell convert how to read it. convert's
    // messages go to /dev/null, and only the exit status is returned.
    std::string cmd = "convert -size " + std::to_string(SIDE) + "x" + std::to_string(SIDE) +
                      " -depth 8 rgba:" + path_of(raw) + " " + options + " " + path_of(out) + " 2>/dev/null";
    return system(cmd.c_str());
}

// A TGA header with the given fields; data appended by the caller.
Bytes header(int type, int w, int h, int depth, int descriptor = 0, int map_type = 0, int map_len = 0, int map_bits = 0,
             int id_len = 0)
{
    // Eighteen bytes, the TGA header size. The 16-bit fields are little-endian, so a width of 256
    // gives b[12] = 0 and b[13] = 1.
    Bytes b(18, 0);
    b[0] = (uint8_t)id_len;
    b[1] = (uint8_t)map_type;
    b[2] = (uint8_t)type;
    b[5] = (uint8_t)(map_len & 0xFF);
    b[6] = (uint8_t)((map_len >> 8) & 0xFF);
    b[7] = (uint8_t)map_bits;
    b[12] = (uint8_t)(w & 0xFF);
    b[13] = (uint8_t)((w >> 8) & 0xFF);
    b[14] = (uint8_t)(h & 0xFF);
    b[15] = (uint8_t)((h >> 8) & 0xFF);
    b[16] = (uint8_t)depth;
    // Bit 5 of the descriptor (0x20) is the origin bit that the convert cases check.
    b[17] = (uint8_t)descriptor;
    return b;
}

// One window and one folder of converted files serve the whole suite. Each test gets a fresh GL
// texture name that every load writes into.
class TgaTest : public testing::Test {
protected:
    static int window_result;
    GLuint tex = 0;

    static void SetUpTestSuite()
    {
        // The result is kept rather than asserted, so each test fails in SetUp with a readable
        // message when there is no display.
        window_result = gl_test_window_open(64, 64);
        char dir[] = "/tmp/tga_test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        temp_dir = dir;
        Bytes colour = colour_pattern();
        write_file("colour.raw", colour);
        write_file("grey.raw", grey_pattern());
        // Each row is a source, convert options and an output name. The options pick the kind of
        // TGA, whose type byte and origin bit the first test then checks.
        const char* files[][3] = {
            {"colour.raw", "", "c32.tga"},
            {"colour.raw", "-orient TopLeft", "c32_top.tga"},
            {"colour.raw", "-flip", "c32_flipped.tga"},
            {"colour.raw", "-alpha off", "c24.tga"},
            {"colour.raw", "-alpha off -orient TopLeft", "c24_top.tga"},
            {"colour.raw", "-compress RLE", "c32_rle.tga"},
            {"colour.raw", "-alpha off -compress RLE", "c24_rle.tga"},
            {"colour.raw", "-alpha off -type Palette", "c_map.tga"},
            {"colour.raw", "-alpha off -type Palette -compress RLE", "c_map_rle.tga"},
            {"grey.raw", "-alpha off -type Grayscale", "g8.tga"},
            {"grey.raw", "-alpha off -type Grayscale -compress RLE", "g8_rle.tga"},
        };
        for (auto& f : files)
            ASSERT_EQ(0, convert(f[0], f[1], f[2])) << "convert (ImageMagick) failed for " << f[2];
        // Not square or not a power of two.
        std::string cmd = "convert -size 256x128 xc:red " + path_of("wide.tga") + " && convert -size 96x96 xc:red " +
                          path_of("96.tga");
        // The 256 x 128 and 96 x 96 files feed the power-of-two refusals.
        ASSERT_EQ(0, system(cmd.c_str()));
    }

    static void TearDownTestSuite()
    {
        if (window_result == 0)
            gl_test_window_close();
        std::filesystem::remove_all(temp_dir);
    }

    void SetUp() override
    {
        ASSERT_EQ(0, window_result) << "needs a display (run under xvfb-run)";
        // Every test loads into this name. TearDown deletes it and checks that no GL error was
        // left.
        glGenTextures(1, &tex);
    }

    void TearDown() override
    {
        glDeleteTextures(1, &tex);
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }

    // Reads level 0 of tex in the given format. The buffer holds side * side * components bytes,
    // so the format's pixel size must match components.
    Bytes texture_pixels(GLenum format, int components, int side = SIDE)
    {
        Bytes out((size_t)side * side * components);
        glBindTexture(GL_TEXTURE_2D, tex);
        // A row of a 2 x 2 RGB image is 6 bytes, and of a luminance image 2 bytes. With the
        // default alignment of 4, the GL would pad each row and write past the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    // Reads one level-0 parameter of tex, such as its alpha size.
    GLint level_param(GLenum which)
    {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, tex);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &v);
        return v;
    }
};

int TgaTest::window_result = 1;

TEST_F(TgaTest, FilesFromConvertUploadInFileRowOrder)
{
    // For each converted file: the header facts convert should have written, the format to read
    // back with, and whether rows come out reversed.
    struct Case {
        const char* file;
        int type;      // image type byte convert wrote
        int top_left;  // descriptor's origin bit
        GLenum format;
        int components;
        bool grey;
        bool reversed;  // rows stored bottom of the picture first
    } cases[] = {
        {"c32.tga", 2, 0, GL_RGBA, 4, false, false},         {"c32_top.tga", 2, 1, GL_RGBA, 4, false, false},
        {"c32_flipped.tga", 2, 0, GL_RGBA, 4, false, true},  {"c24.tga", 2, 0, GL_RGB, 3, false, false},
        {"c24_top.tga", 2, 1, GL_RGB, 3, false, false},      {"c32_rle.tga", 10, 0, GL_RGBA, 4, false, false},
        {"c24_rle.tga", 10, 0, GL_RGB, 3, false, false},     {"c_map.tga", 1, 0, GL_RGB, 3, false, false},
        {"c_map_rle.tga", 9, 0, GL_RGB, 3, false, false},    {"g8.tga", 3, 0, GL_LUMINANCE, 1, true, false},
        {"g8_rle.tga", 11, 0, GL_LUMINANCE, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Bytes file = read_file(c.file);
        ASSERT_GE(file.size(), 18u);
        // These checks guard the case itself. If convert wrote another type or origin, the case
        // would not cover the kind it names.
        ASSERT_EQ(c.type, file[2]);
        ASSERT_EQ(c.top_left, (file[17] >> 5) & 1);
        int w = 0, h = 0;
        // The last argument 0 leaves alpha as stored. FlattenPutsAlphaOntoWhite passes 1 instead.
        ASSERT_EQ(0, load_tga_texture(tex, path_of(c.file).c_str(), &w, &h, 0));
        EXPECT_EQ(SIDE, w);
        EXPECT_EQ(SIDE, h);
        // Only c32_flipped expects reversed rows. The origin bit set in the TopLeft files changes
        // nothing, as the hand-made descriptor case also shows.
        Bytes want = expected(c.grey ? grey_pattern() : colour_pattern(), c.components, c.reversed);
        EXPECT_EQ(want, texture_pixels(c.format, c.components));
        // 32-bit files keep their alpha, the others get none.
        EXPECT_EQ(c.components == 4, level_param(GL_TEXTURE_ALPHA_SIZE) > 0);
        // Each load leaves the texture with linear magnification.
        EXPECT_EQ(GL_LINEAR, [&] {
            GLint f = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &f);
            return f;
        }());
    }
}

TEST_F(TgaTest, FlattenPutsAlphaOntoWhite)
{
    int w = 0, h = 0;
    // Flattening composites each pixel over white: c' = (a * (c - 255) + 65025) >> 8, which equals
    // (a * c + (255 - a) * 255) >> 8.
    ASSERT_EQ(0, load_tga_texture(tex, path_of("c32.tga").c_str(), &w, &h, 1));
    Bytes got = texture_pixels(GL_RGBA, 4);
    Bytes src = expected(colour_pattern(), 4, false);
    for (size_t i = 0; i < got.size(); i += 4) {
        int a = src[i + 3];
        for (int c = 0; c < 3; c++)
            ASSERT_EQ((a * (src[i + c] - 255) + 65025) >> 8, got[i + c]) << "byte " << i + c;
        ASSERT_EQ(255, got[i + 3]);
    }
    // A transparent pixel becomes 254, not 255; an opaque one keeps c * 255 >> 8.
    Bytes file = header(2, 2, 2, 32);
    Bytes px = {10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    file.insert(file.end(), px.begin(), px.end());
    write_file("alpha.tga", file);
    ASSERT_EQ(0, load_tga_texture(tex, path_of("alpha.tga").c_str(), &w, &h, 1));
    // For a = 0 the formula gives 65025 >> 8 = 254. For a = 255 and red 30 it gives (255 * -225 +
    // 65025) >> 8 = 7650 >> 8 = 29, the same as 30 * 255 >> 8. Opaque white also gives 254.
    Bytes want = {254, 254, 254, 255, 30 * 255 >> 8, 20 * 255 >> 8, 10 * 255 >> 8, 255,
                  254, 254, 254, 255, 254,           254,           254,           255};
    EXPECT_EQ(want, texture_pixels(GL_RGBA, 4, 2));
    // A 24-bit image is not touched by flattening.
    ASSERT_EQ(0, load_tga_texture(tex, path_of("c24.tga").c_str(), &w, &h, 1));
    EXPECT_EQ(expected(colour_pattern(), 3, false), texture_pixels(GL_RGB, 3));
}

TEST_F(TgaTest, HandMadeKinds)
{
    struct Case {
        const char* name;
        Bytes file;
        GLenum format;
        int components;
        Bytes want;  // 2 x 2 pixels
    };
    // Joins a header and its data into one file image.
    auto with = [](Bytes head, Bytes data) {
        head.insert(head.end(), data.begin(), data.end());
        return head;
    };
    // In rgb16, each 5-bit field of 31 reads as 248; 0x001F sets only blue and 0x7C00 only red. In
    // rgb16_rle, packet byte 0x83 has the run bit and a count of 3 + 1 = 4, with a green pixel
    // 0x03E0. In rle_past_end, 0x01 is a raw packet of two pixels and 0xFF a run of 128, of which
    // only the two remaining pixels are used.
    std::vector<Case> cases = {
        // 16-bit true colour: 0x7FFF is (248, 248, 248); the top bit is ignored.
        {"rgb16",
         with(header(2, 2, 2, 16), {0xFF, 0x7F, 0xFF, 0xFF, 0x1F, 0x00, 0x00, 0x7C}),
         GL_RGB,
         3,
         {248, 248, 248, 248, 248, 248, 0, 0, 248, 248, 0, 0}},
        // 16-bit run-length encoded: one run of four.
        {"rgb16_rle",
         with(header(10, 2, 2, 16), {0x83, 0xE0, 0x03}),
         GL_RGB,
         3,
         {0, 248, 0, 0, 248, 0, 0, 248, 0, 0, 248, 0}},
        // A map of 32-bit entries is still indexed as 3-byte entries.
        {"map32",
         with(header(1, 2, 2, 8, 0, 1, 2, 32), {1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 0, 1}),
         GL_RGB,
         3,
         {3, 2, 1, 6, 5, 4, 3, 2, 1, 6, 5, 4}},
        // An index past the end of the map reads black, not past the map.
        {"map_short",
         with(header(1, 2, 2, 8, 0, 1, 1, 24), {9, 8, 7, 0, 200, 1, 255}),
         GL_RGB,
         3,
         {7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Grey and alpha, as stored; the ID field is skipped.
        {"grey16",
         with(header(3, 2, 2, 16, 0, 0, 0, 0, 3), {'a', 'b', 'c', 1, 2, 3, 4, 5, 6, 7, 8}),
         GL_LUMINANCE_ALPHA,
         2,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        // A raw packet followed by a run that reaches past the last pixel.
        {"rle_past_end", with(header(11, 2, 2, 8), {0x01, 10, 20, 0xFF, 30}), GL_LUMINANCE, 1, {10, 20, 30, 30}},
        // The descriptor's origin bit changes nothing.
        {"descriptor", with(header(3, 2, 2, 8, 0x20), {1, 2, 3, 4}), GL_LUMINANCE, 1, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file is named after its case and read back at 2 x 2 in the case's format.
        write_file(std::string(c.name) + ".tga", c.file);
        int w = 0, h = 0;
        ASSERT_EQ(0, load_tga_texture(tex, path_of(std::string(c.name) + ".tga").c_str(), &w, &h, 0));
        EXPECT_EQ(c.want, texture_pixels(c.format, c.components, 2));
    }
}

TEST_F(TgaTest, RefusedAndDamagedFiles)
{
    // c32 and c24_rle supply valid headers for the truncated cases.
    Bytes c32 = read_file("c32.tga");
    Bytes c24_rle = read_file("c24_rle.tga");
    auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + (long)n); };
    // A 16384 x 16384 image at 32 bits claims a gigabyte of pixels from a 200-byte file. In
    // huge_rle, each 0xFF byte is a run of 128.
    Bytes huge = header(2, 16384, 16384, 32);
    huge.resize(200, 0x55);
    Bytes huge_rle = header(10, 16384, 16384, 32);
    huge_rle.resize(200, 0xFF);
    // A map of 100 three-byte entries needs 300 bytes, but the file has only 22 after the header.
    Bytes bad_map = header(1, 2, 2, 8, 0, 1, 100, 24);
    bad_map.resize(40, 0);
    // -5 is written as 0xFFFB, that is 65,531 entries, far past the end of the file.
    Bytes negative_map = header(1, 2, 2, 8, 0, 1, -5, 24);
    negative_map.resize(40, 0);
    Bytes negative = header(2, -8, -8, 32);
    negative.resize(300, 0);
    // A size of -1 means w and h keep their initial -1. A height of -2 means the height equals the
    // width.
    struct Case {
        const char* name;
        Bytes file;  // empty: use the converted file of that name
        const char* message;
        int size;         // width and height reported, -1 none
        int height = -2;  // when it differs from the width
    } cases[] = {
        {"wide.tga", {}, "texture is not power of two 256 128\n", 256, 128},
        {"96.tga", {}, "texture is not power of two 96 96\n", 96},
        // Header fields are unsigned: -8 is 65,528.
        {"negative", negative, "texture is not power of two 65528 65528\n", 65528},
        {"zero", header(2, 0, 0, 32), "texture is not power of two 0 0\n", 0},
        {"type4", header(4, 2, 2, 8), "error: unknown TGA image type 4!\n", 2},
        {"type8", header(8, 2, 2, 8), "error: unknown TGA image type 8!\n", 2},
        {"type12", header(12, 2, 2, 8), "error: unknown TGA image type 12!\n", 2},
        {"short_header", cut(c32, 10), "is cut short\n", -1},
        {"header_only", cut(c32, 18), "is cut short\n", SIDE},
        {"half_data", cut(c32, 18 + 100), "is cut short\n", SIDE},
        {"last_byte_missing", cut(c32, c32.size() - 1), "is cut short\n", SIDE},
        {"rle_cut", cut(c24_rle, c24_rle.size() - 3), "is cut short\n", SIDE},
        {"huge", huge, "more than the largest texture", 16384},
        {"huge_rle", huge_rle, "more than the largest texture", 16384},
        {"map_cut", bad_map, "is cut short\n", 2},
        {"map_negative", negative_map, "is cut short\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        // Names containing ".tga" with no bytes are the files made in SetUpTestSuite. Every other
        // case writes its own file.
        if (!c.file.empty() || name.find(".tga") == std::string::npos)
            write_file(name, c.file);
        MemStats before{}, after{};
        mem_stats_get(MEM_TGA, &before);
        int w = -1, h = -1;
        testing::internal::CaptureStderr();
        int result = load_tga_texture(tex, path_of(name).c_str(), &w, &h, 0);
        std::string err = testing::internal::GetCapturedStderr();
        mem_stats_get(MEM_TGA, &after);
        EXPECT_EQ(1, result);
        EXPECT_NE(std::string::npos, err.find(c.message)) << err;
        // Each refusal prints exactly one line.
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << "one line";
        EXPECT_EQ(c.size, w);
        EXPECT_EQ(c.height != -2 ? c.height : c.size, h);
        // Nothing near the claimed size was allocated, and all of it was freed.
        EXPECT_LT(after.bytes - before.bytes, 1 << 20);
        EXPECT_EQ(after.allocations - before.allocations, after.frees - before.frees);
    }
    // A file that cannot be opened fails without a message and reports nothing.
    int w = -1, h = -1;
    testing::internal::CaptureStderr();
    // The missing file is never written, so the open fails.
    EXPECT_EQ(1, load_tga_texture(tex, path_of("missing.tga").c_str(), &w, &h, 0));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(-1, w);
}

// Sides past 4,096 (or the GL's largest texture) are refused from the header, before a byte is
// allocated: a few megabytes of run-length packets would otherwise claim gigabytes.
TEST_F(TgaTest, ImagesPastTheLargestSideAreRefusedBeforeAllocating)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The effective limit is the smaller of the GL's largest texture side and TGA_MAX_SIDE, so
    // rle_largest sits exactly on it.
    const int limit = largest < TGA_MAX_SIDE ? (int)largest : TGA_MAX_SIDE;
    // A 32-bit run packet is one header byte plus four pixel bytes covering 128 pixels. So
    // rle_8192's 8192 * 8192 / 128 * 5 = 2,621,440 bytes hold exactly enough runs for every pixel.
    // The 8-bit rle_largest needs 2 bytes per 128 pixels.
    struct Case {
        const char* name;
        int type, side, depth;
        size_t bytes;  // file size; run-length files are full of longest runs
        int result;
    } cases[] = {
        {"rle_8192", 10, 8192, 32, (size_t)8192 * 8192 / 128 * 5, 1},
        {"rle_16384", 10, 16384, 32, 200, 1},
        {"grey_32768", 3, 32768, 8, 200, 1},
        {"rle_largest", 11, limit, 8, (size_t)limit * limit / 128 * 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = header(c.type, c.side, c.side, c.depth);
        // Every data byte is 0xFF, which in a run-length file starts a longest run.
        file.resize(18 + c.bytes, 0xFF);
        write_file(c.name, file);
        MemStats before{}, after{};
        mem_stats_get(MEM_TGA, &before);
        int w = -1, h = -1;
        testing::internal::CaptureStderr();
        const int result = load_tga_texture(tex, path_of(c.name).c_str(), &w, &h, 0);
        const std::string err = testing::internal::GetCapturedStderr();
        mem_stats_get(MEM_TGA, &after);
        EXPECT_EQ(c.result, result);
        // Width and height are reported even when the image is refused.
        EXPECT_EQ(c.side, w);
        EXPECT_EQ(c.side, h);
        if (c.result == 1) {
            EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
            EXPECT_NE(std::string::npos, err.find(" is " + std::to_string(c.side) + " x " + std::to_string(c.side) +
                                                  " pixels, more than the largest texture"))
                << err;
            // A refusal makes no allocation at all in the TGA pool.
            EXPECT_EQ(before.allocations, after.allocations);
        } else {
            EXPECT_EQ("", err);
        }
        // Each file is removed at once, so the large files do not pile up in the folder.
        remove(path_of(c.name).c_str());
    }
}

TEST_F(TgaTest, FailedLoadKeepsTheOldImage)
{
    int w = 0, h = 0;
    // 96.tga is refused because its side is not a power of two.
    ASSERT_EQ(0, load_tga_texture(tex, path_of("c24.tga").c_str(), &w, &h, 0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, load_tga_texture(tex, path_of("96.tga").c_str(), &w, &h, 0));
    testing::internal::GetCapturedStderr();
    // The refused load leaves in place the c24 pixels uploaded before it.
    EXPECT_EQ(expected(colour_pattern(), 3, false), texture_pixels(GL_RGB, 3));
}

TEST_F(TgaTest, ImagesWithoutPixelData)
{
    // Type 0 and a true-colour depth nothing decodes give an image without pixels: nothing is uploaded.
    Bytes empty = header(0, 2, 2, 0);
    // Type 2 at depth 8, with four data bytes after the header.
    Bytes depth8 = header(2, 2, 2, 8);
    depth8.resize(18 + 4, 1);
    for (auto& f : {std::make_pair("type0", empty), std::make_pair("depth8", depth8)}) {
        SCOPED_TRACE(f.first);
        write_file(f.first, f.second);
        int w = 0, h = 0;
        // tga_read_image returns the parsed image even without pixels, and the caller frees it
        // with tga_free_image.
        TgaImage* image = tga_read_image(path_of(f.first).c_str(), &w, &h);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(nullptr, image->pixels);
        tga_free_image(image);
        // load_tga_texture reports failure for an image without pixels.
        EXPECT_EQ(1, load_tga_texture(tex, path_of(f.first).c_str(), &w, &h, 0));
    }
}

}  // namespace
