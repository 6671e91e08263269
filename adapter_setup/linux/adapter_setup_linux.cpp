// The setup's system on Linux: root's rights are the effective user id 0, the invoking
// user is the one pkexec (or sudo) names, and a user's ids are taken with seteuid and
// its relatives for one open or one look at the device list at a time.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_adapter_probe.h"
#include "pc_programs.h"
#include "vask_adapter_setup.h"

extern char** environ;

namespace adapter_setup {

namespace {

bool elevated() { return geteuid() == 0; }

// A user id as the variable states it: decimal digits alone, within the id's range.
long user_of(const char* name) {
  const char* text = getenv(name);
  if (text == nullptr || text[0] == '\0') return -1;
  long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || value > (static_cast<long>(UINT_MAX) - (*p - '0')) / 10) return -1;
    value = value * 10 + (*p - '0');
  }
  return value;
}

long invoking_user() {
  const long pkexec = user_of("PKEXEC_UID");
  return pkexec >= 0 ? pkexec : user_of("SUDO_UID");
}

std::vector<gid_t> s_groups;  // root's own, while a user's ids are taken

bool become_user(long user) {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return false;
  }
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<size_t>(count));
  const int own = getgroups(0, nullptr);
  s_groups.assign(static_cast<size_t>(own > 0 ? own : 0), 0);
  if (own > 0 && getgroups(own, s_groups.data()) < 0) return false;
  // Groups and the group id first: once the user id is no longer root's, they cannot change.
  if (setgroups(groups.size(), groups.data()) != 0) return false;
  if (setegid(entry.pw_gid) != 0 || seteuid(static_cast<uid_t>(user)) != 0) {
    setegid(getgid());
    setgroups(s_groups.size(), s_groups.data());
    return false;
  }
  return true;
}

void become_self() {
  // The saved ids are still root's: the way back is always open.
  if (seteuid(getuid()) != 0 || setegid(getgid()) != 0 || setgroups(s_groups.size(), s_groups.data()) != 0) {
    _exit(4);  // never go on with another user's ids half taken
  }
}

int open_file(const char* path, int flags, unsigned mode) { return open(path, flags, static_cast<mode_t>(mode)); }

unsigned file_mask(unsigned mask) { return static_cast<unsigned>(umask(static_cast<mode_t>(mask))); }

bool set_mode(const char* path, unsigned mode) { return chmod(path, static_cast<mode_t>(mode)) == 0; }

std::string find_program(const char* name) {
  const char* path = getenv("PATH");
  if (path == nullptr) path = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
  const std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string dir = all.substr(start, end - start);
    // Only absolute folders: a relative one would depend on where the setup was started.
    if (!dir.empty() && dir[0] == '/') {
      const std::string candidate = dir + "/" + name;
      struct stat st {};
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

Ran run(const std::vector<std::string>& argv) {
  Ran ran;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    ran.error = rc;
    return ran;
  }
  ran.started = true;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ran;  // neither an exit nor a signal to tell
  }
  ran.exited = WIFEXITED(status);
  ran.code = ran.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return ran;
}

const System kSystem = {
    elevated, invoking_user, become_user, become_self,          open_file,        file_mask,
    set_mode, find_program,  run,         pc_programs_own_path, pc_programs_show, &pc_usb_system_devices()};

}  // namespace

const System& setup_system() { return kSystem; }

}  // namespace adapter_setup
