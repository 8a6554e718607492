// The boards this process put into the sandbox, with their configs (so that
// removal knows their node names).
#pragma once

#include <string>
#include <vector>

#include "cvsim/boardConfig.h"
#include "cvsim/control.h"

namespace cvsim::registry {

void addBoard(const BoardConfig& board, HotPlugOrder order);
void removeBoard(const std::string& name, HotPlugOrder order);
std::vector<std::string> names();
// Throws std::invalid_argument for a board this process did not add.
BoardConfig config(const std::string& name);

}  // namespace cvsim::registry
