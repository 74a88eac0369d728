#ifndef SLIMMK_PLATFORM_MODULE_PATH_H_
#define SLIMMK_PLATFORM_MODULE_PATH_H_

#include <string>

// The full path of the running program's own executable file, as the system reports it (never
// taken from the command line). Empty when the system cannot tell.
std::string OwnModulePath();

#endif  // SLIMMK_PLATFORM_MODULE_PATH_H_
