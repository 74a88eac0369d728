// Test support: a page made a batch at a time in two blocks used in turn, as the line list
// makes its page. Each block is written over two batches later, so a writer that holds on to a
// batch longer than promised writes wrong bytes.
#ifndef SLIMMK_TESTING_TURN_PAGE_H_
#define SLIMMK_TESTING_TURN_PAGE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace slimmk {

class TurnPage final : public PageSource {
 public:
  // `batches` batches of `batch_bytes` bytes each; std::bad_alloc instead of batch `fail_at`.
  TurnPage(std::size_t batches, std::size_t batch_bytes, std::size_t fail_at = SIZE_MAX)
      : batches_(batches), batch_bytes_(batch_bytes), fail_at_(fail_at) {}

  bool NextBatch(std::vector<std::string_view>& pieces) override {
    pieces.clear();
    if (made_ == fail_at_) throw std::bad_alloc();
    if (made_ == batches_) return false;
    std::string& block = blocks_[made_ % 2];
    block = Batch(made_);
    const std::string_view bytes = block;
    // Pieces of very different sizes, one of them shared by every batch.
    pieces.push_back(bytes.substr(0, 3));
    pieces.push_back(bytes.substr(3, bytes.size() - 5));
    pieces.push_back(kBreak);
    ++made_;
    return true;
  }

  // The whole page, made separately.
  std::string Expected() const {
    std::string page;
    for (std::size_t i = 0; i < batches_; ++i) page += Batch(i);
    return page;
  }

 private:
  static constexpr std::string_view kBreak = "\r\n";

  std::string Batch(std::size_t i) const {
    std::string bytes(batch_bytes_, '\0');
    for (std::size_t k = 0; k + 2 < bytes.size(); ++k) {
      bytes[k] = static_cast<char>('a' + (i * 7 + k / 1000) % 26);
    }
    bytes.replace(bytes.size() - 2, 2, kBreak);
    return bytes;
  }

  std::size_t batches_;
  std::size_t batch_bytes_;
  std::size_t fail_at_;
  std::size_t made_ = 0;
  std::array<std::string, 2> blocks_;
};

}  // namespace slimmk

#endif  // SLIMMK_TESTING_TURN_PAGE_H_
