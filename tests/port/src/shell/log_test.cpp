/*
 * Checks that what a process prints on its standard streams ends up whole in a log file under the
 * logs folder, and that starting a log tidies old ones and notices a run that broke off. A test
 * prepares files and variables, then InChild forks a child that starts the log, prints, drains and
 * reports the log's path through a pipe; the parent waits for its end and reads the files. The
 * child works on a copy of the parent's memory and environment, so whatever it needs must be set
 * before InChild. Only files, the report, the exit code and the console text come back.
 */
#include "pc_log.h"

#include "pc_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// pc_log_start takes over descriptors 1 and 2 and starts a thread for good, so each
// start happens in a child process. The child reports what the parent should check as
// "name=value" lines through a pipe of its own.
struct ChildRun {
  // Stays -1 when a pipe could not be made, so a test that expects a real exit code fails.
  int exit_code = -1;
  std::string report;

  // Finds the first line that starts with the name and '='; "start=1" gives "1" for "start". A
  // name that was never reported gives "(missing)", which differs from the "(null)" that Report
  // writes for a null pointer.
  std::string Value(const std::string& name) const {
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "(missing)";
  }
};

// Null sends both streams to the null device and Closed leaves descriptors 1 and 2 free. The last
// two redirect standard error alone, while standard output still goes to the null device.
enum class Streams { Null, Closed, ErrorToFile, ErrorToSlowReader };

