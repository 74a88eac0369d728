// slimmk_generate_store SEED ENTRIES chromium|firefox OUTPUT: writes a made-up `Bookmarks` file
// or Firefox backup with the entries of `slimmk_generate_export SEED ENTRIES OUTPUT chrome`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/store_generator.h"

int main(int argc, char** argv) {
  const std::string kind = argc == 5 ? argv[3] : "";
  if (kind != "chromium" && kind != "firefox") {
    std::fprintf(stderr, "usage: %s SEED ENTRIES chromium|firefox OUTPUT\n", argv[0]);
    return 2;
  }
  const std::string bytes = slimmk::GenerateStore(
      std::strtoull(argv[1], nullptr, 10), std::strtoull(argv[2], nullptr, 10),
      kind == "firefox" ? slimmk::GeneratedStore::kFirefox : slimmk::GeneratedStore::kChromium);
  std::FILE* out = std::fopen(argv[4], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[4]);
    return 1;
  }
  return 0;
}
