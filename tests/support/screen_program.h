// The game program run as a player runs it, for the screen tests: started in a folder of
// the test's own on an X server of the test's own (Xvfb), its window found and read back
// from that server (not from the renderer), the real pointer and keys sent through XTest, and
// what the window shows read from the report the program writes each frame when asked
// (VASK_UI_REPORT). Waits are for the report to say what is wanted, bounded only so that a
// program that never gets there fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "doredo/png.hpp"

namespace vask_test {

// ---- The report ----

struct ReportBox {
  float x = 0, y = 0, w = 0, h = 0;
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
  bool meets(const ReportBox& o, float slack) const {
    return x + slack < o.x + o.w && o.x + slack < x + w && y + slack < o.y + o.h && o.y + slack < y + h;
  }
};

struct ReportText {
  std::string doc, owner, text;
  ReportBox box, room;
  bool shown = false;
};
struct ReportIcon {
  std::string doc, owner, source;
  ReportBox box;
  bool made = false, shown = false;
};
struct ReportClick {
  std::string doc, id, hit;
  ReportBox box;
};

struct UiReport {
  uint64_t frame = 0;
  int width = 0, height = 0;
  std::map<std::string, std::string> bodies;  // document -> its body's classes
  std::vector<std::string> docs;  // the documents shown, from the bottom up
  std::vector<ReportText> texts;
  std::vector<ReportIcon> icons;
  std::vector<ReportClick> clicks;
  std::string hover;  // the hovered element and its ancestors' ids, innermost first
  // How often the UI renderer ran each of its layer, filter, mask and shader operations so
  // far ("PushLayer" -> count), from the frame's line.
  std::map<std::string, uint64_t> calls;
  std::string text;  // the report as the program wrote it

  bool body_has(const std::string& doc, const std::string& cls) const {
    const auto it = bodies.find(doc);
    if (it == bodies.end()) return false;
    std::istringstream words(it->second);
    for (std::string w; words >> w;) {
      if (w == cls) return true;
    }
    return false;
  }
  bool shows(const std::string& doc) const { return bodies.count(doc) != 0; }
  const ReportClick* click(const std::string& id) const {
    for (const ReportClick& c : clicks) {
      if (c.id == "#" + id) return &c;
    }
    return nullptr;
  }
  // The first text shown that holds `part`.
  const ReportText* find(const std::string& part) const {
    for (const ReportText& t : texts) {
      if (t.shown && t.text.find(part) != std::string::npos) return &t;
    }
    return nullptr;
  }
  bool has_text(const std::string& part) const {
    for (const ReportText& t : texts) {
      if (t.shown && t.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

inline std::string read_quoted(std::istream& in) {
  std::string out;
  char c = 0;
  while (in.get(c) && c != '"') {
  }
  while (in.get(c) && c != '"') {
    if (c == '\\' && in.get(c)) {
      out += c;
      continue;
    }
    out += c;
  }
  return out;
}

inline std::optional<UiReport> parse_report(const std::string& text) {
  UiReport r;
  std::istringstream lines(text);
  std::string doc;
  bool ended = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "frame") {
      in >> r.frame;
      std::string word, name;
      if (in >> word && word == "calls") {
        for (uint64_t n = 0; in >> name >> n;) r.calls[name] = n;
      }
    } else if (kind == "window") {
      in >> r.width >> r.height;
    } else if (kind == "doc") {
      std::string word;
      in >> doc >> word;
      r.bodies[doc] = read_quoted(in);
      r.docs.push_back(doc);
    } else if (kind == "text") {
      ReportText t;
      std::string room, state;
      in >> t.owner >> t.box.x >> t.box.y >> t.box.w >> t.box.h >> room >> t.room.x >> t.room.y >> t.room.w >>
          t.room.h >> state;
      t.shown = state == "shown";
      t.text = read_quoted(in);
      t.doc = doc;
      r.texts.push_back(t);
    } else if (kind == "icon") {
      ReportIcon i;
      std::string state, seen;
      in >> i.owner >> i.box.x >> i.box.y >> i.box.w >> i.box.h >> state >> seen;
      i.made = state == "made";
      i.shown = seen == "shown";
      i.source = read_quoted(in);
      i.doc = doc;
      r.icons.push_back(i);
    } else if (kind == "click") {
      ReportClick c;
      std::string word;
      in >> c.id >> c.box.x >> c.box.y >> c.box.w >> c.box.h >> word >> c.hit;
      c.doc = doc;
      r.clicks.push_back(c);
    } else if (kind == "hover") {
      std::getline(in, r.hover);
      ended = true;
    }
  }
  if (!ended || r.frame == 0) return std::nullopt;
  return r;
}

// ---- The display ----

struct WindowPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  bool save(const std::filesystem::path& path) const {
    return doredo::png::write_rgba(path, rgba.data(), uint32_t(width), uint32_t(height));
  }
  // Whether something is drawn in the box: colours that differ from one another.
  bool varies(const ReportBox& b, int threshold) const {
    const int x0 = std::max(0, int(b.x)), y0 = std::max(0, int(b.y));
    const int x1 = std::min(width, int(b.x + b.w)), y1 = std::min(height, int(b.y + b.h));
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = at(x, y);
        for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], int(p[c])), hi[c] = std::max(hi[c], int(p[c]));
      }
    }
    for (int c = 0; c < 3; ++c) {
      if (hi[c] - lo[c] >= threshold) return true;
    }
    return false;
  }
};

