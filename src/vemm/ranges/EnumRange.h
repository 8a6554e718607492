// The range of an enumeration attribute: a set of allowed values; anything
// else is refused with the range's code and a report of what was asked and
// what is possible.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/container/flat_set.hpp>

#include "vemm/attributes/policies.h"

namespace vemm {

[[noreturn]] void raiseEnumValueNotAllowed(int32_t errorCode, int32_t enumerationId, int32_t requested,
                                           const std::vector<int32_t>& possible);

template <typename T>
class EnumRange final : public DefaultComparison<T> {
 public:
  EnumRange(int32_t enumerationId, int32_t errorCode) : enumerationId(enumerationId), errorCode(errorCode) {}

  void addValue(T value) { values.insert(value); }

  T coerce(T value) override {
    if (values.find(value) != values.end()) return value;
    std::vector<int32_t> possible;
    for (const T allowed : values) possible.push_back(static_cast<int32_t>(allowed));
    raiseEnumValueNotAllowed(errorCode, enumerationId, static_cast<int32_t>(value), possible);
  }

  // The same answers for a value the caller keeps.
  virtual T coerceCopy(const T& value) { return coerce(T(value)); }
  virtual bool isEqualValue(const T& left, const T& right) { return this->isEqual(left, right); }

  int32_t enumerationId;
  int32_t errorCode;
  boost::container::flat_set<T> values;
};

}  // namespace vemm
