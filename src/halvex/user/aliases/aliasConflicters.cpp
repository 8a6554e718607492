/*
 * Finds the board that already uses an alias by asking a chain of rules until one returns a token.
 * The slot-name rule searches a cached device list and lists the devices again when the discoverer
 * reports a change since the stored generation.
 */
#include "halvex/user/aliases/aliasConflicters.h"

#include "halvex/user/aliases/asciiCase.h"

namespace cvzeru {

AliasConflicterDefaultAliases::AliasConflicterDefaultAliases(IDeviceDiscoverer* devices) : discoverer_(devices) {
  devices_ = discoverer_->listDevices(&generation_);
}

std::string AliasConflicterDefaultAliases::findConflict(IAliasStorageData& /*data*/, const std::string& alias) {
  if (discoverer_->hasChangedSince(generation_)) devices_ = discoverer_->listDevices(&generation_);
  for (const auto& board : devices_) {
    // Boards without a slot name are passed over, or an empty alias would match them.
    if (!board->pxiSlotName.empty() && equalsIgnoringAsciiCase(board->pxiSlotName, alias)) {
      return board->persistentToken;
    }
  }
  return "";
}

std::string AliasConflicterComposite::findConflict(IAliasStorageData& data, const std::string& alias) {
  for (IAliasConflicter* conflicter : conflicters_) {
    std::string token = conflicter->findConflict(data, alias);
    if (!token.empty()) return token;
  }
  return "";
}

// The chain holds addresses of this object's own members, so a copy would still ask the original's
// rules.
AliasConflicterCommon::AliasConflicterCommon(IDeviceDiscoverer* devices) : slotNames_(devices) {
  add(&storedAliases_);
  add(&slotNames_);
}

}  // namespace cvzeru
