/*
 * Each conversion calls the system twice, first without a buffer to learn the length, then to fill
 * a string of exactly that size; empty input returns earlier, because the system treats a length
 * of zero as an error.
 */
#include "platform/wide_text-win32.h"

#include <windows.h>

#include <climits>
#include <new>

namespace slimmk {

namespace {

std::wstring ToWide(std::string_view bytes, UINT code_page) {
  if (bytes.empty()) return std::wstring();
  if (bytes.size() > INT_MAX) throw std::bad_alloc();
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  // A failed measuring call gives 0, and so an empty string.
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), n);
  return wide;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) { return ToWide(utf8, CP_UTF8); }

std::wstring WideFromCodePage(std::string_view bytes, unsigned code_page) {
  return ToWide(bytes, code_page);
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // One UTF-16 unit gives at most three UTF-8 bytes (a surrogate pair, four for two units), so the
  // byte count fits an int.
  if (wide.size() > INT_MAX / 3) throw std::bad_alloc();
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace slimmk
