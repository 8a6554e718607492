// Attributes: desired against coerced values, authorship, dirtiness, policies.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vemm/attributes/Attribute.h"
#include "vemm/attributes/NotSettable.h"
#include "vemm/ranges/EnumRange.h"
#include "vemm/reportItems.h"
#include "plugin/virtualSlot.h"

namespace vemm {
namespace {

using vemmtest::capture;
using vemmtest::usageOf;

// Multiples of ten; above 1000 is refused.
class TensRange final : public DefaultComparison<unsigned int> {
 public:
  unsigned int coerce(unsigned int value) override {
    // Raised before anything is computed, so a refused value never yields a coerced result.
    if (value > 1000) raise(-1234, kSite, [](cverr::JsonCursor&) {});
    // Integer division rounds up to the next ten: 31 gives 40 / 10 * 10 = 40, 5 gives 10, and 20
    // stays 20 because 29 / 10 is 2. The limit of 1000 maps to itself.
    return (value + 9) / 10 * 10;
  }
  static constexpr cverr::SourceLocation kSite{"tensRange", 1, "cvmalenoostrau", "tooLarge"};
};

// Records the hooks in order; refuses at a chosen hook.
class RecordingSetter final : public Setter<int> {
 public:
  void beforeSet(iattr::AttributeInterface<int>&) override { note("beforeSet"); }
  void beforeReset(iattr::AttributeInterface<int>&) override { note("beforeReset"); }
  void afterSet(iattr::AttributeInterface<int>& attribute) override {
    // Read inside the hook to show that the coerced value is already in place when afterSet runs.
    valueSeenAfter = attribute.getCoercedValue();
    note("afterSet");
  }
  void afterReset(iattr::AttributeInterface<int>&) override { note("afterReset"); }

  std::vector<std::string> calls;
  std::string refuseAt;
  int valueSeenAfter = 0;

