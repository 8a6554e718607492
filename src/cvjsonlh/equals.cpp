/*
 * Compares two JSON trees by recursion, in one of two ways. equals() matches object members by
 * name ignoring case, while equalsWithExactNames() walks containers itself and matches names byte
 * for byte. Both ignore member order but respect array order.
 */
#include <cstring>

#include "cvjsonlh/cJSONUtils.h"

namespace cJSONUtils {

bool equals(const cJSON* a, const cJSON* b) {
  if (a == b) return true;
  if (!a || !b || a->type != b->type) return false;
  switch (a->type) {
    case kTypeFalse:
    case kTypeTrue:
    case kTypeNull:
      return true;
    case kTypeNumber:
      requireNumber(a);
      requireNumber(b);
      return a->valuedouble == b->valuedouble;
    case kTypeString:
      return std::strcmp(getCString(a), getCString(b)) == 0;
    case kTypeArray:
      return arrayEquals(a, b);
    case kTypeObject:
      return objectEquals(a, b);
    // The whole type field is compared, so a type with an extra flag bit matches no case and
    // counts as unequal.
    default:
      return false;
  }
}

bool arrayEquals(const cJSON* a, const cJSON* b) {
  requireArray(a);
  requireArray(b);
  const cJSON* left = a->child;
  const cJSON* right = b->child;
  for (; left && right; left = left->next, right = right->next) {
    if (!equals(left, right)) return false;
  }
  // Both must have run out together: [1,2] against [1,2,3] leaves 3 on the right and is unequal.
  return !left && !right;
}

bool objectEquals(const cJSON* a, const cJSON* b) {
  requireObject(a);
  requireObject(b);
  int count = 0;
  for (const cJSON* member = a->child; member; member = member->next) {
    const cJSON* other = cJSON_GetObjectItem(b, member->string);
    if (!other || !equals(member, other)) return false;
    ++count;
  }
  // Catches members found only in b: {"x":1} against {"x":1,"y":2} passes the loop with count 1,
  // but b has 2.
  return cJSON_GetArraySize(b) == count;
}

namespace {

// True only when both lists have the same names in the same order and the same length.
// membersEqualInOrder relies on that, as its loop tests just the left side for the end.
bool sameMemberNames(const cJSON* a, const cJSON* b) {
  const cJSON* left = a->child;
  const cJSON* right = b->child;
  for (; left && right; left = left->next, right = right->next) {
    if (!left->string || !right->string || std::strcmp(left->string, right->string) != 0) return false;
  }
  return !left && !right;
}

// Members in the same order are compared pair by pair, which also settles
// objects that name a member twice.
bool membersEqualInOrder(const cJSON* a, const cJSON* b) {
  for (const cJSON *left = a->child, *right = b->child; left; left = left->next, right = right->next) {
    if (!equalsWithExactNames(left, right)) return false;
  }
  return true;
}

bool membersFoundIn(const cJSON* a, const cJSON* b) {
  for (const cJSON* member = a->child; member; member = member->next) {
    const cJSON* other = findMemberExact(const_cast<cJSON*>(b), member->string);
    if (!other || !equalsWithExactNames(member, other)) return false;
  }
  return true;
}

}  // namespace

bool equalsWithExactNames(const cJSON* a, const cJSON* b) {
  if (a == b) return true;
  if (!a || !b || a->type != b->type) return false;
  if (a->type == kTypeArray) {
    const cJSON* left = a->child;
    const cJSON* right = b->child;
    for (; left && right; left = left->next, right = right->next) {
      if (!equalsWithExactNames(left, right)) return false;
    }
    return !left && !right;
  }
  if (a->type == kTypeObject) {
    if (sameMemberNames(a, b)) return membersEqualInOrder(a, b);
    // One direction is not enough when a name repeats: {"x":1,"x":1} and {"x":1,"y":2} both have
    // two members and the first is found in the second, but "y" is missing the other way round.
    return cJSON_GetArraySize(a) == cJSON_GetArraySize(b) && membersFoundIn(a, b) && membersFoundIn(b, a);
  }
  // Arrays and objects have returned above, so the comparison that ignores case is not reached for
  // nested names.
  return equals(a, b);
}

}  // namespace cJSONUtils
