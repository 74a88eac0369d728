// Finding a browser's store under a home folder made up for each browser and place.
#include "platform/browser_stores.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Puts bytes in a file below the home folder, making its parent folders first. The default "{}" is
// enough for the Bookmarks cases, which check where a store is found and not what it holds.
void Put(const TempDir& home, const std::string& file, const std::string& bytes = "{}") {
  const std::filesystem::path path = home.path() / file;
  std::filesystem::create_directories(path.parent_path());
  home.Write(std::filesystem::relative(path, home.path()).string(), bytes);
}

// Each case puts one store in a fresh home, so a hit can only come from the place under test.
TEST(BrowserStores, FindsEachBrowsersStoreInEachPlace) {
  struct Case {
    const char* browser;
    const char* profile;  // nullptr: the default
    const char* file;
  } cases[] = {
      {"chrome", nullptr, ".config/google-chrome/Default/Bookmarks"},
      {"chrome", nullptr, ".var/app/com.google.Chrome/config/google-chrome/Default/Bookmarks"},
      {"chrome", "Profile 2", "Library/Application Support/Google/Chrome/Profile 2/Bookmarks"},
      {"chromium", nullptr, ".config/chromium/Default/Bookmarks"},
      {"chromium", nullptr, "snap/chromium/common/chromium/Default/Bookmarks"},
      {"chromium", nullptr, ".var/app/org.chromium.Chromium/config/chromium/Default/Bookmarks"},
      {"edge", nullptr, ".config/microsoft-edge/Default/Bookmarks"},
      {"edge", nullptr, "Library/Application Support/Microsoft Edge/Default/Bookmarks"},
      {"brave", nullptr, ".config/BraveSoftware/Brave-Browser/Default/Bookmarks"},
      {"brave", nullptr,
       "snap/brave/current/.config/BraveSoftware/Brave-Browser/Default/Bookmarks"},
      {"vivaldi", "Profile 1", ".config/vivaldi/Profile 1/Bookmarks"},
      {"vivaldi", nullptr, ".var/app/com.vivaldi.Vivaldi/config/vivaldi/Default/Bookmarks"},
      {"opera", nullptr, ".config/opera/Bookmarks"},
      {"opera", nullptr, "Library/Application Support/com.operasoftware.Opera/Bookmarks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Made anew for each case: with a shared home, the store that an earlier case left in .config
    // could be found in place of the flatpak's or the snap's.
    TempDir home;
    Put(home, c.file);
    // A null profile has to become nullopt here, since a std::string cannot be built from a null
    // pointer.
    const std::optional<std::string> profile =
        c.profile ? std::optional<std::string>(c.profile) : std::nullopt;
    const BrowserStoreSearch search = FindBrowserStore(c.browser, profile, home.path().string());
    // An empty optional never equals a value, so this checks both that a store was found and that
    // it is the right one.
    EXPECT_EQ(search.found, home.File(c.file));
    // Another profile than the one there is not found.
    EXPECT_FALSE(FindBrowserStore(c.browser, "Nobody", home.path().string()).found);
  }
}

TEST(BrowserStores, FirefoxsProfileIsTheOneProfilesIniNames) {
  // The first section ends its lines with CR LF and the others with LF, so both have to be
  // understood. The default profile is the second one listed: taking the first would give w.work.
  const std::string ini =
      "[Profile1]\r\nName=work\r\nIsRelative=1\r\nPath=Profiles/w.work\r\n\r\n"
      "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/d.default\nDefault=1\n\n"
      "[General]\nStartWithLastProfile=1\n";
  // Default holds a path here, not the mark 1 it is in a profile's section. No profile section
  // lists r.default-release, so this case passes only if that path itself is used.
  const std::string install = "[Install4F96D1932A9F858E]\nDefault=Profiles/r.default-release\n";
  struct Case {
    const char* name;
    const char* folder;
    std::string ini;
    std::optional<std::string> profile;
    const char* found;  // within the folder
  } cases[] = {
      {"the profile marked default", ".mozilla/firefox", ini, std::nullopt,
       "Profiles/d.default/places.sqlite"},
      {"the installation's default first", "snap/firefox/common/.mozilla/firefox", install + ini,
       std::nullopt, "Profiles/r.default-release/places.sqlite"},
      {"a profile by its name", ".var/app/org.mozilla.firefox/.mozilla/firefox", install + ini,
       "work", "Profiles/w.work/places.sqlite"},
      {"macOS", "Library/Application Support/Firefox", ini, std::nullopt,
       "Profiles/d.default/places.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    const std::string folder = c.folder;
    Put(home, folder + "/profiles.ini", c.ini);
    // All three profiles get a store, whichever one the case expects, so a wrong choice shows up
    // as another path and not merely as nothing found.
    for (const char* profile :
         {"Profiles/d.default", "Profiles/w.work", "Profiles/r.default-release"}) {
      Put(home, folder + "/" + profile + "/places.sqlite", "SQLite format 3");
    }
    const BrowserStoreSearch search = FindBrowserStore("firefox", c.profile, home.path().string());
    EXPECT_EQ(search.found, home.File(folder + "/" + c.found));
  }
}

TEST(BrowserStores, NotFoundNamesEveryPlaceLookedAt) {
  TempDir home;
  const std::string root = home.path().string();
  BrowserStoreSearch search = FindBrowserStore("edge", std::nullopt, root);
  EXPECT_FALSE(search.found);
  // Comparing whole vectors checks the order of the places as well as their names.
  EXPECT_EQ(search.looked_at,
            (std::vector<std::string>{
                root + "/.config/microsoft-edge/Default/Bookmarks",
                root + "/.var/app/com.microsoft.Edge/config/microsoft-edge/Default/Bookmarks",
                root + "/Library/Application Support/Microsoft Edge/Default/Bookmarks"}));
  search = FindBrowserStore("firefox", std::nullopt, root);
  // Firefox's list has profiles.ini and not places.sqlite, because without that file no profile's
  // folder is known.
  EXPECT_EQ(search.looked_at.front(), root + "/.mozilla/firefox/profiles.ini");
  EXPECT_EQ(search.looked_at.size(), 4u);
}

}  // namespace

}  // namespace slimmk
