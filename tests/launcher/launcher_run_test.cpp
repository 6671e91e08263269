// The launcher programs as the install step lays them out in product folders of the tests'
// own, starting a test program whose every start is scripted.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/product_folder.h"
#include "support/child_process.h"
#include "support/product_install.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using launcher_test::Product;
using launcher_test::put;
using launcher_test::slurp;
using vask_test::has;

// The restart code as the program ends with it; its parent sees the low byte alone.
constexpr const char* kRestart = "exit:1431323697";

struct LauncherProgram : ::testing::Test {
  Product p;
  std::vector<std::string> extra_env;  // NAME=value, for one test

  // A program folder of the test program, naming its version.
  void programs(const std::string& folder, const std::string& version) {
    fs::create_directories(folder);
    for (const char* program : {"vaskbrek", "vaskstudio"}) {
      fs::copy_file(VASK_LAUNCHER_TEST_PROGRAM, folder + "/" + program, fs::copy_options::overwrite_existing);
    }
    if (!version.empty()) put(folder + "/version.txt", version + "\n");
  }
  void SetUp() override {
    std::string log;
    ASSERT_TRUE(vask_test::install_product(p.root, "launchers", &log)) << log;
    ASSERT_TRUE(fs::is_regular_file(p.root + "Velmaris")) << log;
    ASSERT_TRUE(fs::is_regular_file(p.root + "Velmaris Studio")) << log;
    programs(p.app, "1");
  }
  // Runs a launcher with the arguments over the script; no display, no language but the
  // test's.
  vask_test::ChildResult launch(const std::string& script, const std::vector<std::string>& args,
                                const char* launcher = "Velmaris") {
    put(p.root + "script", script);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      static const char* const kDropped[] = {
          "DISPLAY=", "WAYLAND_DISPLAY=", "VASK_ROOT=", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="};
      bool dropped = false;
      for (const char* d : kDropped) dropped = dropped || strncmp(*e, d, strlen(d)) == 0;
      if (!dropped) env.push_back(*e);
    }
    env.push_back("VASK_LAUNCHER_TEST_ENV=passed on");
    for (const std::string& e : extra_env) env.push_back(e);
    const std::string program = p.root + launcher;
    return vask_test::run_child(
        [&] {
          std::vector<char*> argv{const_cast<char*>(program.c_str())};
          for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
          argv.push_back(nullptr);
          std::vector<char*> envp;
          for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
          envp.push_back(nullptr);
          // Started from elsewhere: the launcher's folder is what counts.
          if (chdir("/") != 0) return 97;
          execve(program.c_str(), argv.data(), envp.data());
          return 98;
        },
        vask_test::Capture::StandardError);
  }
  std::string record() const { return slurp(p.root + "record"); }
  std::string canonical_root() const { return fs::canonical(p.root).string(); }
};

TEST_F(LauncherProgram, ArgumentsEnvironmentAndFolderReachTheProgramUnchanged) {
  const std::vector<std::string> args = {"--disc", "/games/my disc.iso", "say \"hi\"", "", "it's", "tab\there", "\\"};
  const vask_test::ChildResult r = launch("record exit:3\nrecord exit:4\n", args);
  EXPECT_TRUE(r.exited(3)) << r.status << r.out;
  std::string joined;
  for (const std::string& a : args) joined += a + '\0';
  EXPECT_EQ(slurp(p.root + "args-0"), joined);
  EXPECT_EQ(record(), "run=0 exe=vaskbrek version=1 cwd=" + canonical_root() + " env=passed on\n");

  const vask_test::ChildResult none = launch("record exit:3\nrecord exit:4\n", {});
  EXPECT_TRUE(none.exited(4)) << none.out;
  EXPECT_EQ(slurp(p.root + "args-1"), "");
}

TEST_F(LauncherProgram, TheStudioLauncherStartsTheStudio) {
  const vask_test::ChildResult r = launch("record exit:0\n", {"--lang", "de"}, "Velmaris Studio");
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(has(record(), "run=0 exe=vaskstudio version=1 ")) << record();
}

TEST_F(LauncherProgram, TheResultIsTheProgramsCodeOrItsSignal) {
  const struct {
    const char* script;
    int code;
  } cases[] = {{"exit:0", 0}, {"exit:200", 200}, {"kill:15", 143}, {"kill:9", 137}};
  for (const auto& c : cases) {
    fs::remove(p.root + "runs");
    const vask_test::ChildResult r = launch(c.script, {});
    EXPECT_TRUE(r.exited(c.code)) << c.script << ": " << r.status << r.out;
  }
}

