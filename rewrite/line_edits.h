// Finding and editing inside one line. Positions are 1-based byte positions; 0 means "not
// found". No edit fails: positions out of range are clamped or ignored.
#ifndef SLIMMK_REWRITE_LINE_EDITS_H_
#define SLIMMK_REWRITE_LINE_EDITS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace slimmk {

// First occurrence of `needle` in `line`, byte for byte; 0 for an empty needle or line.
std::ptrdiff_t Pos(std::string_view needle, std::string_view line);

// The same with both sides lowered as code page 932 lowers them: A to Z only, on every system
// and under every locale (rewrite/ascii.h).
std::ptrdiff_t PosNoCase(std::string_view needle, std::string_view line);

// PosNoCase as it is written: the plain find in lowered copies of both sides. PosNoCase finds
// without copies; this is the reference it is held against.
std::ptrdiff_t PosInLoweredCopies(std::string_view needle, std::string_view line);

// Removes `count` bytes from `start` on; a count past the end stops at the end. Nothing
// happens for a start outside the line or a count of 0 or less.
void DeleteChars(std::string& line, std::ptrdiff_t start, std::ptrdiff_t count);

// Inserts `text` so that its first byte stands at `position`, clamped to 1..length+1.
void InsertChars(std::string_view text, std::string& line, std::ptrdiff_t position);

// Overwrites the byte at `position` (1 <= position <= length).
void SetByte(std::string& line, std::ptrdiff_t position, char byte);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_LINE_EDITS_H_
