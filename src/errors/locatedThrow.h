// Throwing an exception with a located report, as one expression at the site:
//   cverr::LocatedThrow(-52008, CVERR_SITE("cvmalenoostrau", "cvbremoerr_osFault"))
//       .errnoCause(errno).comment("Failed to open file").usage(cverr::kUsageTypeFilePath, path).raise();
// Nothing is written before raise(), so errno passed first is the failing call's.
// Text arguments must live until raise() (temporaries of the same expression do).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include "errors/sourceLocation.h"

namespace cverr {

constexpr const char* kUsageTypeFilePath = "kUsageTypeFilePath";
constexpr const char* kUsageTypeToken = "kUsageTypeToken";
constexpr const char* kUsageTypeFileVersion = "kUsageTypeFileVersion";
constexpr const char* kUsageTypeSupportedVersion = "kUsageTypeSupportedVersion";
constexpr const char* kUsageTypeOldestCompatibleVersion = "kUsageTypeOldestCompatibleVersion";
constexpr const char* kUsageTypeAttributeIdentifier = "kUsageTypeAttributeIdentifier";
constexpr const char* kUsageTypeRequestedValue = "kUsageTypeRequestedValue";
constexpr const char* kUsageTypePossibleValues = "kUsageTypePossibleValues";
constexpr const char* kUsageTypeChannelName = "kUsageTypeChannelName";

class LocatedThrow {
 public:
  // Items beyond this many are left out of the report.
  static constexpr size_t kMaxItems = 8;

  LocatedThrow(int32_t code, const SourceLocation& location) : code_(code), location_(location) {}

  LocatedThrow& comment(const char* text);
  LocatedThrow& comment(const std::string& text) { return comment(text.c_str()); }
  LocatedThrow& usage(const char* usageType, const char* value);
  LocatedThrow& usage(const char* usageType, const std::string& value) { return usage(usageType, value.c_str()); }
  LocatedThrow& usage(const char* usageType, uint32_t value);
  // Any other integer (a literal 0 among them) is a u32 usage too.
  template <std::integral Integer>
  LocatedThrow& usage(const char* usageType, Integer value) {
    return usage(usageType, static_cast<uint32_t>(value));
  }
  // The operating-system error that caused the failure.
  LocatedThrow& errnoCause(int errorNumber);
  // The loader's error text that caused the failure (null: "").
  LocatedThrow& dlerrorCause(const char* text);

  [[noreturn]] void raise() const;

 private:
  enum class ItemKind : uint8_t { comment, stringUsage, u32Usage };
  struct Item {
    ItemKind kind;
    const char* usageType;
    const char* text;
    uint32_t value;
  };
  enum class CauseKind : uint8_t { none, errnoCause, dlerrorCause };

  LocatedThrow& add(const Item& item);

  int32_t code_;
  const SourceLocation& location_;
  Item items_[kMaxItems] = {};
  size_t itemCount_ = 0;
  CauseKind cause_ = CauseKind::none;
  int errorNumber_ = 0;
  const char* causeText_ = nullptr;
};

}  // namespace cverr
