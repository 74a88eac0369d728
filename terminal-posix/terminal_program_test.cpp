// The terminal program end to end: the real binary, driven through a pipe or a pseudo-terminal
// as a user or a script would.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <limits.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "testing/fixtures.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

struct ProgramRun {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out, err;
};

std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(SLIMMK_PROGRAM));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The locale the program runs in: Japanese, where it shows the texts it has always shown,
// unless a test of the languages says otherwise.
std::string g_child_locale = "ja_JP.UTF-8";

// Goes into `path` one folder at a time, so that it may be longer than one path can be.
bool ChangeDirectoryStepwise(const std::string& path) {
  if (!path.empty() && path[0] == '/' && chdir("/") != 0) return false;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty() && chdir(part.c_str()) != 0) return false;
    start = end + 1;
  }
  return true;
}

void SetChildEnvironment(const std::string& cwd) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"}) unsetenv(name);
  setenv("LANG", g_child_locale.c_str(), 1);
  if (!cwd.empty() && !ChangeDirectoryStepwise(cwd)) _exit(126);
}

int WaitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program with `input` on a pipe as its standard input.
ProgramRun RunPiped(const std::vector<std::string>& args, const std::string& input,
                    const std::string& cwd = "") {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return {};
  std::vector<char*> argv = Argv(args);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    SetChildEnvironment(cwd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    // The program may end before reading everything; that is its right.
  }
  close(in[1]);
  ProgramRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? run.out : run.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  run.status = WaitStatus(pid);
  return run;
}

// Runs the program on a pseudo-terminal, typing `typed` as the user would. Everything the
// program shows (and the terminal echoes) comes back in `out`.
ProgramRun RunOnTerminal(const std::vector<std::string>& args, const std::string& typed,
                         const std::string& cwd = "") {
  int master = -1;
  std::vector<char*> argv = Argv(args);
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    SetChildEnvironment(cwd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (write(master, typed.data(), typed.size()) < 0) return {};
  ProgramRun run;
  char buf[4096];
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) run.out.append(buf, static_cast<std::size_t>(n));
  close(master);
  run.status = WaitStatus(pid);
  return run;
}

const std::string& kExport = SmallExport();

void ExpectPage(const std::string& bytes, bool new_window) {
  EXPECT_EQ(MaskTimestamp(bytes), SmallExportPage(new_window, kMaskedTimestamp));
}

// What the user reads, in the terminal's UTF-8.
const std::string kNewWindowShown =
    "アドレスをクリックしたときに新しいウィンドウで開くようにしますか？";
const std::string kSaveShown = "処理が完了しました。\n\n保存しますか？";
const std::string kOverwriteShown = "は既に存在します。\n上書きしますか?";
const std::string kRejectShown = "有効なエクスポートされたお気に入りファイルではありません。";

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(TerminalProgram, ConvertsOverTheInputAfterOverwriteConfirmation) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  ProgramRun run = RunPiped({input}, "y\ny\n\ny\n");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectPage(ReadBytes(input), true);
  EXPECT_TRUE(Contains(run.err, "[質問] " + kNewWindowShown)) << run.err;
  EXPECT_TRUE(Contains(run.err, kSaveShown)) << run.err;
  EXPECT_TRUE(Contains(run.err, "[お気に入りファイルの保存]\nファイル名 [" + input + "]: "));
  EXPECT_TRUE(Contains(run.err, input + " " + kOverwriteShown)) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(TerminalProgram, NoToNewWindowAndANameTypedIntoTheSaveDialog) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  // A typed name is taken in the input's folder, and gains the default extension.
  ProgramRun run = RunPiped({input, "ignored-second-argument"}, "n\nyes\nreduced\n");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectPage(ReadBytes(dir.File("reduced.htm")), false);
  EXPECT_EQ(ReadBytes(input), kExport);
  EXPECT_FALSE(Contains(run.err, kOverwriteShown));
}

TEST(TerminalProgram, OverwriteRefusedGoesBackToTheSaveDialog) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  ProgramRun run = RunPiped({input}, "y\ny\n\nn\nother.html\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(input), kExport);
  ExpectPage(ReadBytes(dir.File("other.html")), true);
}

TEST(TerminalProgram, OpenDialogTakesATypedNameRelativeToTheCurrentFolder) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  ProgramRun run = RunPiped({}, "favorites\ny\ny\nout.htm\n", dir.path().string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "[お気に入りファイルを開く]\nファイル名: ")) << run.err;
  ExpectPage(ReadBytes(dir.File("out.htm")), true);
}

