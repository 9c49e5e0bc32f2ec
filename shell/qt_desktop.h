/*
 * Declares a final implementation of Desktop whose dialogs appear at the top-left corner that the
 * caller passes in.
 */
#pragma once

#include "shell/desktop.h"

namespace vellumkit {

class QtDesktop final : public Desktop {
 public:
  int ShowMessageBox(const QString& text, const QString& caption, unsigned style,
                     QPoint top_left) override;
  QString AskPassword(const QString& caption, const QString& initial, QPoint top_left) override;
  void Beep() override;
};

}  // namespace vellumkit
