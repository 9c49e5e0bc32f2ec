#pragma once

namespace vellumkit {

// Searches every note for the search term with the current options, shows the matching
// notes and reports how many there are.
void FindSearchTerm();

// Puts every note back in view; marks the database changed only when one was out of it.
void ViewAllRecords();

}  // namespace vellumkit
