#include "scene/chat_caches.h"
#include "render/gl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "base/colors.h"
#include "base/options.h"
#include "scene/fonts.h"
#include "scene/fonts_local.h"

static SDL_Surface* text_layer_surface = nullptr;
static GLuint text_layer_tex = 0;

static GLuint chat_fbo = 0;
static GLuint chat_fbo_depth = 0;
static GLuint chat_fbo_tex = 0;

static GLuint screen_copies[NUM_SCREEN_COPIES] = {};
static const int screen_copy_sizes[NUM_SCREEN_COPIES] = {512, 256, 256};

// The texels of a cache texture that hold anything (alpha above 0), rows counted from its bottom; empty
// when x1 <= x0. Drawn blended, the rest of a cache leaves the window as it was, so only this much is
// drawn: a few chat lines instead of squares covering most of the window.
struct InkedBox {
    int x0, y0, x1, y1;
};
static InkedBox screen_copy_boxes[NUM_SCREEN_COPIES] = {};
static InkedBox chat_fbo_box = {};

static InkedBox find_inked_box(int size);
static void draw_screen_copy_box(unsigned int texture, int x, int y, int size, const InkedBox& box);

// The text layer's top row is this many rows above the window's bottom edge.
#define TEXT_LAYER_SHOWN_ROWS 512

// An RGBA texture of size x size with nearest-neighbour filters, all zero: a
// cache drawn before its first refresh shows nothing.
static GLuint make_nearest_texture(int size)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    void* zeros = calloc((size_t)size * (size_t)size, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros);
    free(zeros);
    return id;
}

static void delete_texture(GLuint* id)
{
    if (*id)
        glDeleteTextures(1, id);
    *id = 0;
}

static int window_height() { return option_value(OPT_HEIGHT); }

void text_layer_init()
{
    glGenTextures(1, &text_layer_tex);
    // Bytes R, G, B, A in memory whatever the machine's byte order.
    text_layer_surface =
        SDL_CreateRGBSurfaceWithFormat(0, TEXT_LAYER_SIZE, TEXT_LAYER_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    if (!text_layer_surface) {
        fprintf(stderr, "Unable to create the text layer: %s\n", SDL_GetError());
        return;
    }
    // The new surface is transparent; a texture without an image would draw
    // as an opaque white square until the first refresh.
    surface_to_texture(text_layer_surface, text_layer_tex);
}

void text_layer_free()
{
    delete_texture(&text_layer_tex);
    if (text_layer_surface)
        SDL_FreeSurface(text_layer_surface);
    text_layer_surface = nullptr;
}

unsigned int text_layer_texture() { return text_layer_tex; }

SDL_Surface* text_layer_get_surface() { return text_layer_surface; }

void text_layer_clear()
{
    if (!text_layer_surface)
        return;
    SDL_FillRect(text_layer_surface, nullptr, SDL_MapRGBA(text_layer_surface->format, 255, 255, 255, 0));
}

// A drawing-colour channel as a tint byte. Over-bright named colours would
// wrap around; the drawn glyphs are clamped to full intensity too.
static uint8_t tint_byte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return (uint8_t)(int)(v * 255.0f);
}

static void put_glyph(int face, int code, int x, int y, const float colour[3])
{
    GlyphTexture* g = glyph_entry(face, code);
    if (!g || !g->surface)
        return;
    SDL_Surface* glyph = (SDL_Surface*)g->surface;
    surface_tint(glyph, tint_byte(colour[0]), tint_byte(colour[1]), tint_byte(colour[2]));
    // The glyph cache left the image unblended with its alpha scaled by
    // 230/255, so the blit replaces the whole box. SDL clips it to the layer:
    // rows above the layer and columns past 1023 are never written.
    SDL_Rect at = {x, y, glyph->w, glyph->h};
    if (SDL_BlitSurface(glyph, nullptr, text_layer_surface, &at) != 0)
        fprintf(stderr, "Unable to copy a glyph into the text layer: %s\n", SDL_GetError());
}

static float glyph_advance(int face, int code)
{
    GlyphTexture* g = glyph_entry(face, code);
    return g ? (float)g->glyph_width : 0.0f;
}

