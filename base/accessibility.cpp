/*
 * Gives Qt the accessible interfaces for the program's own widgets and sends the events that tell
 * a screen reader about changes. A factory, installed once, picks an interface by class name, and
 * null leaves the choice to Qt. The Announce and Forget functions ask Qt for a view's interface
 * and do nothing when accessibility is off or the view has another kind of interface.
 */
#include "base/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QMenu>

#include "base/accessible_item_view.h"

namespace vellumkit {

namespace {

// A widget whose children are the controls that are there: a hidden one (the toolbar's
// extension button while every button fits) is no child of it.
class ShownChildrenAccessible : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }
  // An interface without an object casts to null, which the list does not hold, so the answer is
  // -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> Children() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      // isHidden() is true only for a widget hidden itself, so the controls still count while
      // their window is not yet on screen.
      if (child && !child->isWindow() && !child->isHidden() && !qobject_cast<QMenu*>(child)) {
        shown << child;
      }
    }
    return shown;
  }
};

class StatusMessageAccessible : public QAccessibleWidget {
 public:
  explicit StatusMessageAccessible(StatusMessage* message)
      : QAccessibleWidget(message, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// Qt calls this with the object's own class name first, then with each base class in turn, until
// an interface comes back.
QAccessibleInterface* ProgramAccessible(const QString& class_name, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  // These names are plain strings that must match the classes' full names, namespace included; the
  // casts below rely on that match.
  if (class_name == "vellumkit::ListControl" || class_name == "vellumkit::TreeControl") {
    return new AccessibleItemView(static_cast<QAbstractItemView*>(widget));
  }
  if (class_name == "vellumkit::StatusMessage") {
    return new StatusMessageAccessible(static_cast<StatusMessage*>(widget));
  }
  // The main window and the view windows are plain widgets of their own.
  if (class_name == "QWidget" && widget->isWindow()) {
    return new ShownChildrenAccessible(widget, QAccessible::Window);
  }
  if (class_name == "QToolBar") return new ShownChildrenAccessible(widget, QAccessible::ToolBar);
  if (class_name == "QStatusBar") {
    return new ShownChildrenAccessible(widget, QAccessible::StatusBar);
  }
  if (class_name == "QToolBarSeparator")
    return new QAccessibleWidget(widget, QAccessible::Separator);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(ProgramAccessible);
    return true;
  }();
  (void)installed;
}

StatusMessage::StatusMessage(QWidget* parent) : QLabel(parent) {
  // The factory has to be in place before Qt first asks for this label's interface, because Qt
  // keeps the one it gets.
  InstallAccessibility();
  setTextFormat(Qt::PlainText);  // names and texts of notes show as they are written
}

// The text is set before the event goes out, so a reader that asks for the name finds the new
// message. Replacing a message that is already visible makes setVisible() do nothing, hence the
// event sent by hand.
void StatusMessage::Show(const QString& text) {
  setText(text);
  // An empty status bar shows nothing, and tells nothing.
  setVisible(!text.isEmpty());
  if (text.isEmpty() || !QAccessible::isActive()) return;
  // A notification that appears is spoken; one that only changes its name is not.
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

namespace {

AccessibleItemView* ItemViewAccessible(QAbstractItemView* view) {
  if (!QAccessible::isActive()) return nullptr;
  return dynamic_cast<AccessibleItemView*>(QAccessible::queryAccessibleInterface(view));
}

}  // namespace

void AnnounceFocusedItem(QAbstractItemView* view, const QModelIndex& current) {
  if (!view->hasFocus()) return;
  AccessibleItemView* table = ItemViewAccessible(view);
  if (QAccessibleInterface* item = table ? table->CellOf(current) : nullptr) {
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

// Call this once the model holds the new value: the event names only which state changed, also for
// a cleared tick, and the reader takes the value from the cell.
void AnnounceCheckState(QAbstractItemView* view, const QModelIndex& index) {
  AccessibleItemView* table = ItemViewAccessible(view);
  if (QAccessibleInterface* item = table ? table->CellOf(index) : nullptr) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent ticked(item, changed);
    QAccessible::updateAccessibility(&ticked);
  }
}

// A tree's row list is kept until this runs, so opening or closing a node calls for it.
void ForgetAccessibleItems(QAbstractItemView* view) {
  if (AccessibleItemView* table = ItemViewAccessible(view)) table->Forget();
}

}  // namespace vellumkit
