#include "classlib/exceptions.h"

#include <utility>

namespace slimmk {

namespace {

// The placeholder ("%s" or "%d") is replaced in full by the argument; every other byte stays.
std::string Fill(const std::string& pattern, const std::string& argument) {
  std::string out;
  out.reserve(pattern.size() + argument.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      out += argument;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// リストのインデックスが範囲を超えています (%d)
const char kListIndexPattern[] =
    "\x83\x8A\x83X\x83g\x82\xCC\x83\x43\x83\x93\x83\x66\x83\x62\x83N\x83X\x82\xAA\x94\xCD\x88\xCD"
    "\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7 (%d)";
// ファイル %s は開けません
const char kOpenPattern[] =
    "\x83t\x83@\x83\x43\x83\x8B %s \x82\xCD\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
// ファイル %s を作成できません
const char kCreatePattern[] =
    "\x83t\x83@\x83\x43\x83\x8B %s "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// ストリームへの書き込みエラー
const char kWriteMessage[] =
    "\x83X\x83g\x83\x8A\x81["
    "\x83\x80\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83G\x83\x89\x81[";
// ストリームの読み込みエラー
const char kReadMessage[] =
    "\x83X\x83g\x83\x8A\x81[\x83\x80\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[";
// メモリが不足しています
const char kOutOfMemoryMessage[] =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95s\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7";

// フォルダのパス %s は正しくありません
const char kFolderPathPattern[] =
    "\x83t\x83H\x83\x8B\x83_\x82\xCC\x83p\x83X %s "
    "\x82\xCD\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// フォルダ %s が見つかりません
const char kNoSuchFolderPattern[] =
    "\x83t\x83H\x83\x8B\x83_ %s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

}  // namespace

Exception::Exception(std::string pattern, std::string argument)
    : pattern_(std::move(pattern)),
      argument_(std::move(argument)),
      message_(Fill(pattern_, argument_)) {}

Exception::Exception(std::string message) : pattern_(message), message_(std::move(message)) {}

EStringListError::EStringListError(std::ptrdiff_t index)
    : Exception(kListIndexPattern, std::to_string(index)), index_(index) {}

EFOpenError::EFOpenError(const std::string& path, int system_error)
    : Exception(kOpenPattern, path) {
  SetSystemError(system_error);
}

EFCreateError::EFCreateError(const std::string& path, int system_error)
    : Exception(kCreatePattern, path) {
  SetSystemError(system_error);
}

EWriteError::EWriteError(int system_error) : Exception(kWriteMessage) {
  SetSystemError(system_error);
}

EReadError::EReadError(int system_error) : Exception(kReadMessage) { SetSystemError(system_error); }

EOutOfMemory::EOutOfMemory() : Exception(kOutOfMemoryMessage) {}

EFolderPathError::EFolderPathError(const std::string& path) : Exception(kFolderPathPattern, path) {}

ENoSuchFolder::ENoSuchFolder(const std::string& path, std::vector<std::string> top_level_folders)
    : Exception(kNoSuchFolderPattern, path), top_level_folders_(std::move(top_level_folders)) {}

}  // namespace slimmk
