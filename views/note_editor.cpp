/*
 * Shows one note in a plain text editor as name, category and body, and writes the user's edits
 * back to its fields. LoadText sets which note that is, 0 meaning none, and ApplyChanges works on
 * the same one. ApplyChanges first makes the text storable, by having the database hold Unicode or
 * else by removing characters, and then cuts each part to its field's width. Both steps can alter
 * the document, so the text is read and split into fields only after them. The returned Change
 * tells the caller what was converted, refused, cut or moved to another category.
 */
#include "views/note_editor.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <utility>
#include <vector>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/control_id.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/text_conversion.h"
#include "store/database_operations.h"
#include "views/shown_note_text.h"

namespace vellumkit {

NoteEditor::NoteEditor(AppState& app, Database& database, QWidget* parent)
    : m_app(app), m_database(database) {
  EnterOperation(m_app, "CreateEditor");
  m_editor = new QPlainTextEdit("-", parent);
  m_editor->setAccessibleName("Note");
  SetControlId(m_editor, kNoteEditor);
  m_editor->setGeometry(330, 60, 200, 200);
  m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_editor->setTabChangesFocus(true);
  m_editor->show();
}

void NoteEditor::LoadText(std::size_t note) {
  EnterOperation(m_app, "LoadText");
  // Text the program sets is no edit of the user's.
  const QSignalBlocker quiet(m_editor);
  // Set before the test for 0, so that ApplyChanges also knows when no note is shown and leaves
  // the table alone.
  m_note = note;
  if (note == 0) {
    m_editor->setPlainText(QString());
    m_editor->setReadOnly(true);
    return;
  }
  m_editor->setReadOnly(false);
  m_editor->setPlainText(
      FromDatabaseText(ShownNoteText(m_database.Notes, note), m_database.Notes.TextCodePage()));
}

std::string NoteEditor::Text() const {
  // The raw text keeps every character as typed (no-break spaces included); only the
  // paragraph separators between the lines stand for line breaks.
  QString text = m_editor->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, "\r\n");
  return ToDatabaseText(text, m_database.Notes.TextCodePage());
}

CodePage NoteEditor::TextCodePage() const { return m_database.Notes.TextCodePage(); }

namespace {

// The character that starts at `i` of `text`, and how many UTF-16 units it takes.
std::pair<char32_t, int> CharacterAt(const QString& text, int i) {
  // A character outside the basic plane is a surrogate pair: U+1F600 is D83D DE00 and gives a
  // length of 2. Half a pair on its own is returned as it stands, with length 1, so a scan still
  // moves on.
  if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
    return {QChar::surrogateToUcs4(text.at(i), text.at(i + 1)), 2};
  }
  return {text.at(i).unicode(), 1};
}

// Puts the caret back where it was in the text before, less what was taken out before it.
void MoveCaret(QPlainTextEdit* editor, int caret) {
  // textCursor() returns a copy, so the caret moves only when the copy is set again.
  QTextCursor cursor = editor->textCursor();
  cursor.setPosition(caret);
  editor->setTextCursor(cursor);
}

}  // namespace

// Works in two passes: the scan notes positions in the raw text, which has one unit for each
// document position, and the removal then uses them as cursor positions.
void NoteEditor::RemoveUnstorableCharacters() {
  const CodePage code_page = m_database.Notes.TextCodePage();
  const QString raw = m_editor->document()->toRawText();
  struct Span {
    int at;
    int length;
  };
  std::vector<Span> spans;
  for (int i = 0; i < raw.size();) {
    const auto [c, length] = CharacterAt(raw, i);
    // A paragraph separator stands for a line break, which Text() writes as CR LF, so it is not
    // held against the code page.
    if (raw.at(i) != QChar::ParagraphSeparator && !CodePageCanHold(code_page, c)) {
      spans.push_back({i, length});
    }
    i += length;
  }
  if (spans.empty()) return;
  const QSignalBlocker quiet(m_editor);
  int caret = m_editor->textCursor().position();
  QTextCursor edit(m_editor->document());
  // From the last span to the first, so that a removal does not shift the positions still to be
  // used.
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    edit.setPosition(span->at);
    edit.setPosition(span->at + span->length, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    // With a span of 2 at 4, a caret at 9 moves to 7, and one at 5, inside the span, moves to 4.
    if (caret > span->at) caret -= std::min(caret - span->at, span->length);
  }
  MoveCaret(m_editor, caret);
}

