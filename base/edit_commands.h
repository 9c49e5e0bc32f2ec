#pragma once

#include <QString>

class QWidget;

namespace vellumkit {

class Desktop;

// Cut, Copy, Paste and Delete (561 to 564) on the edit field `field` (a line, a text box
// or a combo box's field), through the desktop's clipboard. With nothing selected, Cut,
// Copy and Delete change nothing; a read-only field only copies.
void EditField(QWidget* field, int command, Desktop& desktop);

// The text selected in the edit field `field`, line breaks as CR LF; empty when nothing is
// selected or `field` is no edit field.
QString SelectedText(const QWidget* field);

}  // namespace vellumkit
