// The adapter setup over a system root, a device list, a udevadm and a pkexec of the
// tests' own: the rule it writes, the steps it takes, its progress, log and boxes, its
// codes, and the files it opens for the invoking user.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/product_folder.h"
#include "pc_adapter_probe.h"
#include "pc_paths.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask_adapter_setup.h"

namespace {

namespace fs = std::filesystem;
using launcher_test::put;
using launcher_test::slurp;
using vask_test::has;

// The rule as it must stand on the disc, byte for byte.
constexpr const char* kExpectedRule =
    "# Velmaris Adapter Setup: the signed-in user may use the Tessaron adapter (USB 057e:0337).\n"
    "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"057e\", ATTR{idProduct}==\"0337\", "
    "TAG+=\"uaccess\"\n";

// What the fake system sees and does; the System's functions reach it through g_fake.
struct Fake {
  vask_test::TempFolder temp{"vask_adapter_setup"};
  std::string dir = temp.path() + "/";
  std::string root = dir + "system/";  // the system root
  std::string rule = root + adapter_setup::kRulePath;
  std::string progress = dir + "progress.txt";
  std::string log = dir + "setup.log";
  bool elevated = true;
  long user = 1000;
  bool may_become_user = true;
  bool as_user = false;
  // The adapter: none, or closed until udev has applied the rule; "deny" keeps it closed.
  bool adapter = true;
  bool list_fails = false;
  std::vector<std::string> opened;  // "<path> as user|self"
  std::vector<std::string> progress_lines;  // the progress file's line before each rewrite
  std::vector<std::string> boxes;  // "<caption>|<message>|<kind>"
  bool has_udevadm = true, has_pkexec = true;

  Fake() {
    fs::create_directories(root + "etc/udev/rules.d");
    // udevadm records its arguments; "trigger" applies the rule unless "deny" is there;
    // the step named in "fail" ends with 1.
    script("udevadm", "echo \"$*\" >> '" + dir + "udevadm.calls'\n" + "[ \"$1\" = \"$(cat '" + dir +
                          "fail' 2>/dev/null)\" ] && exit 1\n" + "if [ \"$1\" = trigger ] && [ -e '" + rule +
                          "' ] && [ ! -e '" + dir + "deny' ]; then touch '" + dir + "applied'; fi\nexit 0\n");
    // pkexec records its arguments, each on a line, and ends with the code in "pkexec.code".
    script("pkexec", "for a in \"$@\"; do echo \"$a\"; done > '" + dir + "pkexec.calls'\n" + "exit $(cat '" + dir +
                         "pkexec.code' 2>/dev/null || echo 0)\n");
  }
  void script(const std::string& name, const std::string& body) const {
    put(dir + name, "#!/bin/sh\n" + body);
    chmod((dir + name).c_str(), 0755);
  }
  bool usable() const { return fs::exists(dir + "applied") && fs::exists(rule); }
};

Fake* g_fake = nullptr;

bool fake_list(void*, std::vector<PcUsbDevice>* out, std::string* error) {
  if (g_fake->list_fails) {
    *error = "LIBUSB_ERROR_ACCESS";
    return false;
  }
  out->clear();
  PcUsbDevice other;
  other.vendor = 0x046d;
  other.product = 0xc52b;
  other.bus = 1;
  other.address = 2;
  out->push_back(other);
  if (g_fake->adapter) {
    PcUsbDevice d;
    d.vendor = kPcAdapterVendor;
    d.product = kPcAdapterProduct;
    d.bus = 3;
    d.address = 7;
    d.usable = g_fake->usable();
    out->push_back(d);
  }
  return true;
}

const PcUsbDeviceList kFakeDevices = {fake_list, nullptr, [](void*) { return std::string("libusb 1.0.26"); }};

adapter_setup::System fake_system() {
  adapter_setup::System s = adapter_setup::setup_system();
  s.elevated = [] { return g_fake->elevated; };
  s.invoking_user = [] { return g_fake->user; };
  s.become_user = [](long user) {
    EXPECT_EQ(user, g_fake->user);
    EXPECT_FALSE(g_fake->as_user) << "ids taken twice";
    g_fake->as_user = g_fake->may_become_user;
    return g_fake->may_become_user;
  };
  s.become_self = [] {
    EXPECT_TRUE(g_fake->as_user);
    g_fake->as_user = false;
  };
  s.open_file = [](const char* path, int flags, unsigned mode) {
    g_fake->opened.push_back(std::string(path) + (g_fake->as_user ? " as user" : " as self"));
    if (path == g_fake->progress) g_fake->progress_lines.push_back(slurp(path));
    return adapter_setup::setup_system().open_file(path, flags, mode);
  };
  s.find_program = [](const char* name) {
    const std::string n = name;
    if (n == "udevadm") return g_fake->has_udevadm ? g_fake->dir + "udevadm" : std::string();
    if (n == "pkexec") return g_fake->has_pkexec ? g_fake->dir + "pkexec" : std::string();
    ADD_FAILURE() << "asked for " << n;
    return std::string();
  };
  s.own_path = [] { return std::string("/opt/Velmaris/app/Velmaris Adapter Setup"); };
  s.show = [](const char* caption, const std::string& message, PcProgramsBox kind) {
    g_fake->boxes.push_back(std::string(caption) + "|" + message + "|" + std::to_string(static_cast<int>(kind)));
  };
  s.devices = &kFakeDevices;
  return s;
}

// Whether a log line begins with a time of day, "hh:mm:ss ".
bool local_time(const std::string& line) {
  if (line.size() < 9 || line[2] != ':' || line[5] != ':' || line[8] != ' ') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7}) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  return (line[0] - '0') * 10 + (line[1] - '0') < 24 && line[3] < '6' && line[6] < '7';
}

