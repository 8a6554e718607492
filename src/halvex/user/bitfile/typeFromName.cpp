/*
 * Maps the data type names of a bitfile to Type values. A name is tried against the table of plain
 * scalars, then as fixed point, then as a composite. Fixed point and composites take their sizes
 * from child elements, and a number that is unreadable or out of range ends in failMalformed.
 * parseRegisterType finds the name for a register, looking through one level of array, and hands
 * both elements on to makeTypeFromName.
 */
#include "halvex/user/bitfile/typeFromName.h"

#include <cstring>
#include <string>

#include "halvex/user/bitfile/bitfileFailure.h"
#include "halvex/user/bitfile/xmlValues.h"

namespace cvzeru::bitfilexml {

namespace {

struct NamedScalar {
  const char* name;
  Type type;
};

// The enum names share the type of the integer of the same width, so "EnumU16" and "U16" cannot be
// told apart afterwards.
const NamedScalar kScalars[] = {
    {"Boolean", BooleanType()}, {"I8", I8Type()},       {"U8", U8Type()},       {"EnumU8", U8Type()},
    {"I16", I16Type()},         {"U16", U16Type()},     {"EnumU16", U16Type()}, {"I32", I32Type()},
    {"U32", U32Type()},         {"EnumU32", U32Type()}, {"I64", I64Type()},     {"U64", U64Type()},
    {"EnumU64", U64Type()},     {"SGL", SglType()},     {"DBL", DblType()},
};

bool isCompositeName(const std::string& name) { return name == "Cluster" || name == "Array" || name == "CFXP"; }

// Rounds up to a storage size of 1, 2, 4 or 8 bytes, so 17 bits take 4. The caller has already
// limited the length to 64.
uint32_t bytesForWordLength(uint32_t wordLength) {
  if (wordLength <= 8) return 1;
  if (wordLength <= 16) return 2;
  if (wordLength <= 32) return 4;
  return 8;
}

Type makeFixedPoint(const Node* typeElement) {
  const Node* wordLength = findChild(typeElement, "WordLength");
  const Node* integerWordLength = findChild(typeElement, "IntegerWordLength");
  const Node* isSigned = findChild(typeElement, "Signed");
  // An incomplete definition is an unusable type, not a broken file.
  if (!wordLength || !integerWordLength || !isSigned) return Type();
  const uint32_t bits = getNodeU32(wordLength);
  const int32_t integerBits = getNodeI32(integerWordLength);
  const bool signedness = getNodeBool(isSigned);
  if (bits < 1 || bits > 64) failMalformed("fixed-point WordLength outside 1 to 64", std::to_string(bits));
  if (integerBits < -2048 || integerBits > 2047)
    failMalformed("fixed-point IntegerWordLength outside -2048 to 2047", std::to_string(integerBits));
  return Type(kElementTypeFXP, bits, bytesForWordLength(bits), signedness, integerBits);
}

Type makeComposite(const Node* sizeElement) {
  if (const Node* sizeInBits = findChild(sizeElement, "SizeInBits")) {
    const uint32_t bits = getNodeU32(sizeInBits);
    // Rounds up to whole bytes, so 33 bits give 5. The sum is made in 64 bits because adding 7 to
    // a count near 4294967295 would wrap in 32.
    const uint32_t bytes = static_cast<uint32_t>((static_cast<uint64_t>(bits) + 7) / 8);
    return Type(kElementTypeComposite, bits, bytes, false, static_cast<int32_t>(bits));
  }
  const uint32_t byteCount = getNodeU32(requireChild(sizeElement, "TransferSizeBytes"));
  // The bit count must fit its 32-bit field rather than wrap.
  if (byteCount > UINT32_MAX / 8) failMalformed("TransferSizeBytes too large for a 32-bit bit count", std::to_string(byteCount));
  const uint32_t bits = byteCount * 8;
  return Type(kElementTypeComposite, bits, bits / 8, false, static_cast<int32_t>(bits));
}

}  // namespace

Type makeTypeFromName(const std::string& name, const Node* typeElement, const Node* sizeElement) {
  for (const NamedScalar& scalar : kScalars) {
    if (name == scalar.name) return scalar.type;
  }
  if (name == "FXP") return makeFixedPoint(typeElement);
  if (isCompositeName(name)) return makeComposite(sizeElement);
  return Type();
}

RegisterType parseRegisterType(const Node* registerElement) {
  const Node* typeElement = requireChild(requireChild(registerElement, "Datatype"));
  bool isArray = false;
  if (std::string_view(typeElement->name(), typeElement->name_size()) == "Array") {
    isArray = true;
    typeElement = requireChild(requireChild(typeElement, "Type"));
  }
  const std::string name(typeElement->name(), typeElement->name_size());
  // The register element is passed as the size element, so the size of a composite is read beside
  // "Datatype" and not inside it, for an array as well.
  return RegisterType{makeTypeFromName(name, typeElement, registerElement), isArray};
}

}  // namespace cvzeru::bitfilexml
