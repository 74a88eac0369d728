/*
 * Checks that the version record built into the program is found and read, and that damaged or
 * foreign files yield "0.0" or false. One half takes copies of the real program, rewrites their
 * record section with objcopy and asks GetVersionText for the text. The other half composes small
 * ELF files in memory, in both word sizes and both byte orders, and hands them to
 * ReadFileVersionMS. FixedFileInfo supplies the record bytes for both halves. A synthetic file is
 * filled with Add, laid out by Build and only then corrupted field by field, since the setters
 * write into bytes that Build has placed.
 */
#include "platform/program_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "stamps/version_text.h"
#include "testing/temp_dir.h"

// POSIX leaves this declaration to the program; RunTool passes it on so that the tools run in the
// test's own environment.
extern char** environ;

namespace slimmk {

namespace {

// Two parts share one 32-bit word of the record, so each is limited to 16 bits.
struct Version {
  std::uint16_t major, minor, patch, tweak;
};

// Must equal the signature the reader compares with, or every record made here would be refused.
constexpr std::uint32_t kSignature = 0xFEEF04BD;

// The fixed part of a Windows version record (VS_FIXEDFILEINFO), written out word by word.
std::string FixedFileInfo(Version file, Version product, std::uint32_t signature = kSignature) {
  auto high = [](Version v) { return std::uint32_t{v.major} << 16 | v.minor; };
  auto low = [](Version v) { return std::uint32_t{v.patch} << 16 | v.tweak; };
  std::string bytes;
  // Thirteen words make 52 bytes. The high word of the file version is the third, at byte 8, and
  // the product version follows at byte 16.
  for (std::uint32_t word : {signature, 0x00010000u, high(file), low(file), high(product),
                             low(product), 0x3Fu, 0u, 0x4u, 0x1u, 0u, 0u, 0u}) {
    // Low byte first, whatever the machine's own order. The record stays little-endian inside a
    // big-endian ELF file too, because the reader decodes it apart from the section headers.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(word >> (8 * i) & 0xFF);
  }
  return bytes;
}

std::string FixedFileInfo(Version both) { return FixedFileInfo(both, both); }

// Runs a program from the PATH with `args`; its exit status, or -1 when it could not be run.
int RunTool(const std::vector<std::string>& args) {
  // Holds pointers into the strings of args, which must outlive the spawn, and ends with the null
  // pointer that the call requires.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is discarded; the tool's error messages still reach the test's log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // The error number is returned, not left in errno. A failed exec may instead show up as a child
  // that exits with 127, which a caller expecting 0 also notices.
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit status and counts as not run.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The version record as it stands in the file at `path`, cut out by objcopy.
std::string DumpRecord(const TempDir& dir, const std::string& path) {
  // Given a single file, objcopy writes its result back over it, so it gets a copy and neither the
  // built program nor the running test binary is touched. Overwriting is allowed because one test
  // calls this twice with the same directory.
  std::string copy = dir.File("dumped");
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  std::string record = dir.File("record.bin");
  EXPECT_EQ(0, RunTool({"objcopy", "--dump-section", ".slimmk_version=" + record, copy}));
  return ReadBytes(record);
}

TEST(ProgramVersionRecord, IsTheProjectVersionInTheFixedPartsLayout) {
  TempDir dir;
  const std::string expected = FixedFileInfo(Version{0, 5, 0, 0});
  EXPECT_EQ(expected, DumpRecord(dir, SLIMMK_PROGRAM));
  EXPECT_EQ("0.5", GetVersionText(SLIMMK_PROGRAM));
  // The test binary links the record the same way as the program.
  EXPECT_EQ(expected, DumpRecord(dir, OwnModulePath()));
}

// A copy of the built program whose version record the test replaces.
class ProgramCopyTest : public testing::Test {
 protected:
  ProgramCopyTest() : path_(dir_.File("slimmk")) {
    std::filesystem::copy_file(SLIMMK_PROGRAM, path_);
  }

  // Changes the copy at path_ in place, so the next GetVersionText sees the new record. The
  // assertion returns from this helper only; the calling test goes on, marked as failed.
  void ReplaceRecord(const std::string& record) {
    std::string bytes = dir_.Write("new-record.bin", record);
    ASSERT_EQ(0, RunTool({"objcopy", "--update-section", ".slimmk_version=" + bytes, path_}));
  }

  // Declared before path_, whose initializer asks it for a file name.
  TempDir dir_;
  std::string path_;
};

// The two halves of the word are printed as separate decimal numbers: 0x0000000A becomes "0.10",
// and 65535 is the largest value either half can hold.
TEST_F(ProgramCopyTest, ShowsMajorAndMinorOfTheFileVersion) {
  struct Case {
    Version file, product;
    const char* text;
  } cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}, "1.2"},
      {{0, 10, 0, 0}, {0, 10, 0, 0}, "0.10"},
      {{65535, 65535, 0, 0}, {65535, 65535, 0, 0}, "65535.65535"},
      {{10, 0, 0, 0}, {10, 0, 0, 0}, "10.0"},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, "0.0"},
      {{1, 2, 0, 0}, {7, 8, 9, 10}, "1.2"},  // the product version has no say
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReplaceRecord(FixedFileInfo(c.file, c.product));
    EXPECT_EQ(c.text, GetVersionText(path_));
  }
}

