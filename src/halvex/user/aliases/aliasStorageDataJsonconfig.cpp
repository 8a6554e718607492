/*
 * Reads and writes board aliases as "alias" members of the persistent objects in the configuration
 * data. A null writeData_ marks a read-only snapshot that owns its data; otherwise the view
 * borrows the data of a transaction. In a transaction both pointers name the same data, so reads
 * see earlier writes before they are committed.
 */
#include "halvex/user/aliases/aliasStorageDataJsonconfig.h"

#include <new>

#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonPtr.h"
#include "errors/exception.h"
#include "halvex/user/aliases/aliasStatusCodes.h"
#include "halvex/user/aliases/asciiCase.h"

namespace cvzeru {
namespace {

// The result points into the entry's tree and is valid only until that member is replaced or the
// data is destroyed.
const cJSON* storedAlias(const cvjsonconfig::DeviceEntry& entry) {
  const cJSON* alias = cJSON_GetObjectItem(entry.getObject(cvjsonconfig::kPersistentObject), "alias");
  return cJSONUtils::isString(alias) ? alias : nullptr;
}

void replaceAlias(cJSON* persistent, const std::string& alias) {
  cJSONUtils::requireObject(persistent);
  // Replacing needs an existing member, so an absent one is added instead.
  if (!cJSON_GetObjectItem(persistent, "alias")) {
    cJSONUtils::addItemToObject(persistent, "alias", cJSONUtils::createString(alias));
    return;
  }
  cJSONUtils::JsonPtr replacement(cJSONUtils::createString(alias));
  // The member exists, so only copying its name can fail.
  if (!cJSON_ReplaceItemInObject(persistent, "alias", replacement.get())) throw std::bad_alloc();
  // The object owns the node from here on. Releasing it before the check keeps the throw below
  // from freeing it a second time.
  cJSON* placed = replacement.release();
  if (!placed->string) throw std::bad_alloc();
}

}  // namespace

AliasStorageDataJsonconfig::AliasStorageDataJsonconfig(cvjsonconfig::ConfigurationData* readData,
                                                       cvjsonconfig::ConfigurationData* writeData)
    : readData_(readData), writeData_(writeData) {}

AliasStorageDataJsonconfig::~AliasStorageDataJsonconfig() {
  // Deleting the data of a transaction view would destroy what the transaction still uses.
  if (!writeData_) delete readData_;
}

std::string AliasStorageDataJsonconfig::getAlias(const std::string& token) {
  const cvjsonconfig::DeviceEntry* entry = readData_->findEntry(token.c_str());
  if (!entry) return "";
  const cJSON* alias = storedAlias(*entry);
  return alias ? cJSONUtils::getString(alias) : "";
}

std::string AliasStorageDataJsonconfig::getTokenForAlias(const std::string& alias) {
  // Without this, a board that stores "" as its alias would be reported as the holder of an empty
  // alias.
  if (alias.empty()) return "";
  for (const auto& [token, entry] : readData_->getEntries()) {
    const cJSON* stored = storedAlias(*entry);
    if (stored && equalsIgnoringAsciiCase(cJSONUtils::getString(stored), alias)) return token;
  }
  return "";
}

void AliasStorageDataJsonconfig::setAlias(const std::string& token, const std::string& alias) {
  if (!writeData_) cverr::throwStatus(kErrorOperationNotSupported);
  cvjsonconfig::DeviceEntry& entry = writeData_->getEntry(token);
  replaceAlias(entry.getObject(cvjsonconfig::kPersistentObject), alias);
}

// Copies the data as it stands, uncommitted writes included, into a read-only snapshot that may
// outlive the transaction.
std::shared_ptr<IAliasStorageData> AliasStorageDataJsonconfig::clone() {
  std::unique_ptr<cvjsonconfig::ConfigurationData> copy(readData_->clone());
  auto view = std::make_shared<AliasStorageDataJsonconfig>(copy.get(), nullptr);
  // Given up only once the view exists: if make_shared throws, copy still frees the data, and
  // keeping it longer would delete the data twice.
  copy.release();
  return view;
}

}  // namespace cvzeru
