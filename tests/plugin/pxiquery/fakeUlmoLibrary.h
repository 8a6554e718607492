// A PXI chassis query library in memory that counts what it is asked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pxiquery/ulmoLibrary.h"

namespace pxitest {

// Each operation passes through count(), which tallies it by name and can make one chosen
// occurrence fail; the exceptions are destroyItemContainer, close and cancelWaitForInvalidation,
// which have no status and are only tallied. Tests set the public fields before a call and read
// them after it.
class FakeUlmoLibrary : public cvulmo::ULMOLibrary {
 public:
  std::map<std::string, int> calls;
  // Item handles in the order they were closed, zero handles included.
  std::vector<uint64_t> closed;
  std::vector<uint32_t> attributeReads;
  // Container contents: container handle -> item handles.
  std::map<uint64_t, std::vector<uint64_t>> containers;
  // The call (by name) and its occurrence (1 = first) that fails with -52006.
  std::string failingCall;
  // Occurrences are counted from 1, so the default 0 matches no call.
  int failingOccurrence = 0;
  uint32_t failingAttribute = 0xFFFFFFFF;
  // Incremented before use, so the first handle given out is 1001 and no two opened or duplicated
  // items share one.
  uint64_t nextHandle = 1000;

  uint64_t openPXISession(uint32_t, cverr::Status* status) override { return count("openPXISession", status) ? 1 : 0; }
  uint64_t openChassisByNumber(uint64_t, uint32_t, cverr::Status* status) override {
    return count("openChassisByNumber", status) ? ++nextHandle : 0;
  }
  uint64_t openSlotByNumber(uint64_t, uint32_t, cverr::Status* status) override {
    return count("openSlotByNumber", status) ? ++nextHandle : 0;
  }
  uint64_t openDeviceByAddr(uint64_t, const cvulmo::DeviceAddress*, cverr::Status* status) override {
    return count("openDeviceByAddr", status) ? ++nextHandle : 0;
  }
  uint64_t openContainingItem(uint64_t, uint32_t, cverr::Status* status) override {
    return count("openContainingItem", status) ? ++nextHandle : 0;
  }
  uint32_t getU32Attribute(uint64_t, uint32_t id, cverr::Status* status) override {
    // Recorded before the failure check, so the read that fails is listed too.
    attributeReads.push_back(id);
    if (id == failingAttribute) status->setCode(-52006);
    count("getU32Attribute", status);
    // The answer is derived from the id, so a test can tell which attribute was read: 0x3002 gives
    // 0x3003. It is returned even when the status is fatal.
    return id + 1;
  }
  const char* getStringAttribute(uint64_t, uint32_t, cverr::Status* status) override {
    count("getStringAttribute", status);
    return "text";
  }
  uint64_t getItemContainer(uint64_t, uint32_t, cverr::Status* status) override {
    // Every item has the same container handle, so a test fills containers[77] to decide what a
    // walk finds.
    return count("getItemContainer", status) ? 77 : 0;
  }
  uint64_t duplicateItemContainer(uint64_t container, cverr::Status* status) override {
    count("duplicateItemContainer", status);
    // Hands back the same handle, so original and duplicate share one list of contents.
    return container;
  }
  uint64_t ItemIterator_begin(uint64_t, cverr::Status* status) override {
    count("ItemIterator_begin", status);
    // An iterator is a plain index into the container's list, starting at 0 and ending at the
    // list's size.
    return 0;
  }
  uint64_t ItemIterator_nextItem(uint64_t container, uint64_t* iterator, cverr::Status* status) override {
    if (!count("ItemIterator_nextItem", status)) return 0;
    // The index is not checked, so the caller must compare the iterator with ItemIterator_end
    // first. A failed call returns above without advancing it.
    return containers[container][(*iterator)++];
  }
  uint64_t ItemIterator_end(uint64_t container, cverr::Status* status) override {
    count("ItemIterator_end", status);
    return containers[container].size();
  }
  void destroyItemContainer(uint64_t) override { ++calls["destroyItemContainer"]; }
  uint64_t duplicate(uint64_t, cverr::Status* status) override { return count("duplicate", status) ? ++nextHandle : 0; }
  void close(uint64_t item) override {
    ++calls["close"];
    closed.push_back(item);
  }
  uint32_t waitForSessionInvalidation(uint64_t, uint32_t, cverr::Status* status) override {
    count("waitForSessionInvalidation", status);
    return 0;
  }
  void cancelWaitForInvalidation(uint64_t) override { ++calls["cancelWaitForInvalidation"]; }

 private:
  // Counts the call; answers false (with -52006 in the status) when it is the failing one.
  bool count(const std::string& name, cverr::Status* status) {
    // The tally goes up before the comparison and also for a failing call. With failingCall
    // "ItemIterator_nextItem" and failingOccurrence 2, the first step succeeds, the second sets
    // -52006 and a third would succeed given a fresh status.
    const int occurrence = ++calls[name];
    if (name == failingCall && occurrence == failingOccurrence) {
      status->setCode(-52006);
      return false;
    }
    // A status that was already fatal on entry also gives false, so the openers then return 0
    // although this call was not the chosen one.
    return status->isNotFatal();
  }
};

}  // namespace pxitest
