#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace vellumkit {

class Database;
struct AppState;

// The note editor (503): one note as its name line, its category line and its body. Every
// change the user makes goes into the note the editor shows, and only into that one.
class NoteEditor {
 public:
  // Makes the editor at (330, 60), 200 x 200, holding "-".
  NoteEditor(AppState& app, Database& database, QWidget* parent);

  QPlainTextEdit* Widget() const { return m_editor; }

  // Shows note `note` as name, category and body; 0 empties the editor, which then takes no
  // typing.
  void LoadText(std::size_t note);
  // The note the editor shows and writes to; 0 for none.
  std::size_t ShownNote() const { return m_note; }
  // The editor's whole text as the database keeps text: every character as shown, the line
  // breaks as CR LF.
  std::string Text() const;

  struct Change {
    bool category_changed = false;
    // The characters the database cannot hold, replaced by "?" in the note and the editor.
    QString replaced;
    // The lines that ran past their fields ("name", "category", "text"), cut in the editor
    // as in the note.
    QStringList cut;
  };
  // Writes the editor's text into its note and stamps the note's date.
  Change ApplyChanges();

 private:
  // Replaces each character that Windows-1252 cannot hold by "?", in place, and returns them.
  QString ReplaceUnstorableCharacters();
  // Cuts the name line, the category line and the body where their fields end, in place, so
  // that the editor shows what the note holds; returns which of them were cut.
  QStringList CutToTheFields();

  AppState& m_app;
  Database& m_database;
  QPlainTextEdit* m_editor;
  std::size_t m_note = 0;
};

}  // namespace vellumkit
