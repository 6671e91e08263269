// The product folder the install step lays out (`cmake --install`), installed once into a
// folder of the suite's own: the launchers beside app/, the programs and the files they
// find beside themselves in app/, and the installed programs at work there: the launcher
// starts app/vaskbrek with its own arguments, the game program, in the portable layout,
// reads its texts from app/ui and makes its data beside app/, and the studio finds its
// ui/, its shared texts and its fonts there.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/product_install.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vask_test::has;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool executable(const fs::path& p) { return fs::is_regular_file(p) && access(p.c_str(), X_OK) == 0; }

struct InstalledProduct : ::testing::Test {
  static inline std::unique_ptr<vask_test::TempFolder> s_folder;
  static inline std::string s_log;
  static inline bool s_installed = false;
  fs::path root;

  static void SetUpTestSuite() {
    s_folder = std::make_unique<vask_test::TempFolder>("vask_install");
    s_installed = vask_test::install_product(s_folder->path(), nullptr, &s_log);
  }
  static void TearDownTestSuite() { s_folder.reset(); }
  void SetUp() override {
    ASSERT_TRUE(s_installed) << s_log;
    root = s_folder->path();
  }

  // A program of the folder with the arguments, started from elsewhere in a run that a
  // script would drive (no window shown, no display needed); its exit code and output.
  vask_test::ChildResult run(const fs::path& program, const std::vector<std::string>& args) const {
    return vask_test::run_child(
        [&] {
          for (const char* v : {"VASK_ROOT", "VASK_PAD_SCRIPT", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(v);
          setenv("VASK_WINDOW", "minimized", 1);
          setenv("SDL_VIDEODRIVER", "offscreen", 1);
          if (chdir("/") != 0) return 97;
          std::vector<char*> argv{const_cast<char*>(program.c_str())};
          for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
          argv.push_back(nullptr);
          execv(program.c_str(), argv.data());
          return 98;
        },
        vask_test::Capture::BothStreams);
  }
};

TEST_F(InstalledProduct, TheLaunchersLieBesideAppWhichHoldsTheProgramsAndTheirFiles) {
  std::set<std::string> top;
  for (const auto& e : fs::directory_iterator(root)) top.insert(e.path().filename().string());
  EXPECT_EQ(top, (std::set<std::string>{"Velmaris", "Velmaris Studio", "app"}));
  for (const char* launcher : {"Velmaris", "Velmaris Studio"}) EXPECT_TRUE(executable(root / launcher)) << launcher;
  const fs::path app = root / "app";
  for (const char* program : {"vaskbrek", "vaskstudio", "vaskstudio-cli", "Velmaris Adapter Setup"}) {
    EXPECT_TRUE(executable(app / program)) << program;
  }
  EXPECT_TRUE(fs::is_regular_file(app / "libwebgpu_wrapper.so")) << "the programs load WebGPU beside themselves";
  // The UI folder is the sources' ui/ whole; the studio's own texts lie beside it.
  size_t ui_files = 0;
  for (const auto& e : fs::recursive_directory_iterator(VASK_SOURCE_DIR "/ui")) {
    if (!e.is_regular_file()) continue;
    ++ui_files;
    const fs::path rel = fs::relative(e.path(), VASK_SOURCE_DIR "/ui");
    EXPECT_EQ(slurp(app / "ui" / rel), slurp(e.path())) << rel;
  }
  EXPECT_GT(ui_files, 10u);
  EXPECT_EQ(slurp(app / "lang" / "en.txt"), slurp(VASK_SOURCE_DIR "/studio/lang/en.txt"));
  // The fonts place: each name of the fonts list whose font is installed, as a copy of that
  // font (never a link into the system's folders, which another machine may not have).
  std::ifstream list(VASK_SOURCE_DIR "/tools/fonts.list");
  size_t fonts = 0;
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    std::string name, source;
    if (!(fields >> name >> source) || name[0] == '#' || name == "-") continue;
    if (source.rfind("@deps/", 0) == 0) source = std::string(VASK_DEPS_DIR) + "/" + source.substr(6);
    if (!fs::exists(source)) continue;
    ++fonts;
    const fs::path copy = app / "Fonts" / name;
    EXPECT_FALSE(fs::is_symlink(copy)) << copy;
    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
    EXPECT_EQ(slurp(copy), slurp(source)) << copy;
  }
  EXPECT_GT(fonts, 70u);
  for (const auto& e : fs::directory_iterator(app / "Fonts")) EXPECT_FALSE(fs::is_symlink(e.path())) << e.path();
  EXPECT_TRUE(fs::is_regular_file(app / "Fonts" / "Inter-Variable.ttf"));
}

TEST_F(InstalledProduct, TheLauncherStartsTheInstalledGameProgramWithItsArguments) {
  const vask_test::ChildResult launched = run(root / "Velmaris", {"--version"});
  EXPECT_TRUE(launched.exited(0)) << launched.out;
  EXPECT_TRUE(has(launched.out, "Velmaris vaskbrek (")) << launched.out;
  const vask_test::ChildResult cli = run(root / "app" / "vaskstudio-cli", {"--version"});
  EXPECT_TRUE(cli.exited(0)) << cli.out;
  EXPECT_TRUE(has(cli.out, "Velmaris vaskstudio-cli (")) << cli.out;
  EXPECT_FALSE(fs::exists(root / "data")) << "answering a question makes no data folder";
}

// The studio's launcher hands a question to the studio, which answers it alone.
TEST_F(InstalledProduct, TheStudioLauncherAnswersItsUsageAndBuildWithoutAWindow) {
  const vask_test::ChildResult usage = run(root / "Velmaris Studio", {"--help"});
  EXPECT_TRUE(usage.exited(0)) << usage.out;
  EXPECT_TRUE(has(usage.out, "usage: vaskstudio [options]")) << usage.out;
  const vask_test::ChildResult version = run(root / "Velmaris Studio", {"--version"});
  EXPECT_TRUE(version.exited(0)) << version.out;
  EXPECT_TRUE(has(version.out, "Velmaris Studio ")) << version.out;
  EXPECT_FALSE(fs::exists(root / "data")) << "answering a question makes no data folder";
}

TEST_F(InstalledProduct, TheInstalledGameProgramReadsItsFilesBesideItselfAndKeepsItsDataBesideApp) {
  const vask_test::ChildResult r = run(root / "app" / "vaskbrek", {});
  EXPECT_TRUE(r.exited(1)) << "no disc in the folder yet: the start-up ends\n" << r.out;
  const std::string root_text = fs::canonical(root).string();
  EXPECT_TRUE(has(r.out, "[paths] portable layout: program " + root_text + "/app/, Velmaris folder " + root_text + "/"))
      << r.out;
  // Its texts came from app/ui/lang: the English file holds hundreds of them.
  const size_t texts = r.out.find("[text] language en (");
  ASSERT_NE(texts, std::string::npos) << r.out;
  EXPECT_GT(atoi(r.out.c_str() + texts + strlen("[text] language en (")), 100) << r.out;
  EXPECT_TRUE(fs::is_directory(root / "data" / "settings"));
  bool logged = false;
  for (const auto& e : fs::directory_iterator(root / "data" / "system" / "logs")) {
    logged |= e.path().extension() == ".log";
  }
  EXPECT_TRUE(logged) << "the run's log lies in data/system/logs";
  fs::remove_all(root / "data");
}

TEST_F(InstalledProduct, TheInstalledStudioFindsItsPicturesTextsAndFontsBesideItself) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  const fs::path shot = root / "studio.png";
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        for (const char* v : {"VASK_ROOT", "VASK_PAD_SCRIPT"}) unsetenv(v);
        // In the sanitized build the studio makes its device on the Vulkan driver, which is
        // unloaded with allocations of its own before the leak check can place them: its run
        // goes without the leak check, as the studio front's tests do, with every other check.
        if (const char* lsan = getenv("LSAN_OPTIONS"); lsan != nullptr) {
          setenv("LSAN_OPTIONS", (std::string(lsan) + ":detect_leaks=0").c_str(), 1);
        }
        if (chdir("/") != 0) return 97;
        const std::string program = (root / "app" / "vaskstudio").string();
        execl(program.c_str(), program.c_str(), "--no-3d", "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
        return 98;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(fs::is_regular_file(shot)) << r.out;
  std::string log;
  for (const auto& e : fs::directory_iterator(root / "data" / "system" / "logs")) {
    if (e.path().filename().string().rfind("studio-", 0) == 0) log += slurp(e.path());
  }
  EXPECT_TRUE(has(log, "[app] Velmaris Studio starting (portable layout)")) << log;
  EXPECT_TRUE(has(log, "fonts: found")) << log;
  EXPECT_FALSE(has(log, "beside the program")) << "no ui/ or ui/lang missing beside it\n" << log;
  fs::remove_all(root / "data");
  fs::remove(shot);
}

// The product folder copied somewhere else (another machine's disk) runs from there with its
// own fonts, and with VASK_ROOT naming a data folder that does not exist yet the studio's
// first start writes its log there.
TEST_F(InstalledProduct, ACopyOfTheFolderRunsWithItsOwnFontsAndAFreshDataRoot) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  vask_test::TempFolder elsewhere("vask_install_copy");
  const fs::path copy = fs::path(elsewhere.path()) / "Velmaris";
  fs::copy(root, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  for (const auto& e : fs::recursive_directory_iterator(copy)) EXPECT_FALSE(fs::is_symlink(e.path())) << e.path();
  const fs::path data = fs::path(elsewhere.path()) / "fresh" / "data root";
  const fs::path shot = fs::path(elsewhere.path()) / "studio.png";
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        unsetenv("VASK_PAD_SCRIPT");
        setenv("VASK_ROOT", data.c_str(), 1);
        if (const char* lsan = getenv("LSAN_OPTIONS"); lsan != nullptr) {
          setenv("LSAN_OPTIONS", (std::string(lsan) + ":detect_leaks=0").c_str(), 1);
        }
        if (chdir("/") != 0) return 97;
        const std::string program = (copy / "app" / "vaskstudio").string();
        execl(program.c_str(), program.c_str(), "--no-3d", "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
        return 98;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(fs::is_regular_file(shot)) << r.out;
  std::string log;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data / "data" / "system" / "logs", ec)) log += slurp(e.path());
  EXPECT_TRUE(has(log, "fonts: found")) << "the first start's log is in the fresh data root\n" << log;
  EXPECT_FALSE(fs::exists(copy / "data")) << "the data went to VASK_ROOT";
}

