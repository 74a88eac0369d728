// slimmk_io_floor INPUT OUTPUT|- [BYTES]: reads INPUT whole with the program's reader and writes
// its first BYTES (all of it by default) back unchanged with the program's writer, to OUTPUT as
// the save does (temporary file, flushed, renamed) or to standard output, in the batches the
// page is written in. No conversion: given the size of the program's page, what it takes is the
// least that reading the export whole and saving that page can take, against which bench/run
// sets the program and dd.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"

namespace {

// The page's batch size: 2 MB, as the line list hands out.
constexpr std::size_t kBatch = std::size_t{2} << 20;

class SlicedBuffer : public slimmk::PageSource {
 public:
  explicit SlicedBuffer(std::string_view bytes) : bytes_(bytes) {}
  bool NextBatch(std::vector<std::string_view>& pieces) override {
    pieces.clear();
    if (bytes_.empty()) return false;
    const std::size_t size = std::min(kBatch, bytes_.size());
    pieces.push_back(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return true;
  }

 private:
  std::string_view bytes_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT|- [BYTES]\n", argv[0]);
    return 2;
  }
  try {
    const slimmk::BigBuffer bytes = slimmk::ReadWholeFileBuffer(argv[1]);
    const std::size_t size =
        argc == 4 ? std::min<std::size_t>(std::strtoull(argv[3], nullptr, 10), bytes.size())
                  : bytes.size();
    SlicedBuffer page(std::string_view(bytes.data(), size));
    const std::string output = argv[2];
    if (output == "-") {
      slimmk::WritePageToStream(stdout, page);
    } else {
      slimmk::WriteWholeFile(output, page);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}
