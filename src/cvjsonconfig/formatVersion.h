// The document the configuration file holds and the rule that decides whether
// a file's format version can be read.
#pragma once

#include <cjson/cJSON.h>

#include <cstdint>

namespace cvjsonconfig {

// The version this software writes, and the highest "oldest_compatible_version" it reads.
extern const uint32_t kFormatVersion;
// The "oldest_compatible_version" this software writes, and the lowest "version" it reads.
extern const uint32_t kOldestCompatibleFormatVersion;

// {"version", "oldest_compatible_version", "devices": {}} in that order; owned by the caller.
cJSON* createDefaultDocument();

// The member as u32: truncated toward zero; <= -1 and >= 2^32 throw the
// boost::numeric overflow exceptions.
uint32_t readUInt32Member(cJSON* object, const char* name);

// Throws the version errors when the document cannot be read by this software.
void checkFormatVersion(cJSON* document);

}  // namespace cvjsonconfig