// In a folder deeper than one path can name, the program works with names relative to it, as
// it does with a file named on the command line.
TEST(TerminalProgram, OpenDialogWorksInAFolderDeeperThanAPathCanName) {
  TempDir dir;
  const std::string step(200, 'd');
  std::string deep = dir.path().string();
  int folder = open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  while (deep.size() <= PATH_MAX) {
    ASSERT_EQ(mkdirat(folder, step.c_str(), 0700), 0);
    const int next = openat(folder, step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    ASSERT_GE(next, 0);
    folder = next;
    deep += "/" + step;
  }
  const int input = openat(folder, "favorites.htm", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(input, 0);
  ASSERT_EQ(write(input, kExport.data(), kExport.size()), static_cast<ssize_t>(kExport.size()));
  close(input);

  ProgramRun run = RunPiped({}, "favorites\ny\ny\nout.htm\n", deep);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string page;
  const int output = openat(folder, "out.htm", O_RDONLY | O_CLOEXEC);
  char buf[4096];
  ssize_t n;
  while (output >= 0 && (n = read(output, buf, sizeof buf)) > 0) {
    page.append(buf, static_cast<std::size_t>(n));
  }
  if (output >= 0) close(output);
  close(folder);
  ExpectPage(page, true);
  // Deeper than the standard library's removal reaches.
  EXPECT_EQ(std::system(("rm -rf '" + dir.path().string() + "'").c_str()), 0);
}

TEST(TerminalProgram, QuietEndsWriteNothing) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  struct {
    const char* name;
    std::vector<std::string> args;
    std::string typed;
  } cases[] = {
      {"open dialog cancelled by an empty line", {}, "\n"},
      {"open dialog at end of input", {}, ""},
      {"no such file", {dir.File("missing.htm")}, ""},
      {"a directory", {dir.path().string()}, ""},
      {"questions at end of input", {input}, ""},
      {"no to save", {input}, "y\nn\n"},
      {"save dialog at end of input", {input}, "y\ny\n"},
      {"unclear answers, then end of input", {input}, "maybe\nok\n"},
  };
  for (const auto& c : cases) {
    ProgramRun run = RunPiped(c.args, c.typed, dir.path().string());
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
    EXPECT_EQ(ReadBytes(input), kExport) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name;
  }
}

TEST(TerminalProgram, RejectedFileShowsTheRejectionBox) {
  TempDir dir;
  std::string input = dir.Write("page.htm", "<HTML>\r\n<BODY>\r\n");
  ProgramRun run = RunPiped({input}, "y\ny\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "[エラー] " + kRejectShown + "\n");
}

TEST(TerminalProgram, ErrorBoxEndsTheProgramWithStatusOne) {
  TempDir dir;
  const std::string marker = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n";
  std::string five = dir.Write("five.htm", marker + Crlf({"a", "b", "c", "d"}));
  // A file too short or empty is told so in words (the Windows program keeps the index error).
  // The classic rules assume the export's head; other layouts would be read whatever they hold.
  ProgramRun run = RunPiped({"--classic", five}, "y\ny\n\ny\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "[Slimmark] エクスポートされたお気に入りファイルにしては行が足りません (5 行、6 "
            "行以上が必要です).\n");
  EXPECT_EQ(ReadBytes(five), marker + Crlf({"a", "b", "c", "d"}));

  std::string empty = dir.Write("empty.htm", "");
  run = RunPiped({empty}, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "[Slimmark] ファイルが空です.\n");
}

// The system's reason in the program's language (glibc's own catalog), as the program shows it.
std::string JapaneseReason(int error) {
  locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
  std::string reason = japanese ? strerror_l(error, japanese) : strerror(error);
  if (japanese) freelocale(japanese);
  return reason;
}

TEST(TerminalProgram, FileErrorsShowThePathAsGivenAndTheSystemsReason) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  // A UTF-8 folder name that does not exist: shown byte for byte, not converted.
  ProgramRun run = RunPiped({input}, "y\ny\n新しい/page.htm\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "[Slimmark] ファイル " + dir.File("新しい/page.htm") +
                                    " を作成できません: " + JapaneseReason(ENOENT) + ".\n"))
      << run.err;
  EXPECT_EQ(ReadBytes(input), kExport);

  // A read-only target is not replaced, root or not.
  std::string read_only = dir.Write("read-only.htm", "old");
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  run = RunPiped({input}, "y\ny\nread-only.htm\ny\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "[Slimmark] ファイル " + read_only +
                                    " を作成できません: " + JapaneseReason(EACCES) + ".\n"))
      << run.err;
  EXPECT_EQ(ReadBytes(read_only), "old");

  // A pattern's first match is found, but no file of the pattern's own name.
  std::string pattern = dir.File("fav*.htm");
  run = RunPiped({pattern}, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "[Slimmark] ファイル " + pattern + " は開けません: " + JapaneseReason(ENOENT) + ".\n");
}