TEST_F(ProgramCopyTest, ReadsTheFileAnewOnEveryCall) {
  EXPECT_EQ("0.5", GetVersionText(path_));
  EXPECT_EQ("0.5", GetVersionText(path_));
  // The path stays the same while the contents change, so an answer remembered by path would fail
  // here.
  ReplaceRecord(FixedFileInfo(Version{1, 2, 3, 4}));
  EXPECT_EQ("1.2", GetVersionText(path_));
}

TEST_F(ProgramCopyTest, GivesZeroPointZeroForARecordThatIsNotAFixedPart) {
  const std::string good = FixedFileInfo(Version{1, 2, 3, 4});
  // The 12-byte case still contains the whole file version word, at bytes 8 to 11, so it is the
  // length check that must refuse it. The swapped signature lies in the file as FE EF 04 BD, the
  // order a big-endian writer would give.
  const std::string cases[] = {
      good.substr(0, good.size() - 1),  // one byte short
      good.substr(0, 12),               // up to the file version word
      FixedFileInfo(Version{1, 2, 3, 4}, Version{1, 2, 3, 4}, 0xBD04EFFE),  // signature swapped
      FixedFileInfo(Version{1, 2, 3, 4}, Version{1, 2, 3, 4}, 0),
  };
  for (const std::string& record : cases) {
    SCOPED_TRACE(record.size());
    ReplaceRecord(record);
    EXPECT_EQ("0.0", GetVersionText(path_));
  }
}

TEST_F(ProgramCopyTest, AcceptsARecordLongerThanTheFixedPart) {
  // The section is 92 bytes long; the reader asks for at least the fixed part and ignores what
  // follows it.
  ReplaceRecord(FixedFileInfo(Version{2, 3, 0, 0}) + std::string(40, '\x55'));
  EXPECT_EQ("2.3", GetVersionText(path_));
}

TEST_F(ProgramCopyTest, GivesZeroPointZeroWithoutTheRecord) {
  ASSERT_EQ(0, RunTool({"objcopy", "--remove-section", ".slimmk_version", path_}));
  EXPECT_EQ("0.0", GetVersionText(path_));
}

