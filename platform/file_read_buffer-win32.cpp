/*
 * Loads a file through ReadWholeFile, whose checks and exceptions therefore apply, and copies it
 * into a BigBuffer.
 */
#include <cstring>

#include "platform/file_io.h"

BigBuffer ReadWholeFileBuffer(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  BigBuffer buffer(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
  buffer.set_size(bytes.size());
  return buffer;
}