TEST(TerminalProgram, FullDiskIsAWriteError) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  std::filesystem::create_symlink("/dev/full", dir.path() / "full.htm");
  ProgramRun run = RunPiped({input}, "y\ny\nfull.htm\ny\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "[Slimmark] ストリームへの書き込みエラー.\n")) << run.err;
  EXPECT_EQ(ReadBytes(input), kExport);
}

TEST(TerminalProgram, WorksOnAPseudoTerminal) {
  TempDir dir;
  std::string input = dir.Write("favorites.htm", kExport);
  ProgramRun run = RunOnTerminal({input}, "Y\nyes\n\nY\n");
  EXPECT_EQ(run.status, 0) << run.out;
  ExpectPage(ReadBytes(input), true);
  EXPECT_TRUE(Contains(run.out, kNewWindowShown)) << run.out;
}

// The same session in each language, through a pipe and on a pseudo-terminal: English wherever
// the locale is not Japanese, in plain ASCII (no question marks for characters the terminal
// lacks); Japanese in a Japanese locale.
TEST(TerminalProgram, SpeaksTheUsersLanguage) {
  struct Language {
    std::string locale;
    std::string new_window, save, file_name, exists, empty, batch_empty;
  };
  const Language english = {"C",
                            "[Question] Open links in a new window when they are clicked? [y/n]: ",
                            "[Question] Done.\n\nSave the page? [y/n]: ",
                            "[Save favorites file]\nFile name [",
                            " already exists.\nOverwrite it? [y/n]: ",
                            "[Slimmark] The file is empty.\n",
                            ": the file is empty\n"};
  Language english_utf8 = english;
  english_utf8.locale = "C.UTF-8";
  const Language japanese = {"ja_JP.UTF-8",
                             "[質問] " + kNewWindowShown + " [y/n]: ",
                             "[質問] " + kSaveShown + " [y/n]: ",
                             "[お気に入りファイルの保存]\nファイル名 [",
                             " " + kOverwriteShown + " [y/n]: ",
                             "[Slimmark] ファイルが空です.\n",
                             ": ファイルが空です\n"};
  const std::string saved_locale = g_child_locale;
  for (const Language& language : {english, english_utf8, japanese}) {
    SCOPED_TRACE(language.locale);
    g_child_locale = language.locale;
    for (bool on_terminal : {false, true}) {
      SCOPED_TRACE(on_terminal ? "pseudo-terminal" : "pipe");
      TempDir dir;
      std::string input = dir.Write("favorites.htm", kExport);
      ProgramRun run =
          on_terminal ? RunOnTerminal({input}, "y\ny\n\ny\n") : RunPiped({input}, "y\ny\n\ny\n");
      // On the terminal the answers are echoed in between.
      const std::string shown = on_terminal ? run.out : run.err;
      EXPECT_EQ(run.status, 0) << shown;
      ExpectPage(ReadBytes(input), true);
      for (const std::string& part :
           {language.new_window, language.save,
            language.file_name + input + "]: ", input + language.exists}) {
        if (on_terminal) {
          // The terminal turns each line break into CR LF.
          std::string crlf;
          for (char c : part) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
          EXPECT_TRUE(Contains(shown, crlf)) << part << "\n" << shown;
        } else {
          EXPECT_TRUE(Contains(shown, part)) << part << "\n" << shown;
        }
      }
      if (language.locale != "ja_JP.UTF-8") {
        for (char c : shown) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << shown;
        EXPECT_FALSE(Contains(shown, "??")) << shown;
      }

      std::string empty = dir.Write("empty.htm", "");
      run = RunPiped({empty}, "");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, language.empty);
      run = RunPiped({"--same-window", "-o", dir.File("page.htm"), empty}, "");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "slimmk: " + empty + language.batch_empty);
    }
  }
  g_child_locale = saved_locale;
}

