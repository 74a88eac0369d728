// What the file services are the same for on every system.
#include "platform/files.h"

namespace slimmk {

namespace {

// A page given as pieces: one batch.
class PiecesPage final : public PageSource {
 public:
  explicit PiecesPage(std::span<const std::string_view> pieces) : pieces_(pieces) {}
  bool NextBatch(std::vector<std::string_view>& pieces) override {
    pieces.clear();
    if (done_) return false;
    done_ = true;
    pieces.assign(pieces_.begin(), pieces_.end());
    return !pieces.empty();
  }

 private:
  std::span<const std::string_view> pieces_;
  bool done_ = false;
};

}  // namespace

void WriteWholeFile(const std::string& path, std::span<const std::string_view> pieces) {
  PiecesPage page(pieces);
  WriteWholeFile(path, page);
}

}  // namespace slimmk
