/*
 * Keeps pointers to attributes in a map sorted by id and then by case-folded channel name, and
 * raises a located report when a key is duplicated, missing or of the wrong type. Adding and
 * finding share one pattern: build a borrowed key view, take the lower bound, then test whether
 * that entry really matches. Typed access goes through the same search and then casts to the
 * public face asked for. Attributes must outlive their registration, since only their addresses
 * are stored.
 */
#include "vemm/attributes/AttributeRegistry.h"

#include <cstring>

#include "cvhtl/utf8CaseFolded.h"
#include "vemm/attributes/attributeReport.h"

namespace vemm {

namespace {

constexpr const char* kSourceFile = "vemm/attributes/AttributeRegistry";
// The last text names the registry member that holds the code; its number is whatever the owner
// passed to the constructor.
const cverr::SourceLocation kDuplicateSite{kSourceFile, 37, kComponent, "errorInternalError"};
const cverr::SourceLocation kNotFoundSite{kSourceFile, 78, kComponent, "errorAttributeNotFound"};
const cverr::SourceLocation kWrongTypeSite{kSourceFile, 114, kComponent, "errorWrongAttributeType"};

// Lets null and empty names share one key and keeps null away from strlen.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

bool AttributeRegistry::KeyLess::less(const KeyView& left, const KeyView& right) {
  // The id decides first, so {4, "z"} sorts before {5, "a"}. With equal ids, "Gain" and "gain"
  // compare as 0, neither is less, and the map treats them as one key.
  if (left.id != right.id) return left.id < right.id;
  return cvhtl::compareUtf8CaseFolded(left.begin, left.end, right.begin, right.end) < 0;
}

// The owner picks the codes, so registries can report the same failure differently. A code of 0
// makes raise throw without a report.
AttributeRegistry::AttributeRegistry(int32_t errorAttributeNotFound, int32_t errorWrongAttributeType,
                                     int32_t errorInternalError)
    : errorAttributeNotFound(errorAttributeNotFound),
      errorWrongAttributeType(errorWrongAttributeType),
      errorInternalError(errorInternalError) {}

void AttributeRegistry::setDirty(bool dirty) {
  for (auto& entry : entries_) entry.second->setDirty(dirty);
}

bool AttributeRegistry::isDirty() const {
  for (const auto& entry : entries_) {
    if (entry.second->isDirty()) return true;
  }
  // An empty registry ends here and is not dirty.
  return false;
}

void AttributeRegistry::addAttribute(iattr::AttributeBaseInterface& attribute) {
  const uint32_t id = attribute.getId();
  const char* channelName = orEmpty(attribute.getChannelName());
  // A view of the name is enough for the search, so no string is built until the key is stored.
  const KeyView key{id, channelName, channelName + std::strlen(channelName)};
  auto position = entries_.lower_bound(key);
  // The lower bound is the first entry not less than the key, so the two are equal exactly when
  // the key is not less than that entry either. With ids 3 and 7 stored, adding 5 stops at 7, and
  // 5 < 7 means it is new.
  if (position != entries_.end() && !KeyLess::less(key, KeyLess::view(position->first))) {
    raise(errorInternalError, kDuplicateSite, [&](cverr::JsonCursor& cursor) {
      appendAttributeIdentification(cursor, id, channelName);
      cursor.appendComment("The attribute id was already added to the attribute registry.");
    });
  }
  // raise does not return, so only new keys arrive here. The hint spares a second search, and the
  // key holds its own copy of the name.
  entries_.emplace_hint(position, Key{id, channelName}, &attribute);
}

iattr::AttributeBaseInterface* AttributeRegistry::findAttribute(uint32_t id, const char* channelName) const {
  channelName = orEmpty(channelName);
  const KeyView key{id, channelName, channelName + std::strlen(channelName)};
  const auto position = entries_.lower_bound(key);
  // Being past the last entry or at a greater key both mean the key is missing.
  if (position == entries_.end() || KeyLess::less(key, KeyLess::view(position->first))) {
    raise(errorAttributeNotFound, kNotFoundSite,
          [&](cverr::JsonCursor& cursor) { appendAttributeIdentification(cursor, id, channelName); });
  }
  return position->second;
}

template <typename V>
iattr::PublicAPIAttributeInterface<V>* AttributeRegistry::getPublicInterface(uint32_t id,
                                                                             const char* channelName) const {
  // A missing key has already thrown in findAttribute. The cast crosses from the base interface to
  // a sibling one and gives null if the attribute has no face of type V.
  auto* face = dynamic_cast<iattr::PublicAPIAttributeInterface<V>*>(findAttribute(id, channelName));
  if (face == nullptr) {
    // findAttribute replaced a null name only in its own parameter, so it is done again here.
    raise(errorWrongAttributeType, kWrongTypeSite,
          [&](cverr::JsonCursor& cursor) { appendAttributeIdentification(cursor, id, orEmpty(channelName)); });
  }
  return face;
}

// The template body is visible only in this source, so the value types callers may use are
// instantiated here; any other would compile but fail to link.
template iattr::PublicAPIAttributeInterface<void*>* AttributeRegistry::getPublicInterface<void*>(uint32_t,
                                                                                               const char*) const;
template iattr::PublicAPIAttributeInterface<unsigned int>* AttributeRegistry::getPublicInterface<unsigned int>(
    uint32_t, const char*) const;
template iattr::PublicAPIAttributeInterface<unsigned long>* AttributeRegistry::getPublicInterface<unsigned long>(
    uint32_t, const char*) const;
template iattr::PublicAPIAttributeInterface<int>* AttributeRegistry::getPublicInterface<int>(uint32_t,
                                                                                           const char*) const;
template iattr::PublicAPIAttributeInterface<long>* AttributeRegistry::getPublicInterface<long>(uint32_t,
                                                                                             const char*) const;

}  // namespace vemm
