#pragma once

namespace vellumkit {

class MainWindow;

// Links the note list, the category tree and the editor: the view that has the keyboard
// focus carries its selection over to the other view and the editor.
void ConnectViewLinks(MainWindow& window);

}  // namespace vellumkit
