// The faces of a typed, numbered attribute. The registry stores the base face,
// clients receive the public one, the owner works through the whole set.
#pragma once

#include <cstdint>

#include "vemm/iattr/publicValue.h"

namespace iattr {

// Who set the value last.
enum : uint32_t {
  kAuthorshipDefault = 0,
  kAuthorshipPublicApi = 1,
  kAuthorshipInternal = 2,
};

// Inherited virtually, so the public side and the internal writer of an attribute share one
// authorship object. The protected destructor keeps a holder of this face from deleting the
// attribute through it.
class AuthorshipInfoInterface {
 public:
  virtual uint32_t getAuthorship() const = 0;
  virtual bool isSetThroughPublicApi() const = 0;
  virtual bool isSetInternally() const = 0;

 protected:
  virtual ~AuthorshipInfoInterface() = default;
};

class AttributeInfoBaseInterface : public virtual AuthorshipInfoInterface {
 public:
  virtual uint32_t getId() const = 0;
  // Never null; empty when the attribute belongs to no channel.
  virtual const char* getChannelName() const = 0;
};

class DirtyableInterface {
 public:
  virtual bool isDirty() const = 0;
  virtual void setDirty(bool dirty) = 0;

 protected:
  virtual ~DirtyableInterface() = default;
};

class ResetableInterface {
 public:
  virtual void reset() = 0;

 protected:
  virtual ~ResetableInterface() = default;
};

class AttributeBaseInterface : public AttributeInfoBaseInterface,
                               public virtual DirtyableInterface,
                               public ResetableInterface {
 public:
  // An owner may delete the attribute through this face: the destructor is public here, while
  // DirtyableInterface and ResetableInterface protect theirs.
  virtual ~AttributeBaseInterface() = default;
};

// What a client of the registry receives; V is the public value type.
template <typename V>
class PublicAPIAttributeInterface {
 public:
  virtual void setValue(V value) = 0;
  // Not const, unlike getDesiredValue, so an implementation may update its own state while it
  // answers.
  virtual V getValue() = 0;
  virtual V getDesiredValue() const = 0;

 protected:
  virtual ~PublicAPIAttributeInterface() = default;
};

// For an enumeration T the public base is PublicAPIAttributeInterface<int>, so a client can use
// the attribute without knowing the enumeration type.
template <typename T>
class APIAttribute : public AttributeBaseInterface, public virtual PublicAPIAttributeInterface<PublicValue<T>> {};

template <typename T>
class DesiredReaderAccessibleInterface {
 public:
  // Shares its name with the public getter. When T is no enumeration, both return T and one
  // override serves both. For an enumeration one returns int and the other T, so separate
  // intermediate classes must override them, and a call has to go through the wanted base.
  virtual T getDesiredValue() const = 0;

 protected:
  virtual ~DesiredReaderAccessibleInterface() = default;
};

template <typename T>
class DesiredWriterAccessibleInterface : public virtual DesiredReaderAccessibleInterface<T>,
                                         public virtual AuthorshipInfoInterface {
 public:
  virtual void setDesiredValueInternally(T value) = 0;
};

template <typename T>
class CoercedReaderAccessibleInterface {
 public:
  virtual T getCoercedValue() const = 0;

 protected:
  virtual ~CoercedReaderAccessibleInterface() = default;
};

template <typename T>
class CoercedWriterAccessibleInterface {
 public:
  virtual void setCoercedValue(T value) = 0;

 protected:
  virtual ~CoercedWriterAccessibleInterface() = default;
};

template <typename T>
class DefaultInfoInterface {
 public:
  virtual T getDefaultValue() const = 0;

 protected:
  virtual ~DefaultInfoInterface() = default;
};

// Declared ahead because AttributeAccessibleInterface returns a reference to AttributeInterface,
// which in turn derives from it.
template <typename T>
class AttributeInterface;

template <typename T>
class AttributeAccessibleInterface {
 public:
  virtual AttributeInterface<T>& getAttributeInterface() = 0;

 protected:
  virtual ~AttributeAccessibleInterface() = default;
};

// Virtual inheritance leaves one AuthorshipInfoInterface although both APIAttribute and
// DesiredWriterAccessibleInterface lead to it. A plain base on either path would give two copies
// and make conversions to it ambiguous. Getting back here from a virtual base takes dynamic_cast
// or getAttributeInterface.
template <typename T>
class AttributeInterface : public virtual APIAttribute<T>,
                           public virtual AttributeAccessibleInterface<T>,
                           public virtual CoercedReaderAccessibleInterface<T>,
                           public virtual CoercedWriterAccessibleInterface<T>,
                           public virtual DesiredWriterAccessibleInterface<T>,
                           public virtual DefaultInfoInterface<T> {};

}  // namespace iattr
