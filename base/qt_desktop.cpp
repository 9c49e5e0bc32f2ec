/*
 * Puts the program's questions to the user in Qt dialogs and passes the smaller requests, such as
 * the clipboard and the beep, on to Qt. Each dialog is a local object that is set up, handed to
 * StandAboveTheWindowInUse and then run with exec(), so the call does not return until the user
 * has answered. A dialog given up yields an empty string, no value or, from a message box, an
 * answer that stands for Cancel. The attribute bits that ChooseFont packs are the ones FontOf
 * unpacks, so the two must change together.
 */
#include "base/qt_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "base/clock.h"
#include "base/dialog_frame.h"
#include "base/message_box_dialog.h"
#include "base/message_box_style.h"

namespace vellumkit {

namespace {

using Role = QDialogButtonBox::ButtonRole;

// The order of each list matters: the default button is an index into it, so kDefaultButton2 means
// No in a kYesNo box and Try Again in a kCancelTryContinue box. kOk and values with no case of
// their own get a single OK.
QList<MessageButton> ButtonsOf(unsigned style) {
  const MessageButton cancel{"Cancel", mb::kIdCancel, Role::RejectRole};
  // kOkCancel | kIconExclamation is 0x31; the mask leaves 0x1, which gives OK and Cancel.
  switch (style & mb::kButtonsMask) {
    case mb::kOkCancel:
      return {{"OK", mb::kIdOk, Role::AcceptRole}, cancel};
    case mb::kYesNoCancel:
      return {{"&Yes", mb::kIdYes, Role::YesRole}, {"&No", mb::kIdNo, Role::NoRole}, cancel};
    case mb::kYesNo:
      return {{"&Yes", mb::kIdYes, Role::YesRole}, {"&No", mb::kIdNo, Role::NoRole}};
    case mb::kCancelTryContinue:
      return {cancel,
              {"&Try Again", mb::kIdTryAgain, Role::AcceptRole},
              {"&Continue", mb::kIdContinue, Role::ApplyRole}};
    case mb::kTryAgainCancel:
      return {{"&Try Again", mb::kIdTryAgain, Role::AcceptRole}, cancel};
    case mb::kReplaceSaveAsCancel:
      return {{"&Replace", mb::kIdSaveHere, Role::AcceptRole},
              {"&Save As...", mb::kIdSaveAs, Role::ActionRole},
              {"&Cancel", mb::kIdCancel, Role::RejectRole}};
    case mb::kWriteAgainSaveAsCancel:
      return {{"&Write Again", mb::kIdSaveHere, Role::AcceptRole},
              {"&Save As...", mb::kIdSaveAs, Role::ActionRole},
              {"&Cancel", mb::kIdCancel, Role::RejectRole}};
    default:
      return {{"OK", mb::kIdOk, Role::AcceptRole}};
  }
}

// The icon is one number in bits 4 to 7, not a set of flags: kIconExclamation (0x30) holds the
// bits of both kIconError (0x10) and kIconQuestion (0x20), so the masked value must be compared
// whole.
QMessageBox::Icon IconOf(unsigned style) {
  switch (style & mb::kIconMask) {
    case mb::kIconError:
      return QMessageBox::Critical;
    case mb::kIconQuestion:
      return QMessageBox::Question;
    case mb::kIconExclamation:
      return QMessageBox::Warning;
    case mb::kIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int QtDesktop::ShowMessageBox(const QString& text, const QString& caption, unsigned style,
                              QPoint top_left) {
  const QList<MessageButton> buttons = ButtonsOf(style);
  // With a single button the flag is ignored, which keeps the default's index within the list.
  const bool second = (style & mb::kDefaultButton2) && buttons.size() > 1;
  MessageBoxDialog box(IconOf(style), caption, text, buttons, second ? 1 : 0);
  if (style & mb::kTaskModal) box.setWindowModality(Qt::ApplicationModal);
  StandAboveTheWindowInUse(&box);
  box.Place(top_left);
  if (box.exec() == QDialog::Accepted) return box.Answer();
  // Closed without a button (Esc, the close box): the answer of Cancel, or of the only button
  // there is.
  return buttons.size() == 1 ? buttons.front().answer : mb::kIdCancel;
}

// Cancel and an OK on an empty field both return an empty string, so the caller cannot tell them
// apart. The field, the buttons and the layout are children of the dialog and are destroyed with
// it.
QString QtDesktop::AskPassword(const QString& caption, const QString& initial, QPoint top_left) {
  QDialog dialog;
  dialog.setWindowTitle(caption);
  auto* entry = new QLineEdit(initial, &dialog);
  entry->setEchoMode(QLineEdit::Password);
  entry->setAccessibleName("Password");  // the caption is the prompt; the field says what it is
  entry->setFixedWidth(150);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QHBoxLayout(&dialog);
  layout->addWidget(entry, 0, Qt::AlignTop);
  layout->addWidget(buttons);
  AskForCloseButtonOnly(&dialog);
  // 265 wide, or as wide as its caption needs: the caption is its only instruction.
  dialog.setFixedWidth(std::max(265, CaptionWidth(caption)));
  // The width is already fixed, so this settles the height alone; the size that results is then
  // fixed too, and the user cannot resize the dialog.
  dialog.adjustSize();
  dialog.setFixedSize(dialog.size());
  StandAboveTheWindowInUse(&dialog);
  dialog.move(top_left);
  // With the initial text selected, the first character typed replaces it.
  entry->selectAll();
  return dialog.exec() == QDialog::Accepted ? entry->text() : QString();
}

std::optional<FontChoice> QtDesktop::ChooseFont(const FontChoice& current, QPoint top_left) {
  QFontDialog dialog(FontOf(current));
  dialog.setOption(QFontDialog::ScalableFonts, false);
  StandAboveTheWindowInUse(&dialog);
  dialog.move(top_left);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFont().family().isEmpty()) {
    return std::nullopt;
  }
  const QFont font = dialog.selectedFont();
  // The attributes add up as 1 bold, 2 italic, 4 underline and 8 strike-out: bold and underlined
  // give 5. Weights heavier than Bold count as bold too, and FontOf turns them back into plain
  // bold.
  return FontChoice{font.family(), font.pointSize(),
                    (font.weight() >= QFont::Bold ? 1 : 0) | (font.italic() ? 2 : 0) |
                        (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0)};
}

QString QtDesktop::ChooseFileToOpen(const QString& title, const QString& filter,
                                    const QString& start) {
  QFileDialog dialog(nullptr, title, start, filter);
  StandAboveTheWindowInUse(&dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The same start goes to the constructor as the place to begin and here as the file to
  // preselect.
  if (!start.isEmpty()) dialog.selectFile(start);
  // value(0) gives an empty string if the list is empty, where an index would be out of range.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtDesktop::ChooseFileToSave(const QString& title, const QString& filter,
                                    const QString& start, const QString& default_suffix) {
  QFileDialog dialog(nullptr, title, start, filter);
  StandAboveTheWindowInUse(&dialog);
  // AnyFile also accepts a name that does not exist yet, which ExistingFile would refuse.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(default_suffix);  // asks before replacing, as a save dialog does
  if (!start.isEmpty()) dialog.selectFile(start);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// True means that the request was handed over, not that the address was opened in the end.
bool QtDesktop::OpenAddress(const QUrl& address) { return QDesktopServices::openUrl(address); }

QString QtDesktop::ClipboardText() { return QGuiApplication::clipboard()->text(); }

void QtDesktop::SetClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

void QtDesktop::Beep() { QApplication::beep(); }

std::tm QtDesktop::Now() { return LocalTimeNow(); }

QString TahomaFace() {
  // Found once: each question about a family this desktop lacks costs a font substitution.
  static const QString face = [] {
    // The first one present wins: without Tahoma, a desktop with both Liberation Sans and Arial
    // gets Liberation Sans.
    for (const char* family : {"Tahoma", "Liberation Sans", "Arial", "DejaVu Sans Condensed"}) {
      if (QFontDatabase::hasFamily(family)) return QString(family);
    }
    // None of them is there: the name is returned all the same, and Qt substitutes a face for it.
    return QString("Tahoma");
  }();
  return face;
}

QFont FontOf(const FontChoice& choice) {
  // Where Tahoma is missing, the notes' Tahoma is the controls' stand-in, not whatever face
  // the system would put in its place: the notes and the controls stay in one face, as
  // they are where Tahoma is installed.
  const bool tahoma = choice.name.compare("Tahoma", Qt::CaseInsensitive) == 0;
  // For a size of zero or less Qt takes a default size of its own.
  QFont font(tahoma ? TahomaFace() : choice.name, choice.points);
  font.setBold(choice.attributes & 1);
  font.setItalic(choice.attributes & 2);
  font.setUnderline(choice.attributes & 4);
  font.setStrikeOut(choice.attributes & 8);
  return font;
}

}  // namespace vellumkit
