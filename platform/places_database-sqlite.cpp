// Firefox's places.sqlite, read with SQLite from a private copy.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/store_libraries.h"
#include "platform/unique_fd-posix.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/store_roots.h"

namespace slimmk {

namespace {

using Reason = EBookmarkStoreError::Reason;

// The oldest schema whose tables and root GUIDs are read here (Firefox 4's, of 2011); a
// database of an older one is told to be from an unknown version.
constexpr int kOldestSchema = 11;

// A file written is only whole once it is closed without an error.
void CloseWritten(UniqueFd& fd) {
  if (close(fd.release()) != 0) throw EWriteError(errno);
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw EWriteError(errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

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

  // The path of `name` in the folder, removed with the folder (SQLite's own files too).
  std::string File(const std::string& name) {
    const std::string file = path_ + "/" + name;
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
    return file;
  }

  // Writes `bytes` as `name` in the folder; gives its path.
  std::string Write(const std::string& name, std::string_view bytes) {
    const std::string file = File(name);
    UniqueFd out(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0) throw EFCreateError(file, errno);
    WriteAll(out.get(), bytes);
    CloseWritten(out);
    return file;
  }

  // Copies the file at `source` as `name`; false, and no such file in the folder, where there
  // is none at `source`.
  bool Copy(const std::string& source, const std::string& name) {
    const std::string file = File(name);
    unlink(file.c_str());
    UniqueFd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
      if (errno == ENOENT) return false;
      throw EFOpenError(source, errno);
    }
    UniqueFd out(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0) throw EFCreateError(file, errno);
    std::vector<char> chunk(1 << 16);
    for (;;) {
      const ssize_t got = read(in.get(), chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw EReadError(errno);
      if (got == 0) break;
      WriteAll(out.get(), std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    CloseWritten(out);
    return true;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// A file at one moment, as far as a copy taken around that moment depends on it: which file it
// is, its size and time of change, and its first bytes (SQLite's header).
struct FileMark {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::string head;

  bool SameFile(const FileMark& other) const {
    return exists == other.exists && device == other.device && inode == other.inode;
  }
  bool Unchanged(const FileMark& other) const {
    return SameFile(other) && size == other.size && modified_ns == other.modified_ns &&
           head == other.head;
  }
};

FileMark Mark(const std::string& path, std::size_t head_size) {
  FileMark mark;
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return mark;
    throw EFOpenError(path, errno);
  }
  struct stat status;
  if (fstat(fd.get(), &status) != 0) throw EReadError(errno);
  mark.exists = true;
  mark.device = status.st_dev;
  mark.inode = status.st_ino;
  mark.size = status.st_size;
  mark.modified_ns = std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
  mark.head.resize(head_size);
  std::size_t have = 0;
  while (have < head_size) {
    const ssize_t got =
        pread(fd.get(), mark.head.data() + have, head_size - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EReadError(errno);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  mark.head.resize(have);
  return mark;
}

// The database's header holds at 24 the change counter, which every commit through the rollback
// journal raises, and 2 at 18 where the database is in write-ahead-log mode. The log's header
// holds its salts, new each time a writer starts the log over; the journal's, whether it is hot.
constexpr std::size_t kDatabaseHead = 100;
constexpr std::size_t kLogHead = 32;
constexpr std::size_t kJournalHead = 28;

struct CopyMarks {
  FileMark database, log, journal;
};

CopyMarks MarkAll(const std::string& path) {
  return {Mark(path, kDatabaseHead), Mark(path + "-wal", kLogHead),
          Mark(path + "-journal", kJournalHead)};
}

// Whether copies taken between `before` and `after` make one state of the database, though a
// Firefox may have written throughout: it holds no lock that a copy could wait for.
// In write-ahead-log mode the database file changes only where a checkpoint writes back pages of
// the log, and the log is rewritten only from its start, under new salts. A log with the same
// header before and after, copied after the database, still holds every page written back
// meanwhile, so the two copies make the log's last committed state. Otherwise the database must
// not have changed, nor its rollback journal, which is copied after the database and so holds
// the old content of every page that a transaction still open has already written.
bool CopiesBelongTogether(const CopyMarks& before, const CopyMarks& after,
                          const std::string& copied_log_head) {
  if (!before.database.SameFile(after.database) || !before.log.SameFile(after.log) ||
      before.log.head != after.log.head || copied_log_head != before.log.head) {
    return false;
  }
  const bool logged = before.log.head.size() == kLogHead && before.database.head.size() > 18 &&
                      before.database.head[18] == 2;
  if (logged) return true;
  return before.database.Unchanged(after.database) && before.journal.Unchanged(after.journal);
}

// Copies the database at `path` with its log and journal into `folder`; again, a little later
// each time, where Firefox wrote while they were copied. Gives the copy's path. A database that
// never holds still long enough is told to be locked rather than read half old, half new.
std::string CopyDatabase(const std::string& path, PrivateFolder& folder) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) usleep(static_cast<useconds_t>(2000) << attempt);
    const CopyMarks before = MarkAll(path);
    if (!folder.Copy(path, "places.sqlite")) throw EFOpenError(path, ENOENT);
    std::string copied_log_head;
    if (folder.Copy(path + "-wal", "places.sqlite-wal")) {
      copied_log_head = Mark(folder.File("places.sqlite-wal"), kLogHead).head;
    }
    folder.Copy(path + "-journal", "places.sqlite-journal");
    if (CopiesBelongTogether(before, MarkAll(path), copied_log_head)) {
      return folder.File("places.sqlite");
    }
  }
  throw EBookmarkStoreError(Reason::kDatabaseLocked);
}

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return path != "-" && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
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
  // SQLite's own files beside the copy, removed with it.
  folder.File("places.sqlite-shm");
  // A database that is a file is copied from there, with its log and journal (as loaded, it
  // may be older than the log read later); standard input as it was read.
  const std::string copy =
      IsRegularFile(path) ? CopyDatabase(path, folder) : folder.Write("places.sqlite", database);

  // Read and write: a rollback journal copied beside it is played back into the copy, which
  // then holds the last committed state, as the original does for any reader.
  Connection connection;
  int code = sqlite3_open_v2(copy.c_str(), &connection.db, SQLITE_OPEN_READWRITE, nullptr);
  if (code != SQLITE_OK) Fail(code, 0);
  // The copy is thrown away: writing its log back on closing would be wasted.
  sqlite3_db_config(connection.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
