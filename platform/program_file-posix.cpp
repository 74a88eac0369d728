// Finds the version record through the ELF file's section header table. The file may be anything
// (truncated, corrupt, not ELF at all): every offset and size it names is checked against the
// file's length before it is used, and only fixed-size pieces are read, so a bad file costs no
// more than a few small reads and gives false.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <vector>

#include "platform/program_file.h"
#include "platform/unique_fd-posix.h"
#include "resources/version_record.h"

namespace slimmk {

namespace {

// Offsets and widths of the header fields used, which differ between ELF32 and ELF64.
struct ElfLayout {
  std::size_t header_size;
  std::size_t word_size;  // width of e_shoff, sh_offset and sh_size
  std::size_t shoff_at;
  std::size_t shentsize_at;
  std::size_t shnum_at;
  std::size_t shstrndx_at;
  std::size_t section_header_size;
  std::size_t sh_offset_at;
  std::size_t sh_size_at;
  std::size_t sh_link_at;
};

constexpr ElfLayout kElf32 = {52, 4, 0x20, 0x2E, 0x30, 0x32, 40, 16, 20, 24};
constexpr ElfLayout kElf64 = {64, 8, 0x28, 0x3A, 0x3C, 0x3E, 64, 24, 32, 40};

constexpr unsigned char kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr std::size_t kSectionNameAt = 0;
constexpr std::size_t kSectionTypeAt = 4;
constexpr std::uint32_t kSectionNoBits = 8;       // SHT_NOBITS: takes no room in the file
constexpr std::uint64_t kExtendedIndex = 0xFFFF;  // SHN_XINDEX

class ElfFile {
 public:
  ElfFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

  // Reads exactly `count` bytes at `offset`; false when they are not all inside the file.
  bool Read(std::uint64_t offset, void* out, std::size_t count) const {
    if (!Holds(offset, count)) return false;
    auto* at = static_cast<unsigned char*>(out);
    while (count > 0) {
      ssize_t n = pread(fd_, at, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

  std::uint64_t size() const { return size_; }

  // Whether `count` bytes from `offset` lie inside the file.
  bool Holds(std::uint64_t offset, std::uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

struct Section {
  std::uint32_t name = 0;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t link = 0;
};

class SectionTable {
 public:
  SectionTable(const ElfFile& file, const ElfLayout& layout, bool big_endian)
      : file_(file), layout_(layout), big_endian_(big_endian) {}

  // Reads the table's place from the file header; false when the table is missing or does not
  // lie wholly inside the file.
  bool Locate(const unsigned char* header) {
    offset_ = Field(header + layout_.shoff_at, layout_.word_size);
    entry_size_ = Field(header + layout_.shentsize_at, 2);
    count_ = Field(header + layout_.shnum_at, 2);
    names_index_ = Field(header + layout_.shstrndx_at, 2);
    if (offset_ == 0 || entry_size_ < layout_.section_header_size) return false;
    // Files with very many sections keep the real count and name-table index in section 0.
    if (count_ == 0 || names_index_ == kExtendedIndex) {
      Section first;
      if (!ReadEntry(0, &first)) return false;
      if (count_ == 0) count_ = first.size;
      if (names_index_ == kExtendedIndex) names_index_ = first.link;
    }
    if (offset_ > file_.size()) return false;
    if (count_ == 0 || count_ > (file_.size() - offset_) / entry_size_) return false;
    return names_index_ < count_;
  }

  std::uint64_t count() const { return count_; }
  std::uint64_t names_index() const { return names_index_; }

  bool ReadEntry(std::uint64_t index, Section* section) const {
    unsigned char entry[64];
    // `index` is below count_, which Locate bounded by the file's length: no overflow.
    if (!file_.Read(offset_ + index * entry_size_, entry, layout_.section_header_size))
      return false;
    section->name = static_cast<std::uint32_t>(Field(entry + kSectionNameAt, 4));
    section->type = static_cast<std::uint32_t>(Field(entry + kSectionTypeAt, 4));
    section->offset = Field(entry + layout_.sh_offset_at, layout_.word_size);
    section->size = Field(entry + layout_.sh_size_at, layout_.word_size);
    section->link = static_cast<std::uint32_t>(Field(entry + layout_.sh_link_at, 4));
    return true;
  }

 private:
  std::uint64_t Field(const unsigned char* at, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      std::size_t byte = big_endian_ ? i : width - 1 - i;
      value = (value << 8) | at[byte];
    }
    return value;
  }

  const ElfFile& file_;
  const ElfLayout& layout_;
  bool big_endian_;
  std::uint64_t offset_ = 0;
  std::uint64_t entry_size_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t names_index_ = 0;
};

// Whether `section` is named `wanted` in the section name table `names`.
bool HasName(const ElfFile& file, const Section& names, const Section& section,
             const char (&wanted)[sizeof kVersionRecordSection]) {
  // The name with its terminating zero byte must lie inside the name table.
  if (section.name >= names.size || names.size - section.name < sizeof wanted) return false;
  char name[sizeof wanted];
  if (!file.Read(names.offset + section.name, name, sizeof name)) return false;
  return std::memcmp(name, wanted, sizeof name) == 0;
}

std::uint32_t LittleEndianWord(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

bool ReadFromElf(const ElfFile& file, std::uint32_t* version_ms) {
  unsigned char header[64];
  if (!file.Read(0, header, 16)) return false;
  if (std::memcmp(header, kElfMagic, sizeof kElfMagic) != 0) return false;
  const ElfLayout* layout = header[4] == 1 ? &kElf32 : header[4] == 2 ? &kElf64 : nullptr;
  if (layout == nullptr || (header[5] != 1 && header[5] != 2)) return false;
  if (!file.Read(0, header, layout->header_size)) return false;

  SectionTable table(file, *layout, header[5] == 2);
  if (!table.Locate(header)) return false;
  Section names;
  if (!table.ReadEntry(table.names_index(), &names)) return false;
  if (!file.Holds(names.offset, names.size)) return false;

  for (std::uint64_t i = 0; i < table.count(); ++i) {
    Section section;
    if (!table.ReadEntry(i, &section)) return false;
    if (!HasName(file, names, section, kVersionRecordSection)) continue;
    if (section.type == kSectionNoBits || section.size < kFixedFileInfoSize ||
        !file.Holds(section.offset, section.size))
      return false;
    unsigned char record[kFixedFileInfoSize];
    if (!file.Read(section.offset, record, sizeof record)) return false;
    if (LittleEndianWord(record) != kFixedFileInfoSignature) return false;
    *version_ms = LittleEndianWord(record + kFileVersionMSOffset);
    return true;
  }
  return false;
}

}  // namespace

bool ReadFileVersionMS(const std::string& path, std::uint32_t* version_ms) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  // Non-blocking, so that a path naming a FIFO cannot hang the program in open().
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return false;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ReadFromElf(ElfFile(fd.get(), static_cast<std::uint64_t>(st.st_size)), version_ms);
}

std::string OwnModulePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}

}  // namespace slimmk
