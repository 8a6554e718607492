// Destroying one undoes a mapping made on behalf of the host.
#pragma once

namespace cvzeru::user {

class IMappedRegionCleanup {
 public:
  virtual ~IMappedRegionCleanup() = default;
};

}  // namespace cvzeru::user
