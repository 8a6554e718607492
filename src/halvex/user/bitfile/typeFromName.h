// Element types from the data type names of a bitfile.
#pragma once

#include <string>

#include "halvex/user/bitfile/type.h"
#include "halvex/user/bitfile/xmlDocument.h"

namespace cvzeru::bitfilexml {

// The type named `name`. Fixed point reads its definition from `typeElement`;
// composite names read their size from `sizeElement` ("SizeInBits", else
// "TransferSizeBytes"). Unknown names give the invalid type without error.
Type makeTypeFromName(const std::string& name, const Node* typeElement, const Node* sizeElement);

struct RegisterType {
  Type type;
  bool isArray;
};

// The type of a register from its "Datatype" element.
RegisterType parseRegisterType(const Node* registerElement);

}  // namespace cvzeru::bitfilexml
