// slimmk_generate_export SEED ENTRIES OUTPUT [ie5|chrome]: writes a made-up favorites export for
// the benchmarks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/export_generator.h"

int main(int argc, char** argv) {
  const std::string layout = argc == 5 ? argv[4] : "ie5";
  if ((argc != 4 && argc != 5) || (layout != "ie5" && layout != "chrome")) {
    std::fprintf(stderr, "usage: %s SEED ENTRIES OUTPUT [ie5|chrome]\n", argv[0]);
    return 2;
  }
  const std::string bytes = slimmk::GenerateExport(
      std::strtoull(argv[1], nullptr, 10), std::strtoull(argv[2], nullptr, 10),
      layout == "chrome" ? slimmk::GeneratedLayout::kChrome : slimmk::GeneratedLayout::kIe5);
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
