/*
 * Finds the bookmark store of a named browser under a home folder by trying that browser's known
 * profile folders in order and taking the first store that exists as a regular file. For Firefox
 * the profile folder is first read from profiles.ini; the other browsers keep their profiles in
 * folders named directly. The result holds either the store found or the paths tried without
 * success. Store contents are not opened here.
 */
#include "platform/browser_stores.h"

#include <sys/stat.h>

#include <fstream>
#include <map>

namespace slimmk {

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts; a path that cannot be
  // examined counts as no file.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folders that hold a browser's profiles, under the home folder, in the order looked at:
// Linux's packages, the snap, the flatpak, then macOS.
std::vector<std::string> ProfileFolders(std::string_view browser) {
  if (browser == "chrome") {
    return {".config/google-chrome", ".var/app/com.google.Chrome/config/google-chrome",
            "Library/Application Support/Google/Chrome"};
  }
  if (browser == "chromium") {
    return {".config/chromium", "snap/chromium/common/chromium",
            ".var/app/org.chromium.Chromium/config/chromium",
            "Library/Application Support/Chromium"};
  }
  if (browser == "edge") {
    return {".config/microsoft-edge", ".var/app/com.microsoft.Edge/config/microsoft-edge",
            "Library/Application Support/Microsoft Edge"};
  }
  if (browser == "brave") {
    return {".config/BraveSoftware/Brave-Browser",
            "snap/brave/current/.config/BraveSoftware/Brave-Browser",
            ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser",
            "Library/Application Support/BraveSoftware/Brave-Browser"};
  }
  if (browser == "vivaldi") {
    return {".config/vivaldi", "snap/vivaldi/current/.config/vivaldi",
            ".var/app/com.vivaldi.Vivaldi/config/vivaldi", "Library/Application Support/Vivaldi"};
  }
  if (browser == "opera") {
    return {".config/opera", "snap/opera/current/.config/opera",
            ".var/app/com.opera.Opera/config/opera",
            "Library/Application Support/com.operasoftware.Opera"};
  }
  if (browser == "firefox") {
    return {".mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
            ".var/app/org.mozilla.firefox/.mozilla/firefox", "Library/Application Support/Firefox"};
  }
  // An unknown name gives no folders, so the search ends with nothing found and nothing looked at.
  return {};
}

// The sections of an INI file, each its keys and values, in order.
using Section = std::map<std::string, std::string>;
// A file that cannot be opened gives no sections. Keys before the first section are dropped, a
// repeated key keeps its last value, and sections of the same name stay separate.
std::vector<std::pair<std::string, Section>> ReadIni(const std::string& path) {
  std::vector<std::pair<std::string, Section>> sections;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections.emplace_back(line.substr(1, line.size() - 2), Section());
    } else if (const std::size_t equals = line.find('=');
               equals != std::string::npos && !sections.empty()) {
      sections.back().second[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return sections;
}

// The folder of the Firefox profile that profiles.ini in `folder` names, or nullopt.
std::optional<std::string> FirefoxProfile(const std::string& folder,
                                          const std::optional<std::string>& profile) {
  const auto sections = ReadIni(folder + "/profiles.ini");
  // With Path=Profiles/a the result is folder/Profiles/a; only IsRelative=0 takes Path as it
  // stands. Without a Path there is no result.
  const auto in_folder = [&](const Section& section) {
    const auto path = section.find("Path");
    if (path == section.end()) return std::optional<std::string>();
    const auto relative = section.find("IsRelative");
    if (relative != section.end() && relative->second == "0") return std::optional(path->second);
    return std::optional(folder + "/" + path->second);
  };
  if (profile) {
    for (const auto& [name, section] : sections) {
      const auto found = section.find("Name");
      if (name.starts_with("Profile") && found != section.end() && found->second == *profile) {
        return in_folder(section);
      }
    }
    // A profile asked for by name is never replaced by a default one.
    return std::nullopt;
  }
  // The installation's default first: it is the profile that Firefox opens.
  for (const auto& [name, section] : sections) {
    const auto found = section.find("Default");
    if (name.starts_with("Install") && found != section.end()) {
      return folder + "/" + found->second;
    }
  }
  // Without an installation's default, the first profile marked Default=1 wins wherever it stands;
  // otherwise the first one that has a Path.
  std::optional<std::string> first;
  for (const auto& [name, section] : sections) {
    if (!name.starts_with("Profile")) continue;
    const auto marked = section.find("Default");
    if (marked != section.end() && marked->second == "1") return in_folder(section);
    if (!first) first = in_folder(section);
  }
  return first;
}

}  // namespace

const std::vector<std::string_view>& KnownBrowsers() {
  static const std::vector<std::string_view> browsers = {"chrome",  "chromium", "edge",   "brave",
                                                         "vivaldi", "opera",    "firefox"};
  return browsers;
}

// Every name but these two, even an unknown one, gets Chromium's naming.
StoreBrowser NamingOf(std::string_view browser) {
  if (browser == "edge") return StoreBrowser::kEdge;
  if (browser == "firefox") return StoreBrowser::kFirefox;
  return StoreBrowser::kChromium;
}

BrowserStoreSearch FindBrowserStore(std::string_view browser,
                                    const std::optional<std::string>& profile,
                                    const std::string& home) {
  BrowserStoreSearch search;
  for (const std::string& place : ProfileFolders(browser)) {
    const std::string folder = home + "/" + place;
    std::string store;
    if (browser == "firefox") {
      const std::optional<std::string> profile_folder = FirefoxProfile(folder, profile);
      if (!profile_folder) {
        // Without a profile there is no store path to report, so profiles.ini is named instead.
        search.looked_at.push_back(folder + "/profiles.ini");
        continue;
      }
      store = *profile_folder + "/places.sqlite";
    } else if (browser == "opera" && !profile) {
      // With no profile given, Opera's store is looked for in the folder itself, not in a Default
      // subfolder.
      store = folder + "/Bookmarks";
    } else {
      // Chrome without a profile gives home/.config/google-chrome/Default/Bookmarks at its first
      // place.
      store = folder + "/" + profile.value_or("Default") + "/Bookmarks";
    }
    if (IsFile(store)) {
      search.found = store;
      // Misses from earlier places are dropped, so looked_at is filled only when the search fails.
      search.looked_at.clear();
      return search;
    }
    search.looked_at.push_back(store);
  }
  return search;
}

}  // namespace slimmk
