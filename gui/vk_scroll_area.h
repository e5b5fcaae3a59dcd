#ifndef GUI_VK_SCROLL_AREA_H
#define GUI_VK_SCROLL_AREA_H

// The game's scroll area: flat translucent buttons, no vertical track, a plain
// vertical marker in its own colour and a horizontal bar in the accent colour.
// Everything else is the toolkit's.

#include <guichan/color.hpp>
#include <guichan/widgets/scrollarea.hpp>

class VKScrollArea : public gcn::ScrollArea {
public:
    /// Background (255,255,255,100), foreground (0,0,0,0), base (0,0,0,191), accent (255,255,0,255),
    /// marker (0,0,0,255).
    VKScrollArea();
    /// As above over `content` (not owned): both bars automatic, bar width 12, buttons scroll 10,
    /// opaque, listening to its own mouse events.
    explicit VKScrollArea(gcn::Widget* content);
    /// Components 0 to 255.
    void setMarkerColor(int red, int green, int blue, int alpha);
    const gcn::Color& getMarkerColor() const { return mMarkerColor; }
    const gcn::Color& getAccentColor() const { return mAccentColor; }

protected:
    void drawUpButton(gcn::Graphics* graphics) override;
    void drawDownButton(gcn::Graphics* graphics) override;
    void drawVBar(gcn::Graphics* graphics) override;
    void drawVMarker(gcn::Graphics* graphics) override;
    void drawHBar(gcn::Graphics* graphics) override;

private:
    void apply_look();
    void draw_flat_button(gcn::Graphics* graphics, bool up);

    gcn::Color mAccentColor;
    gcn::Color mMarkerColor;
};

#endif
