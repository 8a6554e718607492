// Codes and report sites of the routing adaptor.
#pragma once

#include <cstdint>

namespace cvfosk {

// The route conflicts with routes that other sessions have reserved.
inline constexpr int32_t kRouteConflictsWithReservation = -89137;

inline constexpr const char* kComponent = "cvmalenoostrau";
inline constexpr const char* kAdaptorFile = "cvfoskra/FOSKRoutingAdaptor";
inline constexpr const char* kRegistrationFile = "cvfoskra/TopographyInfoRegistration";
inline constexpr const char* kJsonUtilsFile = "cvtrevo/TreVoUtils";

inline constexpr const char* kBadSelectorConstant = "cvteskerr_badSelector";
inline constexpr const char* kInvalidParameterConstant = "cvbremoerr_invalidParameter";
inline constexpr const char* kMemoryFullConstant = "cvbremoerr_memoryFull";
inline constexpr const char* kTStatusMemoryFullConstant = "nCVBREMOS100::tStatus::kMemoryFull";

}  // namespace cvfosk
