/*
 * Forks and executes SLIMMK_PROGRAM with its standard streams redirected to files, waits for it,
 * then collects its exit status and output. With files instead of pipes, the parent can wait first
 * and read afterwards: no full pipe can block the child.
 */
#include "testing/program_run-posix.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/temp_dir.h"

namespace slimmk {

ProgramRunResult RunTerminalProgram(const std::vector<std::string>& arguments,
                                    const ProgramRunOptions& options) {
  TempDir streams;
  const std::string in =
      options.stdin_path.empty() ? streams.Write("stdin", options.input) : options.stdin_path;
  const std::string out = streams.File("stdout");
  const std::string err = streams.File("stderr");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(SLIMMK_PROGRAM));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int in_fd = open(in.c_str(), O_RDONLY);
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Setup failures reach the caller as status 126, a failed execv as 127; _exit skips the exit
    // handlers and stdio buffers inherited from the test.
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(126);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // Far above any page or transcript of these tests; a program stuck in a loop of prompts
    // meets it within moments and is ended by SIGXFSZ.
    const struct rlimit limit = {rlim_t{64} << 20, rlim_t{64} << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    // Set after the default, so a test's own LC_ALL replaces it, as RunInLocale needs.
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    // Changed after the opens, so a relative stdin_path is resolved in the test's folder.
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
    execv(SLIMMK_PROGRAM, argv.data());
    _exit(127);
  }
  ProgramRunResult result;
  int status = 0;
  // A child ended by a signal fails WIFEXITED and leaves status at -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  result.out = ReadBytes(out);
  result.err = ReadBytes(err);
  return result;
}

ProgramRunResult RunInLocale(const std::vector<std::string>& arguments, const char* locale) {
  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LC_ALL", locale}};
  return RunTerminalProgram(arguments, options);
}

}  // namespace slimmk
