// The failures of the JSON layer, each thrown with a located report.
#pragma once

namespace cJSONUtils {

[[noreturn]] void throwInvalidJson();
[[noreturn]] void throwNotAnObject();
[[noreturn]] void throwNotAnArray();
[[noreturn]] void throwObjectItemNotFound();
[[noreturn]] void throwTypeMismatch();

}  // namespace cJSONUtils
