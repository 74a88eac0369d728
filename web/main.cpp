// The module the web page's worker runs: the export's bytes are put into a buffer that the
// module hands out, the conversion runs over them, and the page's pieces, the progress and the
// summary go back to the worker's script (web/slimmk.js) through the functions it provides.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "platform/memory.h"
#include "platform/text_encoding.h"
#include "web/page_conversion.h"

namespace slimmk {
namespace {

BigBuffer g_export;

// clang-format off
// Addresses and sizes come to the script as signed 32-bit numbers: past 2 GB of memory they
// would be negative, so each is taken unsigned (>>> 0) before it is used.
EM_JS(void, TellProgress, (int step), { Module["onStep"](step); });
EM_JS(void, TellPiece, (const char* data, size_t size), {
  Module["onPiece"](data >>> 0, size >>> 0);
});
// The core's own messages are Shift-JIS, like the program's other texts. The message id is the
// catalog's English text (ASCII), which the page puts into its language; its argument (a path
// or a number) is UTF-8. Addresses are taken unsigned: past 2 GB of heap they are negative.
EM_JS(void, TellSummary, (int classic, double folders, double links, const char* charset,
                          const char* message, size_t message_size, const char* message_id,
                          const char* message_argument), {
  charset >>>= 0;
  message >>>= 0;
  message_size >>>= 0;
  message_id >>>= 0;
  message_argument >>>= 0;
  Module["onSummary"]({
    classic: classic != 0,
    folders: folders,
    links: links,
    charset: UTF8ToString(charset),
    message: new TextDecoder("shift_jis").decode(HEAPU8.slice(message, message + message_size)),
    messageId: UTF8ToString(message_id),
    messageArgument: UTF8ToString(message_argument)
  });
});
// clang-format on

// The page's pieces are many and small (a line or a few): they are gathered here into blocks,
// so that the script is called once a block rather than once a piece.
class ModuleSink : public WebConversionSink {
 public:
  ModuleSink() { block_.reserve(kBlock); }
  void Progress(Step step) override { TellProgress(static_cast<int>(step)); }
  void PagePiece(std::string_view bytes) override {
    if (block_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) {
      TellPiece(bytes.data(), bytes.size());
    } else {
      block_.append(bytes);
    }
  }
  // Hands over what is gathered; the page is whole once the conversion has returned and this
  // has been called.
  void Flush() {
    if (block_.empty()) return;
    TellPiece(block_.data(), block_.size());
    block_.clear();
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{8} << 20;
  std::string block_;
};

}  // namespace
}  // namespace slimmk

extern "C" {

// Room for the export's `size` bytes; null when memory cannot hold them.
EMSCRIPTEN_KEEPALIVE char* slimmk_export_buffer(double size) {
  using slimmk::BigBuffer;
  slimmk::g_export = BigBuffer();
  // A file larger than the module's address space (a double holds sizes past 4 GB).
  if (!(size >= 0 && size < static_cast<double>(SIZE_MAX))) return nullptr;
  try {
    BigBuffer buffer(static_cast<std::size_t>(size));
    buffer.set_size(static_cast<std::size_t>(size));
    slimmk::g_export = std::move(buffer);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return slimmk::g_export.data();
}

// Converts the export in the buffer (which it gives back) and returns the outcome; the summary
// is told before the return.
// `japanese`: the page speaks Japanese, and a page of another layout than the classic one is
// titled お気に入り; else "Favorites", as the terminal program in an English locale titles it.
EMSCRIPTEN_KEEPALIVE int slimmk_convert(int open_in_new_window, int japanese) {
  slimmk::ModuleSink sink;
  slimmk::WebSummary summary;
  std::string message;
  const slimmk::WebOutcome outcome =
      slimmk::ConvertForPage(std::exchange(slimmk::g_export, slimmk::BigBuffer()),
                             open_in_new_window != 0, japanese != 0, sink, &summary, &message);
  sink.Flush();
  slimmk::TellSummary(summary.classic ? 1 : 0, static_cast<double>(summary.folders),
                      static_cast<double>(summary.links), summary.charset.c_str(), message.data(),
                      message.size(), summary.message_id.c_str(), summary.message_argument.c_str());
  return static_cast<int>(outcome);
}

// The bytes of one character in Shift-JIS (0) or EUC-JP (1), written to `out` (4 bytes); their
// count, 0 where the encoding lacks it. For the test that holds the module's encoders against
// the system converter of the terminal program.
EMSCRIPTEN_KEEPALIVE int slimmk_encode_character(int code_point, int euc_jp, char* out) {
  const std::string bytes = slimmk::EncodeCharacter(
      static_cast<char32_t>(code_point),
      euc_jp ? slimmk::JapaneseEncoding::kEucJp : slimmk::JapaneseEncoding::kShiftJis);
  bytes.copy(out, 4);
  return static_cast<int>(bytes.size());
}

}  // extern "C"
