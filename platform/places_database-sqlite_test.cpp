// Firefox's places.sqlite: a real database that the test builds with SQLite, read from a copy.
#include <sqlite3.h>

#include <algorithm>
#include <string>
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
