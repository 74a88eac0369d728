/*
 * Makes a randomly named folder for a test, writes and reads files byte for byte, and deletes the
 * folder on destruction.
 */
#include "testing/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace slimmk {

TempDir::TempDir() {
  std::random_device rd;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("slimmk-test-" + std::to_string(rd()));
    // False means a folder of that name exists, so another number is drawn; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // With the error code, a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(std::string_view name) const { return (path_ / name).string(); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string path = File(name);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace slimmk
