#include "base/qt_desktop.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <set>
#include <utility>

#include "base/dialog_frame.h"
#include "base/message_box_dialog.h"
#include "base/message_box_style.h"

namespace vellumkit {

QAbstractButton* ButtonNamed(MessageBoxDialog* box, const QString& text) {
  for (QAbstractButton* button : box->Buttons()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// A window manager is asked for a title bar with the close box only, and for a window it
// cannot resize (nor so maximise).
void CheckFramedWithCloseBoxOnly(QWidget* dialog) {
  const Qt::WindowFlags flags = dialog->windowFlags();
  QVERIFY(flags & Qt::CustomizeWindowHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
  QVERIFY2(dialog->width() >= CaptionWidth(dialog->windowTitle()),
           qPrintable(dialog->windowTitle()));
}

// Runs `look` on the dialog the desktop shows next, once it is up and waiting for an answer.
void WhenTheDialogIsUp(std::function<void(QWidget*)> look) {
  QTimer::singleShot(0, [look] { look(QApplication::activeModalWidget()); });
}

class QtDesktopTest : public QObject {
  Q_OBJECT

  QtDesktop m_desktop;

 private slots:
  // Tahoma is the controls' face, written in any case: where the desktop lacks it, the
  // stand-in the controls are shown in. Other faces stay as written; the style bits hold for
  // both.
  void tahomaIsTheControlsFaceAndOtherFacesStayAsWritten() {
    const QString face = TahomaFace();
    QVERIFY2(face == "Tahoma" || QFontDatabase::hasFamily(face), qPrintable(face));
    const std::pair<QString, QString> cases[] = {{"Tahoma", face},
                                                 {"TAHOMA", face},
                                                 {"DejaVu Serif", "DejaVu Serif"},
                                                 {"No Such Face", "No Such Face"}};
    for (const auto& [name, family] : cases) {
      const QFont font = FontOf({name, 12, 1 | 8});
      QCOMPARE(font.family(), family);
      QCOMPARE(font.pointSize(), 12);
      QVERIFY(font.bold() && font.strikeOut() && !font.italic() && !font.underline());
    }
  }

  // Names and texts of notes are shown as written: no markup, no collapsed blanks.
  void aMessageShowsItsTextAsWrittenAndAnswersWithTheButtonChosen() {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    WhenTheDialogIsUp([&](QWidget* dialog) {
      auto* box = qobject_cast<MessageBoxDialog*>(dialog);
      QVERIFY(box);
      text = box->TextView()->toPlainText();
      format = box->TextView()->acceptRichText() ? Qt::RichText : Qt::PlainText;
      for (QAbstractButton* button : box->Buttons()) buttons << button->text();
      ButtonNamed(box, "&No")->click();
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

  // A box as small as its text still shows its whole caption, beside the title bar's buttons.
  void everyBoxShowsItsWholeCaptionAndOnlyACloseBox() {
    for (const char* caption : {"Events", "Category Note Counts", "Untrapped Error Report"}) {
      WhenTheDialogIsUp([](QWidget* dialog) {
        CheckFramedWithCloseBoxOnly(dialog);
        dialog->close();
      });
      m_desktop.ShowMessageBox("x", caption, mb::kOk, QPoint(10, 10));
    }
    WhenTheDialogIsUp([](QWidget* dialog) {
      CheckFramedWithCloseBoxOnly(dialog);
      QVERIFY(dialog->width() >= 265);
      dialog->close();
    });
    m_desktop.AskPassword("Save File ... Repeat password:", "", QPoint(10, 10));
  }

  // 300 entries: the box stays within the screen and its text scrolls; the events line up
  // after the widest name, however wide.
  void aLongReportScrollsInsideTheScreenWithItsColumnsLinedUp() {
    QString report = "Prior 5 days:";
    for (int i = 0; i < 300; ++i) {
      report +=
          QString("\r\n   Person %1%2\tBday\t12-11-1951").arg(i).arg(i == 7 ? " Wide-Name" : "");
    }
    WhenTheDialogIsUp([&](QWidget* dialog) {
      auto* box = qobject_cast<MessageBoxDialog*>(dialog);
      QVERIFY(box);
      const QRect screen = box->screen()->availableGeometry();
      QVERIFY2(box->frameGeometry().height() <= screen.height(),
               qPrintable(QString::number(box->height())));
      QVERIFY(box->geometry().bottom() <= screen.bottom());
      QVERIFY(box->TextView()->verticalScrollBar()->maximum() > 0);
      // The "B" of each "Bday" stands at one x, right of the widest name.
      QTextDocument* text = box->TextView()->document();
      const QFontMetrics metrics(box->TextView()->font());
      const int widest = metrics.horizontalAdvance("   Person 7 Wide-Name");
      std::set<int> starts;
      for (QTextBlock line = text->firstBlock().next(); line.isValid(); line = line.next()) {
        QTextCursor at(line);
        at.setPosition(line.position() + static_cast<int>(line.text().indexOf("Bday")));
        starts.insert(box->TextView()->cursorRect(at).left());
      }
      QCOMPARE(starts.size(), std::size_t{1});
      QVERIFY(*starts.begin() > widest);
      box->close();
    });
    m_desktop.ShowMessageBox(report, "Events", mb::kIconInformation, QPoint(10, 500));
  }

  // Each answer to a save that would replace a file says what it does, with its own key.
  void theReplaceQuestionNamesItsButtonsAndEachHasItsKey() {
    const struct {
      unsigned style;
      Qt::Key key;
      int answer;
    } cases[] = {
        {mb::kReplaceSaveAsCancel, Qt::Key_R, mb::kIdSaveHere},
        {mb::kReplaceSaveAsCancel, Qt::Key_S, mb::kIdSaveAs},
        {mb::kReplaceSaveAsCancel, Qt::Key_C, mb::kIdCancel},
        {mb::kWriteAgainSaveAsCancel, Qt::Key_W, mb::kIdSaveHere},
        {mb::kWriteAgainSaveAsCancel, Qt::Key_S, mb::kIdSaveAs},
    };
    for (const auto& row : cases) {
      QStringList buttons;
      WhenTheDialogIsUp([&](QWidget* dialog) {
        auto* box = qobject_cast<MessageBoxDialog*>(dialog);
        for (QAbstractButton* button : box->Buttons()) buttons << button->text();
        QApplication::setActiveWindow(box);
        QTest::keyClick(box, row.key, Qt::AltModifier);
      });
      QCOMPARE(m_desktop.ShowMessageBox("x was changed", "Save File", row.style, QPoint(10, 10)),
               row.answer);
      buttons.sort();
      QCOMPARE(buttons, row.style == mb::kReplaceSaveAsCancel
                            ? QStringList({"&Cancel", "&Replace", "&Save As..."})
                            : QStringList({"&Cancel", "&Save As...", "&Write Again"}));
    }
  }

  // A window kept on top of all others (On Top) must not hide the question it asks: every
  // box and dialog belongs to the window the user works in, which the window manager keeps
  // it above.
  void boxesAndDialogsStandAboveTheWindowTheUserWorksIn() {
    QWidget main;
    main.setWindowFlag(Qt::WindowStaysOnTopHint);
    main.show();
    QApplication::setActiveWindow(&main);
    QList<QWindow*> owners;
    const auto note_owner = [&owners](QWidget* dialog) {
      owners << dialog->windowHandle()->transientParent();
      dialog->close();
    };
    WhenTheDialogIsUp(note_owner);
    m_desktop.ShowMessageBox("Reload?", "Reload", mb::kYesNo, QPoint(10, 10));
    WhenTheDialogIsUp(note_owner);
    m_desktop.AskPassword("Save File ... Enter password:", "", QPoint(10, 10));
    WhenTheDialogIsUp(note_owner);
    m_desktop.ChooseFileToSave("Save Page As PDF", "PDF (*.pdf)", "", "pdf");
    QCOMPARE(owners, QList<QWindow*>(3, main.windowHandle()));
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