struct AdapterSetup : ::testing::Test {
  Fake fake;
  adapter_setup::System system;
  vasktest::ScopedEnv env;
  void SetUp() override {
    g_fake = &fake;
    system = fake_system();
    // Texts from a UI place of the test's own (empty: the built-in English).
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.set(name, nullptr);
    env.set("VASK_ROOT", nullptr);
    pc_paths_setup((fake.dir + "app/").c_str());
  }
  void TearDown() override {
    pc_paths_reset();
    g_fake = nullptr;
  }
  std::vector<std::string> game_args() const { return {"--install", "--log", fake.log, "--progress", fake.progress}; }
  int run(const std::vector<std::string>& args) {
    fake.opened.clear();
    fake.progress_lines.clear();
    fake.boxes.clear();
    return adapter_setup::run(system, fake.root, args);
  }
  // The log's lines without their time of day, which each line must begin with.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    const std::string text = slurp(fake.log);
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      EXPECT_TRUE(local_time(line)) << line;
      lines.push_back(line.size() > 9 ? line.substr(9) : line);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
  std::string calls(const char* which) const { return slurp(fake.dir + which); }
};

TEST_F(AdapterSetup, TheRuleIsWrittenUdevAppliesItAndASecondRunFindsItDone) {
  const mode_t mask = umask(077);  // the rule's mode does not follow the caller's mask
  const int code = run(game_args());
  umask(mask);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(slurp(fake.rule), kExpectedRule);
  EXPECT_STREQ(adapter_setup::kRule, kExpectedRule);
  struct stat st {};
  ASSERT_EQ(stat(fake.rule.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // Nothing but the rule in the folder: no temporary file is left, none ever ends ".rules".
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fake.root + "etc/udev/rules.d")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"70-velmaris-tessaron-adapter.rules"});
  EXPECT_EQ(calls("udevadm.calls"),
            "control --reload\n"
            "trigger --action=change --subsystem-match=usb --attr-match=idVendor=057e --attr-match=idProduct=0337\n"
            "settle --timeout=10\n");
  EXPECT_EQ(fake.progress_lines, (std::vector<std::string>{"", "5 find\n", "15 prepare\n", "40 install\n"}));
  EXPECT_EQ(slurp(fake.progress), "100 done\n");
  EXPECT_EQ(log_lines(),
            (std::vector<std::string>{
                "Velmaris Adapter Setup (set up; libusb 1.0.26)",
                "the adapter (bus 003 device 007) is closed to user 1000: writing the access rule " + fake.rule,
                "installing the access rule: done",
                "result 0",
            }));
  EXPECT_TRUE(fake.boxes.empty());  // started with arguments: no box, whatever the outcome
  for (const std::string& o : fake.opened) EXPECT_TRUE(has(o, " as user")) << o;

  fs::remove(fake.dir + "udevadm.calls");
  fs::remove(fake.log);
  EXPECT_EQ(run(game_args()), 0);
  EXPECT_EQ(log_lines(), (std::vector<std::string>{
                             "Velmaris Adapter Setup (set up; libusb 1.0.26)",
                             "the adapter (bus 003 device 007) is already open to user 1000: nothing to do",
                             "result 0",
                         }));
  EXPECT_FALSE(fs::exists(fake.dir + "udevadm.calls"));
  EXPECT_EQ(slurp(fake.progress), "100 done\n");
}

