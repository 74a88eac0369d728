#include "testing/full_disk.h"

namespace slimmk {

// Windows has no device that fails every write; a full disk cannot be staged under Wine.
const char* FullDiskPath() { return nullptr; }

}  // namespace slimmk