// The processes of `program` (its full path), for a test that must end what a program it
// started started in turn.
std::vector<pid_t> processes_of(const fs::path& program) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code link_ec;
    if (fs::read_symlink(e.path() / "exe", link_ec) == program) out.push_back(pid_t(atoi(name.c_str())));
  }
  return out;
}

// With VASK_ROOT naming a data folder elsewhere, the hub's "Velmaris Studio" button starts
// the studio through the launcher beside app/ (VASK_ROOT moves the data, not the programs),
// and the studio keeps its log under that data folder.
TEST_F(InstalledProduct, TheHubsStudioButtonStartsTheInstalledStudioWhenTheDataLiesElsewhere) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  vask_test::TempFolder elsewhere("vask_install_data");
  const fs::path data = fs::path(elsewhere.path()) / "data root";
  fs::create_directories(data / "data" / "settings");
  std::ofstream(data / "data" / "settings" / "settings.ini") << "update_check = 0\ngpu = software\n";
  const fs::path out = fs::path(elsewhere.path()) / "hub.txt";
  const pid_t hub = fork();
  if (hub == 0) {
    for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_TEST_RUN", "SDL_VIDEODRIVER", "SDL_VIDEO_DRIVER"})
      unsetenv(v);
    setenv("VASK_ROOT", data.c_str(), 1);
    setenv("VASK_HUB_TEST_STUDIO", "1", 1);
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    if (chdir("/") != 0) _exit(97);
    const std::string program = (root / "app" / "vaskbrek").string();
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  ASSERT_GT(hub, 0);
  const fs::path studio = fs::canonical(root / "app" / "vaskstudio");
  std::string said, log;
  bool studio_up = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (std::chrono::steady_clock::now() < limit && !studio_up) {
    said = slurp(out);
    log.clear();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "data" / "system" / "logs", ec))
      if (e.path().filename().string().rfind("studio-", 0) == 0) log += slurp(e.path());
    studio_up = has(log, "[window] place (opened)");
    int status = 0;
    if (waitpid(hub, &status, WNOHANG) == hub) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (const pid_t p : processes_of(studio)) kill(p, SIGTERM);
  kill(hub, SIGTERM);
  waitpid(hub, nullptr, 0);
  for (int i = 0; i < 200 && !processes_of(studio).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(has(said, "[hub] Open Studio: started")) << said;
  EXPECT_FALSE(has(said, "no launcher here")) << said;
  EXPECT_TRUE(studio_up) << "the studio's log under the data root shows its window\n" << log << "\n" << said;
  EXPECT_FALSE(fs::exists(root / "data")) << "the data went to VASK_ROOT";
}

}  // namespace
