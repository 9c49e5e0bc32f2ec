#include <QTextBlock>
#include <QtTest>
#include <filesystem>

#include "base/commands.h"
#include "base/message_box_style.h"
#include "search/search_commands.h"
#include "shell/settings.h"
#include "store/database_file.h"
#include "support/app_fixture.h"
#include "support/cli_run.h"
#include "support/notes.h"
#include "support/script_samples.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::RunCliWith;
using testing::ScriptSamples;
using testing::TableOf;
using testing::WriteFileBytes;

// A note in each of the scripts a UTF-8 database holds, on its way through the program: typed
// into a Windows-1252 database, shown, printed, copied, saved in every form and read again,
// and through the tool.
class UnicodeNotesTest : public QObject {
  Q_OBJECT

  // The database outlives each program started over it.
  testing::TempFolder m_folder;
  const std::string m_path = m_folder.File("notes.txt");
  std::unique_ptr<AppFixture> m_app;

  // Starts the program over the database at m_path, answering `password` when it asks.
  void StartOver(const QString& password = {}) {
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    WriteFileBytes(SettingsFilePath(m_app->state), "[All]\nFileName=" + m_path + "\nLastSel= 1\n");
    if (!password.isEmpty()) m_app->desktop.AnswerNextPassword(password);
    m_app->Start();
  }

  QString EditorText() const { return m_app->window->controls.editor->toPlainText(); }
  // Today as the scripted desktop's clock gives it, as an event's date is written
  // (month-day-year).
  QString TodayInTheScript() const {
    const std::tm now = m_app->desktop.Now();
    return QString::asprintf("%02d-%02d-%04d", now.tm_mon + 1, now.tm_mday, now.tm_year + 1900);
  }

 private slots:
  void aNoteInEveryScriptGoesEverywhere_data() {
    QTest::addColumn<int>("sample");
    for (std::size_t i = 0; i < ScriptSamples().size(); ++i) {
      QTest::newRow(ScriptSamples()[i].label) << static_cast<int>(i);
    }
  }

  void aNoteInEveryScriptGoesEverywhere() {
    QFETCH(int, sample);
    const std::string& word = ScriptSamples()[static_cast<std::size_t>(sample)].word;
    const QString shown = QString::fromStdString(word);
    QVERIFY(WriteDatabase(m_path, TableOf({MakeNote("", "Work", "1")}), DatabaseForm::Plain, ""));
    StartOver();
    QCOMPARE(m_app->database().Notes.TextCodePage(), CodePage::Windows1252);

    m_app->TypeInEditor(0, shown);
    m_app->TypeInEditor(2, " " + shown + " end");
    const std::string text = "1 " + word + " end";
    const NotesTable& typed = m_app->database().Notes;
    QCOMPARE(typed.TextCodePage(), CodePage::Utf8);
    QCOMPARE(typed.Trimmed(1, NoteField::Name), std::string_view(word));
    QCOMPARE(typed.Trimmed(1, NoteField::Text), std::string_view(text));
    QCOMPARE(m_app->ListedNames(), QStringList{shown});
    QCOMPARE(m_app->window->StatusText(), m_app->database().UnicodeNote());

    // The reports: the event of the day, and the category of the typed word with its count.
    m_app->TypeInEditor(1, shown);
    m_app->TypeInEditor(2, "");
    QTest::keyClick(m_app->window->controls.editor, Qt::Key_Return);
    m_app->TypeInEditor(3, "Event: " + shown + " " + TodayInTheScript());
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdDisplayEventReport);
    QVERIFY2(m_app->desktop.asked().back().text.contains("\t" + shown + "\t"),
             qPrintable(m_app->desktop.asked().back().text));
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdCategoryCounts);
    QVERIFY2(m_app->desktop.asked().back().text.contains("Work" + shown + "   (1)"),
             qPrintable(m_app->desktop.asked().back().text));
    m_app->TypeInEditor(2, "");
    {
      // Back to the text typed first: the body's last line goes, and so does the category's
      // word.
      QTextCursor cursor(m_app->window->controls.editor->document());
      cursor.movePosition(QTextCursor::End);
      cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
      cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      QTextCursor category(m_app->window->controls.editor->document()->findBlockByNumber(1));
      category.movePosition(QTextCursor::EndOfBlock);
      category.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
      category.insertText("Work");
    }
    QCOMPARE(typed.Trimmed(1, NoteField::Text), std::string_view(text));
    QCOMPARE(typed.Trimmed(1, NoteField::Category), std::string_view("Work"));

    m_app->Command(kCmdPrint);
    QCOMPARE(m_app->printer.printed_utf8().back(), word + "\r\nWork\r\n" + text);
    m_app->Command(kCmdCopySelection);
    QCOMPARE(m_app->desktop.clipboard, shown + "\nWork\n" + QString::fromStdString(text));

    for (const DatabaseForm form :
         {DatabaseForm::Plain, DatabaseForm::Encrypted, DatabaseForm::Strong}) {
      Database& database = m_app->database();
      database.Store.SaveEncrypted = IsEncrypted(form);
      m_app->state.Settings.StrongEncryption = form == DatabaseForm::Strong ? 1 : 0;
      database.Store.Password.Assign("k");
      QVERIFY(database.SaveDataToFile());
      StartOver(IsEncrypted(form) ? "k" : "");
      const NotesTable& read = m_app->database().Notes;
      QCOMPARE(read.TextCodePage(), CodePage::Utf8);
      QCOMPARE(read.Trimmed(1, NoteField::Name), std::string_view(word));
      QCOMPARE(read.Trimmed(1, NoteField::Text), std::string_view(text));
      QCOMPARE(m_app->ListedNames(), QStringList{shown});
      QCOMPARE(EditorText(), shown + "\nWork\n" + QString::fromStdString(text));
    }

    // Found as a search may give it, as a whole word, and not by a word that only looks alike.
    const testing::ScriptSample& script = ScriptSamples()[static_cast<std::size_t>(sample)];
    AppSettings& settings = m_app->state.Settings;
    settings.WholeWords = 1;
    settings.SearchMode = 3;
    for (const auto& [term, listed] : {std::pair{script.as_searched, QStringList{shown}},
                                       std::pair{script.unlike, QStringList{}}}) {
      settings.SearchTerm = term;
      m_app->window->search->FindSearchTerm();
      QCOMPARE(m_app->ListedNames(), listed);
    }

    // Out through the tool and into a new UTF-8 database: the same note.
    const std::string exported = m_folder.File("notes.jsonl");
    const std::string again = m_folder.File("again.txt");
    std::filesystem::remove(again);
    QCOMPARE(
        RunCliWith({"export", m_path, "--format", "jsonl", exported, "--password-file", "-"}, "k\n")
            .status,
        0);
    const auto imported = RunCliWith({"import", exported, again, "--code-page", "utf-8"});
    QVERIFY2(imported.status == 0, imported.err.c_str());
    QCOMPARE(RunCliWith({"show", again, "1"}).out, word + "\nWork\n" + text + "\n");
    m_app.reset();
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::UnicodeNotesTest)
#include "unicode_notes_test.moc"
