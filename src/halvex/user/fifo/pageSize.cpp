/*
 * Asks the system at each call and keeps no copy.
 */
#include "halvex/user/fifo/pageSize.h"

#include <unistd.h>

namespace cvzeru {

uint64_t getPageSize() { return static_cast<uint64_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace cvzeru
