// The shared empty front end of each control kind (and of the text widget): never bound, it answers every
// call neutrally. Creation hands it out for a window that does not exist, and ButtonGroup for a group without
// one. Built once in the load-time path (InitEmptyControls); the accessors build them on first use for a
// program that never ran that path.
#pragma once

namespace Quor {

class CButton;
class CSlider;
class CListBox;
class CComboBox;
class CEditBox;
class CTextWidget;

void InitEmptyControls();
// True once the empty objects exist (a front end made before then points its handle at itself).
bool EmptyControlsBuilt();
CButton& EmptyButton();
CSlider& EmptySlider();
CListBox& EmptyListBox();
CComboBox& EmptyComboBox();
CEditBox& EmptyEditBox();
// The empty text widget: an unbound window that never becomes live.
CTextWidget& EmptyTextWidget();

}  // namespace Quor
