// Runs test bodies in forked children; each child has its own alias services.
#pragma once

#include <functional>
#include <vector>

namespace aliastest {

// Forks one child per body (the parent must have no thread of its own yet);
// a child's exit status is its body's result (an exception gives 99). Answers
// every status, -1 for a child that did not end within the deadline.
std::vector<int> runChildren(const std::vector<std::function<int()>>& bodies);

}  // namespace aliastest