 private:
  void note(const char* hook) {
    // Noted before the refusal, so a hook that throws is still listed. An empty refuseAt equals no
    // hook name, which makes refusing opt-in.
    calls.push_back(hook);
    if (refuseAt == hook) cverr::throwStatus(-777);
  }
};

class CountingGetter final : public Getter<unsigned long> {
 public:
  void prepare(iattr::AttributeInterface<unsigned long>&) override { ++prepared; }
  void refresh(iattr::AttributeInterface<unsigned long>& attribute) override {
    // Writes the coerced value only, which is why the desired value stays untouched by a refresh.
    attribute.setCoercedValue(fresh);
  }
  int prepared = 0;
  unsigned long fresh = 0;
};

enum class Colour : int32_t { red = 1, green = 2, blue = 3 };

TEST(Attribute, StartsAtItsDefaultDirtyAndUnauthored) {
  // A null channel name is accepted and reads back as an empty string, as checked below.
  Attribute<unsigned int> attribute(7, nullptr, true, 40);
  EXPECT_EQ(attribute.getId(), 7u);
  EXPECT_STREQ(attribute.getChannelName(), "");
  EXPECT_TRUE(attribute.isDirty());
  EXPECT_EQ(attribute.getAuthorship(), 0u);
  EXPECT_EQ(attribute.getDefaultValue(), 40u);
  EXPECT_EQ(attribute.getCoercedValue(), 40u);
  iattr::PublicAPIAttributeInterface<unsigned int>& face = attribute;
  EXPECT_EQ(face.getDesiredValue(), 40u);
  EXPECT_EQ(face.getValue(), 40u);
  // The interface must be the attribute itself seen through its base, not a separate adapter
  // object.
  EXPECT_EQ(&attribute.getAttributeInterface(), static_cast<iattr::AttributeInterface<unsigned int>*>(&attribute));
}

TEST(Attribute, RangeCoercesWhatIsSetAndTheDesiredValueIsKept) {
  TensRange range;
  Attribute<unsigned int> attribute(1, "", false, 0, &range);
  iattr::PublicAPIAttributeInterface<unsigned int>& face = attribute;
  // The desired value keeps the 31 that was asked for, while getValue() returns the coerced 40.
  face.setValue(31);
  EXPECT_EQ(face.getDesiredValue(), 31u);
  EXPECT_EQ(face.getValue(), 40u);
  EXPECT_TRUE(attribute.isDirty());
  EXPECT_TRUE(attribute.isSetThroughPublicApi());

  // An internal set goes through the range as well (5 becomes 10), but takes over the authorship.
  attribute.setDesiredValueInternally(5);
  EXPECT_TRUE(attribute.isSetInternally());
  EXPECT_EQ(attribute.getCoercedValue(), 10u);
  const iattr::DesiredReaderAccessibleInterface<unsigned int>& reader = attribute;
  EXPECT_EQ(reader.getDesiredValue(), 5u);

  // Setting the coerced value directly bypasses the range: 99 stays 99 instead of becoming 100.
  // The desired value and the authorship are left as the internal set put them.
  attribute.setCoercedValue(99);
  EXPECT_EQ(attribute.getCoercedValue(), 99u);
  EXPECT_EQ(reader.getDesiredValue(), 5u);
  EXPECT_TRUE(attribute.isSetInternally());
}

TEST(Attribute, OnlyEffectiveSetsMakeItDirty) {
  Attribute<unsigned int> attribute(1, "", true, 3);
  iattr::PublicAPIAttributeInterface<unsigned int>& face = attribute;
  // The flag is cleared after this set, so that each later check sees only the effect of the one
  // call before it.
  face.setValue(8);
  attribute.setDirty(false);
  face.setValue(8);
  EXPECT_FALSE(attribute.isDirty()) << "same value, same authorship";
  // Dirtiness follows authorship as well as value: 8 is already stored, but it was set through the
  // public face.
  attribute.setDesiredValueInternally(8);
  EXPECT_TRUE(attribute.isDirty()) << "same value, other authorship";
  attribute.setDirty(false);
  // Takes the value from 8 back to 3 and clears the authorship. The second reset below finds
  // nothing to change and so leaves the flag down.
  attribute.reset();
  EXPECT_TRUE(attribute.isDirty());
  EXPECT_EQ(attribute.getAuthorship(), 0u);
  EXPECT_EQ(face.getValue(), 3u);
  attribute.setDirty(false);
  attribute.reset();
  EXPECT_FALSE(attribute.isDirty()) << "already at its default";
}

TEST(Attribute, RefusedCoercionRestoresTheValuesAndIdentifiesTheAttribute) {
  TensRange range;
  Attribute<unsigned int> attribute(12, "chan", false, 0, &range);
  iattr::PublicAPIAttributeInterface<unsigned int>& face = attribute;
  // Gives the attribute a state to fall back to: desired and coerced 20, set through the public
  // face.
  face.setValue(20);
  attribute.setDirty(false);
  const auto report = capture([&] { face.setValue(5000); });
  EXPECT_EQ(report.code, -1234);
  EXPECT_EQ(face.getDesiredValue(), 20u);
  EXPECT_EQ(attribute.getCoercedValue(), 20u);
  EXPECT_TRUE(attribute.isSetThroughPublicApi());
  // The flag is raised although both values are back at 20, so a dirty attribute does not prove
  // that its value changed.
  EXPECT_TRUE(attribute.isDirty());
  // The range raises without any items. The attribute's id and then its channel name are added on
  // the way out, and the channel item is there because the name is not empty.
  ASSERT_EQ(report.itemCount(), 2);
  EXPECT_EQ(usageOf(report.item(0)), "kUsageTypeAttributeIdentifier");
  EXPECT_EQ(cJSON_GetObjectItem(report.item(0), "value")->valueint, 12);
  EXPECT_EQ(usageOf(report.item(1)), "kUsageTypeChannelName");
  EXPECT_STREQ(cJSON_GetObjectItem(report.item(1), "value")->valuestring, "chan");
}

TEST(Attribute, GetterRefreshesBeforeTheValueIsRead) {
  CountingGetter getter;
  Attribute<unsigned long> attribute(8, "", true, 0, nullptr, &getter);
  // Changed after construction, so the 12 read below can only come from a refresh made during
  // getValue().
  getter.fresh = 12;
  iattr::PublicAPIAttributeInterface<unsigned long>& face = attribute;
  EXPECT_EQ(face.getValue(), 12u);
  // One public read prepares the getter exactly once.
  EXPECT_EQ(getter.prepared, 1);
  EXPECT_EQ(face.getDesiredValue(), 0u);
}

TEST(Attribute, SetterHooksSurroundSetsAndResets) {
  RecordingSetter setter;
  Attribute<int> attribute(2, "", false, -1, nullptr, nullptr, &setter);
  iattr::PublicAPIAttributeInterface<int>& face = attribute;
  face.setValue(6);
  EXPECT_EQ(setter.valueSeenAfter, 6);
  attribute.reset();
  // Adds nothing to the list: the four hooks expected below come from the public set and the
  // reset, so internal sets run no setter hooks.
  attribute.setDesiredValueInternally(4);
  EXPECT_EQ(setter.calls, (std::vector<std::string>{"beforeSet", "afterSet", "beforeReset", "afterReset"}));
}

TEST(Attribute, FailingHooks) {
  struct Case {
    const char* refuseAt;
    bool dirtyAfter;
  };
  // Both refusals restore the value -1 and the empty authorship. They differ in the flag: a
  // refusal in beforeSet leaves the attribute clean, while one in afterSet comes when the value
  // has already been changed and leaves it dirty.
  for (const Case& c : {Case{"beforeSet", false}, Case{"afterSet", true}}) {
    SCOPED_TRACE(c.refuseAt);
    RecordingSetter setter;
    Attribute<int> attribute(2, "", false, -1, nullptr, nullptr, &setter);
    iattr::PublicAPIAttributeInterface<int>& face = attribute;
    // Armed after construction and before the set, so the attribute starts from its default in
    // both cases.
    setter.refuseAt = c.refuseAt;
    EXPECT_EQ(capture([&] { face.setValue(6); }).code, -777);
    EXPECT_EQ(face.getValue(), -1);
    EXPECT_EQ(face.getDesiredValue(), -1);
    EXPECT_EQ(attribute.getAuthorship(), 0u);
    EXPECT_EQ(attribute.isDirty(), c.dirtyAfter);
  }
}

TEST(NotSettable, RefusesSetsButNotResets) {
  NotSettable<unsigned int> notSettable(-63193);
  Attribute<unsigned int> attribute(1, "", false, 4, nullptr, nullptr, &notSettable);
  iattr::PublicAPIAttributeInterface<unsigned int>& face = attribute;
  const auto report = capture([&] { face.setValue(9); });
  EXPECT_EQ(report.code, -63193);
  // File and line are compared as report data, so this test fails if the location that NotSettable
  // reports is changed.
  EXPECT_EQ(report.text("file"), "vemm/attributes/NotSettable");
  EXPECT_EQ(cJSON_GetObjectItem(report.root.get(), "line")->valueint, 62);
  // A single item, since the attribute's empty channel name adds none.
  ASSERT_EQ(report.itemCount(), 1);
  EXPECT_EQ(usageOf(report.item(0)), "kUsageTypeAttributeIdentifier");
  EXPECT_EQ(face.getValue(), 4u);
  // The refusal comes early enough that the flag is not raised, as with a refusal in beforeSet.
  EXPECT_FALSE(attribute.isDirty());

  // Only public sets are refused: the internal set to 6 passes, and so does the reset to 4.
  attribute.setDesiredValueInternally(6);
  EXPECT_EQ(attribute.getCoercedValue(), 6u);
  attribute.reset();
  EXPECT_EQ(face.getValue(), 4u);
}

TEST(EnumRange, RefusedValueReportsWhatWasAskedAndWhatIsPossible) {
  EnumRange<Colour> range(5, -52005);
  // Added out of order and with green twice. The report further down must list 1 and 2 once each,
  // in ascending order.
  range.addValue(Colour::green);
  range.addValue(Colour::red);
  range.addValue(Colour::green);
  Attribute<Colour> attribute(5, "", false, Colour::red, &range);
  // An enumeration attribute shows its public face as int, so clients pass and read plain numbers:
  // 2 stands for green.
  iattr::PublicAPIAttributeInterface<int>& face = attribute;
  face.setValue(2);
  EXPECT_EQ(attribute.getCoercedValue(), Colour::green);
  attribute.setDirty(false);

  // 3 is blue, a valid enumerator that was never added, so the range must refuse it.
  const auto report = capture([&] { face.setValue(3); });
  EXPECT_EQ(report.code, -52005);
  EXPECT_EQ(report.text("file"), "vemm/ranges/EnumRange");
  // The range supplies the first two items, the requested and the possible values. The attribute
  // appends its identifier after them.
  ASSERT_EQ(report.itemCount(), 3);
  const cJSON* requested = report.item(0);
  EXPECT_EQ(usageOf(requested), "kUsageTypeRequestedValue");
  EXPECT_EQ(cJSON_GetObjectItem(requested, "value")->valueint, 3);
  const cJSON* valueType = cJSON_GetObjectItem(requested, "value_type");
  EXPECT_STREQ(cJSON_GetObjectItem(valueType, "type")->valuestring, "enum");
  EXPECT_EQ(cJSON_GetObjectItem(valueType, "id")->valueint, 5);
  EXPECT_STREQ(cJSON_GetObjectItem(valueType, "value_type")->valuestring, "int32_t");
  const cJSON* possible = report.item(1);
  EXPECT_EQ(usageOf(possible), "kUsageTypePossibleValues");
  const cJSON* values = cJSON_GetObjectItem(possible, "value");
  ASSERT_EQ(cJSON_GetArraySize(values), 2);
  EXPECT_EQ(cJSON_GetArrayItem(values, 0)->valueint, 1);
  EXPECT_EQ(cJSON_GetArrayItem(values, 1)->valueint, 2);
  EXPECT_EQ(usageOf(report.item(2)), "kUsageTypeAttributeIdentifier");

  // Back to the last accepted value, with the dirty flag raised again as for any refused coercion
  // here.
  EXPECT_EQ(face.getValue(), 2);
  EXPECT_EQ(face.getDesiredValue(), 2);
  EXPECT_TRUE(attribute.isDirty());
}

using slottest::slotOf;

// The copy forms sit after the two a range always has and answer as they do.
TEST(EnumRange, CoercesACopyAndComparesTwice) {
  using Range = EnumRange<Colour>;
  // The positions are pinned: inserting or reordering virtual methods ahead of these shifts the
  // numbers and fails the test.
  EXPECT_EQ(slotOf(&Range::coerce), 2);
  EXPECT_EQ(slotOf(&Range::isEqual), 3);
  EXPECT_EQ(slotOf(&Range::coerceCopy), 4);
  EXPECT_EQ(slotOf(&Range::isEqualValue), 5);

  Range range(7, -52005);
  range.addValue(Colour::red);
  const Colour allowed = Colour::red;
  EXPECT_EQ(range.coerceCopy(allowed), Colour::red);
  const auto report = capture([&] { range.coerceCopy(Colour::blue); });
  EXPECT_EQ(report.code, -52005);
  // Two items instead of three, because the range is called directly and no attribute is there to
  // add its identifier.
  ASSERT_EQ(report.itemCount(), 2);
  EXPECT_EQ(usageOf(report.item(0)), "kUsageTypeRequestedValue");
  EXPECT_EQ(cJSON_GetObjectItem(report.item(0), "value")->valueint, 3);
  EXPECT_TRUE(range.isEqualValue(Colour::green, Colour::green));
  EXPECT_FALSE(range.isEqualValue(Colour::green, Colour::red));
}

TEST(Raise, CodeZeroThrowsWithoutAReport) {
  // With code 0 the callback that would fill the report must not run, so it fails the test if it
  // does. The exception is still thrown, which is why `thrown` is checked apart from the code.
  const auto report = capture([] { raise(0, TensRange::kSite, [](cverr::JsonCursor&) { FAIL(); }); });
  EXPECT_TRUE(report.thrown);
  EXPECT_EQ(report.code, 0);
  EXPECT_EQ(report.root, nullptr);
}

}  // namespace
}  // namespace vemm
