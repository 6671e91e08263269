// One run of the adapter setup: its arguments, the probe, the rights, the rule and the
// rule's installation, with the progress file, the log and the boxes.
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include <SDL3/SDL_error.h>

#include "doredo/io.hpp"
#include "pc_adapter_probe.h"
#include "vask_adapter_setup.h"

namespace adapter_setup {

// Why each part: libusb opens the usb_device node, and "uaccess" gives the active local
// session an ACL entry on it (MODE="0666" would open it to every account; a group would
// need a new login). 73-seat-late.rules turns the tag into the ACL, so this sorts before
// it; /etc outlives package upgrades.
const char* const kRule =
    "# Velmaris Adapter Setup: the signed-in user may use the Tessaron adapter (USB 057e:0337).\n"
    "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"057e\", ATTR{idProduct}==\"0337\", "
    "TAG+=\"uaccess\"\n";

namespace {

// udev's steps after a new rule: read the rules again, replay the adapter's "add" as a
// change so that the rule applies to the adapter already plugged in, and wait until udev
// is done (at most 10 s).
const std::vector<std::vector<std::string>> kUdevSteps = {
    {"control", "--reload"},
    {"trigger", "--action=change", "--subsystem-match=usb", "--attr-match=idVendor=057e",
     "--attr-match=idProduct=0337"},
    {"settle", "--timeout=10"},
};

struct Options {
  bool check = false;
  bool boxes = false;  // only a start without any argument shows boxes
  bool has_log = false, has_progress = false;
  bool help = false, version = false;
  std::string log, progress;
  std::string refused;  // the word that ends the run before anything is looked at
  bool missing_value = false;
};

// The game passes "--install"; a person may type anything. A word this program does not
// know, or a file option without its file, ends the run before the adapter is looked at,
// so that a typo (or "--help") can never reach the root run that writes the rule.
Options read_options(const std::vector<std::string>& args) {
  Options o;
  o.boxes = args.empty();
  for (size_t i = 0; i < args.size() && o.refused.empty(); ++i) {
    if (args[i] == "--check") {
      o.check = true;
    } else if (args[i] == "--install") {
      // what the game passes; installing is what a run without --check does anyway
    } else if (args[i] == "--help" || args[i] == "-h") {
      o.help = true;
    } else if (args[i] == "--version") {
      o.version = true;
    } else if (args[i] == "--log" || args[i] == "--progress") {
      if (i + 1 >= args.size()) {
        o.refused = args[i];
        o.missing_value = true;
        break;
      }
      const bool log = args[i] == "--log";
      (log ? o.log : o.progress) = args[++i];
      (log ? o.has_log : o.has_progress) = true;
    } else {
      o.refused = args[i];
    }
  }
  return o;
}

const char* const kUsage =
    "Usage: Velmaris Adapter Setup [--check] [--install] [--log FILE] [--progress FILE]\n"
    "Gives the signed-in user the Tessaron controller adapter (USB 057e:0337), asking for root's\n"
    "rights through pkexec when it must write the access rule.\n"
    "  --check          only report: 0 set up, 5 needs setup, 2 no adapter\n"
    "  --install        set it up (what a run without --check does)\n"
    "  --log FILE       append the run's log to FILE\n"
    "  --progress FILE  write the progress line to FILE\n"
    "  --help, --version\n"
    "Started without arguments it reports in message boxes.\n";

class Setup {
 public:
  Setup(const System& sys, const Options& o) : sys_(sys), o_(o) {
    elevated_ = sys.elevated();
    user_ = elevated_ ? sys.invoking_user() : -1;
  }
  ~Setup() {
    if (log_ != nullptr) fclose(log_);
  }

  bool elevated() const { return elevated_; }

  // The log and the progress file are the invoking user's: as root they are opened with
  // that user's ids, and a link in their place is never followed.
  int open_as_user(const std::string& path, int flags) {
    flags |= O_NOFOLLOW | O_CLOEXEC;
    if (user_ < 0) return sys_.open_file(path.c_str(), flags, 0644);
    if (!sys_.become_user(user_)) return -1;
    const int fd = sys_.open_file(path.c_str(), flags, 0644);
    sys_.become_self();
    return fd;
  }

  void open_log() {
    if (!o_.has_log) return;
    const int fd = open_as_user(o_.log, O_WRONLY | O_CREAT | O_APPEND);
    if (fd >= 0) log_ = fdopen(fd, "a");
  }

