/*
 * Turns failures into exceptions that carry a ready Japanese message. The texts are fixed byte
 * strings in Shift_JIS, written as escapes so that the source file's own encoding has no effect on
 * them. Some hold a placeholder for an index or a path, which the base class fills in while it is
 * constructed; the others are used as they stand. The derived constructors choose the text and
 * keep what a handler may want beyond it, such as the index, the reason or the list of folders,
 * while system error numbers are handed to the base.
 */
#include "classlib/exceptions.h"

#include <utility>

namespace slimmk {

namespace {

// The placeholder ("%s" or "%d") is replaced in full by the argument; every other byte stays.
std::string Fill(const std::string& pattern, const std::string& argument) {
  // The argument is appended without being scanned, so a path that itself contains %s comes out
  // unchanged. The reserved size covers a pattern with one placeholder, since the two bytes it
  // loses only leave room to spare.
  std::string out;
  out.reserve(pattern.size() + argument.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Comparing single bytes works on Shift_JIS because the second byte of a character is never
    // below 0x40 and so cannot be a percent sign. A percent sign at the very end, or before
    // another character, is copied as it is, and a doubled one stays doubled.
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      out += argument;
      // Steps over the letter of the placeholder; the loop's own increment passes the percent
      // sign.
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

// ブックマークファイルが途中で終わっています
const char kCutShortMessage[] =
    "\x83u\x83"
    "b\x83N\x83}\x81[\x83N\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x93r\x92\x86\x82\xC5\x8FI\x82"
    "\xED\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
// ブラウザのブックマークファイルの形ではありません
const char kWrongShapeMessage[] =
    "\x83u\x83\x89\x83"
    "E\x83U\x82\xCC\x83u\x83"
    "b\x83N\x83}\x81[\x83N\x83t\x83@\x83"
    "C\x83\x8B\x82"
    "\xCC\x8C`\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// ブックマークファイルの入れ子が深すぎます
const char kTooDeepMessage[] =
    "\x83u\x83"
    "b\x83N\x83}\x81[\x83N\x83t\x83@\x83"
    "C\x83\x8B\x82\xCC\x93\xFC\x82\xEA\x8Eq\x82\xAA"
    "\x90[\x82\xB7\x82\xAC\x82\xDC\x82\xB7";
// 圧縮されたブックマークファイルが壊れています
const char kCorruptCompressedMessage[] =
    "\x88\xB3\x8Fk\x82\xB3\x82\xEA\x82\xBD\x83u\x83"
    "b\x83N\x83}\x81[\x83N\x83t\x83@\x83"
    "C\x83\x8B"
    "\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
// Firefox のブックマークのデータベースではありません
const char kNotDatabaseMessage[] =
    "Firefox \x82\xCC\x83u\x83"
    "b\x83N\x83}\x81[\x83N\x82\xCC\x83"
    "f\x81[\x83^\x83x\x81[\x83X\x82\xC5"
    "\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// Firefox のデータベースがロックされていて読み込めません
const char kDatabaseLockedMessage[] =
    "Firefox \x82\xCC\x83"
    "f\x81[\x83^\x83x\x81[\x83X\x82\xAA\x83\x8D\x83"
    "b\x83N\x82\xB3\x82\xEA\x82"
    "\xC4\x82\xA2\x82\xC4\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1";
// このバージョンの Firefox のデータベースは読み込めません
const char kUnknownSchemaMessage[] =
    "\x82\xB1\x82\xCC\x83o\x81[\x83W\x83\x87\x83\x93\x82\xCC Firefox \x82\xCC\x83"
    "f\x81[\x83^\x83x"
    "\x81[\x83X\x82\xCD\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1";
// Firefox の圧縮されたバックアップ (.jsonlz4) は読み込めません
const char kCompressedUnreadableMessage[] =
    "Firefox \x82\xCC\x88\xB3\x8Fk\x82\xB3\x82\xEA\x82\xBD\x83o\x83"
    "b\x83N\x83"
    "A\x83"
    "b\x83v "
    "(.jsonlz4) \x82\xCD\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1";
// places.sqlite は Firefox のデータベースで、ここでは読み込めません
const char kDatabaseUnreadableMessage[] =
    "places.sqlite \x82\xCD Firefox \x82\xCC\x83"
    "f\x81[\x83^\x83x\x81[\x83X\x82\xC5\x81"
    "A\x82\xB1\x82"
    "\xB1\x82\xC5\x82\xCD\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1";

// The returned pointer refers to a constant array, so it stays valid for the whole run. The switch
// has no default label, which lets compilers warn when a new reason is added without a text.
const char* StoreMessage(EBookmarkStoreError::Reason reason) {
  using Reason = EBookmarkStoreError::Reason;
  switch (reason) {
    case Reason::kCutShort:
      return kCutShortMessage;
    case Reason::kWrongShape:
      return kWrongShapeMessage;
    case Reason::kTooDeep:
      return kTooDeepMessage;
    case Reason::kCorruptCompressed:
      return kCorruptCompressedMessage;
    case Reason::kNotDatabase:
      return kNotDatabaseMessage;
    case Reason::kDatabaseLocked:
      return kDatabaseLockedMessage;
    case Reason::kUnknownSchema:
      return kUnknownSchemaMessage;
    case Reason::kCompressedUnreadable:
      return kCompressedUnreadableMessage;
    case Reason::kDatabaseUnreadable:
      return kDatabaseUnreadableMessage;
  }
  // Reached only by a value outside the cases above, for instance one cast from an integer; it
  // still gets a text rather than a null pointer.
  return kWrongShapeMessage;
}
// フォルダのパス %s は正しくありません
const char kFolderPathPattern[] =
    "\x83t\x83H\x83\x8B\x83_\x82\xCC\x83p\x83X %s "
    "\x82\xCD\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// フォルダ %s が見つかりません
const char kNoSuchFolderPattern[] =
    "\x83t\x83H\x83\x8B\x83_ %s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

}  // namespace

// The parameters are already moved from when the message is built, so Fill reads the members
// instead. That needs pattern_ and argument_ declared before message_ in the class, because
// members are initialized in declaration order.
Exception::Exception(std::string pattern, std::string argument)
    : pattern_(std::move(pattern)),
      argument_(std::move(argument)),
      message_(Fill(pattern_, argument_)) {}

// The text does not pass through Fill, so a %s in it would stay. It is copied into pattern_ first
// and moved into message_ second, which again relies on the declaration order.
Exception::Exception(std::string message) : pattern_(message), message_(std::move(message)) {}

// The number is signed, so an index of -1 is shown as (-1), and it is also kept as a number beside
// the text.
EStringListError::EStringListError(std::ptrdiff_t index)
    : Exception(kListIndexPattern, std::to_string(index)), index_(index) {}

EFOpenError::EFOpenError(const std::string& path, int system_error)
    : Exception(kOpenPattern, path) {
  // The pattern has a place for the path only, so the error number goes to the base separately. It
  // arrives as a parameter because building the strings beforehand may change errno.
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

// The reason both selects the text and is stored, so that a handler can tell the cases apart
// without comparing messages.
EBookmarkStoreError::EBookmarkStoreError(Reason reason)
    : Exception(StoreMessage(reason)), reason_(reason) {}
EFolderPathError::EFolderPathError(const std::string& path) : Exception(kFolderPathPattern, path) {}

// Only the path enters the message; the folder names are kept beside it. The vector is taken by
// value and moved, so a caller that passes a temporary pays for no copy.
ENoSuchFolder::ENoSuchFolder(const std::string& path, std::vector<std::string> top_level_folders)
    : Exception(kNoSuchFolderPattern, path), top_level_folders_(std::move(top_level_folders)) {}

}  // namespace slimmk
