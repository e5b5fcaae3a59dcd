#ifndef GUI_WIDGET_MAKE_H
#define GUI_WIDGET_MAKE_H

// Small constructors the windows share: a label sized to its text, a button
// sized to its caption that reports to its window, and a list's scroll area.

#include <guichan/actionlistener.hpp>
#include <guichan/color.hpp>
#include <guichan/font.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

class VKScrollArea;

/// A label in `font` (the toolkit's default when null), sized to `text`. The caller owns it.
gcn::Label* make_label(const char* text, gcn::Font* font);

/// A button showing `caption` in `font` (the toolkit's default when null) over `base`, sized to the
/// caption, whose clicks reach `listener` with action id `id`. The caller owns it.
gcn::Button* make_button(const char* caption, const char* id, gcn::Font* font, const gcn::Color& base,
                         gcn::ActionListener* listener);

/// A check box in `font` drawn white on the windows' dark grey, sized to `caption`. The caller owns it.
gcn::CheckBox* make_check_box(const char* caption, bool selected, gcn::Font* font);

/// A scroll area over the list `content`, `width` x `height`, with a frame of one pixel, the
/// vertical bar always shown and no horizontal one. The caller owns it.
VKScrollArea* make_list_scroll(gcn::Widget* content, int width, int height);

/// Widens `w` (never narrows it) so its title fits with a margin on both sides.
void fit_window_title(gcn::Window* w);

#endif
