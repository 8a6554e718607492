// A typed, numbered attribute: a client sets the desired value, the range
// coerces it into the value actually used, and the attribute remembers who
// set it and whether it changed since it was last marked clean.
#pragma once

#include <cstdint>
#include <string>

#include "cvhtl/nonCopyable.h"
#include "errors/exception.h"
#include "vemm/attributes/attributeReport.h"
#include "vemm/attributes/policies.h"
#include "vemm/iattr/attributeInterfaces.h"

namespace vemm {

namespace detail {

// The two faces name their desired-value getter alike but, for enumerations,
// with different return types; each is implemented in a branch of its own.
template <typename T>
class DesiredReader : public virtual iattr::DesiredReaderAccessibleInterface<T> {
 public:
  T getDesiredValue() const override { return desiredValue(); }

 protected:
  virtual T desiredValue() const = 0;
};

template <typename T>
class PublicFace : public virtual iattr::PublicAPIAttributeInterface<iattr::PublicValue<T>> {
  using V = iattr::PublicValue<T>;

 public:
  void setValue(V value) override { setPublicValue(static_cast<T>(value)); }
  V getValue() override { return static_cast<V>(readValue()); }
  V getDesiredValue() const override { return static_cast<V>(desiredValue()); }

 protected:
  virtual void setPublicValue(T value) = 0;
  virtual T readValue() = 0;
  virtual T desiredValue() const = 0;
};

}  // namespace detail

template <typename T>
class Attribute : public virtual iattr::AttributeInterface<T>,
                  public detail::DesiredReader<T>,
                  public detail::PublicFace<T>,
                  private cvhtl::NonCopyableT<Attribute<T>> {
 public:
  // A channel name of null is empty. Missing policies are the shared no-op ones.
  Attribute(uint32_t id, const char* channelName, bool dirty, T defaultValue, Range<T>* range = nullptr,
            Getter<T>* getter = nullptr, Setter<T>* setter = nullptr)
      : id_(id),
        channelName_(channelName != nullptr ? channelName : ""),
        dirty_(dirty),
        defaultValue_(defaultValue),
        desiredValue_(defaultValue),
        coercedValue_(defaultValue),
        range_(range != nullptr ? range : &NullRange<T>::instance()),
        getter_(getter != nullptr ? getter : &NullGetter<T>::instance()),
        setter_(setter != nullptr ? setter : &NullSetter<T>::instance()) {}
  ~Attribute() override = default;

  // On the attribute itself, the desired value in its own type.
  using detail::DesiredReader<T>::getDesiredValue;

  iattr::AttributeInterface<T>& getAttributeInterface() override { return *this; }

  uint32_t getId() const override { return id_; }
  const char* getChannelName() const override { return channelName_.c_str(); }
  uint32_t getAuthorship() const override { return authorship_; }
  bool isSetThroughPublicApi() const override { return authorship_ == iattr::kAuthorshipPublicApi; }
  bool isSetInternally() const override { return authorship_ == iattr::kAuthorshipInternal; }
  bool isDirty() const override { return dirty_; }
  void setDirty(bool dirty) override { dirty_ = dirty; }

  void reset() override {
    applySetting(defaultValue_, iattr::kAuthorshipDefault, &Setter<T>::beforeReset, &Setter<T>::afterReset);
  }
  void setDesiredValueInternally(T value) override {
    applySetting(value, iattr::kAuthorshipInternal, nullptr, nullptr);
  }
  void setCoercedValue(T value) override { coercedValue_ = value; }
  T getCoercedValue() const override { return coercedValue_; }
  T getDefaultValue() const override { return defaultValue_; }

 protected:
  T desiredValue() const override { return desiredValue_; }
  void setPublicValue(T value) override {
    applySetting(value, iattr::kAuthorshipPublicApi, &Setter<T>::beforeSet, &Setter<T>::afterSet);
  }
  T readValue() override {
    getter_->prepare(*this);
    getter_->refresh(*this);
    return coercedValue_;
  }

 private:
  using Hook = void (Setter<T>::*)(iattr::AttributeInterface<T>&);

  // A failure after the first hook restores the values and leaves the attribute dirty.
  void applySetting(T value, uint32_t authorship, Hook before, Hook after) {
    const uint32_t keptAuthorship = authorship_;
    const T keptDesired = desiredValue_;
    const T keptCoerced = coercedValue_;
    if (before != nullptr) (setter_->*before)(*this);
    try {
      if (!range_->isEqual(value, desiredValue_) || authorship != authorship_) {
        desiredValue_ = value;
        coercedValue_ = coerceIdentified(value);
        authorship_ = authorship;
        dirty_ = true;
      }
      if (after != nullptr) (setter_->*after)(*this);
    } catch (...) {
      authorship_ = keptAuthorship;
      desiredValue_ = keptDesired;
      coercedValue_ = keptCoerced;
      dirty_ = true;
      throw;
    }
  }

  T coerceIdentified(T value) {
    try {
      return range_->coerce(value);
    } catch (cverr::ExceptionBase& exception) {
      addAttributeIdentification(exception.status, id_, channelName_.c_str());
      throw;
    }
  }

  uint32_t authorship_ = iattr::kAuthorshipDefault;
  uint32_t id_;
  std::string channelName_;
  bool dirty_;
  T defaultValue_;
  T desiredValue_;
  T coercedValue_;
  Range<T>* range_;
  Getter<T>* getter_;
  Setter<T>* setter_;
};

}  // namespace vemm
