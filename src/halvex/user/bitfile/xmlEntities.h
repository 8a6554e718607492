// Decoding of the five predefined entities in values read as they stand.
#pragma once

#include <string>
#include <string_view>

namespace cvzeru::bitfilexml {

// Replaces every "&lt;", then every "&gt;", "&apos;", "&quot;" and last "&amp;"
// (one kind after the other, so "&amp;lt;" reads as "&lt;"). Character
// references stay as they are.
std::string decodeEntities(std::string_view raw);

}  // namespace cvzeru::bitfilexml
