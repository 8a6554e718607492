/*
 * Adds the factory's default alias to a board's persistent object, leaving an existing member of
 * whatever type untouched.
 */
#include "halvex/user/aliases/aliasAttributeProvider.h"

#include "cvjsonlh/cJSONUtils.h"

namespace cvjsonconfig {

void AliasAttributeProvider::provide(DeviceIteratorInterface* iterator, ConfigurationData& data,
                                     cJSON* persistentObject, cJSON* /*volatileObject*/) {
  if (!iterator || !cJSONUtils::isObject(persistentObject)) return;
  if (cJSON_GetObjectItem(persistentObject, "alias")) return;
  const std::string alias = factory_->getDefaultAlias(*iterator, data);
  // An empty default is stored as "" too, so the next call finds the member and returns early.
  cJSONUtils::addItemToObject(persistentObject, "alias", cJSONUtils::createString(alias));
}

}  // namespace cvjsonconfig
