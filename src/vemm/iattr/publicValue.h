// The type through which clients see an attribute's value: enumerations
// present themselves as int.
#pragma once

#include <type_traits>

namespace iattr {

template <typename T, bool = std::is_enum_v<T>>
struct PublicValueOf {
  using type = T;
};

template <typename T>
struct PublicValueOf<T, true> {
  using type = int;
};

template <typename T>
using PublicValue = typename PublicValueOf<T>::type;

}  // namespace iattr
