// The program vaskstudio run from outside by the front's program tests: a copy in a
// portable folder of the test's own, with the files the build lays beside it, started on
// a chosen video driver, its logs read back and its end awaited.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace studio_program {

namespace fs = std::filesystem;


// The studio copied into `root`/app, with the shared settings keeping the updater offline.
inline std::string studio_in(const fs::path& root) {
  fs::create_directories(root / "app");
  fs::create_directories(root / "data" / "settings");
  std::ofstream(root / "data" / "settings" / "settings.ini") << "update_check = 0\n";
  const fs::path exe = root / "app" / "vaskstudio";
  std::error_code ec;
  fs::create_hard_link(VASK_STUDIO_PATH, exe, ec);
  if (ec) fs::copy_file(VASK_STUDIO_PATH, exe, ec);
  // The files the build lays beside the program go beside the copy: its texts, ui/ and
  // Fonts/ (whose entries are links into the system's font packages).
  const fs::path built = fs::path(VASK_STUDIO_PATH).parent_path();
  for (const char* folder : {"lang", "ui", "Fonts"})
    fs::copy(built / folder, root / "app" / folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  return exe.string();
}

// `more_env` entries ("NAME=value") are put in the program's environment, in place of the
// test's own of that name. With `err_file` its standard error goes into that file, with
// `out_file` its standard output.
inline pid_t start_studio(const std::string& exe, std::vector<std::string> args, const char* driver = "offscreen",
                          const std::vector<std::string>& more_env = {}, const std::string& err_file = {},
                          const std::string& out_file = {}) {
  args.insert(args.begin(), exe);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> set = more_env;
  set.push_back(std::string("SDL_VIDEO_DRIVER=") + driver);
  const auto replaced = [&](std::string_view entry) {
    for (const std::string& e : set)
      if (entry.substr(0, e.find('=') + 1) == std::string_view(e).substr(0, e.find('=') + 1)) return true;
    return false;
  };
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (!replaced(*e)) env_text.emplace_back(*e);
  for (const std::string& e : set) env_text.push_back(e);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The device's shader cache lands in the working folder: the test's own.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string folder = std::filesystem::path(exe).parent_path().parent_path().string();
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (!err_file.empty())
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!out_file.empty())
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The studio's log files of the folder, oldest first.
inline std::vector<fs::path> log_files(const fs::path& root) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "data" / "system" / "logs", ec))
    if (e.path().extension() == ".log") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

inline std::string logs_of(const fs::path& root) {
  std::string all;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "data" / "system" / "logs", ec)) {
    if (e.path().extension() != ".log") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    all += ss.str();
  }
  return all;
}

// Waits until the program ends (its exit code) or, while it runs, until its log holds
// `line` (-1). The bound only ends a hung program.
inline int wait_for(pid_t pid, const fs::path& root, const std::string& line) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < limit) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!line.empty() && logs_of(root).find(line) != std::string::npos) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return 126;
}

}  // namespace studio_program
