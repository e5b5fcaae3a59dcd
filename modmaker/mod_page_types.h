#ifndef MODMAKER_MOD_PAGE_TYPES_H
#define MODMAKER_MOD_PAGE_TYPES_H

// The toolkit's widget classes and the editor's own types that the page records name: declared
// here once, so a page's header needs none of the toolkit's headers.

namespace gcn {
class ActionListener;
class Button;
class CheckBox;
class Container;
class EditField;
class FocusListener;
class Label;
class RadioButton;
class Slider;
class TabbedArea;
class TextBox;
class Widget;
}  // namespace gcn
class FieldFocusListener;
class ModMaker;

#endif