// A position as a whole pixel: trunc, with values far off the layer (or not
// numbers, from scripts) held where the conversion is defined.
static int layer_pixel(float v)
{
    const float far_off = 1048576.0f;
    if (!(v > -far_off))
        return -(int)far_off;
    if (v > far_off)
        return (int)far_off;
    return (int)v;
}

void text_layer_draw_text_w(int face, float x, float y, const uint16_t* text)
{
    if (!text_layer_surface || !text || !font_face_get(face))
        return;
    int row = layer_pixel(y - (float)(window_height() - TEXT_LAYER_SHOWN_ROWS));
    float current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetFloatv(GL_CURRENT_COLOR, current);
    float colour[3] = {current[0], current[1], current[2]};

    const uint16_t* t = text;
    for (int i = 0; t[i];) {
        int c = t[i];
        if (c < 32 || c == 0xFEFF || c == 0xFFFE) {
            i++;
            continue;
        }
        if (c == '^' && font_is_digit(t[i + 1]) && font_is_digit(t[i + 2])) {
            int id = font_two_digits(t[i + 1], t[i + 2]);
            set_named_color(id);
            get_named_color_rgb(id, colour);
            i += 3;
            if (!t[i])
                break;
            // The unit after a colour code is a character (or "!NNN") whatever it is.
            c = t[i];
        }
        int code = c;
        if (c == '!' && font_is_digit(t[i + 1]) && font_is_digit(t[i + 2]) && font_is_digit(t[i + 3])) {
            code = font_three_digits(t[i + 1], t[i + 2], t[i + 3]);
            i += 4;
        } else {
            i++;
        }
        put_glyph(face, code, layer_pixel(x), row, colour);
        x += glyph_advance(face, code);
    }
}

void text_layer_upload() { surface_to_texture(text_layer_surface, text_layer_tex); }

void text_layer_draw()
{
    set_named_color(1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, text_layer_tex);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslatef(0.0f, (float)(window_height() - TEXT_LAYER_SHOWN_ROWS), 0.0f);
    const float size = (float)TEXT_LAYER_SIZE;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(0, 1);
    glVertex2f(0, size);
    glTexCoord2f(1, 1);
    glVertex2f(size, size);
    glTexCoord2f(1, 0);
    glVertex2f(size, 0);
    glEnd();
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}

