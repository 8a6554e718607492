// Control of the simulated routing interface for tests: what the driver
// answers and what it was asked. Safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cvsim::routing {

struct Seed {
  std::uint32_t terminalId = 0;
  std::uint32_t cost = 0;
  std::uint8_t inversionNeeded = 0;
};

// One calculateRoute request as the driver read it.
struct Calculation {
  std::uint64_t sessionId = 0;
  std::vector<Seed> seeds;
  std::vector<std::uint32_t> destinations;
  std::uint32_t flags = 0;
  std::uint32_t capacity = 0;
};

// A route the driver holds.
struct Route {
  std::uint32_t ticket = 0;
  std::uint64_t sessionId = 0;
  std::uint32_t source = 0;
  std::uint32_t destination = 0;
  bool reserved = false;
  bool programmed = false;
};

// The name getTopographyName answers ("pxiTriggerRouting" unless set).
void setTopographyName(const std::string& board, const std::string& name);
// How many routes a calculation finds per destination (1 unless set); each
// has its own ticket, the first seed's terminal and cost + 1, + 2, ...
void setRoutesPerDestination(const std::string& board, std::uint32_t count);
// The terminal ids getRouteTerminalPath answers for a route (unless set: the
// route's source and destination).
void setTerminalPath(const std::string& board, std::uint32_t ticket, const std::vector<std::uint32_t>& ids);

std::vector<Calculation> calculations(const std::string& board);
std::vector<Route> routes(const std::string& board);
// Forgets every board's routes, calculations and settings.
void resetRouting();

}  // namespace cvsim::routing