// The test process itself never calls pc_log_start, so its own output stays where it was.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("VASK_ROOT")) saved_root_ = old;
    if (const char* old = std::getenv("VASK_HANDOVER")) saved_handover_ = old;
    // A "1" inherited from outside would suppress the report about the previous run.
    unsetenv("VASK_HANDOVER");
    // mkdtemp writes the final name into this array, so it can't be a string constant.
    char tmpl[] = "/tmp/vask_log_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    temp_ = tmpl;
    setenv("VASK_ROOT", temp_.c_str(), 1);
    pc_paths_reset();
    logs_ = temp_ + "/logs/";
  }

  void TearDown() override {
    std::error_code ec;
    // The overload with an error code doesn't throw when removing fails, so the variables below
    // are still restored.
    fs::remove_all(temp_, ec);
    Restore("VASK_ROOT", saved_root_);
    Restore("VASK_HANDOVER", saved_handover_);
    pc_paths_reset();
  }

  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  // Runs `body` in a child whose standard streams go to the null device, are closed, or
  // (standard error) go to the file `console_` that plays the starting console, or to a pipe
  // that this process reads slowly (4 KiB a fifth of a second), as a parent busy with other
  // work does, into `console_text_`.
  ChildRun InChild(const std::function<void(int report)>& body, Streams streams = Streams::Null) {
    ChildRun run;
    int fds[2];
    // Without a pipe there is no child, and the caller sees exit code -1.
    if (pipe(fds) != 0) return run;
    int slow[2] = {-1, -1};
    if (streams == Streams::ErrorToSlowReader && pipe(slow) != 0) return run;
    // Text still in the stdio buffers would be copied by the fork, and the child could print it a
    // second time, into its own log.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      if (slow[0] >= 0) close(slow[0]);
      // With 1 and 2 closed, the next files the child opens get those numbers, as they would in a
      // program started without streams.
      if (streams == Streams::Closed) {
        close(1);
        close(2);
      } else {
        // Both streams go to the null device first; the slow pipe or the console file then takes
        // the place of standard error.
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        close(null_fd);
        if (streams == Streams::ErrorToFile) {
          const int console = open(console_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          dup2(console, 2);
          close(console);
        }
        if (slow[1] >= 0) {
          dup2(slow[1], 2);
          close(slow[1]);
        }
      }
      body(fds[1]);
      // _exit keeps the child from going on into the other tests. It flushes no stdio buffers and
      // waits for no thread, so a body that wants its output in the file drains before it returns.
      _exit(0);
    }
    // The parent must give up its copy of the write end, or the read loop below would never see
    // the end of the pipe.
    close(fds[1]);
    std::thread reader;
    if (slow[0] >= 0) {
      close(slow[1]);
      // Reads on a thread of its own, so that the parent can collect the report while the console
      // pipe is still full.
      reader = std::thread([this, fd = slow[0]] {
        char piece[4096];
        for (ssize_t n; (n = read(fd, piece, sizeof piece)) > 0;) {
          console_text_.append(piece, static_cast<size_t>(n));
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        close(fd);
      });
    }
    char buf[512];
    // The report is read to its end before waitpid. In the other order, a child blocked on a full
    // pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Once joined, the reader no longer touches console_text_, so tests can read it without a
    // lock.
    if (reader.joinable()) reader.join();
    // A child killed by a signal gets 128 plus its number; signal 11 gives 139.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  }

  // Writes to the descriptor directly, because the child's stdout and stderr belong to the log. A
  // value must not hold a line break, since Value reads a single line.
  static void Report(int fd, const std::string& name, const char* value) {
    const std::string line = name + "=" + (value != nullptr ? value : "(null)") + "\n";
    (void)!write(fd, line.data(), line.size());
  }

  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  std::vector<std::string> Files(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // The order of a directory listing is not defined; sorting puts the dated names from oldest to
    // newest.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string temp_, logs_;
  // Must be set before InChild when ErrorToFile is used, because the child opens this path.
  std::string console_ = "";
  std::string console_text_;
  std::optional<std::string> saved_root_, saved_handover_;
};

TEST_F(LogTest, EverythingPrintedReachesTheFile) {
  const ChildRun run = InChild([](int report) {
    Report(report, "start", std::to_string(pc_log_start("build 1234")).c_str());
    // A second start answers 1 as well, but opens no other file and does not log its first line;
    // the file count and the search for "other" below check this.
    Report(report, "again", std::to_string(pc_log_start("other")).c_str());
    std::printf("from printf\n");
    std::fprintf(stderr, "from stderr\n");
    (void)!write(1, "raw write\n", 10);
    // Waits until what was printed so far is in the file. Without it, _exit could come before the
    // log's thread has written the lines.
    pc_log_drain();
    Report(report, "path", pc_log_path());
    std::string reader = "none";
    // Linux lists each thread of the process here, with its name in "comm", so this shows that the
    // log's thread runs and is named.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      std::string comm;
      std::getline(std::ifstream(task.path() / "comm"), comm);
      if (comm == "vask log") reader = comm;
    }
    Report(report, "reader", reader.c_str());
  });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Value("start"), "1");
  EXPECT_EQ(run.Value("again"), "1");
  EXPECT_EQ(run.Value("reader"), "vask log");
  const std::string path = run.Value("path");
  ASSERT_EQ(Files(logs_).size(), 1u);
  const std::string name = Files(logs_)[0];
  EXPECT_EQ(path, logs_ + name);
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(velmaris_\d{8}_\d{6}\.log)"))) << name;

  const std::string text = Read(path);
  // rfind from position 0 tests for a prefix: the text given to pc_log_start must open the file.
  EXPECT_EQ(text.rfind("build 1234\n", 0), 0u) << text;
  EXPECT_NE(text.find("[log] this run's log: " + path + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[log] exit line: on\n"), std::string::npos) << text;
  // The folder was empty before, so there is no earlier run to speak of.
  EXPECT_EQ(text.find("previous run"), std::string::npos) << text;
  for (const char* line : {"from printf\n", "from stderr\n", "raw write\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("other"), std::string::npos);
}

// Lines printed at once on several threads, to either stream, in one call or in pieces,
// short or longer than a pipe writes at once, each reach the file and the console whole.
TEST_F(LogTest, LinesFromManyThreadsAtOnceStayWhole) {
  console_ = temp_ + "/console.txt";
  constexpr int kThreads = 8, kLines = 300;
  const ChildRun run = InChild(
      [](int report) {
        pc_log_start("first line");
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
          threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
              // Each thread changes stream from line to line, and neighbouring threads use
              // opposite streams for the same i.
              FILE* to = (i + t) % 2 == 0 ? stdout : stderr;
              // Every seventh line is longer than the 4 KiB a pipe takes in one piece.
              const std::string body(i % 7 == 0 ? 6000 + i : 10 + i % 50, char('a' + t));
              if (i % 3 == 0) {
                std::fprintf(to, "[t%d] %04d %s end\n", t, i, body.c_str());
              } else {
                // In pieces, as a line built by several calls is.
                std::fprintf(to, "[t%d] %04d ", t, i);
                std::fputs(body.c_str(), to);
                std::fputs(" end", to);
                std::fputs("\n", to);
              }
            }
          });
        }
        for (std::thread& th : threads) th.join();
        pc_log_drain();
        Report(report, "path", pc_log_path());
      },
      Streams::ErrorToFile);
  ASSERT_EQ(run.exit_code, 0);
  // The log and the console copy must pass the same checks.
  for (const std::string& text : {Read(run.Value("path")), Read(console_)}) {
    std::istringstream in(text);
    std::vector<int> seen(kThreads * kLines, 0);
    const std::regex form(R"(\[t(\d)\] (\d{4}) ([a-h]+) end)");
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
      // Skips the lines the log writes about itself.
      if (line.find("[t") == std::string::npos) continue;
      ++lines;
      std::smatch m;
      // The body may hold only the letters a to h, so a piece of another line, with its brackets,
      // digits or spaces, breaks the match.
      ASSERT_TRUE(std::regex_match(line, m, form)) << "a line spliced with another: " << line.substr(0, 200);
      const int t = std::stoi(m[1]), i = std::stoi(m[2]);
      const std::string body = m[3];
      ASSERT_LT(t, kThreads);
      ASSERT_LT(i, kLines);
      EXPECT_EQ(body, std::string(i % 7 == 0 ? 6000 + i : 10 + i % 50, char('a' + t))) << "t" << t << " " << i;
      ++seen[size_t(t * kLines + i)];
    }
    EXPECT_EQ(lines, kThreads * kLines);
    // Each counter must be exactly 1. The total alone would miss one line lost and another
    // doubled.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kThreads * kLines);
  }
}

