// Firefox's places.sqlite: a real database that the test builds with SQLite, read from a copy.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "classlib/exceptions.h"
#include "platform/store_libraries.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/browser_store.h"
#include "rewrite/store_roots.h"
#include "testing/item_notation.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

using Items = std::vector<std::string>;

class Database {
 public:
  explicit Database(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
  }
  ~Database() { sqlite3_close(db_); }
  void Run(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
  }

 private:
  sqlite3* db_ = nullptr;
};

// Firefox's two tables, as far as they are read, its roots, and a few entries given out of
// their order.
void MakePlaces(Database& db, int version = 78) {
  db.Run("PRAGMA user_version = " + std::to_string(version));
  db.Run(
      "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);"
      "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,"
      " parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER,"
      " folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT);"
      "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES"
      " (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),"
      " (3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),"
      " (5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');"
      "INSERT INTO moz_places (id, url, title) VALUES (1, 'https://a/?x=1&y=2', 'page A'),"
      " (2, 'https://b/', 'page B');"
      "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES"
      " (10, 1, 2, 2, 2, 'B', 'bbbbbbbbbbbb'), (11, 3, NULL, 2, 1, NULL, 'ssssssssssss'),"
      " (12, 2, NULL, 2, 0, 'Sub', 'ffffffffffff'), (13, 1, 1, 12, 0, 'A & co', 'aaaaaaaaaaaa'),"
      " (14, 2, NULL, 12, 1, 'Empty', 'eeeeeeeeeeee'), (15, 2, NULL, 4, 0, 'tag', 'tttttttttttt'),"
      " (16, 1, 1, 15, 0, NULL, 'uuuuuuuuuuuu'), (17, 1, 2, 6, 0, 'M', 'mmmmmmmmmmmm');");
}

Items Read(const std::string& path) {
  NotationSink sink;
  ReadPlacesDatabase(ReadBytes(path), path, {StoreBrowser::kFirefox, StoreLanguage::kEnglish},
                     sink);
  return sink.items;
}

TEST(PlacesDatabase, ReadsTheRootsInFirefoxsOrderWithoutTheTags) {
  TempDir dir;
  const std::string path = dir.File("places.sqlite");
  {
    Database db(path);
    MakePlaces(db);
  }
  EXPECT_EQ(FindStoreKind(ReadBytes(path)), StoreKind::kFirefoxDatabase);
  EXPECT_EQ(Read(path),
            (Items{"H:UTF-8", "F:Bookmarks Menu", "[", "F:Sub", "[",
                   "L:https://a/?x=1&amp;y=2|A &amp; co", "F:Empty", "]", "-", "L:https://b/|B",
                   "]", "F:Mobile Bookmarks", "[", "L:https://b/|M", "]"}));
}

