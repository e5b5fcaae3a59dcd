// Writes the menu and HUD textures as uncompressed 32-bit TGA files (type 2,
// with alpha): no drawn images exist, so each is painted from simple shapes,
// and the logo's word is set in the game's own bold face.
//
//   texture_gen <folder> <font.ttf>
//
// Rows are stored bottom row first (the TGA default origin): the game uploads
// the file's first row as texture row 0, which the 2D quads put at the bottom.
// The output is the same on every run (no randomness, fixed shapes).
// Returns 0, or 1 when the font cannot be opened or a file cannot be written.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

// An image in top-down rows, RGBA bytes.
struct Image {
    int size;
    std::vector<uint8_t> px;
};

Image image_new(int size)
{
    Image im;
    im.size = size;
    im.px.assign((size_t)size * size * 4, 0);
    return im;
}

uint8_t* pixel(Image& im, int x, int y) { return &im.px[((size_t)y * im.size + x) * 4]; }

// Paints colour rgb with alpha `a` (0..1) over the pixel ("over" compositing).
void blend(Image& im, int x, int y, const uint8_t rgb[3], double a)
{
    if (a <= 0.0 || x < 0 || y < 0 || x >= im.size || y >= im.size)
        return;
    if (a > 1.0)
        a = 1.0;
    uint8_t* p = pixel(im, x, y);
    const double da = p[3] / 255.0;
    const double oa = a + da * (1.0 - a);
    for (int c = 0; c < 3; c++)
        p[c] = (uint8_t)std::lround((rgb[c] * a + p[c] * da * (1.0 - a)) / oa);
    p[3] = (uint8_t)std::lround(oa * 255.0);
}

// The share of the pixel's 4 x 4 sample points inside `inside`: smooth edges.
template <typename Fn>
double coverage(Fn inside, int x, int y)
{
    int n = 0;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            n += inside(x + (i + 0.5) / 4.0, y + (j + 0.5) / 4.0) ? 1 : 0;
    return n / 16.0;
}

template <typename Fn>
void fill_shape(Image& im, const uint8_t rgb[3], double alpha, Fn inside)
{
    for (int y = 0; y < im.size; y++)
        for (int x = 0; x < im.size; x++)
            blend(im, x, y, rgb, alpha * coverage(inside, x, y));
}

