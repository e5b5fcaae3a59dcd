#ifndef GUI_GUI_WINDOW_H
#define GUI_GUI_WINDOW_H

// What every window of the interface shares: the top container it shows in,
// its open flag, and the widgets and faces it made, freed with it. The GUI
// manager keeps one per display id and opens, closes and asks them through
// this base alone.

#include <vector>

namespace gcn {
class Container;
class Font;
class Widget;
}  // namespace gcn

class GuiWindow {
public:
    /// Frees the owned widgets (newest first), then the owned faces. A widget still in the top
    /// container leaves it as it dies.
    virtual ~GuiWindow();
    /// Shows the window with its own side effects; a window that is open stays as it is unless it says
    /// otherwise.
    virtual void open() = 0;
    /// Takes the window away with its own side effects; nothing when closed.
    virtual void close() = 0;
    bool is_open() const { return mOpen; }

protected:
    explicit GuiWindow(gcn::Container* top);
    /// Adds `root` to the top container at (x, y) and marks the window open. Returns false (nothing
    /// done) when it is open already.
    bool show(gcn::Widget* root, int x, int y);
    /// Removes the widget `show` added and marks the window closed. Returns false (nothing done)
    /// when it is closed.
    bool hide();
    /// `w` is freed with the window; returns it.
    template <class T>
    T* own(T* w)
    {
        keep(w);
        return w;
    }
    /// `font` is freed with the window, after its widgets; returns it.
    template <class T>
    T* own_font(T* font)
    {
        keep_font(font);
        return font;
    }

    gcn::Container* mTop;
    bool mOpen;

private:
    void keep(gcn::Widget* w);
    void keep_font(gcn::Font* font);
    gcn::Widget* mShown;
    std::vector<gcn::Widget*> mOwned;
    std::vector<gcn::Font*> mFonts;
};

#endif
