// The route-configuration service the stand-in client talks to, kept in the
// process: sessions, and routes keyed by their terminal names.
#pragma once

#include <cstdint>
#include <string>

#include "standins/statusRecord.h"

namespace cvsim::standin::trevo {

// A route conflicts while another session holds a reservation on one of its terminals.
inline constexpr std::int32_t kRouteConflict = -89137;

std::uint64_t createSession();
void destroySession(std::uint64_t session);
std::uint32_t calculateRoute(std::uint64_t session, const std::string& source, const std::string& destination,
                             StatusRecord* status);
void reserveRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status);
void programRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status);
void unprogramRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status);
void unreserveRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status);
void destroyRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status);

}  // namespace cvsim::standin::trevo
