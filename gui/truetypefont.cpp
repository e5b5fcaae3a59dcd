#include "gui/truetypefont.h"
#include "render/gl.h"

#include <guichan/cliprectangle.hpp>
#include <guichan/exception.hpp>
#include <guichan/opengl/openglgraphics.hpp>

#include <cstdio>

#include "gui/gui_graphics.h"

#include "base/colors.h"
#include "scene/fonts.h"
#include "simulation/text.h"

namespace {

const char NOT_OPENGL[] = "TrueTypeFont::drawString. Graphics object not an OpenGL graphics object!";

// The toolkit's graphics as OpenGL graphics, or, after a line on standard
// error, the toolkit's exception naming `function` and `line`.
gcn::OpenGLGraphics* opengl_graphics(gcn::Graphics* graphics, const char* function, unsigned int line)
{
    gcn::OpenGLGraphics* gl = dynamic_cast<gcn::OpenGLGraphics*>(graphics);
    if (!gl) {
        fprintf(stderr, "%s\n", NOT_OPENGL);
        throw gcn::Exception(NOT_OPENGL, function, "gui/truetypefont", line);
    }
    return gl;
}

// Glyph drawing turns texturing and blending on and sets its own texture
// environment; the toolkit draws its rectangles right after, which must not
// come out textured, so all of it is put back as it was.
struct GlyphState {
    GLboolean textured;
    GLboolean blended;
    GLint env;
    GLint bound;
};

void save_glyph_state(GlyphState* s)
{
    s->textured = glIsEnabled(GL_TEXTURE_2D);
    s->blended = glIsEnabled(GL_BLEND);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s->env);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s->bound);
}

void restore_glyph_state(const GlyphState* s)
{
    glBindTexture(GL_TEXTURE_2D, (GLuint)s->bound);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s->env);
    if (s->blended)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (s->textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

// The state around one text drawn at once.
struct GlyphScope {
    GlyphState state;
    GlyphScope() { save_glyph_state(&state); }
    ~GlyphScope() { restore_glyph_state(&state); }
};

// The state around a run of kept texts (truetype_begin_texts to truetype_end_texts).
GlyphState kept_state;

// The game's graphics while it keeps texts for later, or nullptr: draw at once.
GuiGraphics* keeping_graphics(gcn::Graphics* graphics)
{
    GuiGraphics* g = dynamic_cast<GuiGraphics*>(graphics);
    return g && g->keeps_texts() ? g : nullptr;
}

// Draws `t` as TrueTypeFont draws a text at once, less the saving and restoring of the state.
void draw_text_now(const GuiText& t)
{
    if (t.opaque)
        set_color_vec3(t.rgba);
    else
        set_color_vec4(t.rgba);
    if (t.right)
        font_draw_text_utf8_right(t.face, t.x, t.y, t.text.c_str(), t.face_codes);
    else
        font_draw_text_utf8(t.face, t.x, t.y, t.text.c_str(), t.face_codes);
}

}  // namespace

TrueTypeFont::TrueTypeFont(int face) : mFace(face), mColor(0, 0, 0, 255), mPasswordMode(false), mFaceCodes(false) {}

TrueTypeFont::~TrueTypeFont() {}

int TrueTypeFont::getWidth(const std::string& text) const
{
    if (mPasswordMode) {
        static const char stars[PASSWORD_WIDTH_CHARS + 1] = "********************";
        size_t n = text.size() < PASSWORD_WIDTH_CHARS ? text.size() : PASSWORD_WIDTH_CHARS;
        return (int)font_text_width(mFace, stars + PASSWORD_WIDTH_CHARS - n);
    }
    return (int)font_text_width_utf8(mFace, text.c_str(), (int)text.size());
}

int TrueTypeFont::getHeight() const { return font_height(mFace); }

void TrueTypeFont::drawString(gcn::Graphics* graphics, const std::string& text, int x, int y)
{
    drawStringAligned(graphics, text, x, y, gcn::Graphics::LEFT);
}

void TrueTypeFont::drawStringAligned(gcn::Graphics* graphics, const std::string& text, int x, int y, int alignment)
{
    if (text.empty())
        return;
    gcn::OpenGLGraphics* gl = opengl_graphics(graphics, "drawString", 89);
    const gcn::ClipRectangle& clip = gl->getCurrentClipArea();
    GuiText t;
    t.face = mFace;
    t.y = (float)(y + clip.yOffset);
    // Right-aligned text is measured from the game window's edge, not the widget's.
    t.right = !mPasswordMode && alignment == gcn::Graphics::RIGHT;
    t.x = t.right ? (float)x : (float)(x + clip.xOffset);
    t.text = mPasswordMode ? mask_text(text.c_str(), '*') : text;
    t.rgba[0] = mColor.r / 255.0f;
    t.rgba[1] = mColor.g / 255.0f;
    t.rgba[2] = mColor.b / 255.0f;
    t.rgba[3] = mColor.a / 255.0f;
    t.opaque = 0;
    t.face_codes = mFaceCodes;
    draw_or_keep(graphics, t);
}

void TrueTypeFont::draw_or_keep(gcn::Graphics* graphics, const GuiText& t)
{
    GuiGraphics* keeping = keeping_graphics(graphics);
    if (keeping) {
        keeping->keep_text(t);
        return;
    }
    gui_graphics_prepare_direct_gl(graphics);
    GlyphScope scope;
    draw_text_now(t);
}

void TrueTypeFont::drawStringf(gcn::Graphics* graphics, const std::string& text, float x, float y)
{
    if (text.empty())
        return;
    gcn::OpenGLGraphics* gl = opengl_graphics(graphics, "drawStringf", 121);
    const gcn::ClipRectangle& clip = gl->getCurrentClipArea();
    GuiText t;
    t.face = mFace;
    t.x = (float)clip.xOffset + x;
    t.y = (float)clip.yOffset + y;
    t.right = 0;
    t.text = text;
    t.rgba[0] = mColor.r / 255.0f;
    t.rgba[1] = mColor.g / 255.0f;
    t.rgba[2] = mColor.b / 255.0f;
    t.rgba[3] = 1.0f;
    t.opaque = 1;
    t.face_codes = mFaceCodes;
    draw_or_keep(graphics, t);
}

void truetype_begin_texts(int width, int height)
{
    save_glyph_state(&kept_state);
    font_text_run_begin(width, height);
}

void truetype_draw_text(const GuiText& text)
{
    font_text_run_clip(text.clip.x, text.clip.y, text.clip.width, text.clip.height);
    draw_text_now(text);
}

void truetype_end_texts()
{
    font_text_run_end();
    restore_glyph_state(&kept_state);
}

void TrueTypeFont::setColor(int red, int green, int blue, int alpha) { mColor = gcn::Color(red, green, blue, alpha); }

const gcn::Color& TrueTypeFont::getColor() const { return mColor; }

void TrueTypeFont::setNamedColor(int id, float alpha)
{
    const float* rgb = get_named_color(id);
    mColor = gcn::Color((int)(rgb[0] * 255.0f), (int)(rgb[1] * 255.0f), (int)(rgb[2] * 255.0f), (int)(alpha * 255.0f));
}

void TrueTypeFont::setPasswordMode(bool on) { mPasswordMode = on; }

void TrueTypeFont::setFaceCodes(bool on) { mFaceCodes = on; }
