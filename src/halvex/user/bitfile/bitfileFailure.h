// Refusals of a bitfile, thrown with a located report that says what was wrong.
#pragma once

#include <string_view>

namespace cvzeru::bitfilexml {

// -61070: malformed bitfile. `what` names the problem, `detail` the element
// or value concerned (may be empty).
[[noreturn]] void failMalformed(const char* what, std::string_view detail = {});
// -63107: well formed but not supported by this reader.
[[noreturn]] void failUnsupported(const char* what, std::string_view detail = {});

}  // namespace cvzeru::bitfilexml
