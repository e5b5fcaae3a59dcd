#ifndef GUI_TRUETYPEFONT_H
#define GUI_TRUETYPEFONT_H

// The toolkit's font drawn with the game's own TrueType faces (scene/fonts.h),
// so interface text has the HUD's faces and in-text codes ("^NN" colour,
// "!NNN" character and, with face codes on, "~N" face). It holds no glyphs of
// its own: windows create as many as they like. Draws only through the
// toolkit's OpenGL graphics, inside its drawing pass.

#include <guichan/color.hpp>
#include <guichan/font.hpp>

#include <string>

// A password measures at most this many asterisks wide.
#define PASSWORD_WIDTH_CHARS 20

namespace gcn {
class Graphics;
}

struct GuiText;

class TrueTypeFont : public gcn::Font {
public:
    /// A font on face `face` (0 big, 1 small, 2 medium, 3 secondary), black and opaque.
    explicit TrueTypeFont(int face);
    ~TrueTypeFont() override;

    /// Width in pixels of UTF-8 `text`; in password mode that of as many asterisks as it has bytes, at most 20.
    int getWidth(const std::string& text) const override;
    /// The face's height in pixels.
    int getHeight() const override;
    /// Draws `text` at (x, y) inside the current clip area in the font's colour; an empty text draws
    /// nothing and leaves the colour. Throws the toolkit's exception unless `graphics` is OpenGL graphics.
    void drawString(gcn::Graphics* graphics, const std::string& text, int x, int y) override;
    /// As drawString; alignment 2 (gcn::Graphics::RIGHT, not in password mode) ends the text x pixels
    /// before the game window's right edge, wherever the widget is.
    void drawStringAligned(gcn::Graphics* graphics, const std::string& text, int x, int y, int alignment);
    /// As drawString at a fractional position, opaque whatever the font's alpha, never masked.
    void drawStringf(gcn::Graphics* graphics, const std::string& text, float x, float y);

    /// Components 0 to 255.
    void setColor(int red, int green, int blue, int alpha);
    const gcn::Color& getColor() const;
    /// The colour becomes named colour `id` with `alpha` (0 to 1), each component times 255.
    void setNamedColor(int id, float alpha);
    /// In password mode the text is shown as asterisks.
    void setPasswordMode(bool on);
    /// With face codes on, "~1" to "~3" in the text switch the face.
    void setFaceCodes(bool on);

private:
    // Draws `t` now, or keeps it when the graphics keep texts (GuiGraphics).
    void draw_or_keep(gcn::Graphics* graphics, const GuiText& t);
    int mFace;
    gcn::Color mColor;
    bool mPasswordMode;
    bool mFaceCodes;
};

/// Saves the text state (texturing, blending, texture environment and binding) ahead of a run of
/// truetype_draw_text calls on a width x height target, the scissor test on; truetype_end_texts puts
/// it back. In between GL's scissor is the whole target and nothing else may draw.
void truetype_begin_texts(int width, int height);
/// Draws a kept text with the pixels TrueTypeFont would have drawn at once inside its clip area
/// (the text's `clip`).
void truetype_draw_text(const GuiText& text);
/// Draws what the run holds and puts back the state truetype_begin_texts saved; GL's scissor is left
/// the whole target.
void truetype_end_texts();

#endif
