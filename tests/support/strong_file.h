#pragma once

// Strong files made the long way, apart from the program's writer, as the layout in
// store/strong_form.h and store/strong_chunks.h describes it: files of version 1, which no save
// writes any more, and files that no save writes (another code page, notes that do not read
// right) sealed as a save would seal them; and the content of a file of version 2 opened again.

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/strong_form.h"
#include "support/notes.h"

namespace vellumkit::testing {

inline void PutLittleEndian(std::string& into, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) into += static_cast<char>(value >> (8 * i));
}

inline std::string Blake2b16(std::string_view bytes, const unsigned char* key = nullptr) {
  unsigned char digest[16];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), key, key ? 32 : 0);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// The header's checksum, and with `key` its key check too, made anew over a header changed on
// purpose.
inline std::string Resealed(std::string file, const StrongKey* key = nullptr) {
  if (file.size() < 10) return file;
  const StrongHeaderLayout& layout = file[9] == 1 ? kStrongV1Layout : kStrongV2Layout;
  if (file.size() < layout.size) return file;
  if (key) {
    file.replace(layout.key_check_at, 16,
                 Blake2b16(std::string_view(file).substr(0, layout.key_check_at), key->CheckKey()));
  }
  file.replace(layout.checksum_at, 16,
               Blake2b16(std::string_view(file).substr(0, layout.checksum_at)));
  return file;
}

inline std::string SegmentNumber(std::uint64_t segment) {
  std::string number;
  PutLittleEndian(number, segment, 8);
  return number;
}

// `content` enciphered as one secretstream in chunks, the last with the final tag, each chunk
// with `additional` as additional data; the stream's header goes to `stream_header`.
inline std::string Enciphered(const StrongKey& key, std::string_view content,
                              std::string_view additional, std::string& stream_header) {
  crypto_secretstream_xchacha20poly1305_state state;
  unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
  crypto_secretstream_xchacha20poly1305_init_push(&state, header, key.StreamKey());
  stream_header.assign(reinterpret_cast<const char*>(header), sizeof header);
  std::string cipher;
  for (std::size_t at = 0; at < content.size(); at += kStrongChunkSize) {
    const std::size_t size = std::min(kStrongChunkSize, content.size() - at);
    std::string chunk(size + kStrongChunkOverhead, '\0');
    crypto_secretstream_xchacha20poly1305_push(
        &state, reinterpret_cast<unsigned char*>(chunk.data()), nullptr,
        reinterpret_cast<const unsigned char*>(content.data() + at), size,
        reinterpret_cast<const unsigned char*>(additional.data()), additional.size(),
        at + size == content.size() ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                    : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    cipher += chunk;
  }
  return cipher;
}

// The header fields that both versions share, up to the salt.
inline std::string CommonHeader(int version, const StrongKey& key) {
  std::string header(kStrongMagic);
  header += static_cast<char>(version);
  header += '\x02';  // Argon2id 1.3
  PutLittleEndian(header, key.Parameters().limits.passes, 4);
  PutLittleEndian(header, key.Parameters().limits.memory, 8);
  const auto& salt = key.Parameters().salt;
  header.append(salt.begin(), salt.end());
  return header;
}

inline void AddChecks(std::string& header, const StrongKey& key) {
  header += Blake2b16(header, key.CheckKey());
  header += Blake2b16(header);
}

// A file of version 1 holding `image`, the records one after another.
inline std::string SealVersion1(const StrongKey& key, std::string_view image) {
  std::string header = CommonHeader(1, key);
  std::string stream_header;
  const std::string cipher = Enciphered(key, image, {}, stream_header);
  header += stream_header;
  AddChecks(header, key);
  return header + cipher;
}

inline std::string Version1File(const NotesTable& table, const StrongKey& key) {
  return SealVersion1(key, ImageOf(table));
}

// A file of version 2 holding `content` as the notes, whose header says `notes` notes and
// `code_page`.
inline std::string SealVersion2(const StrongKey& key, std::string_view content, std::uint64_t notes,
                                std::uint16_t code_page = 1252) {
  std::string file = CommonHeader(2, key);
  PutLittleEndian(file, code_page, 2);
  PutLittleEndian(file, notes, 4);
  PutLittleEndian(file, content.size(), 8);
  AddChecks(file, key);
  for (std::size_t at = 0, segment = 0; at < content.size(); at += kStrongSegmentSize, ++segment) {
    std::string stream_header;
    const std::string cipher = Enciphered(key, content.substr(at, kStrongSegmentSize),
                                          SegmentNumber(segment), stream_header);
    file += stream_header + cipher;
  }
  return file;
}

// The notes of `table` as version 2 holds them: for each, the lengths of Name, Category, Date,
// Node (a byte each) and Text (two bytes), the view mark, then those fields' bytes.
inline std::string Version2Content(const NotesTable& table) {
  constexpr NoteField kFields[] = {NoteField::Name, NoteField::Category, NoteField::Date,
                                   NoteField::Node, NoteField::Text};
  std::string content;
  for (std::size_t i = 0; i < table.Count(); ++i) {
    for (NoteField field : kFields) {
      PutLittleEndian(content, table.Stored(i, field).size(), field == NoteField::Text ? 2 : 1);
    }
    const std::string_view mark = table.Stored(i, NoteField::InView);
    content += mark.empty() ? ' ' : mark[0];
    for (NoteField field : kFields) content += table.Stored(i, field);
  }
  return content;
}

// The content of a file of version 2 deciphered, segment by segment; nothing when a chunk does
// not open.
inline std::optional<std::string> OpenVersion2(std::string_view file, const StrongKey& key,
                                               std::uint64_t content_size) {
  std::string content;
  std::size_t at = kStrongV2Layout.size;
  for (std::uint64_t segment = 0; content.size() < content_size; ++segment) {
    crypto_secretstream_xchacha20poly1305_state state;
    if (file.size() < at + crypto_secretstream_xchacha20poly1305_HEADERBYTES) return std::nullopt;
    crypto_secretstream_xchacha20poly1305_init_pull(
        &state, reinterpret_cast<const unsigned char*>(file.data() + at), key.StreamKey());
    at += crypto_secretstream_xchacha20poly1305_HEADERBYTES;
    const std::string number = SegmentNumber(segment);
    const std::uint64_t end =
        std::min<std::uint64_t>(content_size, content.size() + kStrongSegmentSize);
    while (content.size() < end) {
      const std::size_t size =
          static_cast<std::size_t>(std::min<std::uint64_t>(kStrongChunkSize, end - content.size()));
      if (file.size() < at + size + kStrongChunkOverhead) return std::nullopt;
      std::string chunk(size, '\0');
      unsigned char tag = 0;
      if (crypto_secretstream_xchacha20poly1305_pull(
              &state, reinterpret_cast<unsigned char*>(chunk.data()), nullptr, &tag,
              reinterpret_cast<const unsigned char*>(file.data() + at), size + kStrongChunkOverhead,
              reinterpret_cast<const unsigned char*>(number.data()), number.size()) != 0) {
        return std::nullopt;
      }
      content += chunk;
      at += size + kStrongChunkOverhead;
    }
  }
  return content;
}

}  // namespace vellumkit::testing
