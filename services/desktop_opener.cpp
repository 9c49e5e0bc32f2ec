#include "services/desktop_opener.h"

#include <QUrl>

#include "base/desktop.h"
#include "services/opener_rule.h"

namespace vellumkit {

void OpenOnDesktop(const QString& text, Desktop& desktop) {
  switch (WhatToOpen(text.toStdString())) {
    case OpenAs::kAddress: {
      // Tolerant: the spaces and line breaks of a selection travel percent-encoded.
      const QUrl address(text, QUrl::TolerantMode);
      if (address.isValid()) desktop.OpenAddress(address);
      return;
    }
    case OpenAs::kFile:
      return desktop.OpenAddress(QUrl::fromLocalFile(text));
    case OpenAs::kNothing:
      return;
  }
}

}  // namespace vellumkit
