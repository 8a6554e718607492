/*
 * Closes the old descriptor before taking the new one; resetting to the same one keeps it open.
 */
#include "cvspira/fileDescriptor.h"

#include <unistd.h>

namespace cvspira {

void FileDescriptor::reset(int descriptor) {
  if (descriptor_ >= 0 && descriptor_ != descriptor) {
    close(descriptor_);
  }
  descriptor_ = descriptor;
}

}  // namespace cvspira