  void progress(int percent, const char* step) {
    if (!o_.has_progress) return;
    const int fd = open_as_user(o_.progress, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return;  // costs nothing but the progress
    if (FILE* f = fdopen(fd, "w")) {
      fprintf(f, "%d %s\n", percent, step);
      fclose(f);
    }
  }

  [[gnu::format(printf, 2, 3)]] void logf(const char* format, ...) {
    if (log_ == nullptr) return;
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    fprintf(log_, "%02d:%02d:%02d ", local.tm_hour, local.tm_min, local.tm_sec);
    va_list args;
    va_start(args, format);
    vfprintf(log_, format, args);
    va_end(args);
    fputc('\n', log_);
    fflush(log_);
  }

  // The adapter as the invoking user would find it.
  PcAdapterProbe probe() {
    if (user_ >= 0 && !sys_.become_user(user_)) {
      PcAdapterProbe p;
      p.state = PcAdapterState::ListFailed;
      p.error = "cannot take the ids of user " + std::to_string(user_);
      return p;
    }
    const PcAdapterProbe p = pc_adapter_probe(*sys_.devices);
    if (user_ >= 0) sys_.become_self();
    return p;
  }

  std::string who() const { return user_ >= 0 ? "user " + std::to_string(user_) : "this user"; }

  void show(const char* key, const char* fallback, PcProgramsBox kind) {
    if (!o_.boxes) return;
    const std::string title = word("adapter.helper.title", "Velmaris: Tessaron adapter", 256);
    sys_.show(title.c_str(), word(key, fallback, 1024), kind);
  }
  void show_none() {
    show("adapter.helper.none",
         "No Tessaron adapter found. Plug in its black USB plug (the grey one only powers rumble) and try again.",
         PcProgramsBox::Warning);
  }
  void show_already() {
    show("adapter.helper.already", "The Tessaron adapter is already set up. Nothing was changed.",
         PcProgramsBox::Information);
  }
  void show_failed() {
    show("adapter.helper.failed", "The Tessaron adapter couldn't be set up.", PcProgramsBox::Error);
  }
  void show_done() {
    show("adapter.helper.done",
         "The Tessaron adapter is set up. If a controller doesn't show, unplug the adapter and plug it back in.",
         PcProgramsBox::Information);
  }
  void show_declined() { show("adapter.helper.declined", "Nothing was changed.", PcProgramsBox::Information); }

  const System& sys() const { return sys_; }
  const Options& options() const { return o_; }

 private:
  const System& sys_;
  const Options& o_;
  bool elevated_ = false;
  long user_ = -1;
  FILE* log_ = nullptr;
};

// Asks pkexec to run this program again as root, with the same arguments (--install when
// there were none, so that the root run shows no boxes of its own). Its code is this
// run's; the boxes follow from it.
int run_elevated(Setup& s, const std::vector<std::string>& args) {
  s.logf("not running as root: asking pkexec");
  const std::string pkexec = s.sys().find_program("pkexec");
  const std::string own = s.sys().own_path();
  int code = 6;
  if (pkexec.empty() || own.empty()) {
    s.logf("pkexec's question was answered No (or failed: %d)", ENOENT);
  } else {
    std::vector<std::string> argv = {pkexec, own};
    if (args.empty()) argv.push_back("--install");
    argv.insert(argv.end(), args.begin(), args.end());
    const Ran ran = s.sys().run(argv);
    // pkexec ends with 126 when the question was dismissed or refused, 127 when it could
    // not ask or the answer did not authenticate.
    if (!ran.started || (ran.exited && (ran.code == 126 || ran.code == 127))) {
      s.logf("pkexec's question was answered No (or failed: %d)", ran.started ? ran.code : ran.error);
    } else {
      code = ran.exited ? ran.code : 4;
    }
  }
  s.logf("the root run ended with %d", code);
  switch (code) {
    case 0: s.show_done(); break;
    case 2: s.show_none(); break;
    case 6: s.show_declined(); break;
    default: s.show_failed(); break;
  }
  return code;
}

bool write_rule(const System& sys, const std::string& path, std::string* error) {
  // 0644 from the start: the rule is never writable by others, not even for a moment.
  const unsigned mask = sys.file_mask(022);
  bool ok = false;
  try {
    ok =
        doredo::io::write_file_atomic(doredo::io::fs_path_from_string(path),
                                      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kRule), strlen(kRule)));
  } catch (const std::exception& e) {
    SDL_SetError("%s", e.what());
  }
  sys.file_mask(mask);
  if (!ok) {
    *error = SDL_GetError();
    return false;
  }
  if (!sys.set_mode(path.c_str(), 0644)) {
    *error = std::string("chmod: ") + strerror(errno);
    return false;
  }
  return true;
}

int install(Setup& s, const std::string& system_root, const PcAdapterProbe& before) {
  const std::string rule = system_root + kRulePath;
  s.logf("the adapter (%s) is closed to %s: writing the access rule %s", before.description.c_str(), s.who().c_str(),
         rule.c_str());
  s.progress(15, "prepare");
  std::string error;
  if (!write_rule(s.sys(), rule, &error)) {
    s.logf("writing the access rule failed: %s", error.c_str());
    s.show_failed();
    return 3;
  }
  s.progress(40, "install");
  const std::string udevadm = s.sys().find_program("udevadm");
  if (udevadm.empty()) {
    s.logf("installing the access rule: there is no udevadm");
    s.show_failed();
    return 4;
  }
  for (const std::vector<std::string>& step : kUdevSteps) {
    std::vector<std::string> argv = {udevadm};
    argv.insert(argv.end(), step.begin(), step.end());
    const Ran ran = s.sys().run(argv);
    if (!ran.started || !ran.exited || ran.code != 0) {
      s.logf("installing the access rule: udevadm %s %s %d", step[0].c_str(),
             !ran.started ? "did not start:"
             : ran.exited ? "ended with"
                          : "was ended by signal",
             !ran.started ? ran.error : ran.code);
      s.show_failed();
      return 4;
    }
  }
  const PcAdapterProbe after = s.probe();
  if (after.state != PcAdapterState::Usable) {
    // uaccess gives the node to the session on the computer's seat alone: a remote login,
    // or a second session in the background, is left out.
    s.logf("installing the access rule: the adapter (%s) is still closed to %s: is this the active local session?",
           (after.description.empty() ? before.description : after.description).c_str(), s.who().c_str());
    s.show_failed();
    return 4;
  }
  s.logf("installing the access rule: done");
  s.show_done();
  return 0;
}

}  // namespace

