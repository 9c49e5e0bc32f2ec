#pragma once

#include <QFont>

#include "base/desktop.h"

namespace vellumkit {

class QtDesktop final : public Desktop {
 public:
  int ShowMessageBox(const QString& text, const QString& caption, unsigned style,
                     QPoint top_left) override;
  QString AskPassword(const QString& caption, const QString& initial, QPoint top_left) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& current, QPoint top_left) override;
  QString ChooseFileToOpen(const QString& title, const QString& filter,
                           const QString& start) override;
  QString ChooseFileToSave(const QString& title, const QString& filter, const QString& start,
                           const QString& default_suffix) override;
  bool OpenAddress(const QUrl& address) override;
  QString ClipboardText() override;
  void SetClipboardText(const QString& text) override;
  void Beep() override;
  std::tm Now() override;
};

// Tahoma, or where this desktop lacks it the closest narrow sans-serif face it has.
QString TahomaFace();

// The Qt font of a font choice; Tahoma is the face TahomaFace names.
QFont FontOf(const FontChoice& choice);

}  // namespace vellumkit
