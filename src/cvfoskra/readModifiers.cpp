/*
 * Reads the modifiers object into flag bits and a mark for required modifiers that are not
 * supported. readModifiers walks the outer members and passes the "required" and "optional" groups
 * to readModifierGroup, which adds to one shared result. Groups are applied in text order, so a
 * later value for the same flag wins over an earlier one.
 */
#include <cstring>
#include <string>

#include "cvfoskra/inputErrors.h"
#include "cvfoskra/routeInputs.h"
#include "errors/jsonScanner.h"

namespace cvfosk {
namespace {

using nCVMALENOOSTRAU_24_0::kRouteModifierCalculateIgnoresReservations;

bool keyIs(const cverr::JsonRawText& key, const char* name) {
  return key.length == std::strlen(name) && std::memcmp(key.start, name, key.length) == 0;
}

void readModifierGroup(const char* object, bool required, RouteModifiers& modifiers) {
  cverr::JsonRawText key;
  bool found = false;
  const char* value = cverr::jsonFirstMember(object, key, found);
  while (value && found) {
    cverr::JsonValueInfo info;
    const char* after = cverr::jsonScanValue(value, info);
    if (!after) return;
    if (info.kind == cverr::kJsonKindBoolean) {
      if (keyIs(key, "calculateIgnoresReservations")) {
        // False clears the bit rather than leaving it, so true under "required" followed by false
        // under "optional" ends with the flag off.
        if (info.boolean)
          modifiers.flags |= kRouteModifierCalculateIgnoresReservations;
        else
          modifiers.flags &= ~kRouteModifierCalculateIgnoresReservations;
      } else if (required) {
        // Only marked here, not thrown: calculateRoute then writes "[]" and returns 0.
        modifiers.unsupportedRequired = true;
      }
    } else if (info.kind == cverr::kJsonKindString) {
      const std::string name(key.start, key.length);
      const std::string text(info.start, info.length);
      uint32_t flag = 0;
      if (applyStringRouteModifier(name.c_str(), text.c_str(), flag))
        modifiers.flags |= flag;
      else if (required)
        modifiers.unsupportedRequired = true;
    } else if (required) {
      throwInputError("Required route modifier has unrecognized type");
    }
    value = cverr::jsonNextMember(after, key, found);
  }
}

}  // namespace

// Knows no string modifier, so a string under "required" makes the request unsupported and one
// under "optional" is ignored.
bool applyStringRouteModifier(const char*, const char*, uint32_t&) { return false; }

RouteModifiers readModifiers(const char* modifiers) {
  RouteModifiers result;
  cverr::JsonRawText key;
  bool found = false;
  const char* value = cverr::jsonFirstMember(modifiers, key, found);
  if (value && found && !isWellFormed(modifiers))
    throwInputErrorWithJson("modifiers type must be object", modifiers, std::strlen(modifiers));
  while (value && found) {
    cverr::JsonValueInfo info;
    const char* after = cverr::jsonScanValue(value, info);
    // Members other than the two groups are ignored, yet they too must be objects.
    if (!after || info.kind != cverr::kJsonKindObject)
      throwInputErrorWithJson("modifiers type must be object", modifiers, std::strlen(modifiers));
    if (keyIs(key, "required"))
      readModifierGroup(value, true, result);
    else if (keyIs(key, "optional"))
      readModifierGroup(value, false, result);
    value = cverr::jsonNextMember(after, key, found);
  }
  return result;
}

}  // namespace cvfosk
