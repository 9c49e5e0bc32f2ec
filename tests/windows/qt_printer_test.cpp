#include "windows/qt_printer.h"

#include <QFile>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "support/temp_folder.h"

namespace vellumkit {

using testing::TempFolder;

namespace {

// One line as pdftotext finds it on the page: its text and where it stands, in points.
struct PrintedLine {
  QString text;
  double top;
  double bottom;
  double right;
};

// The lines of the first page of the PDF file `path`, top to bottom, words joined.
QList<PrintedLine> ReadLines(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStandardPaths::findExecutable("pdftotext"),
                  {"-f", "1", "-l", "1", "-bbox-layout", path, "-"});
  if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0) return {};
  const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
  QList<PrintedLine> lines;
  static const QRegularExpression line_pattern(
      R"re(<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</line>)re",
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression word_pattern(R"re(<word[^>]*>(.*?)</word>)re");
  for (const auto& line : line_pattern.globalMatch(page)) {
    QStringList words;
    for (const auto& word : word_pattern.globalMatch(line.captured(5))) words << word.captured(1);
    lines.push_back({words.join(' '), line.captured(2).toDouble(), line.captured(4).toDouble(),
                     line.captured(3).toDouble()});
  }
  return lines;
}

}  // namespace

class QtPrinterTest : public QObject {
  Q_OBJECT

 private slots:
  void theFontIsFixedPitchAt11Points() {
    const QFont font = PrintFont();
    QVERIFY(QFontInfo(font).fixedPitch());
    QCOMPARE(font.pointSize(), 11);
  }

  void withoutADefaultPrinterNothingIsPrinted() {
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QtPrinter printer;
    QCOMPARE(printer.PrintFirstPage("Trip\r\nTravel", CodePage::Windows1252),
             PrintOutcome::kNoDefaultPrinter);
  }

  void printsTheFirstPageThroughQt() {
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "pdftotext (poppler-utils) reads the printed page back");
    const TempFolder folder;
    const QString pdf = QString::fromStdString(folder.File("page.pdf"));
    // A first line far wider than the page, then more numbered lines than a page holds.
    std::string text = "first " + std::string(400, 'W') + " end";
    for (int n = 1; n <= 200; ++n) text += "\r\nline " + std::to_string(n);
    QCOMPARE(QtPrinter(pdf).PrintFirstPage(text, CodePage::Windows1252), PrintOutcome::kPrinted);

    // The printable area of the same page, in points as pdftotext counts them.
    QPrinter page(QPrinter::HighResolution);
    page.setOutputFormat(QPrinter::PdfFormat);
    const QRectF printable = page.pageLayout().paintRect(QPageLayout::Point);

    const QList<PrintedLine> lines = ReadLines(pdf);
    QVERIFY(lines.size() > 10);
    // The wide line stays one line, cut at the page's edge.
    QVERIFY2(lines[0].text.startsWith("first WWWW"), qPrintable(lines[0].text));
    QVERIFY(!lines[0].text.contains("end"));
    // Then the numbered lines in their order, one line apart, as many as fit whole.
    const double spacing = lines[2].top - lines[1].top;
    QVERIFY(spacing > 11 && spacing < 16);  // one line of an 11-point font
    const qsizetype numbered = lines.size() - 1;
    for (qsizetype n = 1; n <= numbered; ++n) {
      QCOMPARE(lines[n].text, "line " + QString::number(n));
      QVERIFY(qAbs(lines[n].top - lines[n - 1].top - spacing) < 0.01);
    }
    QVERIFY(lines.back().bottom <= printable.bottom());
    QCOMPARE(numbered + 1 + 2, qsizetype(printable.height() / spacing));
    // Two empty lines stand above the first one.
    QVERIFY2(qAbs(lines[0].top - (printable.top() + 2 * spacing)) < 0.5,
             qPrintable(QString::number(lines[0].top)));
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::QtPrinterTest)
#include "qt_printer_test.moc"
