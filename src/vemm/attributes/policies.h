// The policies an attribute delegates to: a range that coerces what is set, a
// getter that may refresh the value before it is read, a setter with hooks
// around sets and resets. An attribute without a policy of its own shares the
// type's no-op instance.
#pragma once

#include "cvhtl/nonCopyable.h"
#include "vemm/iattr/attributeInterfaces.h"

namespace vemm {

template <typename T>
class Range : private cvhtl::NonCopyableT<Range<T>> {
 public:
  virtual ~Range() = default;
  // May throw the library's exception for a value outside the range.
  virtual T coerce(T value) = 0;
  virtual bool isEqual(T left, T right) = 0;
};

template <typename T>
class DefaultComparison : public Range<T> {
 public:
  bool isEqual(T left, T right) override { return left == right; }
};

template <typename T>
class NullRange final : public DefaultComparison<T> {
 public:
  T coerce(T value) override { return value; }

  static NullRange& instance() {
    static NullRange shared;
    return shared;
  }
};

template <typename T>
class Getter : private cvhtl::NonCopyableT<Getter<T>> {
 public:
  virtual ~Getter() = default;
  virtual void prepare(iattr::AttributeInterface<T>& attribute) = 0;
  // May store a fresh coerced value.
  virtual void refresh(iattr::AttributeInterface<T>& attribute) = 0;
};

template <typename T>
class NullGetter final : public Getter<T> {
 public:
  void prepare(iattr::AttributeInterface<T>&) override {}
  void refresh(iattr::AttributeInterface<T>&) override {}

  static NullGetter& instance() {
    static NullGetter shared;
    return shared;
  }
};

template <typename T>
class Setter : private cvhtl::NonCopyableT<Setter<T>> {
 public:
  virtual ~Setter() = default;
  // An exception from a before-hook leaves the attribute untouched.
  virtual void beforeSet(iattr::AttributeInterface<T>& attribute) = 0;
  virtual void beforeReset(iattr::AttributeInterface<T>& attribute) = 0;
  virtual void afterSet(iattr::AttributeInterface<T>& attribute) = 0;
  virtual void afterReset(iattr::AttributeInterface<T>& attribute) = 0;
};

template <typename T>
class NullSetter final : public Setter<T> {
 public:
  void beforeSet(iattr::AttributeInterface<T>&) override {}
  void beforeReset(iattr::AttributeInterface<T>&) override {}
  void afterSet(iattr::AttributeInterface<T>&) override {}
  void afterReset(iattr::AttributeInterface<T>&) override {}

  static NullSetter& instance() {
    static NullSetter shared;
    return shared;
  }
};

}  // namespace vemm
