// The program's version record on POSIX systems: the fixed part of a Windows version resource
// (VS_FIXEDFILEINFO: 13 little-endian 32-bit words), kept in a section of its own in the ELF
// file so that the version can be read from the file on disk, as on Windows.
#ifndef SLIMMK_RESOURCES_VERSION_RECORD_H_
#define SLIMMK_RESOURCES_VERSION_RECORD_H_

#include <cstddef>
#include <cstdint>

namespace slimmk {

// A macro because the section attribute takes only a string literal.
#define SLIMMK_VERSION_RECORD_SECTION ".slimmk_version"

inline constexpr char kVersionRecordSection[] = SLIMMK_VERSION_RECORD_SECTION;

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BDu;
inline constexpr std::size_t kFixedFileInfoSize = 13 * 4;
// Byte offset of dwFileVersionMS (major in the high, minor in the low 16 bits).
inline constexpr std::size_t kFileVersionMSOffset = 8;

}  // namespace slimmk

#endif  // SLIMMK_RESOURCES_VERSION_RECORD_H_
