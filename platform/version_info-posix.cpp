#include "platform/version_info.h"

// Placeholder until the ELF record is read.
bool ReadFileVersionMS(const std::string&, std::uint32_t*) { return false; }
