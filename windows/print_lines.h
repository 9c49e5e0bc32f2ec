#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellumkit {

// The lines that printing `text` puts on the first and only page, top to bottom: two empty
// lines, then one line per CR LF piece of the text (an empty piece is an empty line), as many
// as fit whole on a printable area `page_height` high with lines `line_height` apart.
std::vector<std::string> FirstPageLines(std::string_view text, int page_height, int line_height);

}  // namespace vellumkit
