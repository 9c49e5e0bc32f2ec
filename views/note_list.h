#pragma once

#include <QIcon>
#include <cstddef>

namespace vellumkit {

class MainWindow;

// Makes the note list (500) at (170, 90), 225 x 250, with its columns "Name", "Pos" and
// "Node" at the widths of the settings.
void CreateList(MainWindow& window);

// Refills the list with the notes in view, selects the first row and describes it.
void LoadList();
void CheckAll();
void UncheckAll();
// A click on the header of `column`: flips the direction, and for the "Name" column sorts
// the notes, keeping the current one selected.
void SortByName(int column);
// Shows the arrow of the sort direction beside the header text of `column` only.
void SetHeaderArrows(int column);
// The arrow shown beside the header text of `column`; null for none.
QIcon HeaderArrow(int column);
// "Name   (12)  ", or "Name   (*12)  " while a search hides notes.
void SetHeaderCount();

// The selected row (counted from 0), or -1.
int SelectedRow();
// The table index of the current note, or 0 when no row is selected.
std::size_t CurrentNote();
// Selects row `row` (counted from 0) as the current one and scrolls it into view.
void SelectRow(int row);

}  // namespace vellumkit
