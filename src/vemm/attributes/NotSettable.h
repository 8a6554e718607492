// A setter that refuses every set through the public face with its code; a
// reset still works.
#pragma once

#include <cstdint>

#include "errors/sourceLocation.h"
#include "vemm/attributes/attributeReport.h"
#include "vemm/attributes/policies.h"

namespace vemm {

// Declared extern so that every instantiation of the template uses the same two objects.
extern const cverr::SourceLocation kNotSettableBeforeSetSite;
extern const cverr::SourceLocation kNotSettableAfterSetSite;

template <typename T>
class NotSettable final : public Setter<T> {
 public:
  explicit NotSettable(int32_t errorCode) : errorCode(errorCode) {}

  // Stops Attribute's public set before its value is compared or stored.
  void beforeSet(iattr::AttributeInterface<T>& attribute) override { refuse(attribute, kNotSettableBeforeSetSite); }
  // Empty, so a reset goes on to restore the default. Internal sets call no hooks and are not
  // refused either.
  void beforeReset(iattr::AttributeInterface<T>&) override {}
  // Attribute does not get this far, because beforeSet has already thrown; a direct call is
  // refused too.
  void afterSet(iattr::AttributeInterface<T>& attribute) override { refuse(attribute, kNotSettableAfterSetSite); }
  void afterReset(iattr::AttributeInterface<T>&) override {}

  int32_t errorCode;

 private:
  [[noreturn]] void refuse(iattr::AttributeInterface<T>& attribute, const cverr::SourceLocation& site) {
    const uint32_t id = attribute.getId();
    const char* channelName = attribute.getChannelName();
    raise(errorCode, site,
          [&](cverr::JsonCursor& cursor) { appendAttributeIdentification(cursor, id, channelName); });
  }
};

}  // namespace vemm
