#ifndef MODMAKER_MOD_MAKER_LOCAL_H
#define MODMAKER_MOD_MAKER_LOCAL_H

// Helpers the mod editor's files share.

#include "modmaker/mod_maker.h"

// The field over the whole 3-D view: it takes the mouse and the camera keys and shows nothing
// (all its colours are transparent), so it is not drawn at all: filling the whole window with
// nothing cost a software rasteriser milliseconds a frame.
class ViewField : public gcn::EditField {
public:
    void draw(gcn::Graphics* graphics) override { (void)graphics; }
    void drawFrame(gcn::Graphics* graphics) override { (void)graphics; }
};

/// Makes `l` a key (mouse, focus) listener of `w` once: a listener already there is not added again.
void listen_keys(gcn::Widget* w, gcn::KeyListener* l);
void listen_mouse(gcn::Widget* w, gcn::MouseListener* l);
void listen_focus(gcn::Widget* w, gcn::FocusListener* l);
/// A text field of kind `kind` (widget id) and index `index` (action id) in the editor's base colour,
/// heard by `typing` (the game leaves it the keys) and by the editor.
gcn::EditField* new_editor_field(const char* kind, int index, ModMaker* editor, FieldFocusListener* typing);
/// Keeps the text of `f` in `focus_text` (at most 255 characters) and empties `f`.
void save_and_clear(gcn::EditField* f, char* focus_text);
/// The height of a label in the widgets' font.
int row_height();
/// A check box in the editor's colours: white text on a dark background.
void style_check(gcn::CheckBox* c);
/// A radio button of `group` in the editor's colours, heard by `l`; selected after it is made.
gcn::RadioButton* new_radio(const char* caption, const char* group, bool selected, gcn::ActionListener* l);
/// `f` shows `v` as "%i", or `v` as "%.2f"; nullptr is left alone.
void set_int(gcn::EditField* f, int v);
void set_real(gcn::EditField* f, double v);

/// Writes the live world and the mod rules as "data/mod/modmaker.vkm" (the folder made when missing).
void write_edited_mod();

#endif
