// How deep elements nest, found before the recursive parser ever sees the text.
#pragma once

#include <cstddef>

namespace cvzeru::bitfilexml {

// Deeper documents are refused: the parser recurses once per level.
constexpr size_t kMaxNestingDepth = 128;

// True when no element of the NUL-terminated text lies deeper than `limit`.
// The scan follows the parser's own reading of tags, comments, CDATA,
// declarations and processing instructions; where the parser would stop with
// a syntax error the scan stops too (the parser fails there before going deeper).
bool nestingWithin(const char* text, size_t length, size_t limit);

}  // namespace cvzeru::bitfilexml