TEST_F(AdapterSetup, EachFailureHasItsCodeItsLogLineAndTheLastProgressLine) {
  const struct {
    const char* what;
    void (*lay)(Fake&);
    int code;
    const char* line;  // the log's line before "result"
  } cases[] = {
      {"a rules folder that is a file",
       [](Fake& f) {
         fs::remove_all(f.root + "etc/udev/rules.d");
         put(f.root + "etc/udev/rules.d", "x");
       },
       3, "writing the access rule failed: "},
      {"udevadm missing", [](Fake& f) { f.has_udevadm = false; }, 4, "installing the access rule: there is no udevadm"},
      {"udevadm failing", [](Fake& f) { put(f.dir + "fail", "trigger\n"); }, 4,
       "installing the access rule: udevadm trigger ended with 1"},
      {"still denied", [](Fake& f) { put(f.dir + "deny", ""); }, 4,
       "installing the access rule: the adapter (bus 003 device 007) is still closed to user 1000: is this the "
       "active local session?"},
      {"no adapter", [](Fake& f) { f.adapter = false; }, 2, "no Tessaron adapter (USB 057E:0337) found (listed)"},
      {"no device list", [](Fake& f) { f.list_fails = true; }, 2,
       "no Tessaron adapter (USB 057E:0337) found (LIBUSB_ERROR_ACCESS)"},
  };
  for (const auto& c : cases) {
    Fake fresh;
    g_fake = &fresh;
    c.lay(fresh);
    const int code =
        adapter_setup::run(system, fresh.root, {"--install", "--log", fresh.log, "--progress", fresh.progress});
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(slurp(fresh.progress), "100 done\n") << c.what;
    const std::string log = slurp(fresh.log);
    EXPECT_TRUE(has(log, c.line)) << c.what << ": " << log;
    EXPECT_TRUE(has(log, "result " + std::to_string(c.code) + "\n")) << c.what << ": " << log;
    EXPECT_TRUE(fresh.boxes.empty()) << c.what;
  }
  g_fake = &fake;
  // Without the user's ids root writes no file for that user, and looks at no adapter.
  fake.may_become_user = false;
  EXPECT_EQ(run(game_args()), 2);
  EXPECT_FALSE(fs::exists(fake.log));
  EXPECT_FALSE(fs::exists(fake.progress));
  EXPECT_FALSE(fs::exists(fake.rule));
}

TEST_F(AdapterSetup, ACheckOnlyReportsAndNeverAsksForRights) {
  fake.elevated = false;
  const struct {
    const char* what;
    void (*lay)(Fake&);
    int code;
  } cases[] = {
      {"usable",
       [](Fake& f) {
         put(f.dir + "applied", "");
         put(f.rule, kExpectedRule);
       },
       0},
      {"closed", [](Fake&) {}, 5},
      {"none", [](Fake& f) { f.adapter = false; }, 2},
  };
  for (const auto& c : cases) {
    Fake fresh;
    fresh.elevated = false;
    g_fake = &fresh;
    c.lay(fresh);
    EXPECT_EQ(adapter_setup::run(system, fresh.root, {"--check", "--log", fresh.log}), c.code) << c.what;
    EXPECT_FALSE(fs::exists(fresh.dir + "pkexec.calls")) << c.what;
    EXPECT_TRUE(has(slurp(fresh.log), "Velmaris Adapter Setup (check only; libusb 1.0.26)\n")) << c.what;
    EXPECT_TRUE(fresh.boxes.empty()) << c.what;
  }
  g_fake = &fake;
  EXPECT_FALSE(fs::exists(fake.rule));
}

