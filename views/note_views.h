#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <memory>

class QFont;

namespace vellumkit {

class CategoryTree;
class NoteEditor;
class NoteList;
class Database;
struct AppState;

// The note list, the category tree and the editor, and the links that keep them showing
// the same note: the view that has the keyboard focus carries its selection over to the
// other one and to the editor.
class NoteViews : public QObject {
  Q_OBJECT

 public:
  // Makes the tree (504), the list (500) and the editor (503) in `parent`; `arrows` are the
  // list header's sort arrows.
  NoteViews(AppState& app, Database& database, QWidget* parent, const QIcon (&arrows)[2]);
  ~NoteViews() override;

  NoteList& List() const { return *m_list; }
  CategoryTree& Tree() const { return *m_tree; }
  NoteEditor& Editor() const { return *m_editor; }

  // Which row a refresh leaves selected: the row of `note` when it is listed, else row `row`
  // when it exists, else the first one.
  struct Selection {
    int row = 0;
    std::size_t note = 0;
  };
  // The refresh that follows every change of the notes in view, of their order or of their
  // content: the list, the tree, the tree's selection and the editor.
  void Refresh(Selection selection);
  void Refresh() { Refresh(Selection{}); }
  // Lets go of every row and empties the editor: the notes they show are about to go.
  void ForgetNotes();
  // Shows the current note in the editor.
  void LoadText();
  // Writes the editor's text into its note, after every change the user makes.
  void ApplyChanges();
  // Appends a new note in the current note's category and makes it the current note.
  void AddNewRecord();
  // Deletes the ticked notes and the current one, after the optional question.
  void DeleteChecked();
  // A click on the header of `column`: flips the direction, and for the "Name" column sorts
  // the notes, keeping the current one selected.
  void SortByName(int column);
  void SetNoteFont(const QFont& font);

 signals:
  // A double click that views a note (521), an edit in the editor (503).
  void commandRequested(int command);
  // A right click or the menu key in the list (500), the tree (504) or the editor (503).
  void contextMenuRequested(int control, QPoint global_position);

 private:
  void ConnectLinks();
  void ListSelectionChanged();
  void TreeSelectionChanged();
  bool eventFilter(QObject* watched, QEvent* event) override;

  AppState& m_app;
  Database& m_database;
  std::unique_ptr<NoteList> m_list;
  std::unique_ptr<CategoryTree> m_tree;
  std::unique_ptr<NoteEditor> m_editor;
  // What the status bar says again after each keystroke until another note is shown.
  QString m_standing_note;
};

}  // namespace vellumkit
