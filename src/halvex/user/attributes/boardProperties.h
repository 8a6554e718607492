// Reading a board's properties from an enumeration positioned at it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cvbremo/protons/devices/tDeviceInterfaceIterator.h"

namespace cvzeru {

using BoardEnumeration = nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceIterator;

enum class PropertyGroup { bus, device };

// The text up to its first NUL (the driver ends texts with one), never past
// the property's size; "" when empty, nullopt when missing; other failures throw.
std::optional<std::string> readWholeTextProperty(const BoardEnumeration& board, PropertyGroup group,
                                                 const char* name);
// As above, but an empty text is nullopt too.
std::optional<std::string> readTextProperty(const BoardEnumeration& board, PropertyGroup group, const char* name);
// A text that must exist and not be empty: -63196 otherwise.
std::string readRequiredTextProperty(const BoardEnumeration& board, PropertyGroup group, const char* name);
// A 4-byte little-endian number; failures throw.
uint32_t readU32Property(const BoardEnumeration& board, PropertyGroup group, const char* name);
// nullopt when the property is missing (-52006); other failures throw.
std::optional<uint32_t> readOptionalU32Property(const BoardEnumeration& board, PropertyGroup group,
                                                const char* name);

}  // namespace cvzeru