// Root's run writes where the invoking user said, as that user: a link put in the place
// of the log or the progress file is not followed, so no file of root's is touched.
TEST_F(AdapterSetup, TheLogAndTheProgressAreOpenedAsTheUserWithoutFollowingALink) {
  const std::string victim = fake.dir + "victim";
  put(victim, "root's own\n");
  fs::create_symlink(victim, fake.log);
  fs::create_symlink(victim, fake.progress);
  EXPECT_EQ(run(game_args()), 0);
  EXPECT_EQ(slurp(victim), "root's own\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(fake.log)));
  EXPECT_EQ(slurp(fake.rule), kExpectedRule);  // the setup itself went on
  ASSERT_FALSE(fake.opened.empty());
  for (const std::string& o : fake.opened) EXPECT_TRUE(has(o, " as user")) << o;

  // Without a named user (root started it itself) the files are opened as root, still
  // without following a link.
  fake.user = -1;
  EXPECT_EQ(run(game_args()), 0);
  EXPECT_EQ(slurp(victim), "root's own\n");
  for (const std::string& o : fake.opened) EXPECT_TRUE(has(o, " as self")) << o;
}

TEST_F(AdapterSetup, AnUnelevatedStartHandsOverToPkexecAndShowsTheBoxOfItsCode) {
  fake.elevated = false;
  const std::string title = "Velmaris: Tessaron adapter";
  const struct {
    const char* what;
    bool pkexec;
    const char* pkexec_code;
    int code;
    const char* box;
    int kind;
  } cases[] = {
      {"set up", true, "0", 0,
       "The Tessaron adapter is set up. If a controller doesn't show, unplug the adapter and "
       "plug it back in.",
       0},
      {"no adapter", true, "2", 2,
       "No Tessaron adapter found. Plug in its black USB plug (the grey one only powers "
       "rumble) and try again.",
       1},
      {"failed", true, "4", 4, "The Tessaron adapter couldn't be set up.", 2},
      {"dismissed", true, "126", 6, "Nothing was changed.", 0},
      {"not authorized", true, "127", 6, "Nothing was changed.", 0},
      {"no pkexec", false, "0", 6, "Nothing was changed.", 0},
  };
  for (const auto& c : cases) {
    fake.has_pkexec = c.pkexec;
    put(fake.dir + "pkexec.code", c.pkexec_code);
    fs::remove(fake.dir + "pkexec.calls");
    EXPECT_EQ(run({}), c.code) << c.what;
    EXPECT_EQ(fake.boxes, std::vector<std::string>{title + "|" + c.box + "|" + std::to_string(c.kind)}) << c.what;
    // By hand: the root run gets --install, so that only this start shows a box.
    if (c.pkexec) {
      EXPECT_EQ(calls("pkexec.calls"), "/opt/Velmaris/app/Velmaris Adapter Setup\n--install\n") << c.what;
    }
  }
  // The adapter is looked at first: with none, or one already usable, nothing is asked.
  fs::remove(fake.dir + "pkexec.calls");
  fake.adapter = false;
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(fake.boxes, std::vector<std::string>{title + "|No Tessaron adapter found. Plug in its black USB plug (the "
                                                         "grey one only powers rumble) and try again.|1"});
  fake.adapter = true;
  put(fake.dir + "applied", "");
  put(fake.rule, kExpectedRule);
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(fake.boxes, std::vector<std::string>{title + "|The Tessaron adapter is already set up. Nothing was "
                                                         "changed.|0"});
  EXPECT_FALSE(fs::exists(fake.dir + "pkexec.calls"));
  fs::remove(fake.dir + "applied");
  fs::remove(fake.rule);

  // The game's start: the same arguments reach the root run, no box is shown, and this
  // start writes only the first progress line.
  put(fake.dir + "pkexec.code", "0");
  fake.has_pkexec = true;
  EXPECT_EQ(run(game_args()), 0);
  EXPECT_EQ(calls("pkexec.calls"), "/opt/Velmaris/app/Velmaris Adapter Setup\n--install\n--log\n" + fake.log +
                                       "\n--progress\n" + fake.progress + "\n");
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(slurp(fake.progress), "5 find\n");
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"Velmaris Adapter Setup (set up; libusb 1.0.26)",
                                                   "not running as root: asking pkexec", "the root run ended with 0"}));
  put(fake.dir + "pkexec.code", "126");
  fs::remove(fake.log);
  EXPECT_EQ(run(game_args()), 6);
  EXPECT_TRUE(has(slurp(fake.log), "pkexec's question was answered No (or failed: 126)\n"));
}

