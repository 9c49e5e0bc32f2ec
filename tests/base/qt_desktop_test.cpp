#include "base/qt_desktop.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "base/message_box_style.h"

namespace vellumkit {

// Runs `look` on the dialog the desktop shows next, once it is up and waiting for an answer.
void WhenTheDialogIsUp(std::function<void(QWidget*)> look) {
  QTimer::singleShot(0, [look] { look(QApplication::activeModalWidget()); });
}

class QtDesktopTest : public QObject {
  Q_OBJECT

  QtDesktop m_desktop;

 private slots:
  // Names and texts of notes are shown as written: no markup, no collapsed blanks.
  void aMessageShowsItsTextAsWrittenAndAnswersWithTheButtonChosen() {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    WhenTheDialogIsUp([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      QVERIFY(box);
      text = box->text();
      format = box->textFormat();
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      box->button(QMessageBox::No)->click();
    });
    const int answer = m_desktop.ShowMessageBox("Delete <b>Agenda</b>  and  <i>more</i>?", "Delete",
                                                mb::kYesNoCancel, QPoint(10, 10));
    QCOMPARE(answer, mb::kIdNo);
    QCOMPARE(text, QString("Delete <b>Agenda</b>  and  <i>more</i>?"));
    QCOMPARE(format, Qt::PlainText);
    buttons.sort();
    QCOMPARE(buttons, QStringList({"&No", "&Yes", "Cancel"}));
  }

  // Enter presses the first button, or the second where the style asks for it (a question
  // whose first answer loses something).
  void enterPressesTheDefaultButton_data() {
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<int>("answer");
    QTest::newRow("the first") << mb::kYesNo << mb::kIdYes;
    QTest::newRow("the second") << (mb::kYesNo | mb::kDefaultButton2) << mb::kIdNo;
  }
  void enterPressesTheDefaultButton() {
    QFETCH(unsigned, style);
    QFETCH(int, answer);
    WhenTheDialogIsUp([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    QCOMPARE(m_desktop.ShowMessageBox("End it anyway?", "Error", style, QPoint(10, 10)), answer);
  }

  void aMessageClosedWithoutAButtonAnswersCancel() {
    WhenTheDialogIsUp([](QWidget* dialog) { dialog->close(); });
    QCOMPARE(m_desktop.ShowMessageBox("Save?", "Vellumkit", mb::kYesNoCancel, QPoint(10, 10)),
             mb::kIdCancel);
  }

  void thePasswordPromptHidesWhatIsTypedAndGivesNothingOnCancel() {
    bool masked = false;
    WhenTheDialogIsUp([&](QWidget* dialog) {
      auto* entry = dialog->findChild<QLineEdit*>();
      QVERIFY(entry);
      masked = entry->echoMode() == QLineEdit::Password;
      QCOMPARE(QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Name),
               QString("Password"));
      QCOMPARE(entry->selectedText(), QString("old"));  // typing replaces the last password
      QTest::keyClicks(entry, "sesame");
      QTest::keyClick(entry, Qt::Key_Return);
    });
    QCOMPARE(m_desktop.AskPassword("Open File ... Enter password:", "old", QPoint(10, 10)),
             QString("sesame"));
    QVERIFY(masked);

    WhenTheDialogIsUp([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(m_desktop.AskPassword("Open File ... Enter password:", "old", QPoint(10, 10)),
             QString());
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::QtDesktopTest)
#include "qt_desktop_test.moc"
