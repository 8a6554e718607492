// Which boards differ between two configurations.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cvjsonconfig/configurationData.h"

namespace cvjsonconfig {

constexpr int32_t kChangeAdded = 1;
constexpr int32_t kChangeRemoved = 2;
constexpr int32_t kChangeChanged = 3;

// A kind without tokens is absent, so an empty map means nothing changed.
using ChangeMap = std::map<int32_t, std::vector<std::string>>;

ChangeMap computeChanges(const EntryMap& oldEntries, const EntryMap& newEntries);
// Appends source's tokens to destination, kind by kind; duplicates stay.
void mergeChanges(ChangeMap& destination, const ChangeMap& source);

}  // namespace cvjsonconfig