TEST_F(AdapterSetup, ArgumentsAsTheGameAndAUserPassThem) {
  put(fake.dir + "applied", "");
  put(fake.rule, kExpectedRule);
  // A repeated option takes its last file.
  const std::string first = fake.dir + "first.log";
  EXPECT_EQ(run({"--log", first, "--install", "--log", fake.log}), 0);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(has(slurp(fake.log), "nothing to do"));
  EXPECT_FALSE(fs::exists(fake.progress));
  EXPECT_TRUE(fake.boxes.empty());  // any argument means no box
  EXPECT_EQ(run({"--log", fake.log, "--check"}), 0);  // after --log's file: read on
  EXPECT_TRUE(has(slurp(fake.log), "(check only;"));
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(fake.boxes,
            std::vector<std::string>{"Velmaris: Tessaron adapter|The Tessaron adapter is already set up. Nothing was "
                                     "changed.|0"});
}

// A word it does not know, a file option without its file, --help and --version: the run
// says so on the terminal and ends there, before the adapter is looked at, so that nothing
// asks for root's rights, writes the rule, the log or the progress, or shows a box. (Read
// as the game's words alone, an unknown word would be passed over and the run go on to
// install.)
TEST_F(AdapterSetup, AnOptionItDoesNotKnowOrOneWithoutItsFileEndsTheRunBeforeAnythingIsDone) {
  fake.elevated = false;  // a run that went on would ask pkexec
  const struct {
    std::vector<std::string> args;
    int code;
    const char* out;  // the start of what it prints
    bool on_error_stream;
  } cases[] = {
      {{"--bogus", "--progress", "P"},
       1,
       "Velmaris Adapter Setup: unknown option \"--bogus\" (--help lists the options)\n",
       true},
      {{"--log", "L", "--progress", "P", "install"}, 1, "Velmaris Adapter Setup: unknown option \"install\"", true},
      {{"--log", "L", "--check", "--progress"},
       1,
       "Velmaris Adapter Setup: the option \"--progress\" needs a file after it",
       true},
      {{"--progress", "P", "--log"}, 1, "Velmaris Adapter Setup: the option \"--log\" needs a file after it", true},
      {{"--log", "L", "--help"}, 0, "Usage: Velmaris Adapter Setup [--check]", false},
      {{"--install", "--progress", "P", "--version"}, 0, "Velmaris Adapter Setup 1.0\n", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "L" ? fake.log : a == "P" ? fake.progress : a);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(args), c.code) << c.out;
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ((c.on_error_stream ? err : out).rfind(c.out, 0), 0u) << out << err;
    EXPECT_TRUE((c.on_error_stream ? out : err).empty()) << out << err;
    EXPECT_FALSE(fs::exists(fake.log)) << c.out;
    EXPECT_FALSE(fs::exists(fake.progress)) << c.out;
    EXPECT_TRUE(fake.boxes.empty()) << c.out;
    EXPECT_FALSE(fs::exists(fake.dir + "pkexec.calls")) << c.out;
    EXPECT_FALSE(fs::exists(fake.rule)) << c.out;
  }
}

