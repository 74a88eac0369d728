#include "desktop-win32/texts.h"

namespace slimmk {

namespace {

// String resources come in blocks of sixteen, each a length and that many UTF-16 units; the
// block of text `n` is number n / 16 + 1.
std::wstring TextOfBlock(HRSRC block, unsigned number) {
  if (block == nullptr) return std::wstring();
  HMODULE module = GetModuleHandleW(nullptr);
  HGLOBAL loaded = LoadResource(module, block);
  const auto* unit = static_cast<const wchar_t*>(loaded ? LockResource(loaded) : nullptr);
  if (unit == nullptr) return std::wstring();
  const wchar_t* end = unit + SizeofResource(module, block) / sizeof(wchar_t);
  for (unsigned i = 0; i < number % 16; ++i) {
    if (unit >= end) return std::wstring();
    unit += 1 + *unit;
  }
  if (unit >= end || unit + 1 + *unit > end) return std::wstring();
  return std::wstring(unit + 1, *unit);
}

LPCWSTR BlockOf(unsigned number) { return MAKEINTRESOURCEW(number / 16 + 1); }

}  // namespace

std::wstring LoadText(TextId id) {
  const auto number = static_cast<unsigned>(id);
  return TextOfBlock(FindResourceW(GetModuleHandleW(nullptr), BlockOf(number),
                                   MAKEINTRESOURCEW(6)),  // RT_STRING
                     number);
}

std::wstring LoadText(TextId id, LANGID language) {
  const auto number = static_cast<unsigned>(id);
  return TextOfBlock(
      FindResourceExW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(6), BlockOf(number), language),
      number);
}

}  // namespace slimmk
