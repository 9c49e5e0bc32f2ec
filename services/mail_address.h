#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumkit {

inline constexpr std::string_view kNoEmailAddressFound = "No email address found ...";

// The first e-mail address in `text`: the leftmost match of ([a-z0-9._/+-]+)(@[a-z0-9.-]+),
// letters of either case, each part as long as it goes. Bytes above 127 never belong to one.
// A stretch longer than a note's whole text is no address.
std::optional<std::string> FindEmailAddress(std::string_view text);

// The address the mail program opens a new message to.
std::string MailtoAddress(std::string_view to);

// A "mailto:" address without the header fields that name local files for the mail program
// to attach or to insert into the message, where a mail thought harmless would carry them
// away: "attach", "attachment" and "insert", in any letter case, however percent-encoded,
// and wherever they stand after the first "?". Every other byte stays as it was.
std::string WithoutFileFields(std::string_view mailto);

}  // namespace vellumkit
