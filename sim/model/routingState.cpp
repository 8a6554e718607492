/*
 * Holds the routing state of all boards in one map under one mutex, shared by the request handlers
 * and the test controls. withBoardRouting creates a board's entry with default settings on first
 * use, so no call needs a board to be registered. The mutex is not recursive: an action must not
 * call another function here that locks it.
 */
#include "model/routingState.h"

namespace cvsim::routing {

std::mutex& routingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, BoardRouting>& routingBoards() {
  static std::map<std::string, BoardRouting> boards;
  return boards;
}

void setTopographyName(const std::string& board, const std::string& name) {
  withBoardRouting(board, [&](BoardRouting& state) { state.topographyName = name; });
}

void setRoutesPerDestination(const std::string& board, std::uint32_t count) {
  withBoardRouting(board, [&](BoardRouting& state) { state.routesPerDestination = count; });
}

void setTerminalPath(const std::string& board, std::uint32_t ticket, const std::vector<std::uint32_t>& ids) {
  withBoardRouting(board, [&](BoardRouting& state) { state.terminalPaths[ticket] = ids; });
}

// Returns copies, which stay valid after the lock is released and the board changes.
std::vector<Calculation> calculations(const std::string& board) {
  return withBoardRouting(board, [](BoardRouting& state) { return state.calculations; });
}

std::vector<Route> routes(const std::string& board) {
  return withBoardRouting(board, [](BoardRouting& state) {
    std::vector<Route> result;
    for (const auto& entry : state.routes) result.push_back(entry.second);
    return result;
  });
}

void forgetBoardRouting(const std::string& board) {
  std::lock_guard lock(routingMutex());
  routingBoards().erase(board);
}

void resetRouting() {
  std::lock_guard lock(routingMutex());
  routingBoards().clear();
}

}  // namespace cvsim::routing
