#pragma once

#include <string>

namespace vellumkit {

class MainWindow;

// Makes the search-term box (506) filled from the term history, and the "Search"
// button (507).
void CreateCombo(MainWindow& window);

// Puts the box's text at the top of the history (at most five entries, no two equal
// without regard to case); an empty box shows the most recent term instead.
void AddTermToHistory();

// The search-term box's text, the term its Enter, its list and its button search for.
std::string SearchBoxText();

// "Search For Selection": searches for the text selected in the focused field, blanks and
// all; nothing when nothing is selected.
void OpenSearch();

}  // namespace vellumkit