TEST_F(LogTest, DrainMarksAreRemovedAndTheConsoleSeesTheRest) {
  console_ = temp_ + "/console.txt";
  const ChildRun run = InChild(
      [](int report) {
        pc_log_start("first line");
        // The text is split because a hex escape takes every hex digit that follows: "\x1eb" would
        // be read as one character, not as the mark and a 'b'.
        std::printf(
            "a\x1e"
            "b\x1e\x1e"
            "c\n");
        pc_log_drain();
        // A second drain with nothing new to write must return too, and leave no mark behind.
        pc_log_drain();
        Report(report, "path", pc_log_path());
      },
      Streams::ErrorToFile);
  ASSERT_EQ(run.exit_code, 0);
  const std::string text = Read(run.Value("path"));
  // Three marks stood between the letters, single and doubled; without them the line reads "abc".
  EXPECT_NE(text.find("abc\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1e'), std::string::npos);

  const std::string console = Read(console_);
  EXPECT_EQ(console.rfind("first line\n", 0), 0u) << console;
  EXPECT_NE(console.find("abc\n"), std::string::npos) << console;
  EXPECT_EQ(console.find('\x1e'), std::string::npos);
}

TEST_F(LogTest, ExitCleanLineIsDrainedIntoTheFile) {
  const ChildRun run = InChild([](int report) {
    pc_log_start("x");
    // No pc_log_drain follows, so pc_log_exit_clean has to bring its line into the file itself. A
    // null reason is logged as "closed".
    pc_log_exit_clean("quit to hub");
    pc_log_exit_clean(nullptr);
    Report(report, "path", pc_log_path());
  });
  ASSERT_EQ(run.exit_code, 0);
  const std::string text = Read(run.Value("path"));
  EXPECT_NE(text.find("[exit] clean: quit to hub\n[exit] clean: closed\n"), std::string::npos) << text;
}

// A run that ends at once after its exit line (a pad script's stop) has its last lines and
// the exit line in the file, whole, even while the console takes its copy far more slowly
// than the run prints: the file never waits for the console. The console gets its copy too.
TEST_F(LogTest, AStopRightAfterTheExitLineHasItsLastLinesInTheFileWhateverTheConsole) {
  const ChildRun run = InChild(
      [](int report) {
        pc_log_start("x");
        // Reported at the start, because this body leaves through its own _exit.
        Report(report, "path", pc_log_path());
        // At 55 bytes a line this is about 137 KB. The slow reader takes some 20 KiB a second, so
        // it would need over six seconds for what the run prints at once.
        for (int i = 0; i < 2500; ++i) std::printf("[pad_script] frame %04d: the run's middle part goes on\n", i);
        std::fprintf(stderr, "[pad_script] frame 2500: the script stops the run\n");
        pc_log_exit_clean("test run stopped (code 3)");
        _exit(3);
      },
      Streams::ErrorToSlowReader);
  // The 3 shows that the body reached its own _exit; InChild's would have given 0.
  ASSERT_EQ(run.exit_code, 3);
  const std::string text = Read(run.Value("path"));
  const std::string end =
      "[pad_script] frame 2500: the script stops the run\n[exit] clean: test run stopped (code 3)\n";
  ASSERT_GE(text.size(), end.size());
  // Compares the very end of the file, so nothing may be cut off or written after the exit line.
  EXPECT_EQ(text.substr(text.size() - end.size()), end)
      << text.substr(text.size() - std::min<size_t>(text.size(), 400));
  EXPECT_NE(text.find("frame 2499: the run's middle part goes on\n"), std::string::npos);
  // The slow console is asked for the first frame only, not for the end of the run.
  EXPECT_NE(console_text_.find("frame 0000: the run's middle part goes on\n"), std::string::npos);
}

TEST_F(LogTest, PortableLayoutCreatesTheWholeLogsPath) {
  const ChildRun run = InChild([](int report) {
    // After this call the logs belong under data/system/logs instead of logs. None of these
    // folders exists yet, so the start has to create the whole chain.
    pc_paths_setup("/opt/velmaris/app/");
    Report(report, "start", std::to_string(pc_log_start("x")).c_str());
    Report(report, "path", pc_log_path());
  });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Value("start"), "1");
  EXPECT_EQ(run.Value("path").rfind(temp_ + "/data/system/logs/velmaris_", 0), 0u) << run.Value("path");
}

TEST_F(LogTest, NoLogFolderMeansNoLog) {
  WriteText(temp_ + "/blocker", "a file where a folder should be");
  // The root is now a regular file, so no folder can be created under it, whatever rights the user
  // has.
  setenv("VASK_ROOT", (temp_ + "/blocker").c_str(), 1);
  console_ = temp_ + "/console.txt";
  const ChildRun run = InChild(
      [](int report) {
        Report(report, "start", std::to_string(pc_log_start("x")).c_str());
        Report(report, "path", pc_log_path());
        pc_log_drain();  // must return at once
        // Like the drain, this must come back when there is no log to write to.
        pc_log_exit_clean("done");
      },
      Streams::ErrorToFile);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Value("start"), "0");
  EXPECT_EQ(run.Value("path"), "(null)");
  // With no log started, standard error still leads to the console, and the reason is the first
  // thing printed there.
  EXPECT_EQ(Read(console_).rfind("[log] cannot create " + temp_ + "/blocker/logs: ", 0), 0u) << Read(console_);
}

