// What the simulated driver keeps per board for its routing interface.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "model/routingControl.h"

namespace cvsim::routing {

struct BoardRouting {
  std::string topographyName = "pxiTriggerRouting";
  std::uint32_t routesPerDestination = 1;
  std::uint32_t nextTicket = 1;
  std::map<std::uint32_t, Route> routes;
  std::map<std::uint32_t, std::vector<std::uint32_t>> terminalPaths;
  std::vector<Calculation> calculations;
};

std::mutex& routingMutex();
std::map<std::string, BoardRouting>& routingBoards();

// A removed board's routes and settings go with it.
void forgetBoardRouting(const std::string& board);

// Runs `action` on the board's routing state under the routing lock (taken
// inside the model's lock when a handler runs).
template <typename Action>
auto withBoardRouting(const std::string& board, Action&& action) {
  std::lock_guard lock(routingMutex());
  return action(routingBoards()[board]);
}

}  // namespace cvsim::routing