// Framebuffer objects are core from 3.0 and an extension before; without
// them their entry points are missing and calling one would abort.
static int have_framebuffer_objects()
{
    return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

void chat_fbo_init()
{
    if (!have_framebuffer_objects()) {
        printf("error\n");
        option_get(OPT_CHATCACHE)->value = 0;
        return;
    }
    chat_fbo_tex = make_nearest_texture(CHAT_FBO_SIZE);
    chat_fbo_box = InkedBox{0, 0, 0, 0};
    glGenRenderbuffers(1, &chat_fbo_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, chat_fbo_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, CHAT_FBO_SIZE, CHAT_FBO_SIZE);
    glGenFramebuffers(1, &chat_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, chat_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, chat_fbo_tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, chat_fbo_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        printf("error\n");
        option_get(OPT_CHATCACHE)->value = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void chat_fbo_free()
{
    if (chat_fbo_depth)
        glDeleteRenderbuffers(1, &chat_fbo_depth);
    chat_fbo_depth = 0;
    if (chat_fbo)
        glDeleteFramebuffers(1, &chat_fbo);
    chat_fbo = 0;
    delete_texture(&chat_fbo_tex);
}

unsigned int chat_fbo_texture() { return chat_fbo_tex; }

void chat_fbo_begin()
{
    if (!have_framebuffer_objects())
        return;
    if (!chat_fbo)
        glGenFramebuffers(1, &chat_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, chat_fbo);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void chat_fbo_end()
{
    if (!have_framebuffer_objects())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!chat_fbo_tex)
        return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, chat_fbo_tex);
    chat_fbo_box = find_inked_box(CHAT_FBO_SIZE);
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
}

void chat_fbo_draw()
{
    draw_screen_copy_box(chat_fbo_tex, 0, window_height() - CHAT_FBO_SIZE, CHAT_FBO_SIZE, chat_fbo_box);
}

void screen_copies_init()
{
    for (int i = 0; i < NUM_SCREEN_COPIES; i++) {
        screen_copies[i] = make_nearest_texture(screen_copy_sizes[i]);
        screen_copy_boxes[i] = InkedBox{0, 0, 0, 0};
    }
}

void screen_copies_free()
{
    for (int i = 0; i < NUM_SCREEN_COPIES; i++)
        delete_texture(&screen_copies[i]);
}

unsigned int screen_copy_texture(int i) { return (i >= 0 && i < NUM_SCREEN_COPIES) ? screen_copies[i] : 0; }

// The box around the texels with alpha above 0 of the size x size texture bound to GL_TEXTURE_2D. A
// cache is refreshed only when the chat changes, so the read-back is rare; the cache is drawn every frame.
static InkedBox find_inked_box(int size)
{
    InkedBox box = {size, size, 0, 0};
    unsigned char* alpha = (unsigned char*)malloc((size_t)size * (size_t)size);
    // Unread, the whole texture is drawn as it always could be.
    if (!alpha)
        return InkedBox{0, 0, size, size};
    GLint pack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    for (int y = 0; y < size; y++) {
        const unsigned char* row = alpha + (size_t)y * (size_t)size;
        for (int x = 0; x < size; x++) {
            if (!row[x])
                continue;
            box.x0 = x < box.x0 ? x : box.x0;
            box.x1 = x + 1 > box.x1 ? x + 1 : box.x1;
            box.y0 = y < box.y0 ? y : box.y0;
            box.y1 = y + 1;
        }
    }
    free(alpha);
    return box.x1 > box.x0 ? box : InkedBox{0, 0, 0, 0};
}

// Window coordinates of the read buffer: origin at the bottom left.
static void capture(int i, int x, int y)
{
    glBindTexture(GL_TEXTURE_2D, screen_copies[i]);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, x, y, screen_copy_sizes[i], screen_copy_sizes[i], 0);
    screen_copy_boxes[i] = find_inked_box(screen_copy_sizes[i]);
}

void screen_copies_capture()
{
    capture(0, 0, 0);
    if (option_value(OPT_WIDTH) > 768) {
        capture(1, 512, 0);
        capture(2, 512, 256);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Texels box.x0..x1 and rows box.y0..y1 (from the bottom) of the size x size texture drawn at their own
// places in the quad with its top left at window pixel (x, y): with nearest filtering on whole pixels
// each pixel shows the texel the whole quad would show it.
static void draw_screen_copy_box(unsigned int texture, int x, int y, int size, const InkedBox& box)
{
    glPushMatrix();
    glLoadIdentity();
    glTranslatef((float)x, (float)y, 0.0f);
    glDisable(GL_COLOR_MATERIAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (box.x1 > box.x0 && box.y1 > box.y0 && size > 0) {
        const float s = (float)size;
        const float u0 = (float)box.x0 / s, u1 = (float)box.x1 / s;
        const float v0 = (float)box.y0 / s, v1 = (float)box.y1 / s;
        const float left = (float)box.x0, right = (float)box.x1;
        // Texture row v is window row size - v counted from the quad's top.
        const float bottom = s - (float)box.y0, top = s - (float)box.y1;
        glBegin(GL_QUADS);
        glTexCoord2f(u0, v0);
        glVertex2f(left, bottom);
        glTexCoord2f(u0, v1);
        glVertex2f(left, top);
        glTexCoord2f(u1, v1);
        glVertex2f(right, top);
        glTexCoord2f(u1, v0);
        glVertex2f(right, bottom);
        glEnd();
    }
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void draw_screen_copy(unsigned int texture, int x, int y, int size)
{
    draw_screen_copy_box(texture, x, y, size, InkedBox{0, 0, size, size});
}

void screen_copies_draw()
{
    int h = window_height();
    draw_screen_copy_box(screen_copies[0], 0, h - 512, 512, screen_copy_boxes[0]);
    if (option_value(OPT_WIDTH) > 512) {
        draw_screen_copy_box(screen_copies[1], 512, h - 256, 256, screen_copy_boxes[1]);
        draw_screen_copy_box(screen_copies[2], 512, h - 512, 256, screen_copy_boxes[2]);
    }
}