TEST_F(LogTest, StartedWithoutStandardStreamsStillLogs) {
  const ChildRun run = InChild(
      [](int report) {
        Report(report, "start", std::to_string(pc_log_start("x")).c_str());
        std::printf("still logged\n");
        std::fprintf(stderr, "errors too\n");
        pc_log_drain();
        Report(report, "path", pc_log_path());
      },
      Streams::Closed);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Value("start"), "1");
  const std::string text = Read(run.Value("path"));
  EXPECT_EQ(text.rfind("x\n", 0), 0u) << text;
  // The lines come from different streams, yet must stand in the file in the order they were
  // printed.
  EXPECT_NE(text.find("still logged\nerrors too\n"), std::string::npos) << text;
}

TEST_F(LogTest, StartupMarks) {
  const ChildRun run = InChild([](int report) {
    pc_log_start("x");
    pc_startup_mark("first");
    pc_startup_mark("second");
    pc_log_drain();
    Report(report, "path", pc_log_path());
  });
  ASSERT_EQ(run.exit_code, 0);
  const std::string text = Read(run.Value("path"));
  // The time may be negative, hence the optional minus. Counting the matches checks that two marks
  // still print this line once.
  const std::regex loaded(R"(\[startup\] the program and its DLLs loaded in -?\d+ ms before main\n)");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), loaded), std::sregex_iterator()), 1) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n\[startup\] +\d+ ms: first\n\[startup\] +\d+ ms: second\n)")))
      << text;
}

TEST_F(LogTest, StartKeepsTheTwentyNewestLogs) {
  struct Case {
    int existing;
    int deleted;
  };
  // Twenty logs remain with the new one included, so existing + 1 - 20 are deleted: 0 for 19, 1
  // for 20 and 6 for 25.
  for (const Case c : {Case{19, 0}, Case{20, 1}, Case{25, 6}}) {
    SCOPED_TRACE(c.existing);
    // Logs left by the case before would count towards the twenty.
    fs::remove_all(logs_);
    fs::create_directories(logs_);
    for (int i = 0; i < c.existing; ++i) {
      char name[64];
      // The number fills the seconds of the name, so a lower i is an older log.
      std::snprintf(name, sizeof name, "velmaris_20200101_0000%02d", i);
      WriteText(logs_ + name + ".log", "[exit] clean: closed\n");
      WriteText(logs_ + name + ".dmp", "dump");
    }
    // These two don't have the form of a log's name, so they are neither counted nor deleted.
    WriteText(logs_ + "other.log", "");
    WriteText(logs_ + "velmaris_notes.txt", "");

    // The child ends right after pc_log_start, so the deleting has to be finished when that call
    // returns.
    const ChildRun run = InChild([](int) { pc_log_start("x"); });
    ASSERT_EQ(run.exit_code, 0);
    for (int i = 0; i < c.existing; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "velmaris_20200101_0000%02d", i);
      // The oldest go first, each with the .dmp of the same name. Of 25 logs, 00 to 05 disappear
      // and 06 stays.
      const bool kept = i >= c.deleted;
      EXPECT_EQ(fs::exists(logs_ + name + ".log"), kept) << name;
      EXPECT_EQ(fs::exists(logs_ + name + ".dmp"), kept) << name;
    }
    EXPECT_TRUE(fs::exists(logs_ + "other.log"));
    EXPECT_TRUE(fs::exists(logs_ + "velmaris_notes.txt"));
    const std::vector<std::string> files = Files(logs_);
    const auto logs = std::count_if(files.begin(), files.end(), [](const std::string& f) {
      return f.rfind("velmaris_", 0) == 0 && f.size() > 4 && f.substr(f.size() - 4) == ".log";
    });
    EXPECT_EQ(logs, c.existing - c.deleted + 1);
  }
}

