// The attributes of one owner, found by id and channel name; channel names
// match regardless of letter case. The registry does not own its attributes.
#pragma once

#include <cstdint>
#include <string>

#include <boost/container/flat_map.hpp>

#include "vemm/iattr/attributeInterfaces.h"

namespace vemm {

class AttributeRegistry : public virtual iattr::DirtyableInterface {
 public:
  AttributeRegistry(int32_t errorAttributeNotFound, int32_t errorWrongAttributeType, int32_t errorInternalError);
  ~AttributeRegistry() override = default;
  AttributeRegistry(const AttributeRegistry&) = delete;
  AttributeRegistry& operator=(const AttributeRegistry&) = delete;

  // Applied to every attribute.
  void setDirty(bool dirty) override;
  // True as soon as one attribute is dirty.
  bool isDirty() const override;

  // A key that is already there throws errorInternalError; the registry is unchanged.
  void addAttribute(iattr::AttributeBaseInterface& attribute);
  // Never null. A channel name of null is empty; a missing key throws
  // errorAttributeNotFound.
  iattr::AttributeBaseInterface* findAttribute(uint32_t id, const char* channelName) const;
  // Never null. The attribute's public face of value type V (void*, unsigned int, unsigned
  // long, int or long); an attribute without it throws errorWrongAttributeType.
  // Enumeration attributes have the int face.
  template <typename V>
  iattr::PublicAPIAttributeInterface<V>* getPublicInterface(uint32_t id, const char* channelName) const;

  int32_t errorAttributeNotFound;
  int32_t errorWrongAttributeType;
  int32_t errorInternalError;

 private:
  struct Key {
    uint32_t id;
    std::string channelName;
  };
  struct KeyView {
    uint32_t id;
    const char* begin;
    const char* end;
  };
  struct KeyLess {
    using is_transparent = void;
    static KeyView view(const Key& key) {
      return {key.id, key.channelName.data(), key.channelName.data() + key.channelName.size()};
    }
    static const KeyView& view(const KeyView& key) { return key; }
    static bool less(const KeyView& left, const KeyView& right);
    template <typename L, typename R>
    bool operator()(const L& left, const R& right) const {
      return less(view(left), view(right));
    }
  };

  boost::container::flat_map<Key, iattr::AttributeBaseInterface*, KeyLess> entries_;
};

}  // namespace vemm
