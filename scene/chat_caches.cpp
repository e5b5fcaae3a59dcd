#include "render/gl.h"
#include "scene/chat_caches.h"

#include <SDL.h>

#include <cstdio>

#include "shell/options.h"

static SDL_Surface* text_layer_surface = nullptr;
static GLuint text_layer_tex = 0;

static GLuint chat_fbo = 0;
static GLuint chat_fbo_depth = 0;
static GLuint chat_fbo_tex = 0;

static GLuint screen_copies[NUM_SCREEN_COPIES] = {};
static const int screen_copy_sizes[NUM_SCREEN_COPIES] = {512, 256, 256};

// An RGBA texture of size x size with nearest-neighbour filters and no image yet.
static GLuint make_nearest_texture(int size)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return id;
}

static void delete_texture(GLuint* id)
{
    if (*id)
        glDeleteTextures(1, id);
    *id = 0;
}

void text_layer_init()
{
    glGenTextures(1, &text_layer_tex);
    // Bytes R, G, B, A in memory whatever the machine's byte order.
    text_layer_surface = SDL_CreateRGBSurfaceWithFormat(0, TEXT_LAYER_SIZE, TEXT_LAYER_SIZE, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!text_layer_surface)
        fprintf(stderr, "Unable to create the text layer: %s\n", SDL_GetError());
}

void text_layer_free()
{
    delete_texture(&text_layer_tex);
    if (text_layer_surface)
        SDL_FreeSurface(text_layer_surface);
    text_layer_surface = nullptr;
}

unsigned int text_layer_texture()
{
    return text_layer_tex;
}

void chat_fbo_init()
{
    // Without framebuffer objects the layer cannot exist; calling their entry points would abort.
    if (epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object")) {
        printf("error\n");
        option_get(OPT_CHATCACHE)->value = 0;
        return;
    }
    chat_fbo_tex = make_nearest_texture(CHAT_FBO_SIZE);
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

unsigned int chat_fbo_texture()
{
    return chat_fbo_tex;
}

void screen_copies_init()
{
    for (int i = 0; i < NUM_SCREEN_COPIES; i++)
        screen_copies[i] = make_nearest_texture(screen_copy_sizes[i]);
}

void screen_copies_free()
{
    for (int i = 0; i < NUM_SCREEN_COPIES; i++)
        delete_texture(&screen_copies[i]);
}

unsigned int screen_copy_texture(int i)
{
    return (i >= 0 && i < NUM_SCREEN_COPIES) ? screen_copies[i] : 0;
}
