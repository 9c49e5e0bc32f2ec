#include "windows/qt_printer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextOption>
#include <memory>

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

PrintOutcome QtPrinter::PrintFirstPage(std::string_view text, CodePage code_page) {
  std::unique_ptr<QPrinter> printer;
  if (m_pdf_path.isEmpty()) {
    const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
    if (default_printer.isNull()) return PrintOutcome::kNoDefaultPrinter;
    printer = std::make_unique<QPrinter>(default_printer, QPrinter::HighResolution);
  } else {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_pdf_path);
  }
  printer->setDocName("Vellumkit");
  QPainter painter;
  if (!painter.begin(printer.get())) return PrintOutcome::kJobNotStarted;
  // The painter's origin is the printable area's corner; a PDF clips there as paper does.
  const QRect page(0, 0, printer->width(), printer->height());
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

}  // namespace vellumkit
