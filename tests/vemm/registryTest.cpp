// The registry: sorted keys with case-folded channel names, typed faces, dirtiness.
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "vemm/attributes/Attribute.h"
#include "vemm/attributes/AttributeRegistry.h"
#include "vemm/reportItems.h"

namespace vemm {
namespace {

using vemmtest::capture;
using vemmtest::usageOf;

enum class Mode : int32_t { one = 1, two = 2 };

class Registry : public testing::Test {
 protected:
  // The attributes are declared after the registry, yet all members are constructed before this
  // body runs, so registering them here is valid. They go in out of id order, so lookups cannot
  // lean on the order of insertion.
  Registry() {
    registry.addAttribute(depth);
    registry.addAttribute(count);
    registry.addAttribute(offset);
    registry.addAttribute(mode);
    registry.addAttribute(buffer);
    registry.addAttribute(channelled);
  }

  // The codes are, in order, for a key that is not found, a face of the wrong type, and a key
  // added twice.
  AttributeRegistry registry{-63196, -63087, -52003};
  Attribute<unsigned long> depth{3, nullptr, true, 16384};
  Attribute<unsigned int> count{1, "", true, 4};
  Attribute<int> offset{9, "", true, -1};
  Attribute<Mode> mode{5, "", true, Mode::one};
  Attribute<void*> buffer{6, "", true, nullptr};
  // Shares id 9 with `offset`; only the channel name tells the two apart.
  Attribute<int> channelled{9, "Straße", true, 0};
};

TEST_F(Registry, FindsByIdAndCaseFoldedChannelName) {
  EXPECT_EQ(registry.findAttribute(3, nullptr), &depth);
  // An empty name selects the attribute without a channel, not just any attribute with id 9.
  EXPECT_EQ(registry.findAttribute(9, ""), &offset);
  // Case folding turns ß into ss, so this spelling matches. Lowercasing letter by letter would not
  // find it.
  EXPECT_EQ(registry.findAttribute(9, "STRASSE"), &channelled);
  EXPECT_EQ(registry.findAttribute(9, "straße"), &channelled);
}

TEST_F(Registry, SecondKeyDifferingOnlyInCaseIsRefused) {
  Attribute<int> other{9, "STRASSE", true, 0};
  const auto report = capture([&] { registry.addAttribute(other); });
  EXPECT_EQ(report.code, -52003);
  EXPECT_EQ(report.text("file"), "vemm/attributes/AttributeRegistry");
  EXPECT_EQ(cJSON_GetObjectItem(report.root.get(), "line")->valueint, 37);
  ASSERT_EQ(report.itemCount(), 3);
  EXPECT_EQ(usageOf(report.item(0)), "kUsageTypeAttributeIdentifier");
  EXPECT_EQ(usageOf(report.item(1)), "kUsageTypeChannelName");
  EXPECT_STREQ(cJSON_GetObjectItem(report.item(2), "comment")->valuestring,
               "The attribute id was already added to the attribute registry.");
  // The refused attribute must not replace the first one under the shared key.
  EXPECT_EQ(registry.findAttribute(9, "strasse"), &channelled);
}

TEST_F(Registry, MissingIdIsNotFound) {
  const auto report = capture([&] { registry.findAttribute(11, nullptr); });
  EXPECT_EQ(report.code, -63196);
  EXPECT_EQ(cJSON_GetObjectItem(report.root.get(), "line")->valueint, 78);
  ASSERT_EQ(report.itemCount(), 1) << "no channel item for an empty channel name";
  EXPECT_EQ(cJSON_GetObjectItem(report.item(0), "value")->valueint, 11);
  // Id 3 exists, but only without a channel. The lookup needs id and name to match and does not
  // fall back to the unnamed entry.
  EXPECT_EQ(capture([&] { registry.findAttribute(3, "x"); }).code, -63196);
}

TEST_F(Registry, PublicFacesMatchTheValueKind) {
  registry.getPublicInterface<unsigned long>(3, nullptr)->setValue(20000);
  EXPECT_EQ(depth.getCoercedValue(), 20000u);
  EXPECT_EQ(registry.getPublicInterface<unsigned int>(1, nullptr)->getValue(), 4u);
  // -1 is the value of `offset`; the attribute of the same id with a channel would have given 0.
  EXPECT_EQ(registry.getPublicInterface<int>(9, nullptr)->getValue(), -1);
  // Enumerations are reached through int, and the number 2 arrives as Mode::two.
  registry.getPublicInterface<int>(5, nullptr)->setValue(2);
  EXPECT_EQ(mode.getCoercedValue(), Mode::two);
  int x = 0;
  registry.getPublicInterface<void*>(6, nullptr)->setValue(&x);
  EXPECT_EQ(buffer.getCoercedValue(), &x);

  struct Case {
    const char* what;
    std::function<void()> lookup;
  };
  // The type must match exactly, and neither size nor convertibility helps. Mode is refused
  // through unsigned int although int works for it above.
  const Case cases[] = {
      {"int through unsigned long", [&] { registry.getPublicInterface<unsigned long>(9, nullptr); }},
      {"unsigned long through unsigned int", [&] { registry.getPublicInterface<unsigned int>(3, nullptr); }},
      {"enumeration through unsigned int", [&] { registry.getPublicInterface<unsigned int>(5, nullptr); }},
      {"anything through long", [&] { registry.getPublicInterface<long>(9, nullptr); }},
      {"pointer through int", [&] { registry.getPublicInterface<int>(6, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto report = capture(c.lookup);
    EXPECT_EQ(report.code, -63087);
    EXPECT_EQ(cJSON_GetObjectItem(report.root.get(), "line")->valueint, 114);
    EXPECT_EQ(usageOf(report.item(0)), "kUsageTypeAttributeIdentifier");
  }
}

TEST_F(Registry, DirtyWhileAnyAttributeIs) {
  EXPECT_TRUE(registry.isDirty());
  registry.setDirty(false);
  EXPECT_FALSE(registry.isDirty());
  // Clearing the registry's flag must reach the attributes themselves.
  EXPECT_FALSE(mode.isDirty());
  // The value stays -1, but the authorship moves from none to the public face, and that alone
  // raises the flag.
  registry.getPublicInterface<int>(9, nullptr)->setValue(-1);
  EXPECT_TRUE(registry.isDirty()) << "the default value, now set by the client";
  registry.setDirty(false);
  // Now value and authorship both stay the same, so the repeated set has no effect.
  registry.getPublicInterface<int>(9, nullptr)->setValue(-1);
  EXPECT_FALSE(registry.isDirty());
  registry.getPublicInterface<int>(5, nullptr)->setValue(2);
  EXPECT_TRUE(registry.isDirty());
}

TEST(EmptyRegistry, IsClean) {
  // With no attributes there is nothing to be dirty, and a lookup must fail with the first code
  // instead of returning null.
  AttributeRegistry registry{-1, -2, -3};
  EXPECT_FALSE(registry.isDirty());
  EXPECT_EQ(capture([&] { registry.findAttribute(1, nullptr); }).code, -1);
}

}  // namespace
}  // namespace vemm
