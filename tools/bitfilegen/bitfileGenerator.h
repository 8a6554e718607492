// Writes bitfiles from a description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitfileSpec.h"
#include "xmlTree.h"

namespace cvbitfilegen {

// The bitstream bytes of a description (deterministic from size and seed).
std::vector<uint8_t> makeBitstream(size_t size, uint32_t seed);
// Base64 with "=" padding, broken into lines (0: one line).
std::string encodeBase64(const std::vector<uint8_t>& bytes, size_t lineLength);

// The document as a tree, for callers that edit it before writing.
XmlElement buildTree(const BitfileSpec& spec);
// The text of a tree, with the description's byte-order mark and declaration.
std::string writeDocument(const XmlElement& root, const BitfileSpec& spec);
std::string generateBitfile(const BitfileSpec& spec);

}  // namespace cvbitfilegen
