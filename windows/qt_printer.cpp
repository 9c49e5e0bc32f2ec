#include "windows/qt_printer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextOption>

#include "base/text_conversion.h"
#include "windows/print_lines.h"

namespace vellumkit {

QFont PrintFont() {
  QFont font("Lucida Console", 11);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (QFontInfo(font).fixedPitch()) return font;
  font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(11);
  return font;
}

namespace {

PrintOutcome PrintOn(QPrinter& printer, std::string_view text, CodePage code_page) {
  printer.setDocName("Vellumkit");
  QPainter painter;
  if (!painter.begin(&printer)) return PrintOutcome::kJobNotStarted;
  // The painter's origin is the printable area's corner; a PDF clips there as paper does.
  const QRect page(0, 0, printer.width(), printer.height());
  painter.setClipRect(page);
  painter.setFont(PrintFont());
  const QFontMetrics metrics = painter.fontMetrics();
  const int spacing = metrics.lineSpacing();
  int baseline = metrics.ascent();
  // A right-to-left line (Hebrew, Arabic) starts at the right margin, as the editor shows it;
  // whatever runs past the page is cut at the other side, as on paper.
  QTextOption right_to_left(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
  right_to_left.setTextDirection(Qt::RightToLeft);
  right_to_left.setWrapMode(QTextOption::NoWrap);
  for (const std::string& line : FirstPageLines(text, page.height(), spacing)) {
    const QString shown = FromDatabaseText(line, code_page);
    if (shown.isRightToLeft()) {
      painter.drawText(QRectF(0, baseline - metrics.ascent(), page.width(), spacing), shown,
                       right_to_left);
    } else {
      painter.drawText(QPoint(0, baseline), shown);
    }
    baseline += spacing;
  }
  painter.end();
  return PrintOutcome::kPrinted;
}

}  // namespace

PrintOutcome QtPrinter::PrintFirstPage(std::string_view text, CodePage code_page) {
  const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
  if (default_printer.isNull()) return PrintOutcome::kNoDefaultPrinter;
  QPrinter printer(default_printer, QPrinter::HighResolution);
  return PrintOn(printer, text, code_page);
}

PrintOutcome QtPrinter::SaveFirstPageAsPdf(std::string_view text, CodePage code_page,
                                           const QString& path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  return PrintOn(printer, text, code_page);
}

}  // namespace vellumkit
