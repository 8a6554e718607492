// The records the manager hands to the host and to the kernel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cvzeru {

// Gives back what an owner record stands for; frees the record.
using HmbReleaseFunction = void (*)(void* ownerRecord);

// The answer of an LLB information request.
struct HmbInfoRecord {
  uint64_t windowSize;
  uint64_t pageSize;
  uint64_t windowAddress;
  uint64_t pageAddress;
  uint64_t windowOwner;
  uint64_t pageOwner;
  uint64_t windowRelease;
  uint64_t pageRelease;
};
static_assert(sizeof(HmbInfoRecord) == 64);
static_assert(offsetof(HmbInfoRecord, pageRelease) == 56);

// Tells the kernel where a fixed block lies.
struct HmbFixedBlockRecord {
  uint8_t index;
  uint8_t baggage;
  uint8_t padding[6];
  uint64_t fixedAddress;
};
static_assert(sizeof(HmbFixedBlockRecord) == 16);
static_assert(offsetof(HmbFixedBlockRecord, fixedAddress) == 8);

// The answer of a block lookup: u64 size, u64 address.
struct HmbBlockLookupRecord {
  uint64_t size;
  uint64_t address;
};
static_assert(sizeof(HmbBlockLookupRecord) == 16);

// The answer of a reference request: owner record, release function.
struct HmbReferenceRecord {
  uint64_t owner;
  uint64_t release;
};
static_assert(sizeof(HmbReferenceRecord) == 16);

}  // namespace cvzeru