TEST_F(ProgramCopyTest, GivesZeroPointZeroForATruncatedProgram) {
  const std::string whole = ReadBytes(path_);
  // The section header table normally ends a linked program, so even one missing byte leaves the
  // table incomplete.
  for (std::size_t size : {std::size_t{4}, std::size_t{64}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(size);
    EXPECT_EQ("0.0", GetVersionText(dir_.Write("truncated", whole.substr(0, size))));
  }
}

TEST(OtherFiles, GiveZeroPointZero) {
  TempDir dir;
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  // No other program here has the record. A FIFO without a writer must not block the reading.
  for (const std::string& path : {std::string("/bin/true"), fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ("0.0", GetVersionText(path));
  }
  // The explicit length keeps the zero byte and the x after it: 9 + 1 + 1 = 11. A path with a zero
  // byte inside is refused before open(), which would see only the part in front of it.
  EXPECT_EQ("0.0", GetVersionText(std::string("/bin/true\0x", 11)));
}

// An ELF file made byte by byte: a null section, the section name table, then the sections
// added, with their contents after the file header and the section header table at the end.
class SyntheticElf {
 public:
  // The first four belong to the file header and go to Set; the rest belong to a section header
  // and go to SetSection.
  enum Field { kShoff, kShentsize, kShnum, kShstrndx, kName, kType, kOffset, kSize, kLink };
  static constexpr std::uint32_t kProgBits = 1, kStrTab = 3, kNoBits = 8;

  SyntheticElf(bool is64, bool big_endian) : is64_(is64), big_endian_(big_endian) {
    // Header fields that are not set later stay zero; the reader does not look at them.
    bytes_.assign(is64 ? 64 : 52, '\0');
    // The literal is split because E is a hexadecimal digit and would otherwise be taken into the
    // \x escape.
    bytes_.replace(0, 7,
                   std::string("\x7F"
                               "ELF",
                               4) +
                       static_cast<char>(is64 ? 2 : 1) + static_cast<char>(big_endian ? 2 : 1) +
                       '\x01');
  }

  void Add(const std::string& name, const std::string& data, std::uint32_t type = kProgBits) {
    sections_.push_back({name, data, type});
  }

  // Lays the file out; the fields can be changed afterwards.
  void Build() {
    // Offset 0 holds an empty name, which is what the zeroed null section refers to. For the
    // standard file the names then start at 1, 7, 24 and 39, the last being the record's.
    std::string names(1, '\0');
    std::vector<std::uint32_t> name_at;
    for (const Section& s : sections_) {
      name_at.push_back(static_cast<std::uint32_t>(names.size()));
      names += s.name + '\0';
    }
    std::uint32_t names_name = static_cast<std::uint32_t>(names.size());
    names += ".shstrtab";
    names += '\0';

    std::vector<std::uint64_t> data_at;
    for (const Section& s : sections_) {
      data_at.push_back(bytes_.size());
      // A section without contents adds no bytes, yet its header below still gets the full size,
      // as a real .bss has.
      bytes_ += s.type == kNoBits ? "" : s.data;
    }
    std::uint64_t names_at = bytes_.size();
    bytes_ += names;

    table_at_ = bytes_.size();
    // The null section and the name table come on top of those added: five added sections make
    // seven entries, with the name table at index 6.
    count_ = sections_.size() + 2;
    // The zeroed entries must exist before the setters run, since Put overwrites bytes and never
    // extends the file.
    bytes_.append(count_ * EntrySize(), '\0');
    Set(kShoff, table_at_);
    Set(kShentsize, EntrySize());
    Set(kShnum, count_);
    Set(kShstrndx, count_ - 1);
    // Index 0 is the null section, so added section i has header i + 1.
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      SetSection(i + 1, kName, name_at[i]);
      SetSection(i + 1, kType, sections_[i].type);
      SetSection(i + 1, kOffset, data_at[i]);
      SetSection(i + 1, kSize, sections_[i].data.size());
    }
    SetSection(count_ - 1, kName, names_name);
    SetSection(count_ - 1, kType, kStrTab);
    SetSection(count_ - 1, kOffset, names_at);
    SetSection(count_ - 1, kSize, names.size());
  }

  void Set(Field field, std::uint64_t value) { Put(HeaderPlace(field), value); }
  // Valid only after Build, which sets table_at_ and makes room for the entries. The index is not
  // checked.
  void SetSection(std::size_t index, Field field, std::uint64_t value) {
    Place place = SectionPlace(field);
    place.at += table_at_ + index * EntrySize();
    Put(place, value);
  }

  std::size_t count() const { return count_; }
  const std::string& bytes() const { return bytes_; }

 private:
  struct Section {
    std::string name, data;
    std::uint32_t type;
  };
  struct Place {
    std::size_t at, width;
  };

  std::size_t EntrySize() const { return is64_ ? 64 : 40; }

  Place HeaderPlace(Field field) const {
    switch (field) {
      case kShoff:
        return is64_ ? Place{0x28, 8} : Place{0x20, 4};
      case kShentsize:
        return is64_ ? Place{0x3A, 2} : Place{0x2E, 2};
      case kShnum:
        return is64_ ? Place{0x3C, 2} : Place{0x30, 2};
      case kShstrndx:
        return is64_ ? Place{0x3E, 2} : Place{0x32, 2};
      default:
        // The zero width makes Put write nothing, so a wrong field fails the test without altering
        // the file.
        ADD_FAILURE() << "not a header field";
        return Place{0, 0};
    }
  }

  Place SectionPlace(Field field) const {
    switch (field) {
      case kName:
        return Place{0, 4};
      case kType:
        return Place{4, 4};
      case kOffset:
        return is64_ ? Place{24, 8} : Place{16, 4};
      case kSize:
        return is64_ ? Place{32, 8} : Place{20, 4};
      case kLink:
        return is64_ ? Place{40, 4} : Place{24, 4};
      default:
        ADD_FAILURE() << "not a section field";
        return Place{0, 0};
    }
  }

  // Values wider than the field lose their high bytes, so all ones becomes 0xFFFFFFFF in a 4-byte
  // field. Writing 0x1234 to a 2-byte field gives 34 12, or 12 34 in big-endian order.
  void Put(Place place, std::uint64_t value) {
    for (std::size_t i = 0; i < place.width; ++i) {
      std::size_t byte = big_endian_ ? place.width - 1 - i : i;
      bytes_[place.at + byte] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
  }

  bool is64_;
  bool big_endian_;
  std::vector<Section> sections_;
  std::string bytes_;
  std::uint64_t table_at_ = 0;
  std::size_t count_ = 0;
};

struct ElfFormat {
  bool is64;
  bool big_endian;
};

class SyntheticElfTest : public testing::TestWithParam<ElfFormat> {
 protected:
  // A file with a few other sections and the record of version 1.2 as section 3.
  SyntheticElf Standard() const {
    SyntheticElf elf(GetParam().is64, GetParam().big_endian);
    elf.Add(".text", std::string(100, '\x90'));
    elf.Add(".slimmk_version2", FixedFileInfo(Version{9, 9, 0, 0}));  // names that only start
    elf.Add(".slimmk_versio", FixedFileInfo(Version{8, 8, 0, 0}));    // or end alike
    elf.Add(".slimmk_version", FixedFileInfo(Version{1, 2, 3, 4}, Version{5, 6, 7, 8}));
    elf.Add(".bss", std::string(64, '\0'), SyntheticElf::kNoBits);
    return elf;
  }
  // Must follow the order of the Add calls: the record is added fourth, and index 0 is the null
  // section.
  static constexpr std::size_t kRecordIndex = 4;

  // The version word read from `bytes`, or "false".
  std::string Read(const std::string& bytes) {
    std::uint32_t version = 0;
    // A new file each time: rewriting one file in place makes the file system flush it.
    std::string path = dir_.Write("synthetic" + std::to_string(files_++), bytes);
    if (!ReadFileVersionMS(path, &version)) return "false";
    // Major is the high half: 0x00010002 reads as "1.2".
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFF);
  }

  TempDir dir_;
  int files_ = 0;
};

TEST_P(SyntheticElfTest, FindsTheRecordByItsExactName) {
  SyntheticElf elf = Standard();
  elf.Build();
  EXPECT_EQ("1.2", Read(elf.bytes()));
}

// Files with more sections than the header's 16-bit fields hold keep the count and the index of
// the name table in section 0.
TEST_P(SyntheticElfTest, FollowsTheExtendedSectionNumbering) {
  SyntheticElf elf = Standard();
  elf.Build();
  // With seven sections, section 0 gets size 7 as the real count and link 6 as the name table's
  // index; the zero and 0xFFFF in the header send the reader there.
  elf.Set(SyntheticElf::kShnum, 0);
  elf.SetSection(0, SyntheticElf::kSize, elf.count());
  elf.Set(SyntheticElf::kShstrndx, 0xFFFF);
  elf.SetSection(0, SyntheticElf::kLink, elf.count() - 1);
  EXPECT_EQ("1.2", Read(elf.bytes()));
}

TEST_P(SyntheticElfTest, GivesFalseForEveryTruncation) {
  SyntheticElf elf = Standard();
  elf.Build();
  const std::string whole = elf.bytes();
  // The section header table ends the file, so each shorter prefix lacks part of the file header
  // or of the table.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ("false", Read(whole.substr(0, size)));
  }
}