TEST_F(LogTest, RunsStartedInTheSameSecondKeepTheirOwnLogs) {
  // The second start usually falls in the same second as the first; whether it does or
  // not, the first run's log must survive it.
  ASSERT_EQ(InChild([](int) { pc_log_start("first run"); }).exit_code, 0);
  // InChild returns after its child has ended, so the two runs follow each other and never
  // overlap.
  ASSERT_EQ(InChild([](int) { pc_log_start("second run"); }).exit_code, 0);
  std::vector<std::string> logs;
  for (const std::string& f : Files(logs_)) {
    if (f.rfind("velmaris_", 0) == 0) logs.push_back(f);
  }
  ASSERT_EQ(logs.size(), 2u);
  // Sorted by name, the logs are in the order the runs started.
  EXPECT_EQ(Read(logs_ + logs[0]).rfind("first run", 0), 0u);
  EXPECT_EQ(Read(logs_ + logs[1]).rfind("second run", 0), 0u);
}

TEST_F(LogTest, PreviousRunWithoutItsExitLineIsReported) {
  // Just over 4096 bytes, so the promise of an exit line falls outside the part at the start of
  // the file that is searched for it.
  const std::string filler_4k(4100, '.');
  // More than 8192 bytes, so the exit line before it is out of reach of the search at the end of
  // the file.
  const std::string filler_9k(9000, '.');
  struct Case {
    const char* what;
    std::string previous;
    // A null pointer means that the variable is not set at all; just the value "1" marks a
    // handover.
    const char* handover;
    bool reported;
  };
  const Case cases[] = {
      {"crashed", "build\n[log] exit line: on\nworking\n", nullptr, true},
      {"clean", "build\n[log] exit line: on\nworking\n[exit] clean: closed\n", nullptr, false},
      {"no exit-line promise", "build\nworking\n", nullptr, false},
      {"promise beyond 4 KiB", filler_4k + "[log] exit line: on\n", nullptr, false},
      {"clean line before the last 8 KiB", "[log] exit line: on\n[exit] clean: closed\n" + filler_9k, nullptr, true},
      {"quit-to-hub handover", "[log] exit line: on\n", "1", false},
      {"handover not 1", "[log] exit line: on\n", "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(logs_);
    fs::create_directories(logs_);
    // This log promises an exit line and has none, so it would be reported if it were examined.
    // The cases that expect no report show that the newest log alone decides.
    WriteText(logs_ + "velmaris_20200101_000000.log", "[log] exit line: on\nolder, never looked at\n");
    const std::string previous = logs_ + "velmaris_20200102_000000.log";
    WriteText(previous, c.previous);
    // Set in the parent, because the child takes over the environment when it is forked.
    if (c.handover) {
      setenv("VASK_HANDOVER", c.handover, 1);
    } else {
      unsetenv("VASK_HANDOVER");
    }
    const ChildRun run = InChild([](int report) {
      pc_log_start("x");
      // The path is written to the pipe before the clear, so the report does not depend on what
      // happens to the string afterwards.
      Report(report, "unclean", pc_log_previous_unclean());
      pc_log_previous_unclean_clear();
      Report(report, "cleared", pc_log_previous_unclean());
      pc_log_drain();
      Report(report, "path", pc_log_path());
    });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.Value("unclean"), c.reported ? previous : "(null)");
    EXPECT_EQ(run.Value("cleared"), "(null)");
    const std::string text = Read(run.Value("path"));
    // The log line and the returned path must agree: the line is there exactly when the case
    // expects a report.
    EXPECT_EQ(text.find("[log] the previous run ended unexpectedly: " + previous + "\n") != std::string::npos,
              c.reported)
        << text;
  }
}

}  // namespace
