#include "render/gl.h"
#include "gui/truetypefont.h"

#include <guichan/cliprectangle.hpp>
#include <guichan/exception.hpp>
#include <guichan/opengl/openglgraphics.hpp>

#include <cstdio>

#include "scene/fonts.h"
#include "base/colors.h"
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
    GlyphState()
    {
        textured = glIsEnabled(GL_TEXTURE_2D);
        blended = glIsEnabled(GL_BLEND);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    }
    ~GlyphState()
    {
        glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
        if (blended)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        if (textured)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
    }
};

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

int TrueTypeFont::getHeight() const
{
    return font_height(mFace);
}

void TrueTypeFont::drawString(gcn::Graphics* graphics, const std::string& text, int x, int y)
{
    drawStringAligned(graphics, text, x, y, gcn::Graphics::LEFT);
}

void TrueTypeFont::drawStringAligned(gcn::Graphics* graphics, const std::string& text, int x, int y, int alignment)
{
    if (text.empty())
        return;
    const float rgba[4] = {mColor.r / 255.0f, mColor.g / 255.0f, mColor.b / 255.0f, mColor.a / 255.0f};
    set_color_vec4(rgba);
    gcn::OpenGLGraphics* gl = opengl_graphics(graphics, "drawString", 89);
    const gcn::ClipRectangle& clip = gl->getCurrentClipArea();
    GlyphState state;
    if (mPasswordMode) {
        font_draw_text_utf8(mFace, (float)(x + clip.xOffset), (float)(y + clip.yOffset), mask_text(text.c_str(), '*'),
                            mFaceCodes);
    } else if (alignment == gcn::Graphics::RIGHT) {
        // Measured from the game window's edge, not the widget's.
        font_draw_text_utf8_right(mFace, (float)x, (float)(y + clip.yOffset), text.c_str(), mFaceCodes);
    } else {
        font_draw_text_utf8(mFace, (float)(x + clip.xOffset), (float)(y + clip.yOffset), text.c_str(), mFaceCodes);
    }
}

void TrueTypeFont::drawStringf(gcn::Graphics* graphics, const std::string& text, float x, float y)
{
    if (text.empty())
        return;
    const float rgb[3] = {mColor.r / 255.0f, mColor.g / 255.0f, mColor.b / 255.0f};
    set_color_vec3(rgb);
    gcn::OpenGLGraphics* gl = opengl_graphics(graphics, "drawStringf", 121);
    const gcn::ClipRectangle& clip = gl->getCurrentClipArea();
    GlyphState state;
    font_draw_text_utf8(mFace, (float)clip.xOffset + x, (float)clip.yOffset + y, text.c_str(), mFaceCodes);
}

void TrueTypeFont::setColor(int red, int green, int blue, int alpha)
{
    mColor = gcn::Color(red, green, blue, alpha);
}

const gcn::Color& TrueTypeFont::getColor() const
{
    return mColor;
}

void TrueTypeFont::setNamedColor(int id, float alpha)
{
    const float* rgb = get_named_color(id);
    mColor = gcn::Color((int)(rgb[0] * 255.0f), (int)(rgb[1] * 255.0f), (int)(rgb[2] * 255.0f), (int)(alpha * 255.0f));
}

void TrueTypeFont::setPasswordMode(bool on)
{
    mPasswordMode = on;
}

void TrueTypeFont::setFaceCodes(bool on)
{
    mFaceCodes = on;
}
