/*
 * Checks the lookup of a topography by name, then the iterator that walks a session's terminals,
 * answers attributes of the current one and resets it. The iterator tests share a fixture that
 * takes a new iterator from the session, steps it forward to a named terminal and drops it before
 * the session goes down. Attribute calls and resets report through a status the caller passes in,
 * and one that already holds an error makes them do nothing. The reset tests also read the
 * simulated driver's request log, which shows whether a request went out and with which bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cvfoskra/FOSKTerminalIterator.h"
#include "cvfoskra/topographyInfo.h"
#include "routing/sessionFixture.h"

namespace routingtest {
namespace {

TEST(Topography, RegisteredTopographyIsFoundByItsExactName) {
  const cvfosk::TopographyInfo& topography = cvfosk::findTopography("pxiTriggerRouting");
  // Comparing addresses proves that the lookup hands out the registered object itself and not an
  // equal copy.
  EXPECT_EQ(&topography, &cvfosk::kPxiTriggerRouting);
  EXPECT_EQ(topography.terminalCount, 10u);
}

TEST(Topography, NameInOtherLetterCaseIsNotFound) {
  std::string report;
  EXPECT_EQ(thrownCode([] { cvfosk::findTopography("PXITriggerRouting"); }, &report), -50003);
  // memberText gives a member as raw JSON, so the expected strings carry their own quotes.
  EXPECT_EQ(memberText(report.c_str(), "cvfosk_debug"), "\"Topography not found: PXITriggerRouting\"");
  EXPECT_EQ(memberText(report.c_str(), "error_constant"), "\"cvteskerr_badSelector\"");
  EXPECT_EQ(memberText(report.c_str(), "file"), "\"cvfoskra/TopographyInfoRegistration\"");
  EXPECT_EQ(memberText(report.c_str(), "translator"), "\"tavoator_cvmalenoostrau\"");
}

class TerminalIteratorTest : public SessionTest {
 protected:
  // The iterator is taken from the session, so the base set-up has to run first. The unique_ptr
  // owns the iterator from here on and deletes it.
  void SetUp() override {
    SessionTest::SetUp();
    iterator.reset(static_cast<cvfosk::FOSKTerminalIterator*>(session->getAllTerminals()));
  }
  // Undoes SetUp in reverse order, so the iterator is deleted while its session still exists.
  void TearDown() override {
    iterator.reset();
    SessionTest::TearDown();
  }
  // Walks forward from the present position, so a terminal already passed is not found again. The
  // end check must come before the name is read, because past the end the getter answers null,
  // which strcmp cannot take. A failed ASSERT leaves this helper alone and the calling test runs
  // on.
  void moveTo(const char* name) {
    cverr::Status status;
    while (!iterator->isEnd() && std::strcmp(iterator->getStringAttribute("name", status), name) != 0)
      iterator->next();
    ASSERT_FALSE(iterator->isEnd()) << name;
  }

  std::unique_ptr<cvfosk::FOSKTerminalIterator> iterator;
};

TEST_F(TerminalIteratorTest, VisitsEveryTerminalInOrderAndThenEnds) {
  std::vector<std::string> names;
  cverr::Status status;
  // One status serves the whole walk. An error would stay in it, so the single check after the
  // loop covers all the terminals.
  for (; !iterator->isEnd(); iterator->next()) names.push_back(iterator->getStringAttribute("name", status));
  EXPECT_EQ(names, (std::vector<std::string>{"FLOAT", "PXI_Trig0", "PXI_Trig1", "PXI_Trig2", "PXI_Trig3",
                                             "PXI_Trig4", "PXI_Trig5", "PXI_Trig6", "PXI_Trig7", "dummy"}));
  EXPECT_EQ(status.code, 0);
}

// One expected answer. The kind picks the getter and which of text and number is compared; the
// other one is filler.
struct AttributeCase {
  const char* terminal;
  const char* attribute;
  char kind;  // 's' text, 'b' bool, 'u' u32
  const char* text;  // expected text (null: absent)
  uint32_t number;   // expected bool or u32
};

class TerminalAttributeTest : public TerminalIteratorTest, public testing::WithParamInterface<AttributeCase> {};

TEST_P(TerminalAttributeTest, AnswersTheTerminalsField) {
  const AttributeCase& c = GetParam();
  moveTo(c.terminal);
  cverr::Status status;
  if (c.kind == 's') {
    const char* value = iterator->getStringAttribute(c.attribute, status);
    if (c.text == nullptr)
      EXPECT_EQ(value, nullptr);
    else
      EXPECT_STREQ(value, c.text);
  } else if (c.kind == 'b') {
    EXPECT_EQ(iterator->getBoolAttribute(c.attribute, status), c.number != 0);
  } else {
    EXPECT_EQ(iterator->getU32Attribute(c.attribute, status), c.number);
  }
  // A missing value still counts as success: FLOAT has no busType, and its null answer leaves code
  // 0 and no report.
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(status.json, nullptr);
}

// Ids count from 1 in visiting order, so FLOAT is 1 and dummy, the tenth, is 10. A terminal
// without a bus line answers 0xFFFFFFFF, since 0 is a real line number.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalAttributeTest,
    testing::Values(AttributeCase{"PXI_Trig5", "busLine", 'u', nullptr, 5},
                    AttributeCase{"FLOAT", "busLine", 'u', nullptr, 0xFFFFFFFF},
                    AttributeCase{"dummy", "id", 'u', nullptr, 10}, AttributeCase{"FLOAT", "id", 'u', nullptr, 1},
                    AttributeCase{"FLOAT", "busType", 's', nullptr, 0},
                    AttributeCase{"PXI_Trig3", "busType", 's', "PXI_Trig", 0},
                    AttributeCase{"PXI_Trig3", "busName", 's', nullptr, 0},
                    AttributeCase{"dummy", "visibility", 's', "private", 0},
                    AttributeCase{"PXI_Trig0", "visibility", 's', "public", 0},
                    AttributeCase{"PXI_Trig7", "canonicalName", 's', "PXI_Trig7", 0},
                    AttributeCase{"PXI_Trig0", "isExternal", 'b', nullptr, 1},
                    AttributeCase{"FLOAT", "isExternal", 'b', nullptr, 0},
                    AttributeCase{"FLOAT", "isOwned", 'b', nullptr, 1},
                    AttributeCase{"PXI_Trig1", "isOwned", 'b', nullptr, 0},
                    AttributeCase{"PXI_Trig1", "isAlias", 'b', nullptr, 0},
                    AttributeCase{"dummy", "isMaskedOut", 'b', nullptr, 0}));

TEST_F(TerminalIteratorTest, UnknownAttributeNamesAreBadSelectors) {
  struct Case {
    char kind;
    const char* name;
  };
  // Another letter case, or a name of another kind's table, is unknown.
  for (const Case& c : {Case{'b', "IsExternal"}, Case{'b', "busLine"}, Case{'s', "id"}, Case{'u', "name"},
                        Case{'u', "ID"}, Case{'s', nullptr}}) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    cverr::Status status;
    // The failure answers are false, null and 0. False and 0 are also ordinary values, so a caller
    // has to look at the status to tell them apart.
    bool answeredFailure = false;
    if (c.kind == 'b') answeredFailure = !iterator->getBoolAttribute(c.name, status);
    if (c.kind == 's') answeredFailure = iterator->getStringAttribute(c.name, status) == nullptr;
    if (c.kind == 'u') answeredFailure = iterator->getU32Attribute(c.name, status) == 0;
    EXPECT_TRUE(answeredFailure);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(memberText(status, "error_constant"), "\"cvteskerr_badSelector\"");
    EXPECT_EQ(memberText(status, "file"), "\"cvfoskra/FOSKRoutingAdaptor\"");
  }
}

TEST_F(TerminalIteratorTest, PastTheEndGettersAnswerInvalidParameter) {
  // There are ten terminals, so ten steps from the first one land just past the last.
  for (int i = 0; i < 10; ++i) iterator->next();
  ASSERT_TRUE(iterator->isEnd());
  cverr::Status status;
  EXPECT_EQ(iterator->getStringAttribute("name", status), nullptr);
  EXPECT_EQ(status.code, -52005);
  // A fresh status is needed: resetTerminal does nothing on one that has already failed, and the
  // old -52005 would then prove nothing.
  cverr::Status resetStatus;
  iterator->resetTerminal("default", resetStatus);
  EXPECT_EQ(resetStatus.code, -52005);
  EXPECT_EQ(cvsim::requestLog(kResetTerminal).size(), 0u);
}

TEST_F(TerminalIteratorTest, ResetSendsTheTerminalIdAndFloatingValue) {
  moveTo("PXI_Trig2");
  cverr::Status status;
  iterator->resetTerminal("floating", status);
  EXPECT_EQ(status.code, 0);
  iterator->resetTerminal("default", status);
  const auto log = cvsim::requestLog(kResetTerminal);
  ASSERT_EQ(log.size(), 2u);
  // The request is three little-endian words: the terminal's id (PXI_Trig2 is fourth, so 4), 1 for
  // floating or 0 for default, and the code of the incoming status, here 0.
  EXPECT_EQ(log[0].input, (std::vector<uint8_t>{4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(log[1].input, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TerminalIteratorTest, ResetCarriesAWarningAndTakesTheDriversError) {
  // A positive code is a warning, so the reset still goes out and passes the 7 on in the third
  // word, from byte 8.
  cverr::Status warned(7);
  iterator->resetTerminal("default", warned);
  auto log = cvsim::requestLog(kResetTerminal);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(log[0].input.begin() + 8, log[0].input.end()), le32(7));
  EXPECT_EQ(warned.code, 7);

  // An error from the driver replaces the warning the status held until now.
  cvsim::injectDriverStatus(kResetTerminal, -52008);
  iterator->resetTerminal("default", warned);
  EXPECT_EQ(warned.code, -52008);
  EXPECT_EQ(warned.json, nullptr);  // the code alone, no report
}

TEST_F(TerminalIteratorTest, ResetRefusesOtherModesWithoutARequest) {
  // The mode must match exactly, letter case included. The cast gives null the same type as the
  // other entries, without which the list's element type could not be deduced.
  for (const char* mode : {"Default", "FLOATING", "", static_cast<const char*>(nullptr)}) {
    cverr::Status status;
    iterator->resetTerminal(mode, status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(memberText(status, "file"), "\"cvfoskra/FOSKRoutingAdaptor\"");
  }
  EXPECT_EQ(cvsim::requestLog(kResetTerminal).size(), 0u);
}

TEST_F(TerminalIteratorTest, FailedStatusIsLeftAlone) {
  cverr::Status status(-52005);
  // The getter answers 0 although FLOAT's id is 1, which shows that the failed status stopped it
  // before the lookup.
  EXPECT_EQ(iterator->getU32Attribute("id", status), 0u);
  iterator->resetTerminal("default", status);
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(status.json, nullptr);
  EXPECT_EQ(cvsim::requestLog(kResetTerminal).size(), 0u);
}

}  // namespace
}  // namespace routingtest
