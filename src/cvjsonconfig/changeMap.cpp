/*
 * Compares two sets of board entries by token and sorts the differing tokens into added, changed
 * and removed lists, which can then be appended to an earlier result.
 */
#include "cvjsonconfig/changeMap.h"

namespace cvjsonconfig {

ChangeMap computeChanges(const EntryMap& oldEntries, const EntryMap& newEntries) {
  ChangeMap changes;
  for (const auto& [token, entry] : newEntries) {
    const auto old = oldEntries.find(token);
    if (old == oldEntries.end()) {
      changes[kChangeAdded].push_back(token);
    } else if (*old->second != *entry) {
      // The entries' contents are compared, not their pointers. Old {A, B} against new {B with
      // other settings, C} gives changed B, added C and, from the second loop, removed A.
      changes[kChangeChanged].push_back(token);
    }
  }
  for (const auto& [token, entry] : oldEntries) {
    if (!newEntries.count(token)) changes[kChangeRemoved].push_back(token);
  }
  return changes;
}

void mergeChanges(ChangeMap& destination, const ChangeMap& source) {
  for (const auto& [kind, tokens] : source) {
    auto& target = destination[kind];
    target.insert(target.end(), tokens.begin(), tokens.end());
  }
}

}  // namespace cvjsonconfig
