// The program's own version record, made from the project's one version definition. Nothing in
// the program refers to it: it is read back from the file on disk by ReadFileVersionMS.
#include <cstdint>

#include "resources/version.h"
#include "resources/version_record.h"

namespace slimmk {

namespace {

static_assert(SLIMMK_VERSION_MAJOR <= 0xFFFF && SLIMMK_VERSION_MINOR <= 0xFFFF &&
                  SLIMMK_VERSION_PATCH <= 0xFFFF && SLIMMK_VERSION_TWEAK <= 0xFFFF,
              "each part of the version must fit in 16 bits");

constexpr std::uint32_t kVersionMS = (SLIMMK_VERSION_MAJOR << 16) | SLIMMK_VERSION_MINOR;
constexpr std::uint32_t kVersionLS = (SLIMMK_VERSION_PATCH << 16) | SLIMMK_VERSION_TWEAK;

constexpr std::uint32_t kWords[kFixedFileInfoSize / 4] = {
    kFixedFileInfoSignature,
    0x00010000,  // structure version 1.0
    kVersionMS,  // file version
    kVersionLS,
    kVersionMS,  // product version
    kVersionLS,
    0x3F,  // flags mask
    0,     // flags
    0x4,   // operating system: 32-bit Windows
    0x1,   // type: application
    0,     // subtype
    0,     // date, high and low word
    0,
};

struct FixedFileInfo {
  unsigned char bytes[kFixedFileInfoSize];
};

// Byte by byte, so that the record is little-endian whatever the target's byte order.
constexpr FixedFileInfo Encode() {
  FixedFileInfo record{};
  for (std::size_t i = 0; i < kFixedFileInfoSize; ++i)
    record.bytes[i] = static_cast<unsigned char>(kWords[i / 4] >> (8 * (i % 4)));
  return record;
}

// `used` keeps the compiler and `retain` the linker's --gc-sections from dropping a record that
// no code refers to.
constexpr FixedFileInfo kVersionRecord
    __attribute__((section(SLIMMK_VERSION_RECORD_SECTION), used, retain)) = Encode();

}  // namespace

}  // namespace slimmk
