#include <iconv.h>

#include "platform/text_encoding.h"

namespace slimmk {

namespace {

// One converter for each encoding, opened once: opening one loads the system's conversion
// tables, which costs far more than converting a character. A converter keeps state between
// calls, so each thread has its own.
class Converter {
 public:
  explicit Converter(const char* to) : cd_(iconv_open(to, "UTF-32LE")) {}
  ~Converter() {
    if (Open()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::string EncodeCharacter(char32_t code_point, JapaneseEncoding encoding) {
  // CP932 rather than SHIFT_JIS: the Windows exports carry its extensions (circled digits, NEC
  // and IBM kanji) as the page's readers expect them.
  thread_local Converter shift_jis("CP932");
  thread_local Converter euc_jp("EUC-JP");
  const Converter& converter = encoding == JapaneseEncoding::kShiftJis ? shift_jis : euc_jp;
  if (!converter.Open()) return {};
  iconv_t cd = converter.Get();
  char in[4] = {static_cast<char>(code_point & 0xFF), static_cast<char>((code_point >> 8) & 0xFF),
                static_cast<char>((code_point >> 16) & 0xFF),
                static_cast<char>((code_point >> 24) & 0xFF)};
  char out[16];
  char* in_ptr = in;
  std::size_t in_left = sizeof in;
  char* out_ptr = out;
  std::size_t out_left = sizeof out;
  const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  // Back to the initial state for the next character, whatever this one did.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // A reversible conversion only: iconv counts characters it substituted in its result.
  if (rc != 0 || in_left != 0) return {};
  return std::string(out, static_cast<std::size_t>(out_ptr - out));
}

}  // namespace slimmk
