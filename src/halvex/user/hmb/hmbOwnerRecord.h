// What the host holds for one reference: the manager, kept alive by it.
#pragma once

#include <memory>

namespace cvzeru {

class HMBVirtualMemoryManager;

struct HmbOwnerRecord {
  std::shared_ptr<HMBVirtualMemoryManager> manager;
};

}  // namespace cvzeru
