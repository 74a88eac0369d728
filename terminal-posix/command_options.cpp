#include "terminal-posix/command_options.h"

#include <getopt.h>

#include <set>
#include <string_view>

#include "platform/path.h"

namespace slimmk {

namespace {

// Keys of the options without a short form: beyond every character, as getopt_long expects.
enum LongOnlyKey : int {
  kNewWindowKey = 256,
  kSameWindowKey,
  kOutputDirKey,
  kClassicKey,
  kTitleKey,
};

// The one table of options: getopt's long and short forms are both made from it, so that an
// option is added here and in Apply() only.
struct OptionSpec {
  const char* name;
  int has_arg;  // no_argument or required_argument
  int key;      // the short form's character, or a LongOnlyKey
};

constexpr OptionSpec kOptions[] = {
    {"help", no_argument, 'h'},
    {"version", no_argument, 'V'},
    {"output", required_argument, 'o'},
    {"output-dir", required_argument, kOutputDirKey},
    {"new-window", no_argument, kNewWindowKey},
    {"same-window", no_argument, kSameWindowKey},
    {"classic", no_argument, kClassicKey},
    {"title", required_argument, kTitleKey},
};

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
      if (*value == '\0') {
        *error = "the output path is empty";
        return false;
      }
      options->output = value;
      return true;
    case kOutputDirKey:
      if (*value == '\0') {
        *error = "the output folder is empty";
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
        *error = "the title is empty";
        return false;
      }
      options->title = value;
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
  for (std::size_t k = 1; k < files.size(); ++k) {
    if (LooksLikeOption(files[k])) {
      *error = "options go before FILE: '" + files[k] + "'";
      return false;
    }
  }
  if (options->output && options->output_dir) {
    *error = "--output and --output-dir cannot be used together";
    return false;
  }
  if (options->output_dir) {
    if (files.empty()) {
      *error = "--output-dir needs at least one FILE";
      return false;
    }
    std::set<std::string_view> names;
    for (const std::string& file : files) {
      if (file == kStandardStreamName) {
        *error = "standard input has no name to save under in --output-dir";
        return false;
      }
      // Two inputs of one name would be saved over each other.
      if (!names.insert(FileNamePart(file, kPosixPaths)).second) {
        *error = "two FILEs would be saved as the same name: '" +
                 std::string(FileNamePart(file, kPosixPaths)) + "'";
        return false;
      }
    }
    return true;
  }
  if (!options->Batch()) {
    // Without options only the first FILE counts, as it always has (a file named "-" too);
    // later ones are ignored.
    return true;
  }
  if (files.size() > 1) {
    *error = "batch use takes one FILE; use --output-dir=DIR for several";
    return false;
  }
  // Standard input then holds the export: no question can be answered there.
  if (options->path == kStandardStreamName && (!options->output || !options->open_in_new_window)) {
    *error =
        "reading the export from standard input ('-') needs -o and --new-window or "
        "--same-window";
    return false;
  }
  return true;
}

}  // namespace

bool ParseCommandOptions(const std::vector<std::string>& arguments, CommandOptions* options,
                         std::string* error) {
  *options = CommandOptions();
  error->clear();

  std::vector<option> long_options;
  // "+": options end at the first FILE, as the help says, instead of being gathered from
  // everywhere.
  std::string short_options = "+";
  for (const OptionSpec& entry : kOptions) {
    long_options.push_back({entry.name, entry.has_arg, nullptr, entry.key});
    if (entry.key < 256) {
      short_options += static_cast<char>(entry.key);
      if (entry.has_arg == required_argument) short_options += ':';
    }
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  // getopt permutes nothing here ("+"), but takes non-const strings.
  std::vector<std::string> copies;
  copies.reserve(arguments.size() + 1);
  copies.push_back(kProgramName);
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : copies) argv.push_back(s.data());
  argv.push_back(nullptr);

  optind = 0;  // a fresh scan: glibc also forgets the state of an earlier parse
  opterr = 1;
  const int argc = static_cast<int>(copies.size());
  int key;
  while ((key = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(),
                            nullptr)) != -1) {
    if (!Apply(key, optarg, options, error)) return false;
  }
  for (int k = optind; k < argc; ++k) options->paths.push_back(copies[static_cast<std::size_t>(k)]);
  if (!options->paths.empty()) options->path = options->paths.front();
  return CheckFiles(options, error);
}

std::string HelpText(const std::string& program_name) {
  return "Usage: " + program_name +
         " [OPTION]... [FILE]\n"
         "  or:  " +
         program_name +
         " [OPTION]... --output-dir=DIR FILE...\n"
         "Reduce FILE, a favorites or bookmarks file exported by a browser (Netscape\n"
         "bookmark-file format), to a small plain HTML page in the export's encoding. With\n"
         "FILE '-', the export is read from standard input (with -o and a window option).\n"
         "Without FILE, its name is asked for.\n"
         "Every question that no option answers is asked on the terminal: whether links open\n"
         "in a new window, whether to save, and the name to save under.\n"
         "\n"
         "  -o, --output=PATH     save the page to PATH without asking; an existing PATH is\n"
         "                        replaced without asking first. '-' writes the page to\n"
         "                        standard output\n"
         "      --output-dir=DIR  save the page of each FILE as DIR/its name, without asking\n"
         "      --new-window      links open in a new browser window\n"
         "      --same-window     links open in the browser's current window\n"
         "      --classic         convert by the classic rules for Internet Explorer 5's\n"
         "                        exports, whatever the export's layout\n"
         "      --title=TEXT      the page's title and heading instead of the usual one\n"
         "  -h, --help            show this help and exit\n"
         "  -V, --version         show the version and exit\n"
         "  --                    end the options: the next argument is FILE\n"
         "\n"
         "With -o, --output-dir, --new-window or --same-window (batch use), every end without\n"
         "a saved page is a failure, told in one line on standard error.\n"
         "\n"
         "Exit status:\n"
         "  0  the page was saved; without those options, also any other planned end\n"
         "  1  an error was reported (a file could not be opened, read, created or written,\n"
         "     or it is empty or too short)\n"
         "  2  the command line was not understood\n"
         "  3  batch use: FILE does not exist or is a directory, or no file was named\n"
         "  4  batch use: FILE is not an exported favorites file\n"
         "  5  batch use: the page was not saved (the save question was answered No, or no\n"
         "     name to save under was given)\n"
         "  With --output-dir, the highest status of all the files.\n"
         "  A signal that ends the program gives the usual 128 + its number in a shell.\n";
}

std::string VersionText(const std::string& version) {
  return std::string(kProgramName) + " (Slimmark) " + version +
         "\n"
         "Copyright (C) 2026 the Slimmark developers.\n"
         "License MIT: <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace slimmk
