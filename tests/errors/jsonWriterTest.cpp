/*
 * Exercises the JSON writer on raw character buffers, whose layout is text, zeros up to the last
 * byte, and a 'J' guard in that byte. The insert functions work in a fixed buffer: they take a
 * position at a bracket, return the position for the next write, or return null and leave the text
 * alone when there is no room. The add functions do the same but call a grow hook and try again.
 * Because a growth can move the buffer, callers must carry on with the returned pointer and drop
 * older ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "errors/jsonWriter.h"

namespace {

// A buffer under the writer's invariant.
class Buffer {
 public:
  Buffer(const char* text, size_t size) : bytes_(size) { cverr::jsonInitBuffer(bytes_.data(), size, text); }
  char* at(size_t index) { return bytes_.data() + index; }
  char* find(char c) { return std::strchr(bytes_.data(), c); }
  char* findLast(char c) { return std::strrchr(bytes_.data(), c); }
  std::string text() const { return bytes_.data(); }
  // Checks the layout after a write: zeros from the terminator up to the second-last byte, then
  // the guard. A write that runs too far, or leaves old characters behind the text, shows up here
  // even when the text itself reads correctly.
  bool intact() const {
    const size_t length = std::strlen(bytes_.data());
    for (size_t i = length; i + 1 < bytes_.size(); ++i) {
      if (bytes_[i] != 0) return false;
    }
    return bytes_.back() == 'J';
  }

 private:
  std::vector<char> bytes_;
};

// The fill of 'x' proves that the zeros are written and were not there by chance. The result
// points at the last character of the text, which for "{}" is the brace where a first member goes.
TEST(JsonInitBuffer, LaysOutTextZerosAndGuard) {
  std::vector<char> bytes(8, 'x');
  char* last = cverr::jsonInitBuffer(bytes.data(), bytes.size(), "{}");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(*last, '}');
  EXPECT_EQ(std::string(bytes.data(), 8), std::string("{}\0\0\0\0\0J", 8));
}

// Two characters plus terminator and guard make four bytes, so three are refused with null and
// four are just enough.
TEST(JsonInitBuffer, NeedsRoomForTextNulAndGuard) {
  std::vector<char> bytes(3, 'x');
  EXPECT_EQ(cverr::jsonInitBuffer(bytes.data(), 3, "{}"), nullptr);
  std::vector<char> four(4);
  EXPECT_NE(cverr::jsonInitBuffer(four.data(), 4, "{}"), nullptr);
}

// Null text means that the text already in the buffer stays and only the tail is rebuilt. The
// seven characters and their terminator fill indexes 0 to 7, so index 8 still held 'x' and must
// now be zero.
TEST(JsonInitBuffer, NullKeepsTheCurrentText) {
  std::vector<char> bytes(16, 'x');
  std::strcpy(bytes.data(), R"({"a":1})");
  cverr::jsonInitBuffer(bytes.data(), bytes.size(), nullptr);
  EXPECT_STREQ(bytes.data(), R"({"a":1})");
  EXPECT_EQ(bytes[15], 'J');
  EXPECT_EQ(bytes[8], 0);
}

TEST(JsonInsert, MembersGoBeforeTheClosingBraceWithCommas) {
  Buffer buffer("{}", 64);
  ASSERT_NE(cverr::jsonInsertInt(buffer.find('}'), "a", 1), nullptr);
  EXPECT_EQ(buffer.text(), R"({"a":1})");
  ASSERT_NE(cverr::jsonInsertString(buffer.find('}'), "b", "x"), nullptr);
  EXPECT_EQ(buffer.text(), R"({"a":1,"b":"x"})");
  EXPECT_TRUE(buffer.intact());
}

TEST(JsonInsert, AnArrayHoldingOnlyABlankNeedsNoComma) {
  Buffer buffer("[ ]", 32);
  ASSERT_NE(cverr::jsonInsertInt(buffer.find(']'), nullptr, 5), nullptr);
  EXPECT_EQ(buffer.text(), "[ 5]");
}

// One insertion of 9: the starting text, the character to insert at, and the expected result. A
// zero character stands for the end of the text.
struct Placement {
  const char* text;
  char at;
  const char* expected;
};

class JsonOpenGap : public testing::TestWithParam<Placement> {};

TEST_P(JsonOpenGap, PlacesTheCommaWhereTheContainerNeedsIt) {
  const Placement& placement = GetParam();
  Buffer buffer(placement.text, 64);
  char* position = placement.at ? buffer.find(placement.at) : buffer.at(std::strlen(placement.text));
  ASSERT_NE(cverr::jsonInsertUInt(position, nullptr, 9), nullptr);
  EXPECT_EQ(buffer.text(), placement.expected);
  EXPECT_TRUE(buffer.intact());
}

// At a closing bracket the comma goes before the new value, at an opening bracket the value goes
// behind the bracket and the comma follows it. An empty or blank container gets none, and neither
// does the end of the text. A position inside the list is not repaired: at '2' in "[1,2]" the
// inserted ",9" gives "[1,,92]".
INSTANTIATE_TEST_SUITE_P(Positions, JsonOpenGap,
                         testing::Values(Placement{"[]", ']', "[9]"}, Placement{"[1]", ']', "[1,9]"},
                                         Placement{"[]", '[', "[9]"}, Placement{"[1]", '[', "[9,1]"},
                                         Placement{"[ ]", '[', "[9 ]"}, Placement{"[1,2]", '2', "[1,,92]"},
                                         Placement{"[1]", 0, "[1]9"}));

TEST(JsonInsert, WritesEveryValueKind) {
  Buffer buffer("{}", 256);
  char* position = buffer.find('}');
  // Written as a subtraction because 2147483648 does not fit an int, so negating it directly would
  // give a wider type.
  position = cverr::jsonInsertInt(position, "i", -2147483647 - 1);
  position = cverr::jsonInsertUInt(position, "u", 4294967295u);
  position = cverr::jsonInsertULong(position, "l", 18446744073709551615ul);
  position = cverr::jsonInsertBool(position, "t", true);
  position = cverr::jsonInsertBool(position, "f", false);
  position = cverr::jsonInsertRaw(position, "r", R"({"x":[1]})");
  // The insert forms return the position behind the new empty container, still in the outer
  // object. That is why "a" becomes a sibling of "o" and the last position is the outer brace.
  position = cverr::jsonInsertObject(position, "o");
  position = cverr::jsonInsertArray(position, "a");
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(*position, '}');
  EXPECT_EQ(buffer.text(), R"({"i":-2147483648,"u":4294967295,"l":18446744073709551615,"t":true,"f":false,)"
                           R"("r":{"x":[1]},"o":{},"a":[]})");
}

TEST(JsonInsert, EscapesNamesAndValues) {
  Buffer buffer("{}", 128);
  const char value[] = "\t\"\x01\b\f\n\r\\/\x7f\xc3\xa9";
  ASSERT_NE(cverr::jsonInsertString(buffer.find('}'), "k\"", value), nullptr);
  EXPECT_EQ(buffer.text(), "{\"k\\\"\":\"\\t\\\"\\u0001\\b\\f\\n\\r\\\\/\\u007f\xc3\xa9\"}");
}

// The length function and the writer must agree, since a mismatch would make the gap too small or
// too large. Here the six bytes become 1 + 6 + 2 + 2 + 6 + 1 = 18 characters.
TEST(JsonEscape, LengthMatchesWhatIsWritten) {
  const std::string value = std::string("a\x1f\"\\\x7f\x80", 6);
  char out[64];
  char* end = cverr::jsonWriteEscaped(out, value.data(), value.size());
  EXPECT_EQ(static_cast<size_t>(end - out), cverr::jsonEscapedLength(value.data(), value.size()));
  EXPECT_EQ(std::string(out, end), std::string("a\\u001f\\\"\\\\\\u007f\x80"));
}

TEST(JsonInsert, AWriteThatDoesNotFitChangesNothing) {
  // "{}" + NUL + 7 free + guard: "a":1 needs 5, "a":"xy" needs 8.
  Buffer buffer("{}", 11);
  EXPECT_EQ(cverr::jsonInsertString(buffer.find('}'), "a", "xy"), nullptr);
  EXPECT_EQ(buffer.text(), "{}");
  EXPECT_TRUE(buffer.intact());
  // This member needs exactly the 7 free bytes: 9 characters of text, the terminator and the guard
  // fill all 11.
  ASSERT_NE(cverr::jsonInsertString(buffer.find('}'), "a", "x"), nullptr);
  EXPECT_EQ(buffer.text(), R"({"a":"x"})");
  EXPECT_TRUE(buffer.intact());
  // Exactly full now: even the shortest member with its comma does not fit.
  EXPECT_EQ(cverr::jsonInsertInt(buffer.findLast('}'), nullptr, 1), nullptr);
  EXPECT_TRUE(buffer.intact());
}

// Null in gives null out, even with an empty hook, so a chain of calls needs only one check at its
// end.
TEST(JsonInsert, ANullPositionWritesNothing) {
  EXPECT_EQ(cverr::jsonInsertString(nullptr, "a", "b"), nullptr);
  EXPECT_EQ(cverr::jsonAddInt(nullptr, "a", 1, cverr::JsonGrowHook{}), nullptr);
  EXPECT_EQ(cverr::jsonLeave(nullptr), nullptr);
}

// Grows a vector-backed buffer by doubling, as a status does.
struct GrowingBuffer {
  std::vector<char> bytes;
  int grows = 0;
  int limit = 100;

  // Receives a position in the old buffer and returns the matching one in the new. The offset is
  // taken before the swap, because the old storage is freed on return. Copying the text relies on
  // the failed write having left it whole. At the limit it returns null and changes nothing.
  static char* grow(char* position, void* context) {
    auto* self = static_cast<GrowingBuffer*>(context);
    if (self->grows == self->limit) return nullptr;
    ++self->grows;
    const size_t offset = static_cast<size_t>(position - self->bytes.data());
    std::vector<char> bigger(self->bytes.size() * 2);
    std::strcpy(bigger.data(), self->bytes.data());
    cverr::jsonInitBuffer(bigger.data(), bigger.size(), nullptr);
    self->bytes.swap(bigger);
    return self->bytes.data() + offset;
  }
  // The hook holds the address of this object, which therefore has to stay in place while the hook
  // is in use.
  cverr::JsonGrowHook hook() { return {&GrowingBuffer::grow, this}; }
};

// The final text has 88 characters and needs 90 bytes, so the 8-byte buffer must double at least
// four times, to 128.
TEST(JsonAdd, GrowsAndRetriesUntilItFits) {
  GrowingBuffer buffer{std::vector<char>(8)};
  cverr::jsonInitBuffer(buffer.bytes.data(), 8, "{}");
  // Unlike the insert form, the add form returns a position inside the new container, so the next
  // member lands in "outer".
  char* object = cverr::jsonAddObject(buffer.bytes.data() + 1, "outer", buffer.hook());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(*object, '}');
  char* inner = cverr::jsonAddStdString(object, "s", std::string(40, 's'), buffer.hook());
  inner = cverr::jsonAddArray(inner, "list", buffer.hook());
  inner = cverr::jsonAddInt(inner, nullptr, 1, buffer.hook());
  inner = cverr::jsonAddUInt(inner, nullptr, 2, buffer.hook());
  inner = cverr::jsonAddULong(inner, nullptr, 3, buffer.hook());
  inner = cverr::jsonAddBool(inner, nullptr, false, buffer.hook());
  inner = cverr::jsonAddRaw(inner, nullptr, "null", buffer.hook());
  inner = cverr::jsonAddString(inner, nullptr, "e", buffer.hook());
  // Each call steps over one closing bracket: from the array's to the brace of "outer", then to
  // the root's.
  char* parent = cverr::jsonLeave(cverr::jsonLeave(inner));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(*parent, '}');
  EXPECT_GE(buffer.grows, 3);
  EXPECT_EQ(std::string(buffer.bytes.data()),
            R"({"outer":{"s":")" + std::string(40, 's') + R"(","list":[1,2,3,false,null,"e"]}})");
}

// One growth to 16 bytes is allowed, but the member of 46 characters needs 50. The text survives
// in the grown buffer.
TEST(JsonAdd, FailsWhenTheHookFails) {
  GrowingBuffer buffer{std::vector<char>(8)};
  buffer.limit = 1;
  cverr::jsonInitBuffer(buffer.bytes.data(), 8, "{}");
  EXPECT_EQ(cverr::jsonAddStdString(buffer.bytes.data() + 1, "s", std::string(40, 's'), buffer.hook()), nullptr);
  EXPECT_EQ(std::string(buffer.bytes.data()), "{}");
  // Seven more characters fit in the 16 bytes, so the empty hook is not needed. Position 1 moves
  // by 7 to the brace at 8.
  EXPECT_EQ(cverr::jsonAddString(buffer.bytes.data() + 1, "s", "x", cverr::JsonGrowHook{}), buffer.bytes.data() + 8);
}

}  // namespace
