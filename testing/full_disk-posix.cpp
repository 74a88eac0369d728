#include "testing/full_disk.h"

const char* FullDiskPath() { return "/dev/full"; }