TEST(PlacesDatabase, SeesWhatTheWriteAheadLogHoldsAndChangesNeitherFile) {
  TempDir dir;
  const std::string path = dir.File("places.sqlite");
  Database firefox(path);
  MakePlaces(firefox);
  // As a running Firefox keeps it: the latest bookmarks only in the log, the connection open.
  firefox.Run("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
  firefox.Run(
      "INSERT INTO moz_places (id, url, title) VALUES (3, 'https://new/', 'n');"
      "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES"
      " (20, 1, 3, 3, 0, 'New', 'nnnnnnnnnnnn');");
  const std::string main_before = ReadBytes(path);
  const std::string log_before = ReadBytes(path + "-wal");
  ASSERT_FALSE(log_before.empty());
  const Items items = Read(path);
  EXPECT_NE(std::find(items.begin(), items.end(), "F:Bookmarks Toolbar"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "L:https://new/|New"), items.end());
  EXPECT_EQ(ReadBytes(path), main_before);
  EXPECT_EQ(ReadBytes(path + "-wal"), log_before);
  // Firefox goes on writing: nothing was left locked.
  firefox.Run("INSERT INTO moz_places (id, url, title) VALUES (4, 'https://later/', 'l');");
}

// Another connection holds the database locked, its transaction not committed, and what it
// wrote so far already in the files (the cache made small, so that it spills): into the log,
// into the database under a rollback journal, with the lock of exclusive locking mode. The
// copy is read as the database stands committed, and the writer goes on after.
TEST(PlacesDatabase, ALockedDatabaseIsReadAsLastCommitted) {
  const struct {
    const char* name;
    const char* mode;
    const char* spilled_into;  // the file that the open transaction has written
  } cases[] = {
      {"write-ahead log", "PRAGMA journal_mode = WAL;", "-wal"},
      {"rollback journal", "PRAGMA journal_mode = DELETE;", ""},
      {"rollback journal kept", "PRAGMA journal_mode = PERSIST;", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("places.sqlite");
    Database firefox(path);
    MakePlaces(firefox);
    // Committed entries on many pages, so that the pages written early hold some of them.
    firefox.Run(
        "WITH RECURSIVE n(i) AS (SELECT 30 UNION ALL SELECT i + 1 FROM n WHERE i < 99)"
        " INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
        " SELECT i, 1, 2, 3, i, 'committed ' || i || replace(hex(zeroblob(200)), '0', 'x'),"
        " 'c' || i FROM n;");
    firefox.Run(c.mode);
    const Items committed = Read(path);
    const std::string spilled_file = path + c.spilled_into;
    const std::string before = ReadBytes(spilled_file);
    firefox.Run(
        "PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = 2;"
        "BEGIN EXCLUSIVE;"
        "UPDATE moz_bookmarks SET title = 'uncommitted';"
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
        " INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
        " SELECT i, 1, 1, 2, i, 'uncommitted ' || hex(randomblob(200)), 'g' || i FROM n;");
    ASSERT_NE(ReadBytes(spilled_file), before) << "the transaction has not spilled";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM moz_bookmarks", nullptr, nullptr, nullptr),
              SQLITE_BUSY)
        << "the database is not locked";
    sqlite3_close(other);

    const std::string main_before = ReadBytes(path);
    EXPECT_EQ(Read(path), committed);
    EXPECT_EQ(ReadBytes(path), main_before);
    firefox.Run("COMMIT;");
    const Items after = Read(path);
    EXPECT_NE(std::find(after.begin(), after.end(), "L:https://b/|uncommitted"), after.end());
  }
}

// A Firefox that writes throughout, with a checkpoint after each transaction, which starts the
// log over at the next. Transaction n writes its number into one of kRows entries, each on a page
// of its own (entry n % kRows), and into a last entry; so one committed state has in each entry
// the last number that fell to it. The database is loaded first and read after a while, as the
// program loads it and reads it after its question: whenever the copies fall between the writes,
// the page shows one committed state, never the entries of one and the last entry of another,
// never a damaged database; or it says that the database is locked.
TEST(PlacesDatabase, AWriterAtWorkMeanwhileGivesOneCommittedState) {
  constexpr int kRows = 40;
  TempDir dir;
  const std::string path = dir.File("places.sqlite");
  // Titles long enough to fill a page each.
  const std::string padding = " || replace(hex(zeroblob(1500)), '0', 'x')";
  {
    Database db(path);
    MakePlaces(db);
    db.Run(
        "PRAGMA journal_mode = WAL;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kRows - 1) +
        ")"
        " INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
        " SELECT 100 + i, 1, 1, 3, i, 'T0'" +
        padding + ", 'g' || i FROM n;" +
        "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES (" +
        std::to_string(100 + kRows) + ", 1, 2, 3, " + std::to_string(kRows) + ", 'N0', 'last')");
  }
  std::atomic<bool> stop{false};
  std::atomic<int> commits{0};
  std::thread firefox([&] {
    Database db(path);
    db.Run("PRAGMA wal_autocheckpoint = 1; PRAGMA synchronous = OFF;");
    for (int n = 1; !stop; ++n) {
      const std::string number = std::to_string(n);
      db.Run("BEGIN; UPDATE moz_bookmarks SET title = 'T" + number + "'" + padding +
             " WHERE id = " + std::to_string(100 + n % kRows) +
             "; UPDATE moz_bookmarks SET title = 'N" + number +
             "' WHERE id = " + std::to_string(100 + kRows) + "; COMMIT;");
      ++commits;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  // The numbers in the toolbar's entries, the last entry's last.
  auto numbers = [](const Items& items) {
    std::vector<int> out;
    for (const std::string& item : items) {
      const std::size_t bar = item.find('|');
      if (bar != std::string::npos && bar + 2 < item.size() &&
          (item[bar + 1] == 'T' || item[bar + 1] == 'N')) {
        out.push_back(std::atoi(item.c_str() + bar + 2));
      }
    }
    return out;
  };
  int read = 0;
  int locked = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string loaded = ReadBytes(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    NotationSink sink;
    try {
      ReadPlacesDatabase(loaded, path, {StoreBrowser::kFirefox, StoreLanguage::kEnglish}, sink);
    } catch (const EBookmarkStoreError& error) {
      EXPECT_EQ(error.WhatIsWrong(), EBookmarkStoreError::Reason::kDatabaseLocked);
      ++locked;
      continue;
    }
    ++read;
    const std::vector<int> got = numbers(sink.items);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kRows + 1));
    const int last = got.back();
    for (int row = 0; row < kRows; ++row) {
      // The last transaction up to `last` that wrote this entry, if any did.
      const int wrote = last - ((last - row) % kRows + kRows) % kRows;
      EXPECT_EQ(got[static_cast<std::size_t>(row)], wrote > 0 ? wrote : 0)
          << "entry " << row << " in the state of transaction " << last;
    }
  }
  stop = true;
  firefox.join();
  RecordProperty("copies_read", read);
  RecordProperty("copies_locked", locked);
  RecordProperty("commits", commits);
  EXPECT_GT(read, 0);
}

TEST(PlacesDatabase, AFileThatIsNoneOfFirefoxsDatabasesIsTold) {
  using Reason = EBookmarkStoreError::Reason;
  TempDir dir;
  struct Case {
    const char* name;
    std::string setup;  // SQL; empty: the bytes below
    std::string bytes;
    Reason reason;
  } cases[] = {
      {"the header and nothing of a database", "",
       std::string("SQLite format 3\0", 16) + std::string(4096, 'x'), Reason::kNotDatabase},
      {"another program's database", "CREATE TABLE t (a);", "", Reason::kNotDatabase},
      {"a schema older than any read here",
       "PRAGMA user_version = 5; CREATE TABLE moz_places (id, url);"
       "CREATE TABLE moz_bookmarks (id, type, fk, parent, position, title, guid);",
       "", Reason::kUnknownSchema},
      {"tables without a column read here",
       "PRAGMA user_version = 90; CREATE TABLE moz_places (id, url);"
       "CREATE TABLE moz_bookmarks (id, type, fk, parent);",
       "", Reason::kUnknownSchema},
      {"no root",
       "PRAGMA user_version = 78; CREATE TABLE moz_places (id, url);"
       "CREATE TABLE moz_bookmarks (id, type, fk, parent, position, title, guid);",
       "", Reason::kUnknownSchema},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("places" + std::to_string(n++) + ".sqlite");
    if (c.setup.empty()) {
      dir.Write(path.substr(path.rfind('/') + 1), c.bytes);
    } else {
      Database db(path);
      db.Run(c.setup);
    }
    try {
      Read(path);
      ADD_FAILURE() << "read";
    } catch (const EBookmarkStoreError& error) {
      EXPECT_EQ(error.WhatIsWrong(), c.reason);
    }
  }
}

TEST(PlacesDatabase, TheProgramConvertsFirefoxsDatabase) {
  TempDir dir;
  const std::string path = dir.File("places.sqlite");
  {
    Database db(path);
    MakePlaces(db);
  }
  const std::string out = dir.File("page.htm");
  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LC_ALL", "C.UTF-8"}};
  const ProgramRunResult run = RunTerminalProgram({"--same-window", "-o", out, path}, options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadBytes(out).find("    <LI><H3>Bookmarks Menu</H3>\r\n    <UL><p>\r\n"
                                "        <LI><H3>Sub</H3>\r\n"),
            std::string::npos);
}

}  // namespace

}  // namespace slimmk
