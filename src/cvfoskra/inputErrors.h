// Refusals of malformed route descriptions: -52005 with a report whose
// "cvtrevo_debug" member tells what was wrong.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cvfosk {

// Whether the text is one well-formed JSON value (white space may follow).
// A list that is not is refused whole rather than read up to the fault.
bool isWellFormed(const char* json);

// "cvtrevo_debug" is the message itself.
[[noreturn]] void throwInputError(const char* message);
// "cvtrevo_debug" is {"msg": message, "json": the text}. The text goes in
// unchanged when it is one well-formed JSON value, else as a string.
[[noreturn]] void throwInputErrorWithJson(const char* message, const char* json, size_t jsonLength);
// "cvtrevo_debug" is {"msg", "constraint", "expected_type", "actual_type"}.
[[noreturn]] void throwConstraintTypeError(const char* message, const char* constraint, uint32_t expectedKind,
                                           uint32_t actualKind);

}  // namespace cvfosk
