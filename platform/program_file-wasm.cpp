#include "platform/program_file.h"

#include "resources/version.h"

namespace slimmk {

// The page's module has no file of its own to read a record from: it is the record, built
// into it from the project's one version definition.
namespace {
const char kOwnModule[] = "slimmk.wasm";
}  // namespace

std::string OwnModulePath() { return kOwnModule; }

bool ReadFileVersionMS(const std::string& path, std::uint32_t* version_ms) {
  if (path != kOwnModule) return false;
  *version_ms = (std::uint32_t{SLIMMK_VERSION_MAJOR} << 16) | std::uint32_t{SLIMMK_VERSION_MINOR};
  return true;
}

}  // namespace slimmk
