/*
 * Builds the text of a made-up browser bookmark store in three steps: it generates an HTML export,
 * reads it back into a flat list of items, and replays that list into a writer that appends JSON
 * to one string. The list marks nesting by start and end items, so the writer keeps a stack of
 * open folders and needs its calls in strict order: begin, then balanced opens and closes with
 * links between them, then end. Ids and GUIDs come from running counters, not from a clock or
 * random source, so they depend on the order of calls alone.
 */
#include "bench/store_generator.h"

#include <string_view>
#include <vector>

#include "bench/export_generator.h"
#include "rewrite/bookmark_reader.h"

namespace slimmk {

namespace {

// Escapes only the quote and the backslash, so a"b becomes "a\"b"; the text must hold no control
// characters, which JSON forbids raw. UTF-8 passes unchanged, since the bytes of its longer
// sequences are all 0x80 or above.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

class StoreWriter {
 public:
  explicit StoreWriter(GeneratedStore store) : firefox_(store == GeneratedStore::kFirefox) {}

  void Begin() {
    if (firefox_) {
      out_ += R"({"guid":"root________","title":"","index":0,"dateAdded":1700000000000000,)"
              R"("lastModified":1700000000000000,"id":1,"typeCode":2,)"
              R"("type":"text/x-moz-place-container","root":"placesRoot","children":[)"
              R"({"guid":"toolbar_____","title":"toolbar","index":1,"dateAdded":1700000000000000,)"
              R"("lastModified":1700000000000000,"id":3,"typeCode":2,)"
              R"("type":"text/x-moz-place-container","root":"toolbarFolder","children":[)";
    } else {
      out_ +=
          "{\n   \"checksum\": \"00000000000000000000000000000000\",\n   \"roots\": {\n"
          "      \"bookmark_bar\": {\n         \"children\": [ ";
    }
    // The counter of the outermost list. It stays on the stack until the end, so counts_ holds one
    // element more than there are open folders.
    counts_.push_back(0);
  }

  void Link(std::string_view name, std::string_view url) {
    // Must come before the index is written: it counts this entry, so counts_.back() - 1 is then
    // its position from zero.
    Comma();
    if (firefox_) {
      out_ += R"({"guid":")" + Guid() + R"(","title":)";
      AppendJsonString(out_, name);
      out_ += R"(,"index":)" + std::to_string(counts_.back() - 1) +
              R"(,"dateAdded":1700000000000000,"lastModified":1700000000000000,"id":)" +
              std::to_string(++id_) + R"(,"typeCode":1,"type":"text/x-moz-place","uri":)";
      AppendJsonString(out_, url);
      out_ += '}';
      return;
    }
    const std::string in = Indent();
    out_ += "{\n" + in + "   \"date_added\": \"13300000000000000\",\n" + in +
            "   \"date_last_used\": \"0\",\n" + in + "   \"guid\": \"" + Guid() + "\",\n" + in +
            "   \"id\": \"" + std::to_string(++id_) + "\",\n" + in + "   \"name\": ";
    AppendJsonString(out_, name);
    out_ += ",\n" + in + "   \"type\": \"url\",\n" + in + "   \"url\": ";
    AppendJsonString(out_, url);
    out_ += "\n" + in + "}";
  }

  void OpenFolder(std::string_view name) {
    Comma();
    // The Chromium form writes a folder's name after its children, so the name has to be kept
    // until the folder closes.
    names_.emplace_back(name);
    if (firefox_) {
      out_ += R"({"guid":")" + Guid() + R"(","title":)";
      AppendJsonString(out_, name);
      out_ += R"(,"index":)" + std::to_string(counts_.back() - 1) +
              R"(,"dateAdded":1700000000000000,"lastModified":1700000000000000,"id":)" +
              std::to_string(++id_) +
              R"(,"typeCode":2,"type":"text/x-moz-place-container","children":[)";
    } else {
      // Indent() is taken before the new counter is pushed, so the brace stands at the level of
      // the folder's siblings.
      out_ += "{\n" + Indent() + "   \"children\": [ ";
    }
    counts_.push_back(0);
  }