TEST_F(AdapterSetup, BoxesSpeakTheUsersLanguageFromTheUiLanguageFiles) {
  // The UI place as the game program's layout names it.
  char ui[1100];
  const std::string lang = std::string(pc_paths_get(PC_PLACE_UI, "lang/", ui, sizeof ui));
  ASSERT_EQ(lang.rfind(fake.dir + "app/", 0), 0u) << lang;
  put(lang + "de.txt",
      "adapter.helper.title = Velmaris: Tessaron-Adapter\n"
      "adapter.helper.declined = Nichts wurde geändert.\n");
  put(lang + "en.txt", "adapter.helper.none = No adapter here.\r\n");
  fake.elevated = false;
  fake.has_pkexec = false;
  env.set("LANG", "de_DE.UTF-8");
  EXPECT_EQ(run({}), 6);
  EXPECT_EQ(fake.boxes, std::vector<std::string>{"Velmaris: Tessaron-Adapter|Nichts wurde geändert.|0"});
  fake.adapter = false;
  fake.elevated = true;
  EXPECT_EQ(run({}), 2);  // not in de.txt: en.txt's
  EXPECT_EQ(fake.boxes, std::vector<std::string>{"Velmaris: Tessaron-Adapter|No adapter here.|1"});
  env.set("LANG", "it_IT");
  fake.adapter = true;
  put(fake.dir + "applied", "");
  put(fake.rule, kExpectedRule);
  EXPECT_EQ(run({}), 0);  // in neither file: the built-in English
  EXPECT_EQ(fake.boxes, std::vector<std::string>{"Velmaris: Tessaron adapter|The Tessaron adapter is already set up. "
                                                 "Nothing was changed.|0"});
}

TEST(AdapterSetupTexts, AKeyIsReadAsTheLanguageFilesWriteIt) {
  const std::string longer(2047, 'x');
  const struct {
    std::string text;
    size_t size;
    bool found;
    std::string value;
  } cases[] = {
      {"k = v\n", 256, true, "v"},
      {"k\t \t=  v w \r\n", 256, true, "v w "},
      {"k =\t v\n", 256, true, "\t v"},  // only blanks are skipped after '='
      {"k =\n", 256, true, ""},  // an empty value is a value
      {" k = v\n", 256, false, ""},  // no blanks before the key
      {"kk = v\n", 256, false, ""},
      {"k v\n", 256, false, ""},
      {"a = 1\nk = first\nk = second\n", 256, true, "first"},
      {"k = 0123456789\n", 5, true, "0123"},
      {"k = ä\n", 2, true, ""},  // cut, never inside a character
      // Lines are read 2,048 bytes at a time: the rest of a longer line is a line of its own.
      {longer + "k = v\n", 256, true, "v"},
      {longer.substr(0, 2040) + "k = v\n", 256, false, ""},
      {longer.substr(1) + "\nk = v", 256, true, "v"},
      {std::string("k = a\0b\n", 8), 256, true, "a"},
      {"", 256, false, ""},
  };
  for (const auto& c : cases) {
    std::string value;
    EXPECT_EQ(adapter_setup::read_key_text(c.text, "k", c.size, &value), c.found) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  vask_test::TempFolder temp("vask_adapter_setup_texts");
  launcher_test::put(temp.file("en.txt"), "adapter.helper.title = T\n");
  std::string value;
  EXPECT_TRUE(adapter_setup::read_key(temp.file("en.txt"), "adapter.helper.title", 256, &value));
  EXPECT_EQ(value, "T");
  EXPECT_FALSE(adapter_setup::read_key(temp.file("missing.txt"), "adapter.helper.title", 256, &value));
}

TEST(AdapterSetupSystem, TheInvokingUserIsTheOnePkexecOrSudoNames) {
  vasktest::ScopedEnv env;
  const struct {
    const char* pkexec;
    const char* sudo;
    long user;
  } cases[] = {
      {"1000", "1001", 1000}, {nullptr, "1001", 1001},      {"", "1001", 1001},     {"10x", nullptr, -1},
      {"-5", nullptr, -1},    {"99999999999", nullptr, -1}, {nullptr, nullptr, -1}, {"0", nullptr, 0},
  };
  for (const auto& c : cases) {
    env.set("PKEXEC_UID", c.pkexec);
    env.set("SUDO_UID", c.sudo);
    EXPECT_EQ(adapter_setup::setup_system().invoking_user(), c.user)
        << (c.pkexec ? c.pkexec : "-") << " " << (c.sudo ? c.sudo : "-");
  }
}

// As root, the setup takes the invoking user's ids for an open and gives them back: what
// that user may not open stays closed, and root's rights return afterwards.
TEST(AdapterSetupSystem, TheUsersIdsAreTakenForAnOpenAndGivenBack) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root's rights";
  const struct passwd* user = getpwnam("nobody");
  if (user == nullptr || user->pw_uid == 0) GTEST_SKIP() << "no account named nobody";
  const long nobody = user->pw_uid;
  vask_test::TempFolder temp("vask_adapter_setup_ids");
  const std::string closed = temp.file("root only");
  put(closed, "x");
  chmod(closed.c_str(), 0600);
  chmod(temp.path().c_str(), 0755);
  // In a child of its own: the ids of the test program itself never change.
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        const adapter_setup::System& sys = adapter_setup::setup_system();
        if (!sys.become_user(nobody)) return 10;
        if (geteuid() != nobody) return 11;
        const int fd = sys.open_file(closed.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        const int error = errno;
        sys.become_self();
        if (fd >= 0 || error != EACCES) return 12;
        if (geteuid() != 0 || getegid() != 0) return 13;
        const int again = sys.open_file(closed.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (again < 0) return 14;
        close(again);
        // A user the system does not know is refused, and nothing changes.
        if (sys.become_user(4000000000) || geteuid() != 0) return 15;
        return 0;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0)) << r.status << r.out;
}

