/*
 * Turns the terminal program's arguments into a CommandOptions and writes the help and version
 * texts. One option table serves both: ParseCommandOptions builds getopt_long's tables from it and
 * hands each option found to Apply, which judges that option's value alone. Once the FILEs are
 * gathered, CheckFiles judges the combinations. The help functions turn the same table and two
 * fixed ones into rows that HelpText sets in columns. The scan runs on getopt's global variables,
 * so two parses must not run at the same time.
 */
#include "terminal-posix/command_options.h"

#include <getopt.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "classlib/exceptions.h"
#include "platform/browser_stores.h"
#include "platform/path.h"
#include "rewrite/folder_path.h"
#include "terminal-posix/console_text.h"
#include "terminal-posix/messages.h"

namespace slimmk {

namespace {

// Keys of the options without a short form: beyond every character, as getopt_long expects.
enum LongOnlyKey : int {
  // ParseCommandOptions and OptionsHelp tell the two kinds of key apart by `key < 256`, so this
  // first value must not go below 256. The others count up from it: kSameWindowKey is 257,
  // kListFoldersKey 266.
  kNewWindowKey = 256,
  kSameWindowKey,
  kOutputDirKey,
  kClassicKey,
  kTitleKey,
  kFromKey,
  kProfileKey,
  kFolderKey,
  kExcludeKey,
  kNoDuplicatesKey,
  kListFoldersKey,
};

// The one table of options: getopt's long and short forms, the help's rows and so the manual
// page's are all made from it, so that an option is added here and in Apply() only. The help
// lists them in this order.
struct OptionSpec {
  // Without the leading dashes, which OptionsHelp adds. A new name can make a prefix ambiguous
  // that worked before, as "--out" fits both output and output-dir.
  const char* name;
  int has_arg;           // no_argument or required_argument
  int key;               // the short form's character, or a LongOnlyKey
  const char* argument;  // the value's name in the help; nullptr without a value
  const char* help;      // an English message id, broken into the help's lines
};

// The texts stay English ids here; AppendTable passes them through Tr when the help is written.
// The entries point to string literals, so their pointers can be handed to getopt and to HelpTable
// without copying.
constexpr OptionSpec kOptions[] = {
    {"output", required_argument, 'o', "PATH",
     N_("save the page to PATH without asking; an existing PATH is\n"
        "replaced without asking first. '-' writes the page to\n"
        "standard output")},
    {"output-dir", required_argument, kOutputDirKey, "DIR",
     N_("save the page of each FILE as DIR/its name, without asking;\n"
        "a FILE is never replaced")},
    {"new-window", no_argument, kNewWindowKey, nullptr, N_("links open in a new browser window")},
    {"same-window", no_argument, kSameWindowKey, nullptr,
     N_("links open in the browser's current window")},
    {"classic", no_argument, kClassicKey, nullptr,
     N_("convert by the classic rules whatever the export holds:\n"
        "its bytes as they are, its markup live in the page")},
    {"title", required_argument, kTitleKey, "TEXT",
     N_("the page's title and heading instead of the usual one")},
    {"from", required_argument, kFromKey, "BROWSER",
     N_("instead of FILE, read the bookmarks that BROWSER keeps:\n"
        "chrome, chromium, edge, brave, vivaldi, opera or firefox")},
    {"profile", required_argument, kProfileKey, "NAME",
     N_("with --from, the browser's profile NAME instead of its default")},
    {"folder", required_argument, kFolderKey, "PATH",
     N_("the page holds only the folder PATH with everything under\n"
        "it (may be repeated): folder names from the top down joined\n"
        "by '/', a '/' or '\\' in a name written '\\/' or '\\\\'")},
    {"exclude", required_argument, kExcludeKey, "PATH",
     N_("leave the folder PATH and everything under it out (may be\n"
        "repeated)")},
    {"no-duplicates", no_argument, kNoDuplicatesKey, nullptr,
     N_("join folders named as an earlier folder beside them, then\n"
        "leave out each link whose address came before")},
    {"list-folders", no_argument, kListFoldersKey, nullptr,
     N_("print the folders of the FILEs as --folder takes them, with\n"
        "the number of links in each, and convert nothing")},
    {"help", no_argument, 'h', nullptr, N_("show this help and exit")},
    {"version", no_argument, 'V', nullptr, N_("show the version and exit")},
};

// Called once for each option in command-line order, so a repeated option overwrites its earlier
// value, while --folder and --exclude add up. `value` is null for an option without an argument:
// only the cases of required_argument options may read it. On false, `*error` holds the reason, or
// is left as it was for a key without a case, such as the '?' that getopt_long returns for its own
// mistakes.
bool Apply(int key, const char* value, CommandOptions* options, std::string* error) {
  switch (key) {
    case 'h':
      options->action = CommandOptions::Action::kHelp;
      return true;
    case 'V':
      // Help asked anywhere wins over the version.
      if (options->action != CommandOptions::Action::kHelp) {
        options->action = CommandOptions::Action::kVersion;
      }
      return true;
    case 'o':
      // getopt only insists that an argument is there: "--output=" and an empty word after -o both
      // arrive here as an empty string.
      if (*value == '\0') {
        *error = Tr(N_("the output path is empty"));
        return false;
      }
      options->output = value;
      return true;
    case kOutputDirKey:
      if (*value == '\0') {
        *error = Tr(N_("the output folder is empty"));
        return false;
      }
      options->output_dir = value;
      return true;
    case kNewWindowKey:
      options->open_in_new_window = true;
      return true;
    case kSameWindowKey:
      options->open_in_new_window = false;
      return true;
    case kClassicKey:
      options->classic = true;
      return true;
    case kTitleKey:
      if (*value == '\0') {
        *error = Tr(N_("the title is empty"));
        return false;
      }
      options->title = value;
      return true;
    case kFromKey:
      for (const std::string_view browser : KnownBrowsers()) {
        // Compares the text, not the pointers, and exactly: letter case counts, and a shortened
        // name is not accepted as it is for the options themselves.
        if (browser == value) {
          options->from = value;
          return true;
        }
      }
      *error = FillIn(Tr(N_("unknown browser '%s'")), value);
      return false;
    case kFolderKey:
    case kExcludeKey: {
      // Names are compared as text: the PATH is read in the terminal's charset.
      const std::optional<std::string> path = FromConsoleText(value);
      if (!path) {
        *error =
            FillIn(Tr(N_("the folder '%s' is not text in the terminal's character set")), value);
        return false;
      }
      try {
        // Called only for its check: the result is dropped and the PATH's text is kept below. A
        // malformed PATH such as "News//Old" is thus refused while the command line is parsed.
        ParseFolderPath(*path);
      } catch (const EFolderPathError& bad) {
        *error = ErrorReason(bad);
        return false;
      }
      (key == kFolderKey ? options->choice.folders : options->choice.excludes).push_back(*path);
      return true;
    }
    case kNoDuplicatesKey:
      options->choice.no_duplicates = true;
      return true;
    case kListFoldersKey:
      // Replaces only the default action, so help and version win in either order: after "--help"
      // this leaves kHelp alone, and a later "--help" overwrites kListFolders.
      if (options->action == CommandOptions::Action::kConvert) {
        options->action = CommandOptions::Action::kListFolders;
      }
      return true;
    case kProfileKey:
      if (*value == '\0') {
        *error = Tr(N_("the profile name is empty"));
        return false;
      }
      // Whether --from was given cannot be judged yet, as it may still follow; CheckFiles does
      // that.
      options->profile = value;
      return true;
  }
  return false;  // getopt has told what it did not understand
}

// "-" alone names standard input (it is no option), as anything that does not start with "-"
// names a file.
bool LooksLikeOption(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-'; }

// The checks that need the whole command line.
bool CheckFiles(CommandOptions* options, std::string* error) {
  const std::vector<std::string>& files = options->paths;
  // Starts at the second FILE because the first may rightly begin with '-' after "--", as in `--
  // "-odd name.htm"`. Without "--", getopt would have read it as an option and it would not be
  // among the FILEs.
  for (std::size_t k = 1; k < files.size(); ++k) {
    if (LooksLikeOption(files[k])) {
      *error = FillIn(Tr(N_("options go before FILE: '%s'")), files[k]);
      return false;
    }
  }
  if (options->profile && !options->from) {
    *error = Tr(N_("--profile needs --from"));
    return false;
  }
  // --from takes the place of the FILEs, and --output-dir names each page after its FILE, so
  // neither goes with it.
  if (options->from && (!files.empty() || options->output_dir)) {
    *error = Tr(N_("--from reads no FILE"));
    return false;
  }
  if (options->output && options->output_dir) {
    *error = Tr(N_("--output and --output-dir cannot be used together"));
    return false;
  }
  if (options->action == CommandOptions::Action::kListFolders) {
    // open_in_new_window is an optional, so this asks whether a window option was given, not
    // which: --same-window, stored as false, is refused here too.
    if (options->output || options->output_dir || options->open_in_new_window ||
        options->Choosing() || options->classic || options->title) {
      *error = Tr(N_("--list-folders converts nothing: it takes only FILEs or --from"));
      return false;
    }
    // A conversion may start without a FILE, since its name is then asked for; a listing asks
    // nothing, so its source must be given.
    if (files.empty() && !options->from) {
      *error = Tr(N_("--list-folders needs FILE or --from"));
      return false;
    }
  }
  // The classic rules keep the export's lines: they can't choose, nor join exports.
  if (options->classic && (options->Choosing() || (files.size() > 1 && !options->output_dir))) {
    *error =
        Tr(N_("--classic cannot be used with --folder, --exclude, --no-duplicates or several "
              "FILEs"));
    return false;
  }
  // Stands ahead of the early returns below and so holds for every use: `- -` is refused even
  // without options.
  if (std::count(files.begin(), files.end(), std::string(kStandardStreamName)) > 1) {
    *error = Tr(N_("standard input ('-') can be read only once"));
    return false;
  }
  if (options->output_dir) {
    if (files.empty()) {
      *error = Tr(N_("--output-dir needs at least one FILE"));
      return false;
    }
    // "one/f.htm" and "two/f.htm" both have the name part "f.htm": the second insert finds it
    // present and reports false. Names are compared byte by byte, so "F.htm" and "f.htm" count as
    // two. The set holds views, not copies, so the texts behind them must outlive it.
    std::set<std::string_view> names;
    for (const std::string& file : files) {
      // The whole argument is compared, so "./-" passes as an ordinary file.
      if (file == kStandardStreamName) {
        *error = Tr(N_("standard input has no name to save under in --output-dir"));
        return false;
      }
      // Two inputs of one name would be saved over each other.
      if (!names.insert(FileNamePart(file, kPosixPaths)).second) {
        *error = FillIn(Tr(N_("two FILEs would be saved as the same name: '%s'")),
                        std::string(FileNamePart(file, kPosixPaths)));
        return false;
      }
    }
    // The check of standard input below can be skipped, as the loop has already refused "-".
    return true;
  }
  if (!options->Batch() && !options->Choosing()) {
    // Without options only the first FILE counts, as it always has (a file named "-" too);
    // later ones are ignored.
    return true;
  }
  // Standard input then holds an export: no question can be answered there.
  const bool reads_input =
      std::find(files.begin(), files.end(), std::string(kStandardStreamName)) != files.end();
  // One answer is not enough: `-o out.htm -` leaves the window question open and `--new-window -`
  // the question of saving, so both are refused. Choosing without any answer, as in
  // `--no-duplicates -`, is refused as well. Listing the folders passes, since it asks nothing.
  if (reads_input && options->action == CommandOptions::Action::kConvert &&
      (!options->output || !options->open_in_new_window)) {
    *error =
        Tr(N_("reading the export from standard input ('-') needs -o and --new-window or "
              "--same-window"));
    return false;
  }
  return true;
}

}  // namespace

// Builds getopt's tables, lets it walk the options, then checks the whole. Both results are reset
// first, so a caller may use the same objects for several parses. After false, `*options` may be
// partly filled and should not be used.
bool ParseCommandOptions(const std::vector<std::string>& arguments, CommandOptions* options,
                         std::string* error) {
  *options = CommandOptions();
  error->clear();

  std::vector<option> long_options;
  // "+": options end at the first FILE, as the help says, instead of being gathered from
  // everywhere.
  std::string short_options = "+";
  for (const OptionSpec& entry : kOptions) {
    // With a null flag getopt_long returns the key itself, which is what Apply switches on.
    long_options.push_back({entry.name, entry.has_arg, nullptr, entry.key});
    // The present table gives "+o:hV": the colon tells getopt that 'o' takes a value. Keys from
    // 256 up fit no character and stay out.
    if (entry.key < 256) {
      short_options += static_cast<char>(entry.key);
      if (entry.has_arg == required_argument) short_options += ':';
    }
  }
  // getopt_long is given no count of entries; this entry of zeros ends the table.
  long_options.push_back({nullptr, 0, nullptr, 0});

  // getopt permutes nothing here ("+"), but takes non-const strings.
  std::vector<std::string> copies;
  copies.reserve(arguments.size() + 1);
  // getopt starts its messages with this first string and begins the scan after it.
  copies.push_back(kProgramName);
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Taken only when `copies` is complete: adding a string later could move the others and leave
  // these pointers dangling. optarg points into the same buffers, so Apply must store values as
  // strings of their own.
  for (std::string& s : copies) argv.push_back(s.data());
  argv.push_back(nullptr);

  optind = 0;  // a fresh scan: glibc also forgets the state of an earlier parse
  // Apply leaves `*error` empty for getopt's own mistakes, so what getopt prints is all the user
  // is told about them.
  opterr = 1;
  const int argc = static_cast<int>(copies.size());
  int key;
  // Ends with -1 at the first FILE, after "--" or at the end of the arguments. Any mistake stops
  // the parse at once, so only the first is told.
  while ((key = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(),
                            nullptr)) != -1) {
    if (!Apply(key, optarg, options, error)) return false;
  }
  // optind is now the index of the first FILE, past a "--" if there was one. It counts the
  // program's name at 0, as `copies` does.
  for (int k = optind; k < argc; ++k) options->paths.push_back(copies[static_cast<std::size_t>(k)]);
  // `path` is empty both without a FILE and with an empty one; `paths` tells the two apart.
  if (!options->paths.empty()) options->path = options->paths.front();
  return CheckFiles(options, error);
}

namespace {

// The help's rows and notes, indented two blanks; each explanation starts in `column` (on a line
// of its own after a term too long for that) and its further lines stand under it.
void AppendTable(const HelpTable& table, std::size_t column, std::string* out) {
  for (const HelpRow& row : table.rows) {
    std::string line = "  " + row.term;
    // Keeps at least two blanks between term and explanation. With column 24, "
    // --output-dir=DIR" is 20 characters, 22 with the indent, and just fits; "LC_ALL, LC_MESSAGES,
    // LANG" comes to 27 and gets its own line.
    if (line.size() + 2 > column) {
      *out += line + "\n";
      line.clear();
    }
    line.resize(column, ' ');
    // Translated before it is split, so a translation may break its lines elsewhere than the
    // English text. A text should not end in a line break, which would add a line of blanks.
    const std::string text = Tr(row.text);
    std::string::size_type start = 0;
    for (;;) {
      const std::string::size_type end = text.find('\n', start);
      *out += line + text.substr(start, end == std::string::npos ? end : end - start) + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
      line.assign(column, ' ');
    }
  }
  // The note is neither indented nor given a final line break, so it must bring its own.
  if (table.note) *out += std::string("\n") + Tr(table.note);
}

}  // namespace

HelpTable OptionsHelp() {
  HelpTable table;
  for (const OptionSpec& entry : kOptions) {
    // Four characters either way, "-h, " or four blanks, so that the long names stand under each
    // other.
    std::string term = entry.key < 256 ? std::string("-") + static_cast<char>(entry.key) + ", "
                                       : std::string("    ");
    term += std::string("--") + entry.name;
    if (entry.argument) term += std::string("=") + entry.argument;
    table.rows.push_back({term, entry.help});
  }
  // getopt handles "--" itself and never reports it as an option, so it has no entry in kOptions
  // and is added for the help alone.
  table.rows.push_back({"--", N_("end the options: the next argument is FILE")});
  table.note =
      N_("With -o, --output-dir, --new-window or --same-window (batch use), every end without\n"
         "a saved page is a failure, told in one line on standard error.\n");
  return table;
}

// The numbers are written out as text, not taken from ExitStatus, so the two must be changed
// together.
HelpTable ExitStatusHelp() {
  return {{{"0", N_("the page was saved; without those options, also any other planned end")},
           {"1", N_("an error was reported (a file could not be opened, read, created or written,\n"
                    "or it is empty or too short); with --output-dir, also a FILE refused\n"
                    "because its page would replace a FILE")},
           {"2", N_("the command line was not understood")},
           {"3", N_("batch use: FILE does not exist or is a directory, or no file was named;\n"
                    "or the browser's store that --from asks for was not found")},
           {"4", N_("batch use: FILE is not an exported favorites file")},
           {"5", N_("batch use: the page was not saved (the save question was answered No, or no\n"
                    "name to save under was given)")},
           {"6", N_("a --folder or --exclude PATH names no folder of the exports")}},
          N_("With --output-dir, the highest status of all the files. A signal that ends the\n"
             "program (SIGINT, SIGTERM, SIGHUP, ...) gives the usual 128 + its number in a\n"
             "shell; a page being saved then leaves the old file as it was.\n")};
}

HelpTable EnvironmentHelp() {
  return {{{"LC_ALL, LC_MESSAGES, LANG", N_("the language of the texts and of the yes/no answers:\n"
                                            "Japanese in a Japanese locale, English elsewhere")},
           {"LC_CTYPE", N_("the terminal's character set: the texts are shown in it,\n"
                           "and names, answers and --title's TEXT are read in it")},
           {"LC_TIME", N_("the date and time separators of the page's footer,\n"
                          "where they are single bytes")}},
          nullptr};
}

std::string HelpText(const std::string& program_name) {
  std::string help =
      FillIn(Tr(N_("Usage: %s [OPTION]... [FILE]\n")), program_name) +
      FillIn(Tr(N_("  or:  %s [OPTION]... -o PAGE FILE...\n")), program_name) +
      FillIn(Tr(N_("  or:  %s [OPTION]... --output-dir=DIR FILE...\n")), program_name) +
      FillIn(Tr(N_("  or:  %s --list-folders FILE...\n")), program_name);
  help +=
      Tr(N_("Reduce FILE, a favorites or bookmarks file exported by a browser (Netscape\n"
            "bookmark-file format), to a small plain HTML page in the export's encoding. With\n"
            "FILE '-', the export is read from standard input (with -o and a window option).\n"
            "Without FILE, its name is asked for.\n"
            "Every question that no option answers is asked on the terminal: whether links open\n"
            "in a new window, whether to save, and the name to save under.\n"));
  help += "\n";
  help += Tr(
      N_("Several FILEs make one page, their entries in turn, when an option answers a question\n"
         "or chooses (-o, --new-window, --same-window, --folder, --exclude, --no-duplicates);\n"
         "exports of different encodings then make a UTF-8 page. With --folder, --exclude\n"
         "or --no-duplicates an export in IE5's layout is read as a tree and written as\n"
         "the page of other layouts, in its own encoding.\n"));
  help += "\n";
  AppendTable(OptionsHelp(), 24, &help);
  help += std::string("\n") + Tr(N_("Exit status:")) + "\n";
  // Column 5 is the indent of two, one digit and two blanks; a status of two digits would push its
  // explanation to the next line.
  AppendTable(ExitStatusHelp(), 5, &help);
  help += std::string("\n") + Tr(N_("Environment:")) + "\n";
  AppendTable(EnvironmentHelp(), 24, &help);
  help += std::string("\n") + FillIn(Tr(N_("Report bugs to: %s\n")), kBugReportAddress);
  return help;
}

// Only the last paragraph goes through Tr; the lines before it are the same in every language. The
// name is always kProgramName, while HelpText shows the one it is given.
std::string VersionText(const std::string& version) {
  return std::string(kProgramName) + " (Slimmark) " + version +
         "\n"
         "Copyright (C) 2026 the Slimmark developers.\n"
         "License MIT: <https://opensource.org/license/mit>.\n" +
         Tr(N_("This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n"));
}

}  // namespace slimmk
