// The terminal topographies the routing adaptor knows, as static data.
#pragma once

#include <cstdint>

namespace cvfosk {

struct TerminalRecord {
  const char* name;
  uint32_t id;  // used in every kernel request
  bool isExternal;
  bool isOwned;
  const char* visibility;
  const char* busType;  // may be null
  uint32_t busLine;
  const char* busName;  // may be null
  bool isAlias;
  const char* canonicalName;
  bool isMaskedOut;
};

struct TopographyInfo {
  const char* name;
  uint64_t terminalCount;
  const TerminalRecord* terminals;
};

inline constexpr uint64_t kMaxTopographies = 32;

// Filled while the library loads and read-only afterwards. Registrations
// beyond kMaxTopographies are ignored.
void registerTopography(const TopographyInfo* topography);

// The first registered topography of exactly this name; -50003 with a report
// when none is.
const TopographyInfo& findTopography(const char* name);

// The product line's one topography: the eight PXI trigger lines and two private terminals.
extern const TopographyInfo kPxiTriggerRouting;

}  // namespace cvfosk
