#ifndef MODMAKER_MOD_MISC_PAGE_H
#define MODMAKER_MOD_MISC_PAGE_H

// The mod editor's Misc page: the reset and copy buttons, the camera mode,
// the wire-frame box, the window translucency and the message of the day.
// Its widgets live in one record the editor holds; its actions reach the
// rest of the editor only through ModMaker's public calls.

#include "modmaker/mod_page_types.h"
#include <string>

#define MM_MISC_BUTTONS 9
#define MM_MISC_LABELS 7

struct MiscPage {
    gcn::Button* buttons[MM_MISC_BUTTONS];
    gcn::Label* labels[MM_MISC_LABELS];
    gcn::CheckBox* wireframe;
    gcn::Slider* translucency;
    gcn::EditField* message;
};

/// Makes the page's widgets into `page`, centred on `width` / 2; buttons, box and slider are heard
/// by `l`, the message field by `typing` (the game leaves it the keys) and `editor`.
void misc_page_build(MiscPage* m, gcn::Container* page, int width, gcn::ActionListener* l, gcn::FocusListener* typing,
                     gcn::FocusListener* editor);
/// Frees the widgets; every pointer becomes nullptr.
void misc_page_free(MiscPage* m);
/// The message of the day, cut to 255 characters, becomes the mod's "message" statement and a new
/// game starts on it.
void misc_page_commit_message(const MiscPage* m, ModMaker* editor);
/// The page's buttons, box and slider by action id `id`. Returns false for any other id.
bool misc_page_action(const MiscPage* m, ModMaker* editor, const std::string& id);

#endif
