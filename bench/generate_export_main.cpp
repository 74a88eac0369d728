// slimmk_generate_export SEED ENTRIES OUTPUT [ie5|chrome]: writes a made-up favorites export for
// the benchmarks. slimmk_generate_export --empty-lines LF|CRLF LINES OUTPUT: the marker line and
// LINES empty lines.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/export_generator.h"

int main(int argc, char** argv) {
  const bool empty_lines = argc == 5 && std::strcmp(argv[1], "--empty-lines") == 0;
  const std::string layout = !empty_lines && argc == 5 ? argv[4] : "ie5";
  if ((argc != 4 && argc != 5) || (layout != "ie5" && layout != "chrome")) {
    std::fprintf(stderr,
                 "usage: %s SEED ENTRIES OUTPUT [ie5|chrome]\n"
                 "       %s --empty-lines LF|CRLF LINES OUTPUT\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string bytes =
      empty_lines ? slimmk::GenerateEmptyLines(std::strtoull(argv[3], nullptr, 10),
                                               std::strcmp(argv[2], "CRLF") == 0)
                  : slimmk::GenerateExport(std::strtoull(argv[1], nullptr, 10),
                                           std::strtoull(argv[2], nullptr, 10),
                                           layout == "chrome" ? slimmk::GeneratedLayout::kChrome
                                                              : slimmk::GeneratedLayout::kIe5);
  const char* path = empty_lines ? argv[4] : argv[3];
  std::FILE* out = std::fopen(path, "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}
