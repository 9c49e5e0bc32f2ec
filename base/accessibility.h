#pragma once

#include <QLabel>

class QAbstractItemView;
class QModelIndex;

namespace vellumkit {

// Makes the program's widgets known to a screen reader as what they show: the lists and the
// tree only with the rows and columns a sighted user sees (AccessibleItemView), the program's
// own windows as windows, the toolbar and the status bar with only the controls that are
// there, the status bar's text as a notification. Safe to call more than once.
void InstallAccessibility();

// The status bar's one part: each message it shows reaches a screen reader, which speaks a
// notification as it appears; while there is none it is not there.
class StatusMessage : public QLabel {
  Q_OBJECT

 public:
  explicit StatusMessage(QWidget* parent);

  void Show(const QString& text);
};

// What an item view tells a screen reader: the item that has the keyboard focus, while the
// view has it; a tick set or cleared; that its rows or shown columns changed.
void AnnounceFocusedItem(QAbstractItemView* view, const QModelIndex& current);
void AnnounceCheckState(QAbstractItemView* view, const QModelIndex& index);
void ForgetAccessibleItems(QAbstractItemView* view);

}  // namespace vellumkit