// The answers follow the locale's language: はい and いいえ in Japanese, y/yes and n/no in any
// language; anything else, or only the start of an answer, is asked again.
TEST(TerminalProgram, AnswersFollowTheLocale) {
  struct {
    std::string locale, answer;
    bool saved;  // the answer was a Yes to both questions, and the page saved over the input
  } cases[] = {
      {"ja_JP.UTF-8", "はい", true},    {"ja_JP.UTF-8", "y", true},   {"ja_JP.UTF-8", "YES", true},
      {"ja_JP.UTF-8", "いいえ", false}, {"ja_JP.UTF-8", "no", false}, {"C.UTF-8", "y", true},
      {"C.UTF-8", "Yes", true},         {"C.UTF-8", "n", false},
  };
  const std::string saved_locale = g_child_locale;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.answer);
    g_child_locale = c.locale;
    TempDir dir;
    std::string input = dir.Write("favorites.htm", kExport);
    // A No to the new-window question still leads to the save question.
    ProgramRun run = RunPiped({input}, c.answer + "\n" + c.answer + "\n\n" + c.answer + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.saved) {
      ExpectPage(ReadBytes(input), true);
    } else {
      EXPECT_EQ(ReadBytes(input), kExport);
    }
  }
  // Unclear answers are asked again, and the end of input is no Yes.
  for (const auto& [locale, answer] : std::vector<std::pair<std::string, std::string>>{
           {"C.UTF-8", "はい"}, {"ja_JP.UTF-8", "はいはい"}, {"ja_JP.UTF-8", "yesterday"}}) {
    SCOPED_TRACE(locale + " " + answer);
    g_child_locale = locale;
    TempDir dir;
    std::string input = dir.Write("favorites.htm", kExport);
    ProgramRun run = RunPiped({input}, answer + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("[y/n]: ", run.err.find("[y/n]: ") + 1), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(input), kExport);
  }
  g_child_locale = saved_locale;
}

// The help, the usage errors and the line that points to the help are in the user's language
// too; the options and the program's name stay as they are typed.
TEST(TerminalProgram, CommandLineWordsAreInTheUsersLanguage) {
  ProgramRun run = RunPiped({"--help"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("使い方: slimmk [OPTION]... [FILE]\n", 0), 0u) << run.out;
  EXPECT_TRUE(Contains(run.out, "  -o, --output=PATH     ページを尋ねずに PATH に保存します。"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "\n終了ステータス:\n  0  ページを保存しました。")) << run.out;
  EXPECT_TRUE(Contains(run.out, "\n環境変数:\n")) << run.out;

  const std::string try_line = "詳しくは 'slimmk --help' を実行してください。\n";
  run = RunPiped({"--output=", "f.htm"}, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "slimmk: 保存先のパスが空です\n" + try_line);
  run = RunPiped({"f.htm", "-o", "x.htm"}, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "slimmk: オプションは FILE の前に置きます: '-o'\n" + try_line);
  // getopt's own mistakes come in the C library's words, then the same pointer to the help.
  run = RunPiped({"--bogus"}, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.size() > try_line.size() &&
              run.err.compare(run.err.size() - try_line.size(), try_line.size(), try_line) == 0)
      << run.err;

  run = RunPiped({"--version"}, "");
  EXPECT_TRUE(Contains(run.out, "これはフリーソフトウェアです")) << run.out;
}

// A Japanese terminal that is not UTF-8 gets the texts in its own character set.
TEST(TerminalProgram, JapaneseTextsComeInTheTerminalsCharacterSet) {
  locale_t euc = newlocale(LC_ALL_MASK, "ja_JP.EUC-JP", nullptr);
  if (euc == nullptr) GTEST_SKIP() << "no ja_JP.EUC-JP locale (tools/install-deps makes it)";
  freelocale(euc);
  const std::string utf8 = "[Slimmark] ファイルが空です.\n";
  iconv_t cd = iconv_open("EUC-JP", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string euc_jp(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out = euc_jp.data();
  std::size_t out_left = euc_jp.size();
  ASSERT_NE(iconv(cd, &in, &in_left, &out, &out_left), static_cast<std::size_t>(-1));
  iconv_close(cd);
  euc_jp.resize(euc_jp.size() - out_left);

  const std::string saved_locale = g_child_locale;
  g_child_locale = "ja_JP.EUC-JP";
  TempDir dir;
  ProgramRun run = RunPiped({dir.Write("empty.htm", "")}, "");
  g_child_locale = saved_locale;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, euc_jp);
}

}  // namespace

namespace {

// The pages kept beside the sample are written with the default home-page address.
std::string WithHomePage(std::string page) {
  const std::string kDefault = "https://slimmark.example.org/";
  const std::string url = SLIMMK_HOME_PAGE_URL;
  for (std::size_t at = 0; (at = page.find(kDefault, at)) != std::string::npos; at += url.size()) {
    page.replace(at, kDefault.size(), url);
  }
  return page;
}

TEST(TerminalProgram, SampleExportGivesTheKeptPages) {
  struct {
    std::string answer, expected;
  } cases[] = {{"y", "favorites.new-window.htm"}, {"n", "favorites.same-window.htm"}};
  for (const auto& c : cases) {
    TempDir dir;
    std::string input =
        dir.Write("favorites.htm", ReadBytes(SLIMMK_SOURCE_DIR "/samples/favorites.htm"));
    ProgramRun run = RunPiped({input}, c.answer + "\ny\n\ny\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(MaskTimestamp(ReadBytes(input)),
              WithHomePage(ReadBytes(SLIMMK_SOURCE_DIR "/testing/data/" + c.expected)));
  }
}

}  // namespace

}  // namespace slimmk
