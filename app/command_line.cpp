#include "app/command_line.h"

namespace slimmk {

namespace {

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view line) : line_(line.substr(0, line.find('\0'))) {}

  // The next token; empty once the end of the line has been reached.
  std::string Next() {
    SkipSpace();
    std::string token;
    while (pos_ < line_.size() && Byte(pos_) > ' ' && token.size() < kMaxCommandLineToken) {
      if (line_[pos_] != '"') {
        token += line_[pos_++];
        continue;
      }
      ++pos_;  // the opening quote
      while (pos_ < line_.size() && line_[pos_] != '"' && token.size() < kMaxCommandLineToken) {
        token += line_[pos_++];
      }
      // A run cut by the length limit keeps its closing quote for the next token.
      if (pos_ < line_.size() && line_[pos_] == '"' && token.size() < kMaxCommandLineToken) {
        ++pos_;
      }
    }
    return token;
  }

 private:
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(line_[i]); }

  void SkipSpace() {
    for (;;) {
      while (pos_ < line_.size() && Byte(pos_) <= ' ') ++pos_;
      if (pos_ + 1 < line_.size() && line_[pos_] == '"' && line_[pos_ + 1] == '"') {
        pos_ += 2;
        continue;
      }
      return;
    }
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string CommandLineToken(std::string_view command_line, int index) {
  Tokenizer tokenizer(command_line);
  std::string token;
  for (int i = 0; i <= index; ++i) token = tokenizer.Next();
  return token;
}

}  // namespace slimmk
