// Hands a result text to the caller in a buffer from its allocation function.
#pragma once

#include <cstdint>

#include "cvfoskra/jsonTextBuffer.h"
#include "errors/sourceLocation.h"
#include "routingAdaptorInterface/routingAdaptorTypes.h"

namespace cvfosk {

// `*out` := reallocate(*out, byteCount) and the text with its NUL copied in.
// A null answer leaves `*out` as it was and throws -52000 located at `site`.
// A null `out` is -52005.
void writeOutputString(char** out, cvtrevo::ReallocateFunction reallocate, const char* text, uint64_t byteCount,
                       const cverr::SourceLocation& site);
// The text of a writer buffer, in a buffer of the writer buffer's size.
void writeOutputString(char** out, cvtrevo::ReallocateFunction reallocate, const JsonTextBuffer& buffer,
                       const cverr::SourceLocation& site);
// The fixed text "[]".
void writeEmptyOutput(char** out, cvtrevo::ReallocateFunction reallocate, const cverr::SourceLocation& site);
// -52005 for a null `out`: checked before anything is asked of the kernel.
void requireOutput(char** out);

}  // namespace cvfosk
