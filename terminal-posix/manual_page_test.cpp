// The manual page against the program's own tables: its OPTIONS, EXIT STATUS and ENVIRONMENT
// are the rows of --help written in roff, so that the two cannot drift apart. A failure shows
// the section as the page must have it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "stamps/version_text.h"
#include "terminal-posix/command_options.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// An option stands in bold, every minus sign of it escaped, so that it can be copied.
std::string Option(const std::string& name) {
  std::string roff = "\\fB";
  for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  return roff + "\\fR";
}

bool IsValueName(const std::string& word) {
  return word == "PATH" || word == "DIR" || word == "FILE" || word == "TEXT";
}

// One blank-separated word of an explanation: options in bold, the values' names in italics;
// a minus sign that is no hyphen inside a word ("'-'") and a backslash escaped.
std::string Word(const std::string& word) {
  std::string roff;
  std::size_t i = 0;
  while (i < word.size()) {
    const char c = word[i];
    const bool starts_word = i == 0 || !std::isalnum(static_cast<unsigned char>(word[i - 1]));
    if (c == '-' && starts_word && i + 1 < word.size() &&
        (std::isalpha(static_cast<unsigned char>(word[i + 1])) || word[i + 1] == '-')) {
      std::size_t end = i + 1;
      while (end < word.size() &&
             (std::isalnum(static_cast<unsigned char>(word[end])) || word[end] == '-')) {
        ++end;
      }
      roff += Option(word.substr(i, end - i));
      i = end;
      continue;
    }
    if (std::isupper(static_cast<unsigned char>(c)) && starts_word) {
      std::size_t end = i;
      while (end < word.size() && std::isupper(static_cast<unsigned char>(word[end]))) ++end;
      const std::string upper = word.substr(i, end - i);
      if (IsValueName(upper) &&
          (end == word.size() || !std::isalpha(static_cast<unsigned char>(word[end])))) {
        roff += "\\fI" + upper + "\\fR";
        i = end;
        continue;
      }
      roff += upper;
      i = end;
      continue;
    }
    // A backslash begins an escape in roff; the character itself is \e (\\ before a quote
    // would read as an accent to the checkers).
    if (c == '\\') {
      roff += "\\e";
    } else {
      roff += c == '-' && starts_word ? std::string("\\-") : std::string(1, c);
    }
    ++i;
  }
  return roff;
}

// An explanation, its words filled into lines of at most 80 bytes (mandoc's limit for a
// readable source).
std::string Text(const std::string& english) {
  std::string roff, line;
  std::string::size_type start = 0;
  while (start < english.size()) {
    std::string::size_type end = english.find_first_of(" \n", start);
    if (end == std::string::npos) end = english.size();
    std::string word = Word(english.substr(start, end - start));
    start = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      roff += line + "\n";
      line.clear();
    }
    // A line that starts with a period or an apostrophe would be a request.
    if (line.empty() && (word[0] == '.' || word[0] == '\'')) word = "\\&" + word;
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) roff += line + "\n";
  return roff;
}

// "-o, --output=PATH", "    --classic", "LC_ALL, LC_MESSAGES, LANG", "0".
std::string Term(std::string term) {
  term.erase(0, term.find_first_not_of(' '));
  std::string roff;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = term.find(", ", start);
    const std::string part = term.substr(start, end == std::string::npos ? end : end - start);
    if (!roff.empty()) roff += ", ";
    const std::string::size_type equals = part.find('=');
    if (equals == std::string::npos) {
      roff += part[0] == '-' ? Option(part) : "\\fB" + part + "\\fR";
    } else {
      roff += Option(part.substr(0, equals)) + "=\\fI" + part.substr(equals + 1) + "\\fR";
    }
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return roff;
}

std::string Section(const HelpTable& table) {
  std::string roff;
  for (const HelpRow& row : table.rows) roff += ".TP\n" + Term(row.term) + "\n" + Text(row.text);
  if (table.note) roff += ".PP\n" + Text(table.note);
  return roff;
}

// The lines after ".SH NAME" up to the next section.
std::string ManualSection(const std::string& page, const std::string& name) {
  const std::string heading = "\n.SH " + name + "\n";
  const std::string::size_type start = page.find(heading);
  if (start == std::string::npos) return "(no section " + name + ")";
  const std::string::size_type body = start + heading.size();
  const std::string::size_type end = page.find("\n.SH ", body - 1);
  return page.substr(body, end == std::string::npos ? std::string::npos : end + 1 - body);
}

const std::string kManualPage = SLIMMK_SOURCE_DIR "/docs/man/slimmk.1";

TEST(ManualPage, OptionsExitStatusesAndEnvironmentAreTheHelpsRows) {
  const std::string page = ReadBytes(kManualPage);
  const struct {
    const char* section;
    HelpTable table;
  } sections[] = {
      {"OPTIONS", OptionsHelp()},
      {"EXIT STATUS", ExitStatusHelp()},
      {"ENVIRONMENT", EnvironmentHelp()},
  };
  for (const auto& s : sections) {
    const std::string expected = Section(s.table);
    EXPECT_EQ(ManualSection(page, s.section), expected)
        << "docs/man/slimmk.1's " << s.section << " must read:\n"
        << expected;
  }
}

// The heading names the version the page describes: the program's own.
TEST(ManualPage, HeadingNamesTheProgramsVersion) {
  const std::string page = ReadBytes(kManualPage);
  const std::string heading = page.substr(0, page.find('\n'));
  EXPECT_NE(heading.find("\"Slimmark " + OwnVersionText() + "\""), std::string::npos) << heading;
}

TEST(ManualPage, SaysWhereToReportBugs) {
  const std::string bugs = ManualSection(ReadBytes(kManualPage), "REPORTING BUGS");
  EXPECT_NE(bugs.find(kBugReportAddress), std::string::npos) << bugs;
  EXPECT_NE(HelpText("slimmk").find(kBugReportAddress), std::string::npos);
}

}  // namespace

}  // namespace slimmk
