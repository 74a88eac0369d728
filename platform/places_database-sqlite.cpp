// Firefox's places.sqlite, read with SQLite from a private copy.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/store_libraries.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/store_roots.h"

namespace slimmk {

namespace {

using Reason = EBookmarkStoreError::Reason;

// The oldest schema whose tables and root GUIDs are read here (Firefox 4's, of 2011); a
// database of an older one is told to be from an unknown version.
constexpr int kOldestSchema = 11;

// A folder of this process's own under the temporary folder, removed with what is in it.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/slimmk-places-XXXXXX";
    if (!mkdtemp(pattern.data())) throw EFCreateError(pattern, errno);
    path_ = pattern;
  }
  ~PrivateFolder() {
    for (const std::string& file : files_) unlink(file.c_str());
    rmdir(path_.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Writes `bytes` as `name` in the folder; gives its path.
  std::string Write(const std::string& name, std::string_view bytes) {
    const std::string file = path_ + "/" + name;
    files_.push_back(file);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw EFCreateError(file, errno);
    while (!bytes.empty()) {
      const ssize_t written = write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        const int error = errno;
        close(fd);
        throw EWriteError(error);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (close(fd) != 0) throw EWriteError(errno);
    return file;
  }
  // SQLite's own files beside the copy (its shared memory), to be removed too.
  void Expect(const std::string& name) { files_.push_back(path_ + "/" + name); }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// The whole of a file, or nullopt where there is none.
std::optional<std::string> ReadWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw EFOpenError(path, errno);
  }
  std::string bytes;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      throw EReadError(error);
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

[[noreturn]] void Fail(int code, int schema) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw EBookmarkStoreError(Reason::kDatabaseLocked);
    case SQLITE_NOMEM:
      throw EOutOfMemory();
    case SQLITE_ERROR:  // no such table or column
      throw EBookmarkStoreError(schema > 0 ? Reason::kUnknownSchema : Reason::kNotDatabase);
    default:
      throw EBookmarkStoreError(Reason::kNotDatabase);
  }
}

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close(db); }
};
struct Statement {
  sqlite3_stmt* statement = nullptr;
  ~Statement() { sqlite3_finalize(statement); }
};

struct Entry {
  std::int64_t id;
  int type;  // 1 a bookmark, 2 a folder, 3 a separator
  std::string title;
  std::string url;
  std::string guid;
  std::vector<std::size_t> children;  // in position order
};

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

std::string AsPageText(const std::string& text) {
  if (text.find('&') == std::string::npos) return text;
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

void Hand(BookmarkSink& sink, BookmarkKind kind, const std::string& text = {},
          const std::string* url = nullptr) {
  BookmarkItem item{};
  item.kind = kind;
  const std::string page_text = AsPageText(text);
  item.text = page_text;
  item.text_copied = true;
  std::string page_url;
  if (url) {
    page_url = AsPageText(*url);
    item.has_href = true;
    item.href = page_url;
    item.href_copied = true;
  }
  sink.Item(item);
}

// Hands over the entries of a folder and of the folders within, without recursion: a database
// can nest as deep as it likes, and a cycle of folders is walked once.
void HandFolder(const std::vector<Entry>& entries, std::size_t folder, std::vector<bool>& walked,
                BookmarkSink& sink) {
  struct Open {
    std::size_t folder;
    std::size_t next;
  };
  std::vector<Open> open{{folder, 0}};
  walked[folder] = true;
  Hand(sink, BookmarkKind::kListStart);
  while (!open.empty()) {
    Open& top = open.back();
    const Entry& parent = entries[top.folder];
    if (top.next == parent.children.size()) {
      open.pop_back();
      Hand(sink, BookmarkKind::kListEnd);
      continue;
    }
    const std::size_t index = parent.children[top.next++];
    const Entry& entry = entries[index];
    if (entry.type == 1) {
      Hand(sink, BookmarkKind::kLink, entry.title, &entry.url);
    } else if (entry.type == 3) {
      Hand(sink, BookmarkKind::kSeparator);
    } else if (entry.type == 2 && !walked[index]) {
      walked[index] = true;
      Hand(sink, BookmarkKind::kFolder, entry.title);
      if (!entry.children.empty()) {
        Hand(sink, BookmarkKind::kListStart);
        open.push_back({index, 0});
      }
    }
  }
}

}  // namespace

bool CanReadPlacesDatabases() { return true; }

void ReadPlacesDatabase(std::string_view database, const std::string& path,
                        const StoreNaming& naming, BookmarkSink& sink) {
  PrivateFolder folder;
  const std::string copy = folder.Write("places.sqlite", database);
  if (path != "-") {
    if (const std::optional<std::string> wal = ReadWhole(path + "-wal")) {
      folder.Write("places.sqlite-wal", *wal);
    }
  }
  folder.Expect("places.sqlite-shm");
  folder.Expect("places.sqlite-journal");

  Connection connection;
  int code = sqlite3_open_v2(copy.c_str(), &connection.db, SQLITE_OPEN_READONLY, nullptr);
  if (code != SQLITE_OK) Fail(code, 0);
  int schema = 0;
  {
    Statement version;
    code =
        sqlite3_prepare_v2(connection.db, "PRAGMA user_version", -1, &version.statement, nullptr);
    if (code != SQLITE_OK) Fail(code, 0);
    code = sqlite3_step(version.statement);
    if (code != SQLITE_ROW) Fail(code, 0);
    schema = sqlite3_column_int(version.statement, 0);
  }
  Statement rows;
  code = sqlite3_prepare_v2(connection.db,
                            "SELECT b.id, b.type, b.parent, b.title, b.guid, p.url "
                            "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                            "ORDER BY b.parent, b.position, b.id",
                            -1, &rows.statement, nullptr);
  if (code != SQLITE_OK) Fail(code, schema);
  if (schema < kOldestSchema) throw EBookmarkStoreError(Reason::kUnknownSchema);

  std::vector<Entry> entries;
  std::vector<std::int64_t> parents;
  std::unordered_map<std::int64_t, std::size_t> by_id;
  while ((code = sqlite3_step(rows.statement)) == SQLITE_ROW) {
    by_id.emplace(sqlite3_column_int64(rows.statement, 0), entries.size());
    entries.push_back({sqlite3_column_int64(rows.statement, 0),
                       sqlite3_column_int(rows.statement, 1),
                       Text(rows.statement, 3),
                       Text(rows.statement, 5),
                       Text(rows.statement, 4),
                       {}});
    parents.push_back(sqlite3_column_int64(rows.statement, 2));
  }
  if (code != SQLITE_DONE) Fail(code, schema);

  std::optional<std::size_t> places_root;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].guid == "root________") places_root = i;
    const auto parent = by_id.find(parents[i]);
    if (parent != by_id.end() && parent->second != i) entries[parent->second].children.push_back(i);
  }
  if (!places_root) throw EBookmarkStoreError(Reason::kUnknownSchema);

  sink.Head("UTF-8");
  std::vector<bool> walked(entries.size(), false);
  walked[*places_root] = true;
  for (const std::size_t root : entries[*places_root].children) {
    const FirefoxRoot which = FindFirefoxRoot(entries[root].guid);
    if (which == FirefoxRoot::kTags || entries[root].children.empty() || walked[root]) continue;
    const std::string_view known = FirefoxRootName(which, naming.language);
    Hand(sink, BookmarkKind::kFolder, known.empty() ? entries[root].title : std::string(known));
    HandFolder(entries, root, walked, sink);
  }
}

}  // namespace slimmk
