/*
 * Runs a program either through the shell, waiting and reading its output back from files, or by
 * fork and exec, returning at once with the process id. Only the shell path needs quoting, since
 * exec takes the arguments as they are. The byte comparison reports sizes and an offset.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote added
    // and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'')
      q.append("'\\''");
    else
      q.push_back(c);
  }
  q.push_back('\'');
  return q;
}

}  // namespace

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratchDir) {
  std::string command = Quote(program);
  for (const std::string& a : args) command.append(" ").append(Quote(a));
  // The names are fixed, so runs that overlap need different scratch directories.
  const std::filesystem::path out = scratchDir / "stdout.txt";
  const std::filesystem::path err = scratchDir / "stderr.txt";
  command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  ToolRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

pid_t StartTool(const std::string& program, std::vector<std::string> args,
                const std::string& tmpdir) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // Set after the fork, so the parent's own TMPDIR stays unchanged.
    if (!tmpdir.empty()) ::setenv("TMPDIR", tmpdir.c_str(), 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  // If one string is a prefix of the other, this ends at the shorter length: "ab" against "abc"
  // gives 2.
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return ::testing::AssertionFailure()
         << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << at;
}
