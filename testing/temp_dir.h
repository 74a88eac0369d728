// Test support: a fresh folder under the system's temporary folder, removed with its contents.
#ifndef SLIMMK_TESTING_TEMP_DIR_H_
#define SLIMMK_TESTING_TEMP_DIR_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace slimmk {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as the program takes paths: a byte string.
  std::string File(std::string_view name) const;
  // Writes `bytes` to `name` and gives its path.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

}  // namespace slimmk

#endif  // SLIMMK_TESTING_TEMP_DIR_H_