// The program on this machine's own list, which in the tests' machines holds no adapter:
// a check reports without error and writes its log.
TEST(AdapterSetupProgram, ACheckOnTheSystemsListEndsWithAnAnswer) {
  vask_test::TempFolder temp("vask_adapter_setup_program");
  const std::string log = temp.file("setup.log");
  const std::string progress = temp.file("progress.txt");
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        const char* argv[] = {VASK_ADAPTER_SETUP_PATH, "--check", "--log", log.c_str(), "--progress",
                              progress.c_str(),        nullptr};
        execv(argv[0], const_cast<char**>(argv));
        return 98;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0) || r.exited(2) || r.exited(5)) << r.status << r.out;
  const std::string text = slurp(log);
  EXPECT_TRUE(has(text, " Velmaris Adapter Setup (check only; libusb 1.")) << text;
  EXPECT_FALSE(has(text, "LIBUSB_ERROR")) << text;
  EXPECT_EQ(slurp(progress), "100 done\n");
}

}  // namespace

namespace {

// The program as a person at a terminal meets it: its usage, its build, and a word it does
// not know refused by name, each before it looks at any adapter.
TEST(AdapterSetupProgram, HelpVersionAndAnUnknownWordAnswerOnTheTerminal) {
  const struct {
    const char* arg;
    int code;
    const char* said;
  } cases[] = {
      {"--help", 0, "Usage: Velmaris Adapter Setup [--check]"},
      {"--version", 0, "Velmaris Adapter Setup 1.0\n"},
      {"--bogus", 1, "Velmaris Adapter Setup: unknown option \"--bogus\" (--help lists the options)\n"},
      {"--log", 1, "Velmaris Adapter Setup: the option \"--log\" needs a file after it"},
  };
  for (const auto& c : cases) {
    const vask_test::ChildResult r = vask_test::run_child(
        [&] {
          const char* argv[] = {VASK_ADAPTER_SETUP_PATH, c.arg, nullptr};
          execv(argv[0], const_cast<char**>(argv));
          return 98;
        },
        vask_test::Capture::BothStreams);
    EXPECT_TRUE(r.exited(c.code)) << c.arg << " " << r.status << r.out;
    EXPECT_EQ(r.out.rfind(c.said, 0), 0u) << r.out;
  }
}

}  // namespace
