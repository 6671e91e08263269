// The program a launcher starts in its tests, in place of the game. What it does in each
// of its starts is scripted in the product folder, which is its working folder:
//   script  one line per start, of words done in order:
//             record        appends "run=N exe=F version=V cwd=C env=E" to record, writes its
//                           arguments, each ended by a zero byte, to args-N
//             ready:V       asks for version V as the update client does
//             rollback      asks for a rollback as the update client does
//             exit:N        ends with code N
//             kill:S        ends by signal S
//             handover:A:B  starts a copy of itself that ends with A once this start has
//                           ended, and a helper of another name that ends with B once the
//                           copy has ended, writing "helper-ended" just before; this start
//                           ends with 0
//   runs    how many starts came before
// With --hold it only waits until its standard input closes, so that a test has a
// program running from app/.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return {};
  return line;
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void wait_for_end_of(int fd) {
  char c;
  while (read(fd, &c, 1) > 0) {
  }
}

void handover(int copy_code, int helper_code, const std::string& folder) {
  int to_copy[2], to_helper[2];
  if (pipe(to_copy) != 0 || pipe(to_helper) != 0) _exit(90);
  if (fork() == 0) {
    // The copy keeps this program's name; it ends once this start has ended.
    close(to_copy[1]);
    close(to_helper[0]);
    wait_for_end_of(to_copy[0]);
    _exit(copy_code);  // which also lets the helper go on
  }
  if (fork() == 0) {
    close(to_copy[0]);
    close(to_copy[1]);
    close(to_helper[1]);
    prctl(PR_SET_NAME, "vaskhelper", 0, 0, 0);
    wait_for_end_of(to_helper[0]);
    write_text(folder + "helper-ended", "1");
    _exit(helper_code);
  }
  close(to_copy[0]);
  close(to_helper[0]);
  close(to_helper[1]);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--hold") == 0) {
    wait_for_end_of(0);
    return 0;
  }
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return 91;
  const std::string folder = std::string(cwd) + "/";
  const int run = atoi(first_line_of(folder + "runs").c_str());
  write_text(folder + "runs", std::to_string(run + 1) + "\n");

  std::ifstream script(folder + "script");
  std::string line;
  for (int i = 0; i <= run; ++i) {
    if (!std::getline(script, line)) line.clear();
  }
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string own = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  const std::string version_file = own.substr(0, own.rfind('/') + 1) + "version.txt";
  const std::string update = folder + "data/system/update/";

  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    if (word == "record") {
      const char* env = getenv("VASK_LAUNCHER_TEST_ENV");
      const std::string version = first_line_of(version_file);
      std::ofstream(folder + "record", std::ios::app)
          << "run=" << run << " exe=" << own.substr(own.rfind('/') + 1)
          << " version=" << (version.empty() ? "none" : version) << " cwd=" << cwd
          << " env=" << (env != nullptr ? env : "-") << "\n";
      std::string args;
      for (int i = 1; i < argc; ++i) args += std::string(argv[i]) + '\0';
      write_text(folder + "args-" + std::to_string(run), args);
    } else if (word.rfind("ready:", 0) == 0) {
      write_text(update + "ready", word.substr(6));
    } else if (word == "rollback") {
      write_text(update + "rollback", "1");
    } else if (word.rfind("exit:", 0) == 0) {
      return static_cast<int>(strtoul(word.c_str() + 5, nullptr, 10));
    } else if (word.rfind("kill:", 0) == 0) {
      raise(atoi(word.c_str() + 5));
    } else if (word.rfind("handover:", 0) == 0) {
      int a = 0, b = 0;
      if (sscanf(word.c_str(), "handover:%d:%d", &a, &b) != 2) return 92;
      handover(a, b, folder);
    }
  }
  return 0;
}
