#pragma once

class QString;
class QWidget;

namespace vellumkit {

// Asks the window manager to frame `dialog` with a title bar whose only button closes it.
void AskForCloseButtonOnly(QWidget* dialog);

// Makes the window the user works in (the main window, a view window) the one `dialog`
// belongs to, so that the window manager keeps it above that window, even one kept on top of
// all others (On Top). The dialog stays a window of its own: nothing else of the owner
// changes.
void StandAboveTheWindowInUse(QWidget* dialog);

// How wide a window must be for the window manager to show `caption` whole in its title bar,
// beside the window's icon and the title bar's buttons.
int CaptionWidth(const QString& caption);

// Fixes `dialog` at its laid-out size, widened where its caption would not fit, before it is
// first shown: a window manager takes a window that cannot change its size for one that
// cannot be maximised either. Its top-left corner stays where it is.
void FixSizeToFitCaption(QWidget* dialog);

}  // namespace vellumkit