// An X server of the test's own, so that the windows it looks for and the pointer it moves
// are its own while other tests run beside it.
class XServer {
 public:
  ~XServer() { stop(); }
  // Starts Xvfb with one screen of that size; false when there is none to start or it does
  // not say within `seconds` which display it took.
  bool start(int width, int height, int seconds = 20) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
      die_with_parent(parent);
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, 1), dup2(quiet, 2);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (m_pid < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[16];
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;  // the server ended without a display
      number.append(buffer, size_t(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      stop();
      return false;
    }
    m_name = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  const std::string& name() const { return m_name; }
  void stop() {
    if (m_pid <= 0) return;
    end_process(m_pid, SIGTERM);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  std::string m_name;
};

// A display through Xlib and XTest; its calls live apart (screen_x11.cpp), since Xlib's
// names clash with the product's headers.
using XWindow = unsigned long;
using XKey = unsigned long;

class XScreen {
 public:
  explicit XScreen(const std::string& display);
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;
  // A display with XTest.
  bool ok() const;
  // The first mapped window of that name, or 0.
  XWindow find(const std::string& name) const;
  // The window's picture as the X server holds it; empty when it is not mapped.
  WindowPicture grab(XWindow w) const;
  // The window's size, and where its top left corner lies on the screen.
  bool place(XWindow w, int& x, int& y, int& width, int& height) const;
  void screen_size(int& w, int& h) const;
  // The real pointer, at a point in the window's points.
  void move(XWindow w, float x, float y);
  void button(bool down);
  // A key by its X key symbol.
  void key(XKey sym, bool down);
  // The mapped windows on the screen and their names.
  std::vector<XWindow> top_windows() const;
  std::string name(XWindow w) const;

 private:
  void* m_display;
};

// ---- The program ----

class ScreenProgram {
 public:
  // The program and its arguments; `root` is the test's own folder (VASK_ROOT).
  ScreenProgram(std::vector<std::string> argv, std::filesystem::path root,
                std::vector<std::pair<std::string, std::string>> env = {})
      : m_argv(std::move(argv)), m_root(std::move(root)), m_env(std::move(env)) {}
  ~ScreenProgram() { stop(); }

  bool start() {
    m_report = m_root / "ui_report.txt";
    std::filesystem::remove(m_report);
    m_log = m_root / "program.out";
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
      die_with_parent(parent);
      for (const char* v :
           {"WAYLAND_DISPLAY", "VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_SKIP_HUB", "SDL_VIDEODRIVER",
            "VASK_HUB_AUTOPLAY", "VASK_HANDOVER", "VASK_HUB_TEST_SAVES", "VASK_HUB_TEST_NAV", "VASK_HUB_TEST_MOUSE"}) {
        unsetenv(v);
      }
      setenv("VASK_ROOT", m_root.c_str(), 1);
      setenv("VASK_GPU", "software", 1);  // the display's only Vulkan device is the CPU one
      setenv("VASK_TEST_RUN", "1", 1);
      setenv("VASK_UI_REPORT", m_report.c_str(), 1);
      for (const auto& [k, v] : m_env) setenv(k.c_str(), v.c_str(), 1);
      FILE* out = fopen(m_log.c_str(), "w");
      if (out != nullptr) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
      }
      std::vector<char*> args;
      for (std::string& a : m_argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    return m_pid > 0;
  }

  // The report as it stands, once it exists and reads whole. The waits read it every few
  // milliseconds while the program rewrites it only as its frames pass: a text read before
  // is not parsed again, which keeps the test's own share of the cores small.
  std::optional<UiReport> report() const {
    std::string text = report_text();
    if (m_parsed && text == m_parsed->text) return m_parsed;
    std::optional<UiReport> r = parse_report(text);
    if (r) r->text = std::move(text);
    m_parsed = r;
    return r;
  }
  std::string report_text() const {
    std::ifstream in(m_report, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_status = status;
      return false;
    }
    return true;
  }
  // Waits until the report says what `want` asks; the report then, or none when the
  // program ended or never got there. A program that still draws is given its time: on a
  // loaded machine the CPU driver's frames come slowly, so `seconds` is how long it may go
  // without a new frame, and eight times that is the most any step may take.
  std::optional<UiReport> wait(const std::function<bool(const UiReport&)>& want, int seconds = 90) {
    const auto start = std::chrono::steady_clock::now();
    const auto cap = start + std::chrono::seconds(8 * seconds);
    auto stall = start + std::chrono::seconds(seconds);
    uint64_t seen = 0;
    while (running()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= cap || now >= stall) break;
      if (std::optional<UiReport> r = report()) {
        if (want(*r)) return r;
        if (r->frame != seen) {
          seen = r->frame;
          stall = now + std::chrono::seconds(seconds);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  // Waits until `ready` holds, for what the program shows outside its frames (a system
  // box), where no frame marks its progress: its output does instead, so `seconds` is how
  // long it may go without writing to it, and eight times that is the most the step may
  // take. `ready` is asked once more after the program ends: a box that closed ends it.
  bool wait_until(const std::function<bool()>& ready, int seconds = 90) {
    const auto start = std::chrono::steady_clock::now();
    const auto cap = start + std::chrono::seconds(8 * seconds);
    auto stall = start + std::chrono::seconds(seconds);
    std::uintmax_t seen = 0;
    while (running()) {
      if (ready()) return true;
      const auto now = std::chrono::steady_clock::now();
      if (now >= cap || now >= stall) return false;
      std::error_code ec;
      const std::uintmax_t written = std::filesystem::file_size(m_log, ec);
      if (!ec && written != seen) {
        seen = written;
        stall = now + std::chrono::seconds(seconds);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ready();
  }
  // Waits for `frames` more frames than `r` was written at: by then they are on screen.
  std::optional<UiReport> settle(const UiReport& r, uint64_t frames = 8) {
    const uint64_t from = r.frame;
    return wait([&](const UiReport& now) { return now.frame >= from + frames; });
  }
  std::string log() const {
    std::ifstream in(m_log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void stop() {
    if (m_pid <= 0) return;
    m_status = end_process(m_pid, SIGTERM);
    m_pid = -1;
  }
  int status() const { return m_status; }
  pid_t pid() const { return m_pid; }

 private:
  std::vector<std::string> m_argv;
  std::filesystem::path m_root;
  std::vector<std::pair<std::string, std::string>> m_env;
  std::filesystem::path m_report, m_log;
  pid_t m_pid = -1;
  int m_status = 0;
  // The last report read whole, with its text.
  mutable std::optional<UiReport> m_parsed;
};

}  // namespace vask_test
