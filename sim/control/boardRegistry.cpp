#include "control/boardRegistry.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "board/boardTree.h"
#include "model/model.h"

namespace cvsim::registry {
namespace {

std::mutex gMutex;
std::map<std::string, BoardConfig>& boards() {
  static auto* table = new std::map<std::string, BoardConfig>;
  return *table;
}

}  // namespace

void addBoard(const BoardConfig& board, HotPlugOrder order) {
  std::lock_guard lock(gMutex);
  if (boards().count(board.name)) throw std::invalid_argument("board already present: " + board.name);
  model::model().addBoard(board.name);
  if (order == HotPlugOrder::treeFirst) {
    tree::writeTree(board);
    tree::createNodes(board);
  } else {
    tree::createNodes(board);
    tree::writeTree(board);
  }
  boards()[board.name] = board;
}

void removeBoard(const std::string& name, HotPlugOrder order) {
  std::lock_guard lock(gMutex);
  const auto found = boards().find(name);
  if (found == boards().end()) throw std::invalid_argument("no such board: " + name);
  if (order == HotPlugOrder::nodeFirst) {
    tree::removeNodes(found->second);
    tree::removeTree(name);
  } else {
    tree::removeTree(name);
    tree::removeNodes(found->second);
  }
  model::model().removeBoard(name);
  boards().erase(found);
}

std::vector<std::string> names() {
  std::lock_guard lock(gMutex);
  std::vector<std::string> out;
  for (const auto& entry : boards()) out.push_back(entry.first);
  return out;
}

BoardConfig config(const std::string& name) {
  std::lock_guard lock(gMutex);
  const auto found = boards().find(name);
  if (found == boards().end()) throw std::invalid_argument("no such board: " + name);
  return found->second;
}

}  // namespace cvsim::registry
