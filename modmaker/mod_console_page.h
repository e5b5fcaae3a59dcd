#ifndef MODMAKER_MOD_CONSOLE_PAGE_H
#define MODMAKER_MOD_CONSOLE_PAGE_H

// The mod editor's Console page: one text box showing what the mod loader
// and writer last warned about. Its widget lives in one record the editor
// holds.

#include "modmaker/mod_page_types.h"

struct ConsolePage {
    gcn::TextBox* box;
};

/// Makes the text box into `page`, its focus heard by `editor`.
void console_page_build(ConsolePage* c, gcn::Container* page, gcn::FocusListener* editor);
/// Frees the text box; the pointer becomes nullptr.
void console_page_free(ConsolePage* c);
/// The box held to the width of `area` and to its height less a margin, so long warnings never
/// reach past the page (the box sizes itself to its text at every change).
void console_page_fit(ConsolePage* c, const gcn::TabbedArea* area);
/// The mod loader's and writer's warnings not shown yet, if any, become the box's text (fitted to
/// `area`) and count as shown.
void console_page_show_warnings(ConsolePage* c, const gcn::TabbedArea* area);

#endif