TEST_P(SyntheticElfTest, GivesFalseForCorruptTables) {
  using E = SyntheticElf;
  // Offsets near the top of the range would wrap if the reader added a length to them. In ELF64,
  // the record at 10 bytes before the end with this size would sum to a place inside the file;
  // comparing the size with the 10 bytes left refuses it.
  const std::uint64_t kHuge = ~std::uint64_t{0};
  const std::size_t r = kRecordIndex;
  // Each case changes a freshly built file that reads as 1.2 otherwise, so the named damage alone
  // causes the false. With a name table of 10 bytes, the record's name at offset 39 lies outside
  // it, and the search ends without a match.
  struct Case {
    const char* what;
    std::function<void(E&)> corrupt;
  } cases[] = {
      {"no section table", [](E& e) { e.Set(E::kShoff, 0); }},
      {"table beyond the end", [&](E& e) { e.Set(E::kShoff, kHuge - 8); }},
      {"table running past the end", [](E& e) { e.Set(E::kShnum, 0xFFFE); }},
      {"entries too small", [](E& e) { e.Set(E::kShentsize, 16); }},
      {"entry size zero", [](E& e) { e.Set(E::kShentsize, 0); }},
      {"name table index out of range", [](E& e) { e.Set(E::kShstrndx, e.count()); }},
      {"extended count of zero", [](E& e) { e.Set(E::kShnum, 0); }},
      {"extended count huge",
       [&](E& e) {
         e.Set(E::kShnum, 0);
         e.SetSection(0, E::kSize, kHuge);
       }},
      {"extended name index huge",
       [](E& e) {
         e.Set(E::kShstrndx, 0xFFFF);
         e.SetSection(0, E::kLink, 0xFFFFFFFF);
       }},
      {"name table beyond the end",
       [&](E& e) { e.SetSection(e.count() - 1, E::kOffset, kHuge - 4); }},
      {"name table size huge", [&](E& e) { e.SetSection(e.count() - 1, E::kSize, kHuge); }},
      {"name table too short for the name",
       [&](E& e) { e.SetSection(e.count() - 1, E::kSize, 10); }},
      {"name offset huge", [&](E& e) { e.SetSection(r, E::kName, 0xFFFFFFFF); }},
      {"record beyond the end", [&](E& e) { e.SetSection(r, E::kOffset, kHuge - 20); }},
      {"record size huge but beyond the end",
       [&](E& e) {
         e.SetSection(r, E::kOffset, e.bytes().size() - 10);
         e.SetSection(r, E::kSize, kHuge);
       }},
      {"record one byte short", [&](E& e) { e.SetSection(r, E::kSize, 51); }},
      {"record without contents", [&](E& e) { e.SetSection(r, E::kType, E::kNoBits); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyntheticElf elf = Standard();
    elf.Build();
    c.corrupt(elf);
    EXPECT_EQ("false", Read(elf.bytes()));
  }
}

TEST_P(SyntheticElfTest, GivesFalseForFilesThatAreNotElf) {
  SyntheticElf elf = Standard();
  elf.Build();
  const std::string good = elf.bytes();
  // Bytes 4 and 5 each accept only 1 or 2, so 3 is out of range for both.
  for (std::size_t at : {0, 1, 4, 5}) {
    SCOPED_TRACE(at);
    std::string bad = good;
    bad[at] = '\x03';  // a wrong magic byte, an unknown class or an unknown byte order
    EXPECT_EQ("false", Read(bad));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SyntheticElfTest,
                         testing::Values(ElfFormat{true, false}, ElfFormat{true, true},
                                         ElfFormat{false, false}, ElfFormat{false, true}),
                         [](const testing::TestParamInfo<ElfFormat>& info) {
                           // The names must be unique and made of letters, digits or underscores;
                           // they come out like Elf64LittleEndian.
                           return std::string(info.param.is64 ? "Elf64" : "Elf32") +
                                  (info.param.big_endian ? "BigEndian" : "LittleEndian");
                         });

}  // namespace

}  // namespace slimmk
