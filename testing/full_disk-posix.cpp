/*
 * Names the Linux device where every write fails with ENOSPC.
 */
#include "testing/full_disk.h"

namespace slimmk {

const char* FullDiskPath() { return "/dev/full"; }

}  // namespace slimmk