  void CloseFolder() {
    // Popping first brings Indent() back to the folder's own level: a folder in the outermost list
    // opens at 9 blanks, its children stand at 15, and its closing brace is at 9 again.
    counts_.pop_back();
    const std::string name = names_.back();
    names_.pop_back();
    if (firefox_) {
      out_ += "]}";
      return;
    }
    const std::string in = Indent();
    // The id is drawn here, after the children, so a Chromium folder has a higher id than its
    // contents; in the Firefox form it has a lower one.
    out_ += " ],\n" + in + "   \"date_added\": \"13300000000000000\",\n" + in +
            "   \"date_last_used\": \"0\",\n" + in + "   \"date_modified\": \"0\",\n" + in +
            "   \"guid\": \"" + Guid() + "\",\n" + in + "   \"id\": \"" + std::to_string(++id_) +
            "\",\n" + in + "   \"name\": ";
    AppendJsonString(out_, name);
    out_ += ",\n" + in + "   \"type\": \"folder\"\n" + in + "}";
  }

  // Callable only on an rvalue, because it moves the text out and leaves the writer spent. Folders
  // must be closed by now, as only the fixed outer levels are closed here.
  std::string End() && {
    if (firefox_) {
      out_ += "]}]}";
    } else {
      out_ +=
          " ],\n         \"name\": \"Bookmarks bar\",\n         \"type\": \"folder\"\n      },\n"
          "      \"other\": {\n         \"children\": [  ],\n         \"name\": \"Other "
          "bookmarks\",\n         \"type\": \"folder\"\n      }\n   },\n   \"version\": 1\n}\n";
    }
    return std::move(out_);
  }

 private:
  void Comma() {
    // The count before this entry decides: 0 gives no comma, 2 gives one and leaves 3, so the
    // entry's index is 2.
    if (counts_.back()++ > 0) out_ += firefox_ ? "," : ", ";
  }
  std::string Indent() const { return std::string(counts_.size() * 6 + 3, ' '); }
  std::string Guid() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string guid = firefox_ ? "AAAAAAAAAAAA" : "00000000-0000-4000-8000-000000000000";
    // Unsigned arithmetic wraps at 64 bits by definition, so the same counter gives the same GUID
    // on any platform. The first Chromium one begins with 5, the low four bits of the multiplier.
    std::uint64_t bits = ++guids_ * 0x9E3779B97F4A7C15ull;
    for (char& c : guid) {
      // Tests the template's character, not a generated one, since c is overwritten only below;
      // the dashes and the 4 keep their places.
      if (c == '-' || c == '4') continue;
      c = firefox_ ? static_cast<char>('A' + bits % 26) : kHex[bits & 15];
      bits = bits * 6364136223846793005ull + 1442695040888963407ull;
    }
    return guid;
  }

  bool firefox_;
  std::string out_;
  std::vector<std::size_t> counts_;
  std::vector<std::string> names_;
  // The Firefox root and toolbar already use 1 and 3, so the first entry gets 4.
  std::uint64_t id_ = 3;
  std::uint64_t guids_ = 0;
};

}  // namespace

std::string GenerateStore(std::uint64_t seed, std::uint64_t entries, GeneratedStore store) {
  const std::string html = GenerateExport(seed, entries, GeneratedLayout::kChrome);
  const BookmarkTree tree = ReadBookmarks(html);
  StoreWriter writer(store);
  writer.Begin();
  // The export's outermost list is the root's; every other list belongs to the folder before it.
  int depth = 0;
  for (std::size_t i = 0; i < tree.items.size(); ++i) {
    const BookmarkItem& item = tree.items[i];
    switch (item.kind) {
      case BookmarkKind::kListStart:
        ++depth;
        break;
      case BookmarkKind::kListEnd:
        // The end of the outermost list brings depth to 0 and closes no folder. For start, folder,
        // start, link, end, end the depth runs 1, 2, 1, 0 and CloseFolder is called once, at the
        // first end.
        if (--depth > 0) writer.CloseFolder();
        break;
      case BookmarkKind::kFolder: {
        writer.OpenFolder(item.text);
        // A folder with no list directly after it will meet no list end of its own, so it is
        // closed at once as an empty one.
        const bool has_list =
            i + 1 < tree.items.size() && tree.items[i + 1].kind == BookmarkKind::kListStart;
        if (!has_list) writer.CloseFolder();
        break;
      }
      case BookmarkKind::kLink:
        writer.Link(item.text, item.href);
        break;
      case BookmarkKind::kSeparator:
      case BookmarkKind::kDescription:
        break;
    }
  }
  return std::move(writer).End();
}

}  // namespace slimmk