int run(const System& system, const std::string& system_root, const std::vector<std::string>& args) {
  const Options options = read_options(args);
  // Told on the terminal alone: nothing is probed, logged, elevated or written.
  if (!options.refused.empty()) {
    if (options.missing_value)
      fprintf(stderr, "Velmaris Adapter Setup: the option \"%s\" needs a file after it (--help lists the options)\n",
              options.refused.c_str());
    else
      fprintf(stderr, "Velmaris Adapter Setup: unknown option \"%s\" (--help lists the options)\n",
              options.refused.c_str());
    return 1;
  }
  if (options.help) {
    fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    fputs("Velmaris Adapter Setup 1.0\n", stdout);
    return 0;
  }
  Setup s(system, options);
  s.progress(5, "find");
  s.open_log();
  s.logf("Velmaris Adapter Setup (%s; %s)", options.check ? "check only" : "set up",
         system.devices->library(system.devices->user).c_str());
  const PcAdapterProbe found = s.probe();
  int result = 0;
  if (found.state == PcAdapterState::ListFailed || found.state == PcAdapterState::None) {
    s.logf("no Tessaron adapter (USB 057E:0337) found (%s)",
           found.state == PcAdapterState::ListFailed ? found.error.c_str() : "listed");
    s.show_none();
    result = 2;
  } else if (found.state == PcAdapterState::Usable) {
    s.logf("the adapter (%s) is already open to %s: nothing to do", found.description.c_str(), s.who().c_str());
    s.show_already();
    result = 0;
  } else if (options.check) {
    s.logf("the adapter (%s) is closed to %s: needs setup", found.description.c_str(), s.who().c_str());
    result = 5;
  } else if (!s.elevated()) {
    return run_elevated(s, args);  // the root run writes the rest of the progress
  } else {
    result = install(s, system_root, found);
  }
  s.progress(100, "done");
  s.logf("result %d", result);
  return result;
}

}  // namespace adapter_setup
