// An insertion point inside a container of a growable text.
#pragma once

#include <cstdint>

#include "errors/jsonWriter.h"

namespace cverr {

// A null position disables writing: every append answers null.
struct JsonCursor {
  char* position = nullptr;
  JsonGrowHook grow;

  // Append one usage item to the ordered data and leave the cursor after it.
  char* appendStringUsage(const char* usageType, const char* value);
  char* appendU32Usage(const char* usageType, uint32_t value);
  // Append one comment item.
  char* appendComment(const char* text);
};

}  // namespace cverr