TEST_F(LauncherProgram, TheRestartCodeAppliesAPreparedUpdateAndTheNewProgramsCodeEndsTheLauncher) {
  programs(p.update + "2/app", "2");
  const vask_test::ChildResult r = launch(std::string("record ready:2 ") + kRestart + "\nrecord exit:5\n", {"x y"});
  EXPECT_TRUE(r.exited(5)) << r.status << r.out;
  const std::string cwd = canonical_root();
  EXPECT_EQ(record(), "run=0 exe=vaskbrek version=1 cwd=" + cwd + " env=passed on\n" +
                          "run=1 exe=vaskbrek version=2 cwd=" + cwd + " env=passed on\n");
  EXPECT_EQ(slurp(p.root + "args-1"), std::string("x y") + '\0');  // the same arguments again
  EXPECT_EQ(slurp(p.update + "previous/version.txt"), "1\n");
  EXPECT_FALSE(fs::exists(p.update + "ready"));
  EXPECT_FALSE(fs::exists(p.update + "2"));
}

TEST_F(LauncherProgram, TwoRollbacksRestore) {
  fs::remove_all(p.app);
  programs(p.app, "2");
  programs(p.update + "previous/app", "1");
  put(p.update + "previous/version.txt", "1\n");
  const std::string script =
      std::string("record rollback ") + kRestart + "\nrecord rollback " + kRestart + "\nrecord exit:0\n";
  const vask_test::ChildResult r = launch(script, {});
  EXPECT_TRUE(r.exited(0)) << r.status << r.out;
  const std::string rec = record();
  EXPECT_TRUE(has(rec, "run=0 exe=vaskbrek version=2 ")) << rec;
  EXPECT_TRUE(has(rec, "run=1 exe=vaskbrek version=1 ")) << rec;
  EXPECT_TRUE(has(rec, "run=2 exe=vaskbrek version=2 ")) << rec;
  EXPECT_EQ(slurp(p.update + "previous/version.txt"), "1\n");
  EXPECT_EQ(slurp(p.update + "previous/app/version.txt"), "1\n");
}

// The program hands over to a copy of itself and ends; the copy is handed to the launcher
// and its code is the launcher's, even though a helper of another name ends after it.
TEST_F(LauncherProgram, AHandoverCopysCodeBeatsALaterChildOfAnotherName) {
  const vask_test::ChildResult r = launch("handover:7:9\n", {});
  EXPECT_TRUE(r.exited(7)) << r.status << r.out;
  // The launcher ended only once the last of them had: the helper's mark is there already.
  EXPECT_EQ(slurp(p.root + "helper-ended"), "1");
}

TEST_F(LauncherProgram, WhatCannotStartIsSaidInTheUsersLanguage) {
  const std::string program = fs::canonical(p.root).string() + "/app/vaskbrek";
  const std::string settings = p.root + "data/settings/settings.ini";
  fs::remove(p.app + "/vaskbrek");
  put(settings, "language = de\n");
  vask_test::ChildResult r = launch("", {});
  EXPECT_TRUE(r.exited(1)) << r.out;
  EXPECT_EQ(r.out, "Velmaris kann nicht starten, diese Datei fehlt:\n\n" + program +
                       "\n\nDer Ordner app muss neben Velmaris bleiben. Kopiere den ganzen Velmaris-Ordner noch "
                       "einmal.\n");

  fs::remove(settings);
  extra_env = {"LANG=fr_FR.UTF-8"};
  r = launch("", {});
  EXPECT_TRUE(r.exited(1)) << r.out;
  EXPECT_TRUE(has(r.out, "Velmaris ne peut pas démarrer, ce fichier est introuvable :\n\n" + program)) << r.out;

  // A program that is there but cannot be run.
  put(p.app + "/vaskbrek", "not a program\n");
  chmod((p.app + "/vaskbrek").c_str(), 0644);
  put(settings, "language = ja\n");
  r = launch("", {});
  EXPECT_TRUE(r.exited(1)) << r.out;
  EXPECT_EQ(r.out, "Velmarisは" + program + "を起動できません（システムエラー 13）。\n");
  put(settings, "language = xx\n");
  r = launch("", {});
  EXPECT_EQ(r.out, "Velmaris can't start " + program + " (system error 13).\n");
}

}  // namespace
