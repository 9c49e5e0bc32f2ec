#pragma once

#include <QRect>
#include <QString>

namespace vellumkit {

// What the operations of every subsystem show on the main window without knowing it. The
// main window is the one implementation; with none (a tool, a test of the store alone)
// nothing is shown.
class Screen {
 public:
  virtual ~Screen() = default;

  // The status bar's one part.
  virtual void ShowStatus(const QString& text) = 0;
  // The "File" button's image: "xdirty" while there are unsaved changes, else "xclean".
  virtual void ShowDirty(bool dirty) = 0;
  // The caption, after the current file or the "FileName In Title" option changed.
  virtual void ShowTitle() = 0;
  // The check marks and the "Encrypt" button, after an option changed.
  virtual void ShowOptions() = 0;
  // The note font of the settings, given to the list, the tree and the editor.
  virtual void ShowNoteFont() = 0;
  // The notes are about to be replaced or to shrink: no view may show a row of them after
  // this returns, so that nothing painted before the next refresh reads a note that is gone.
  virtual void ForgetNotes() = 0;
  // One line of the debug trace, while it is on.
  virtual void Trace(const QString& line) = 0;
  // The main window's outer place and size, over which boxes are centred.
  virtual QRect Frame() const = 0;
  // The program is about to end at once: the unsaved changes are saved or given up as on a
  // close, the settings written and the password wiped. False when the user chose to go on
  // instead.
  virtual bool MayEnd() = 0;
};

}  // namespace vellumkit
