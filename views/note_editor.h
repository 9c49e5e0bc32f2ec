#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>

#include "base/code_page.h"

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
  // Takes the keyboard focus with the name line selected, so that typing names the note.
  void SelectName();
  // The note the editor shows and writes to; 0 for none.
  std::size_t ShownNote() const { return m_note; }
  // The editor's whole text as the database keeps text: every character as shown, the line
  // breaks as CR LF.
  std::string Text() const;
  // The code page of that text: the database's.
  CodePage TextCodePage() const;

  struct Change {
    bool category_changed = false;
    // The database turned UTF-8 to hold characters typed or pasted that Windows-1252 cannot.
    bool became_unicode = false;
    // Such characters, taken out of the editor again because the database could not turn
    // UTF-8, and why it could not.
    QString refused;
    QString refusal;
    // The lines that ran past their fields ("name", "category", "text"), cut in the editor
    // as in the note.
    QStringList cut;
  };
  // Writes the editor's text into its note and stamps the note's date. A character that the
  // database's code page cannot hold turns the database UTF-8 first.
  Change ApplyChanges();

 private:
  // Takes each character that the database's code page cannot hold out of the editor.
  void RemoveUnstorableCharacters();
  // Cuts the name line, the category line and the body where their fields end (counted in
  // the bytes of the database's code page, between two characters), in place, so that the
  // editor shows what the note holds; returns which of them were cut.
  QStringList CutToTheFields();

  AppState& m_app;
  Database& m_database;
  QPlainTextEdit* m_editor;
  std::size_t m_note = 0;
};

}  // namespace vellumkit
