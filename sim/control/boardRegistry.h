// The boards of the sandbox, whichever of its processes added them (the
// launcher, a test, a program run by the launcher): one record per board in
// the sandbox's own files, holding what removal needs to find its nodes.
#pragma once

#include <string>
#include <vector>

#include "cvsim/boardConfig.h"
#include "cvsim/control.h"

namespace cvsim::registry {

// Throws std::invalid_argument for a name the sandbox already has.
void addBoard(const BoardConfig& board, HotPlugOrder order);
// Throws std::invalid_argument for a board the sandbox does not have.
void removeBoard(const std::string& name, HotPlugOrder order);
std::vector<std::string> names();  // in name order
// The board's name, interface suffix and routing flag (its node layout);
// every other field as a default-constructed config has it. Throws
// std::invalid_argument for a board the sandbox does not have.
BoardConfig layout(const std::string& name);

}  // namespace cvsim::registry
