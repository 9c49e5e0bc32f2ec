#include "store/recovery.h"

#include <ctime>

#include "base/app_state.h"
#include "store/database_operations.h"

namespace vellumkit {

Recovery::Recovery(AppState& app, Database& database) : m_app(app), m_database(database) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kFlushDelayMs);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Flush(); });
  m_recorder.onChange = [this] { Changed(); };
}

JournalDisk& Recovery::Disk() {
  if (!m_disk)
    m_disk = std::make_unique<JournalDisk>(m_app.ProgramFolder + "recovery", m_app.FileCalls);
  return *m_disk;
}

void Recovery::Changed() {
  if (!m_kept && !m_timer.isActive()) m_timer.start();
}

void Recovery::Rebase(const Base& base) {
  if (m_kept) return;
  m_timer.stop();
  if (m_writer) Disk().Remove();
  m_writer.reset();
  m_journal_key.reset();
  m_base = base;
  m_recorder.Restart(!base.from_file);
  m_written_switch.reset();
}

void Recovery::Discard() {
  if (m_kept) return;
  m_timer.stop();
  if (m_writer) Disk().Remove();
  m_writer.reset();
  m_recorder.Restart(!m_base.from_file);
}

void Recovery::BeginSave() {
  if (!m_writer || m_kept) return;
  Disk().MarkSaving();
  Disk().Wait();
}

void Recovery::SaveFailed() {
  if (m_writer && !m_kept) Disk().UnmarkSaving();
}

void Recovery::TakeKey(StrongKey key, std::string_view password) {
  m_key = std::move(key);
  m_key_password.Assign(password);
}

std::optional<StrongKey> Recovery::KeyFor(std::string_view password,
                                          const std::optional<KdfParameters>& parameters) {
  if (password.empty()) return std::nullopt;
  if (m_key && m_key_password.View() == password &&
      (!parameters || m_key->Parameters() == *parameters)) {
    return m_key->Copy();
  }
  auto derived =
      parameters ? StrongKey::Derive(password, *parameters) : StrongKey::ForNewSave(password);
  if (!derived) return std::nullopt;
  TakeKey(derived.Value().Copy(), password);
  return std::move(derived.Value());
}

void Recovery::NoteDiskFailure() {
  if (!m_disk) return;
  const std::optional<Error> failure = m_disk->TakeFailure();
  if (!failure) return;
  // The next entry starts a journal anew, with every note: none may follow a gap.
  m_writer.reset();
  m_recorder.Restart(true);
  SetStatusText(m_app, QString::fromStdString(failure->message) +
                           ". A crash now would lose the changes made since the last save.");
}

JournalWriter* Recovery::WriterForNextEntry(std::string& header) {
  const StoreState& store = m_database.Store;
  if (m_writer && m_writer->Info().enciphered) return &*m_writer;
  // Enciphered from the moment a password is in hand for a database that is to be saved
  // enciphered. Only the journal of a file that is enciphered itself waits for one; that of a
  // plain file is plain until then, like the file, rather than lost.
  const bool file_enciphered = m_base.from_file && IsEncrypted(m_base.form);
  std::optional<StrongKey> strong;
  if (store.SaveEncrypted || file_enciphered) strong = KeyFor(store.Password.View(), std::nullopt);
  if (!strong && file_enciphered) return nullptr;
  if (m_writer && !strong) return &*m_writer;
  // The first journal since the notes were read or saved, or an enciphered one in place of a
  // plain one.
  std::unique_ptr<JournalKey> key = strong ? std::make_unique<JournalKey>(*strong) : nullptr;
  if (m_writer) m_recorder.Restart(true);
  m_writer.reset();
  m_journal_key = std::move(key);
  JournalHeader info;
  info.database_path = store.CurrentFilePath;
  info.from_file = m_base.from_file && !m_recorder.EveryNote();
  if (info.from_file) {
    info.file_form = m_base.form;
    info.file_stamp = m_base.stamp;
  }
  m_writer.emplace(std::move(info), m_journal_key.get());
  m_written_switch.reset();
  header = m_writer->Header();
  return &*m_writer;
}

void Recovery::Flush() {
  m_timer.stop();
  if (m_kept || m_left_alone) return;
  NoteDiskFailure();
  const StoreState& store = m_database.Store;
  // Changes that leave nothing unsaved (the view marks after an Open) wait for one that does.
  if (!store.IsDirty) return;
  if (!m_recorder.HasChanges() && m_written_switch == store.SaveEncrypted) return;
  std::string header;
  JournalWriter* writer = WriterForNextEntry(header);
  if (!writer) return;
  JournalOperations operations = m_recorder.Take(m_database.Notes);
  if (m_written_switch != store.SaveEncrypted) {
    operations.EncryptSwitch(store.SaveEncrypted);
    m_written_switch = store.SaveEncrypted;
  }
  std::string entry = writer->Seal(std::move(operations).Payload(std::time(nullptr)));
  if (header.empty()) return Disk().Append(std::move(entry));
  header += entry;
  Disk().Create(std::move(header), writer->Info().from_file ? m_base.path : std::string());
}

void Recovery::KeepForNextStart() {
  if (m_kept) return;
  Flush();
  if (m_disk) m_disk->Wait();
  m_kept = true;
}

void Recovery::Adopt(const JournalHeader& header, std::optional<StrongKey> key, const Base& base,
                     std::uint64_t entries, std::uint64_t size,
                     std::optional<bool> encrypt_switch) {
  m_timer.stop();
  m_base = base;
  m_recorder.Restart(false);
  m_writer.reset();
  m_journal_key = key ? std::make_unique<JournalKey>(*key) : nullptr;
  m_writer.emplace(JournalWriter::Continuing(header, m_journal_key.get(), entries));
  m_written_switch = encrypt_switch;
  Disk().Continue(size);
}

}  // namespace vellumkit
