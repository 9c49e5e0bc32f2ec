/*
 * Turns the verdict of WhatToOpen into action: a target becomes a QUrl for app.desktop, a refusal
 * becomes a status text and a beep.
 */
#include "services/desktop_opener.h"

#include <QUrl>

#include "base/app_state.h"
#include "base/desktop.h"
#include "services/opener_rule.h"

namespace vellumkit {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Refuse(const AppState& app, Refusal refusal) {
  if (refusal == Refusal::kEmpty) return;
  SetStatusText(app, FromUtf8(RefusalText(refusal)));
  app.desktop->Beep();
}

}  // namespace

void OpenOnDesktop(const AppState& app, const QString& text) {
  const ToOpen open = WhatToOpen(text.toStdString());
  switch (open.as) {
    case OpenAs::kAddress: {
      // Tolerant: the spaces and line breaks of a selection travel percent-encoded.
      const QUrl address(FromUtf8(open.target), QUrl::TolerantMode);
      // Text the rule lets through can still fail to parse as a URL, so it is refused here.
      if (!address.isValid()) return Refuse(app, Refusal::kInvalidAddress);
      app.desktop->OpenAddress(address);
      // A notice without a beep, since the address has already been handed over.
      if (open.fields_left_out) SetStatusText(app, FromUtf8(kFileFieldsLeftOut));
      return;
    }
    case OpenAs::kFile:
      // fromLocalFile takes the path literally, so the "#" in "a#1.txt" stays in the name instead
      // of starting a fragment.
      app.desktop->OpenAddress(QUrl::fromLocalFile(FromUtf8(open.target)));
      return;
    case OpenAs::kNothing:
      return Refuse(app, open.refusal);
  }
}

}  // namespace vellumkit
