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

  void aPdfFileThatCannotBeWrittenStartsNoJob() {
    const TempFolder folder;
    const QString pdf = QString::fromStdString(folder.File("no folder/page.pdf"));
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QCOMPARE(QtPrinter().SaveFirstPageAsPdf("Trip", CodePage::Windows1252, pdf),
             PrintOutcome::kJobNotStarted);
    QVERIFY(!QFile::exists(pdf));
  }

  void printsTheFirstPageThroughQt() {
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "pdftotext (poppler-utils) reads the printed page back");
    const TempFolder folder;
    const QString pdf = QString::fromStdString(folder.File("page.pdf"));
    // A first line far wider than the page, then more numbered lines than a page holds.
    std::string text = "first " + std::string(400, 'W') + " end";
    for (int n = 1; n <= 200; ++n) text += "\r\nline " + std::to_string(n);
    QCOMPARE(QtPrinter().SaveFirstPageAsPdf(text, CodePage::Windows1252, pdf),
             PrintOutcome::kPrinted);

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

  // Every script comes back from the page: the print font has none of them but Latin and
  // Cyrillic, and the system's fonts stand in for the rest. A right-to-left line stands at the
  // right margin, as the editor shows it.
  void printsEveryScriptWithTheFontsThatHaveIt() {
    const TempFolder folder;
    const QString pdf = QString::fromStdString(folder.File("scripts.pdf"));
    const struct {
      QString text;
      bool right_to_left;
    } lines[] = {
        {QString::fromUtf8("\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"), false},
        {QString::fromUtf8("\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1"), false},
        {QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"), true},
        {QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643"), true},
        {QString::fromUtf8("\u4F60\u597D\u4E16\u754C"), false},
        {QString::fromUtf8("\u3053\u3093\u306B\u3061\u306F \u65E5\u672C"), false},
        {QString::fromUtf8("Cafe\u0301 \u0131\u0130"), false},
    };
    QStringList text;
    for (const auto& line : lines) text << line.text;
    QCOMPARE(QtPrinter().SaveFirstPageAsPdf(text.join("\r\n").toStdString(), CodePage::Utf8, pdf),
             PrintOutcome::kPrinted);
    // pdftotext gives Arabic in the presentation forms of its letters, which NFKC undoes,
    // and marks the right-to-left lines with embedding controls.
    QProcess pdftotext;
    pdftotext.start(QStandardPaths::findExecutable("pdftotext"), {pdf, "-"});
    QVERIFY(pdftotext.waitForFinished() && pdftotext.exitCode() == 0);
    QStringList read = QString::fromUtf8(pdftotext.readAllStandardOutput())
                           .remove(QChar(0x202B))
                           .remove(QChar(0x202C))
                           .normalized(QString::NormalizationForm_KC)
                           .split('\n');
    // Lines of either direction stand in separate blocks for pdftotext: they are placed by
    // their height on the page.
    QList<PrintedLine> placed = ReadLines(pdf);
    std::sort(placed.begin(), placed.end(),
              [](const PrintedLine& a, const PrintedLine& b) { return a.top < b.top; });
    QPrinter page(QPrinter::HighResolution);
    page.setOutputFormat(QPrinter::PdfFormat);
    const QRectF printable = page.pageLayout().paintRect(QPageLayout::Point);
    QCOMPARE(placed.size(), qsizetype(std::size(lines)));
    for (qsizetype i = 0; i < placed.size(); ++i) {
      const auto& line = lines[i];
      QVERIFY2(read.contains(line.text.normalized(QString::NormalizationForm_KC)),
               qPrintable(line.text));
      QCOMPARE(qAbs(placed[i].right - printable.right()) < 2, line.right_to_left);
    }
  }

  // An emoji comes out in a font that has it; what pdftotext cannot give back (the PDF writer
  // maps no character past U+FFFF back to its glyph) shows on the rendered page.
  void printsAnEmojiInAFontThatHasIt() {
    const TempFolder folder;
    const QString pdf = QString::fromStdString(folder.File("emoji.pdf"));
    QCOMPARE(QtPrinter().SaveFirstPageAsPdf("\U0001F44D\U0001F3FD", CodePage::Utf8, pdf),
             PrintOutcome::kPrinted);
    QProcess fonts;
    fonts.start(QStandardPaths::findExecutable("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished() && fonts.exitCode() == 0);
    const QString listed = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(listed.count("TrueType") >= 1 && !listed.contains(QFontInfo(PrintFont()).family()),
             qPrintable(listed));
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::QtPrinterTest)
#include "qt_printer_test.moc"