QStringList NoteEditor::CutToTheFields() {
  // Each character takes its bytes in the database's code page; a line break in the body
  // takes two (CR LF).
  const CodePage code_page = m_database.Notes.TextCodePage();
  const QString raw = m_editor->document()->toRawText();
  struct Part {
    const char* name;
    std::size_t width;
  };
  const Part parts[] = {{"name", NoteRecord::kNameWidth},
                        {"category", NoteRecord::kCategoryWidth},
                        {"text", NoteRecord::kTextWidth}};
  struct Span {
    int from;
    int to;
  };
  std::vector<Span> cuts;
  QStringList cut;
  int at = 0;
  // `at` passes the end when the last line had no break after it, and the remaining parts do not
  // exist. For "abc" the name ends at 3 and `at` becomes 4, so the loop stops; with a break after
  // it the size is 4 and an empty category is still visited.
  for (std::size_t p = 0; p < 3 && at <= raw.size(); ++p) {
    const bool body = p == 2;
    std::size_t bytes = 0;
    int end = at;
    int over = -1;
    while (end < raw.size()) {
      const bool line_break = raw.at(end) == QChar::ParagraphSeparator;
      if (line_break && !body) break;
      const auto [c, length] = CharacterAt(raw, end);
      bytes += line_break ? 2 : CharacterSize(code_page, c);
      // Keeps the start of the first character that does not fit, so none is split. With a width
      // of 5 in UTF-8, "abcdé" reaches 6 bytes at é, and the cut starts at 4. The scan goes on,
      // because the cut must reach the end of the part.
      if (over < 0 && bytes > parts[p].width) over = end;
      end += length;
    }
    if (over >= 0) {
      cuts.push_back({over, end});
      cut << parts[p].name;
    }
    at = end + 1;
  }
  if (cuts.empty()) return cut;
  const QSignalBlocker quiet(m_editor);
  int caret = m_editor->textCursor().position();
  QTextCursor edit(m_editor->document());
  // Later parts are cut first, which keeps the positions of the earlier ones valid.
  for (auto span = cuts.rbegin(); span != cuts.rend(); ++span) {
    edit.setPosition(span->from);
    edit.setPosition(span->to, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    // For a cut from 10 to 14, a caret at 20 moves to 16 and one at 12 to 10.
    if (caret > span->from) caret -= std::min(caret, span->to) - span->from;
  }
  MoveCaret(m_editor, caret);
  return cut;
}

NoteEditor::Change NoteEditor::ApplyChanges() {
  EnterOperation(m_app, "ApplyChanges");
  Change change;
  if (m_note == 0) return change;  // nothing is shown, so nothing was edited
  // The separators are taken out first, or the line breaks themselves could be reported as
  // unstorable.
  const QString unstorable =
      UnstorableCharacters(m_editor->document()->toRawText().remove(QChar::ParagraphSeparator),
                           m_database.Notes.TextCodePage());
  if (!unstorable.isEmpty()) {
    // On success the table's code page has changed, so later steps ask for it anew. On failure the
    // old one stays, and the offending characters are reported and removed instead.
    const Status unicode = m_database.HoldUnicode();
    change.became_unicode = unicode.Ok();
    if (!unicode) {
      change.refused = unstorable;
      change.refusal = QString::fromStdString(unicode.GetError().message);
      RemoveUnstorableCharacters();
    }
  }
  // Has to follow the possible change to Unicode, because sizes depend on the code page: é takes
  // one byte in Windows-1252 but two in UTF-8, so a text that fitted before may now be too long.
  change.cut = CutToTheFields();
  NotesTable& notes = m_database.Notes;
  const std::string text = Text();
  const std::size_t first_break = text.find("\r\n");
  const std::size_t second_break =
      first_break == std::string::npos ? std::string::npos : text.find("\r\n", first_break + 2);
  // Without a line break first_break is npos, and substr gives the whole text as the name.
  notes.Assign(m_note, NoteField::Name, std::string_view(text).substr(0, first_break));
  const std::string_view category =
      first_break == std::string::npos
          ? std::string_view()
          : std::string_view(text).substr(first_break + 2, second_break == std::string::npos
                                                               ? std::string::npos
                                                               : second_break - first_break - 2);
  notes.Assign(m_note, NoteField::Text,
               second_break == std::string::npos ? std::string_view()
                                                 : std::string_view(text).substr(second_break + 2));
  notes.Assign(m_note, NoteField::Date, CDate(m_app.desktop->Now()));
  // Compared as stored, so that a change of letter case counts as a change.
  change.category_changed = StoredFormOf(NoteField::Category, category, notes.TextCodePage()) !=
                            notes.Stored(m_note, NoteField::Category);
  // Assigned after the comparison, which needs the old category still in the table.
  if (change.category_changed) notes.Assign(m_note, NoteField::Category, category);
  return change;
}

// The first block is the line ApplyChanges stores as the name; with it selected and the focus in
// the editor, typing replaces it.
void NoteEditor::SelectName() {
  QTextCursor name(m_editor->document()->firstBlock());
  name.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  m_editor->setTextCursor(name);
  m_editor->setFocus();
}

}  // namespace vellumkit
