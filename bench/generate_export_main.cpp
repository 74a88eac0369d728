// slimmk_generate_export SEED ENTRIES OUTPUT [ie5|chrome|chrome-twin]: writes a made-up favorites
// export for the benchmarks (chrome-twin: the IE5 export's entries in Chrome's layout). The files
// that show what a line costs in memory:
//   slimmk_generate_export --empty-lines LF|CRLF LINES OUTPUT   the marker line, LINES empty lines
//   slimmk_generate_export --one-byte-lines LINES OUTPUT        the marker line, LINES lines "a"
//   slimmk_generate_export --long-line BYTES OUTPUT             the marker and BYTES more, one line
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/export_generator.h"

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  std::string bytes;
  const char* path = nullptr;
  if (argc == 5 && first == "--empty-lines") {
    bytes = slimmk::GenerateEmptyLines(std::strtoull(argv[3], nullptr, 10),
                                       std::strcmp(argv[2], "CRLF") == 0);
    path = argv[4];
  } else if (argc == 4 && first == "--one-byte-lines") {
    bytes = slimmk::GenerateOneByteLines(std::strtoull(argv[2], nullptr, 10));
    path = argv[3];
  } else if (argc == 4 && first == "--long-line") {
    bytes = slimmk::GenerateOneLongLine(std::strtoull(argv[2], nullptr, 10));
    path = argv[3];
  } else if ((argc == 4 || argc == 5) && !first.starts_with("--")) {
    const std::string layout = argc == 5 ? argv[4] : "ie5";
    const slimmk::GeneratedLayout kind = layout == "chrome" ? slimmk::GeneratedLayout::kChrome
                                         : layout == "chrome-twin"
                                             ? slimmk::GeneratedLayout::kChromeTwin
                                             : slimmk::GeneratedLayout::kIe5;
    if (layout == "ie5" || layout == "chrome" || layout == "chrome-twin") {
      bytes = slimmk::GenerateExport(std::strtoull(argv[1], nullptr, 10),
                                     std::strtoull(argv[2], nullptr, 10), kind);
      path = argv[3];
    }
  }
  if (!path) {
    std::fprintf(stderr,
                 "usage: %s SEED ENTRIES OUTPUT [ie5|chrome|chrome-twin]\n"
                 "       %s --empty-lines LF|CRLF LINES OUTPUT\n"
                 "       %s --one-byte-lines LINES OUTPUT\n"
                 "       %s --long-line BYTES OUTPUT\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(path, "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}