bool in_round_rect(double x, double y, double x0, double y0, double x1, double y1, double r)
{
    if (x < x0 || y < y0 || x > x1 || y > y1)
        return false;
    const double cx = x < x0 + r ? x0 + r : x > x1 - r ? x1 - r : x;
    const double cy = y < y0 + r ? y0 + r : y > y1 - r ? y1 - r : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

int write_tga(const std::string& path, const Image& im)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "Unable to open %s\n", path.c_str());
        return 1;
    }
    uint8_t h[18] = {};
    h[2] = 2;
    h[12] = (uint8_t)(im.size & 255);
    h[13] = (uint8_t)(im.size >> 8);
    h[14] = (uint8_t)(im.size & 255);
    h[15] = (uint8_t)(im.size >> 8);
    h[16] = 32;
    h[17] = 8;  // 8 alpha bits, origin bottom left
    bool ok = fwrite(h, 1, sizeof h, f) == sizeof h;
    std::vector<uint8_t> row((size_t)im.size * 4);
    for (int y = im.size - 1; ok && y >= 0; y--) {
        const uint8_t* src = &im.px[(size_t)y * im.size * 4];
        for (int x = 0; x < im.size; x++) {
            row[4 * x] = src[4 * x + 2];
            row[4 * x + 1] = src[4 * x + 1];
            row[4 * x + 2] = src[4 * x];
            row[4 * x + 3] = src[4 * x + 3];
        }
        ok = fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    if (fclose(f) != 0)
        ok = false;
    if (!ok) {
        fprintf(stderr, "Unable to write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// A blob with a wavy rim, a few drips running down and droplets thrown about.
Image make_splat()
{
    Image im = image_new(256);
    const uint8_t red[3] = {190, 12, 16};
    const double cx = 128, cy = 108;
    struct Drip {
        double x, w, len;
    };
    static const Drip drips[] = {{98, 9, 104}, {121, 6, 78}, {146, 11, 122}, {170, 5, 86}};
    struct Drop {
        double x, y, r;
    };
    static const Drop drops[] = {{38, 70, 9}, {216, 84, 7}, {60, 170, 6}, {206, 160, 10}, {86, 28, 5}, {188, 30, 6}};
    fill_shape(im, red, 1.0, [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double a = std::atan2(dy, dx);
        const double rim = 70 + 9 * std::sin(5 * a) + 6 * std::sin(9 * a + 1.3) + 4 * std::sin(17 * a + 0.4);
        if (dx * dx + dy * dy <= rim * rim)
            return true;
        for (const Drip& d : drips) {
            const double end = cy + d.len;
            if (std::fabs(x - d.x) <= d.w && y >= cy && y <= end)
                return true;
            // A round bead where the drip stops.
            const double bx = x - d.x, by = y - end;
            if (bx * bx + by * by <= (d.w + 3) * (d.w + 3))
                return true;
        }
        for (const Drop& d : drops) {
            const double ex = x - d.x, ey = y - d.y;
            if (ex * ex + ey * ey <= d.r * d.r)
                return true;
        }
        return false;
    });
    // Darker towards the rim, so the splat does not read as a flat cut-out.
    for (int y = 0; y < im.size; y++)
        for (int x = 0; x < im.size; x++) {
            uint8_t* p = pixel(im, x, y);
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 90.0;
            const double k = 1.0 - 0.35 * (d > 1.0 ? 1.0 : d);
            p[0] = (uint8_t)(p[0] * k + 0.5);
        }
    return im;
}

// The word, white with a dark outline and a drop shadow, across the top.
int make_logo(const char* font_path, Image* out)
{
    Image im = image_new(512);
    TTF_Font* font = TTF_OpenFont(font_path, 52);
    if (!font) {
        fprintf(stderr, "Unable to open %s\n", font_path);
        return 1;
    }
    const SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "VORLANIK", white);
    TTF_CloseFont(font);
    SDL_Surface* rgba = text ? SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(text);
    if (!rgba) {
        fprintf(stderr, "Unable to render the logo: %s\n", SDL_GetError());
        return 1;
    }
    // Coverage of the glyphs only: the colour is ours.
    const int tw = rgba->w, th = rgba->h;
    std::vector<double> cov((size_t)tw * th);
    for (int y = 0; y < th; y++)
        for (int x = 0; x < tw; x++)
            cov[(size_t)y * tw + x] = ((const uint8_t*)rgba->pixels)[y * rgba->pitch + 4 * x + 3] / 255.0;
    SDL_FreeSurface(rgba);
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= tw || y >= th ? 0.0 : cov[(size_t)y * tw + x]; };

    const int ox = 8, oy = 4;
    const uint8_t shadow[3] = {0, 0, 0}, edge[3] = {25, 8, 8}, fill[3] = {255, 255, 255};
    for (int y = 0; y < th + 8; y++)
        for (int x = 0; x < tw + 8; x++)
            blend(im, ox + x, oy + y, shadow, 0.5 * at(x - 5, y - 5));
    for (int y = -3; y < th + 3; y++)
        for (int x = -3; x < tw + 3; x++) {
            double m = 0.0;
            for (int j = -3; j <= 3; j++)
                for (int i = -3; i <= 3; i++)
                    if (i * i + j * j <= 10 && at(x + i, y + j) > m)
                        m = at(x + i, y + j);
            blend(im, ox + x, oy + y, edge, m);
        }
    for (int y = 0; y < th; y++)
        for (int x = 0; x < tw; x++)
            blend(im, ox + x, oy + y, fill, at(x, y));
    *out = im;
    return 0;
}

// The menu page: 344 wide from the top left corner, dark and see-through;
// taller than the page's 450 so the last button label still sits on it.
Image make_background()
{
    Image im = image_new(512);
    const uint8_t dark[3] = {14, 14, 20};
    const uint8_t rim[3] = {150, 20, 24};
    fill_shape(im, dark, 0.72, [](double x, double y) { return in_round_rect(x, y, 0, 0, 344, 480, 26); });
    // A thin red rim inside the edge.
    fill_shape(im, rim, 0.6, [](double x, double y) {
        return in_round_rect(x, y, 3, 3, 341, 477, 23) && !in_round_rect(x, y, 5, 5, 339, 475, 21);
    });
    return im;
}

// A dark strip with a red stripe along it, under the logo.
Image make_header()
{
    Image im = image_new(256);
    const uint8_t dark[3] = {10, 10, 12};
    const uint8_t red[3] = {210, 24, 28};
    fill_shape(im, dark, 0.7, [](double x, double y) { return in_round_rect(x, y, 2, 20, 232, 38, 9); });
    fill_shape(im, red, 0.95, [](double x, double y) { return in_round_rect(x, y, 10, 27, 224, 31, 2); });
    return im;
}

// A downward pointing arrow head, white (the game tints it) with a dark edge.
Image make_indicator()
{
    Image im = image_new(64);
    const uint8_t edge[3] = {20, 20, 20}, fill[3] = {255, 255, 255};
    auto tri = [](double x, double y, double grow) {
        // Top edge at y = 12, point at (32, 54).
        if (y < 12 - grow || y > 54 + grow)
            return false;
        const double half = (54 - y) * 22.0 / 42.0 + grow;
        return std::fabs(x - 32) <= half;
    };
    fill_shape(im, edge, 1.0, [&](double x, double y) { return tri(x, y, 3); });
    fill_shape(im, fill, 1.0, [&](double x, double y) { return tri(x, y, 0); });
    return im;
}

// Black, darkest in the middle, fading to nothing at the rim.
Image make_shadow()
{
    Image im = image_new(64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const double d = std::sqrt((x + 0.5 - 32) * (x + 0.5 - 32) + (y + 0.5 - 32) * (y + 0.5 - 32)) / 30.0;
            const double k = d >= 1.0 ? 0.0 : (1.0 - d * d) * (1.0 - d * d);
            pixel(im, x, y)[3] = (uint8_t)std::lround(200.0 * k);
        }
    return im;
}

// Three stripes; `vertical` turns them upright.
Image make_flag(const uint8_t stripes[3][3], bool vertical)
{
    Image im = image_new(64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const int s = (vertical ? x : y) * 3 / 64;
            uint8_t* p = pixel(im, x, y);
            p[0] = stripes[s][0];
            p[1] = stripes[s][1];
            p[2] = stripes[s][2];
            p[3] = 255;
        }
    return im;
}

// The built-in fighters' head: white (the body colour shows through) with two eyes and a mouth on
// the front half of the sphere's wrap.
Image make_head()
{
    Image im = image_new(128);
    const uint8_t white[3] = {250, 250, 250};
    const uint8_t dark[3] = {40, 40, 48};
    fill_shape(im, white, 1.0, [](double, double) { return true; });
    fill_shape(im, dark, 0.85, [](double x, double y) {
        const double e1 = (x - 54) * (x - 54) + (y - 56) * (y - 56);
        const double e2 = (x - 74) * (x - 74) + (y - 56) * (y - 56);
        return e1 <= 16 || e2 <= 16;
    });
    fill_shape(im, dark, 0.6, [](double x, double y) { return x >= 56 && x <= 72 && y >= 76 && y <= 79; });
    return im;
}

// The flame particle: a white disc fading out from its centre to black; the flame's own colours
// tint it. The colour carries the disc as well as the alpha: the darkening blend multiplies by one
// minus the colour alone, so white corners would print each particle as a square.
Image make_flame()
{
    Image im = image_new(64);
    for (int y = 0; y < im.size; y++)
        for (int x = 0; x < im.size; x++) {
            const double dx = (x + 0.5 - 32) / 32.0, dy = (y + 0.5 - 32) / 32.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = pixel(im, x, y);
            const uint8_t v = (uint8_t)std::lround(r >= 1.0 ? 0.0 : 255.0 * (1.0 - r) * (1.0 - r));
            p[0] = p[1] = p[2] = p[3] = v;
        }
    return im;
}

// The hair strands' texture: light strands of slightly different brightness running down the
// image, so a strand shows its own colour with fine streaks along its length.
Image make_hair()
{
    Image im = image_new(64);
    for (int y = 0; y < im.size; y++)
        for (int x = 0; x < im.size; x++) {
            // Three waves across the strands, whole periods so the texture tiles without a seam.
            const double u = 2.0 * PI * x / im.size, v = 2.0 * PI * y / im.size;
            const double streak = 0.5 * std::sin(7.0 * u) + 0.3 * std::sin(13.0 * u + 1.3) +
                                  0.2 * std::sin(29.0 * u + 0.4 + 0.6 * std::sin(v));
            uint8_t* p = pixel(im, x, y);
            p[0] = p[1] = p[2] = (uint8_t)std::lround(215.0 + 35.0 * streak);
            p[3] = 255;
        }
    return im;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: texture_gen <folder> <font.ttf> [custom folder]\n");
        return 1;
    }
    if (TTF_Init() != 0) {
        fprintf(stderr, "Unable to start SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    const std::string dir = std::string(argv[1]) + "/";
    Image logo;
    int res = make_logo(argv[2], &logo);
    TTF_Quit();
    if (res != 0)
        return 1;
    static const uint8_t flag0[3][3] = {{200, 16, 32}, {245, 245, 245}, {200, 16, 32}};
    static const uint8_t flag1[3][3] = {{20, 140, 60}, {245, 245, 245}, {240, 130, 20}};
    static const uint8_t flag2[3][3] = {{30, 60, 170}, {250, 210, 20}, {30, 60, 170}};
    res |= write_tga(dir + "logo.tga", logo);
    res |= write_tga(dir + "splatt1.tga", make_splat());
    res |= write_tga(dir + "background.tga", make_background());
    res |= write_tga(dir + "header.tga", make_header());
    res |= write_tga(dir + "indicator.tga", make_indicator());
    res |= write_tga(dir + "av_shadow.tga", make_shadow());
    res |= write_tga(dir + "flag0.tga", make_flag(flag0, false));
    res |= write_tga(dir + "flag1.tga", make_flag(flag1, true));
    res |= write_tga(dir + "flag2.tga", make_flag(flag2, false));
    // The looks the game falls back on when a fighter's own folder has none.
    if (argc == 4) {
        const std::string custom = std::string(argv[3]) + "/";
        res |= write_tga(custom + "zuli/head.tga", make_head());
        res |= write_tga(custom + "varoro/head.tga", make_head());
        res |= write_tga(custom + "vav/flame.tga", make_flame());
        res |= write_tga(custom + "zuli/hair.tga", make_hair());
    }
    return res != 0 ? 1 : 0;
}
