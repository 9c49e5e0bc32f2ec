#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QWindow>
#include <QtTest>

#include "base/commands.h"
#include "search/search_commands.h"
#include "shell/menus.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/note_list.h"
#include "views/note_views.h"
#include "windows/view_window.h"
#include "windows/view_windows.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;

// The four text fields with a menu of their own: the editor, the search-term box's field, the
// find dialog's field and a view window's text box.
class TextFieldMenusTest : public QObject {
  Q_OBJECT

  enum Field { kEditor, kSearchBox, kFindBox, kViewBox };

  std::unique_ptr<AppFixture> m_app;
  MainWindow& Window() { return *m_app->window; }
  const Menus& M() { return Window().menus; }

  ViewWindow* OpenViewWindow() {
    m_app->Command(kCmdViewNote);
    ViewWindow* window = Window().viewWindows->Windows().back();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
  }
  QWidget* FieldOf(Field field) {
    switch (field) {
      case kEditor:
        return Window().controls.editor;
      case kSearchBox:
        return Window().controls.searchBox->lineEdit();
      case kFindBox:
        m_app->Command(kCmdFind);
        return Window().search->Dialog()->TermBox();
      case kViewBox:
        return OpenViewWindow()->TextBox();
    }
    return nullptr;
  }
  QMenu* MenuOf(Field field) {
    const QMenu* menus[] = {M().mnuEditor, M().mnuSearchBox, M().mnuFindBox, M().mnuViewWindow};
    return const_cast<QMenu*>(menus[field]);
  }
  // Where the keyboard focus stands while `field` has it: a combo box holds it for its field.
  static QWidget* FocusOf(QWidget* field) {
    return field->focusProxy() ? field->focusProxy() : field;
  }
  void Focus(QWidget* widget) {
    widget->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), widget->window());
    widget->setFocus();
  }
  // A right click at `at` in `field`, which a text box's viewport receives.
  static void RightClick(QWidget* field, QPoint at) {
    auto* box = qobject_cast<QAbstractScrollArea*>(field);
    QWidget* receiver = box ? box->viewport() : field;
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, receiver->mapToGlobal(at));
    QApplication::sendEvent(receiver, &request);
  }
  // The menu key, which the widget with the keyboard focus receives.
  static void MenuKey() {
    QWidget* focused = QApplication::focusWidget();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(3, 3),
                              focused->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(focused, &request);
  }

 private slots:
  void init() {
    m_app = std::make_unique<AppFixture>();
    Window().move(0, 200);  // every menu fits on the screen where it is asked for
    m_app->database().ReplaceNotes(
        TableOf({MakeNote("Trip", "Travel", "Pack bags\r\nhttp://example.org/trip"),
                 MakeNote("Contacts", "Friends", "ann@example.org")}));
    Window().views->Refresh();
  }
  void cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    Window().search->EndFindDialog();
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void eachFieldShowsItsMenuAfterTakingTheFocus_data() {
    QTest::addColumn<int>("field");
    QTest::newRow("editor") << int(kEditor);
    QTest::newRow("search box") << int(kSearchBox);
    QTest::newRow("find box") << int(kFindBox);
    QTest::newRow("view window") << int(kViewBox);
  }
  void eachFieldShowsItsMenuAfterTakingTheFocus() {
    QFETCH(int, field);
    QWidget* box = FieldOf(Field(field));
    QMenu* menu = MenuOf(Field(field));

    // A right click: the menu at the pointer, the focus in the box however it stood.
    Focus(Window().controls.list);
    const QPoint at(6, 7);
    RightClick(box, at);
    QCOMPARE(QApplication::activePopupWidget(), menu);  // never the field's own menu
    const QWidget* receiver = qobject_cast<QAbstractScrollArea*>(box)
                                  ? static_cast<QAbstractScrollArea*>(box)->viewport()
                                  : box;
    QCOMPARE(menu->pos(), receiver->mapToGlobal(at));
    menu->hide();
    QTRY_COMPARE(QApplication::focusWidget(), FocusOf(box));

    // The menu key points nowhere: the menu's frame shows at the screen's top-left corner.
    MenuKey();
    QCOMPARE(QApplication::activePopupWidget(), menu);
    const QMargins frame = menu->windowHandle()->frameMargins();
    QCOMPARE(menu->pos(), QPoint(frame.left(), frame.top()));
    menu->hide();
  }

  void theMenusCommandsActOnTheBoxThatAskedForIt() {
    QLineEdit* find_box = static_cast<QLineEdit*>(FieldOf(kFindBox));
    find_box->setText("garden party");
    find_box->setSelection(7, 5);
    Focus(Window().controls.editor);
    RightClick(find_box, QPoint(4, 4));
    QTRY_COMPARE(QApplication::focusWidget(), find_box);
    MenuItem(M().mnuFindBox, kCmdCopy)->trigger();
    QCOMPARE(m_app->desktop.clipboard, QString("party"));

    // "Close Window" closes the window whose box was clicked, not the one that had the focus.
    ViewWindow* first = OpenViewWindow();
    ViewWindow* second = OpenViewWindow();
    Focus(second->TextBox());
    RightClick(first->TextBox(), QPoint(10, 10));
    QTRY_COMPARE(QApplication::focusWidget(), first->TextBox());
    MenuItem(M().mnuViewWindow, kCmdCloseViewWindow)->trigger();
    QCOMPARE(Window().viewWindows->Windows(), std::vector<ViewWindow*>{second});
  }

  void theSearchBoxArrowShowsNoMenu() {
    QComboBox* box = Window().controls.searchBox;
    const QPoint arrow(box->width() - 5, box->height() / 2);
    QContextMenuEvent request(QContextMenuEvent::Mouse, arrow, box->mapToGlobal(arrow));
    QApplication::sendEvent(box, &request);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
  }

  void tabIntoTheEditorKeepsItsCaretAndSelection() {
    QPlainTextEdit* editor = Window().controls.editor;
    QTextCursor cursor = editor->textCursor();
    Focus(Window().controls.list);  // which shows the current note in the editor again
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    QTest::keyClick(Window().controls.list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->textCursor().selectedText(), QString("Tra"));
    QCOMPARE(editor->textCursor().position(), 8);
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::TextFieldMenusTest)
#include "text_field_menus_test.moc"
