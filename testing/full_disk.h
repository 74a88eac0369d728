// Test support: a file name whose writes fail as on a full disk, where the system has one.
#ifndef SLIMMK_TESTING_FULL_DISK_H_
#define SLIMMK_TESTING_FULL_DISK_H_

namespace slimmk {

// "/dev/full" on Linux; nullptr where no such device exists (Windows), so that a test can skip
// the case instead of staging something else.
const char* FullDiskPath();

}  // namespace slimmk

#endif  // SLIMMK_TESTING_FULL_DISK_H_
