// An X display a program test looks at and uses as a player would: a picture of
// the whole screen, the box where two pictures differ, and mouse clicks sent
// through the XTEST extension, which the server delivers as real input to the
// window under the pointer. Nothing here knows where a program draws what: a
// test finds a thing on the screen by what changed there. A test that reads the
// screen runs its program on an X server of its own (OwnServer): under one
// shared display the tests that run beside it put their windows over its
// program's and keep the screen from settling. Xlib's own names stay in the
// source file, out of the tests that include this.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vask_test::x11 {

// The screen as 0x00RRGGBB words, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool empty() const { return pixels.empty(); }
  bool operator==(const Picture& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

// Pixels from x0 to x1 and y0 to y1 (both inclusive); empty when x1 < x0.
struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0 || y1 < y0; }
  int width() const { return empty() ? 0 : x1 - x0 + 1; }
  int height() const { return empty() ? 0 : y1 - y0 + 1; }
  int centre_x() const { return (x0 + x1) / 2; }
  int centre_y() const { return (y0 + y1) / 2; }
};

// The smallest box holding every pixel whose channels differ by more than
// `tolerance` between the two pictures (of one size); empty when none does.
Box differ(const Picture& a, const Picture& b, int tolerance = 24);

// An Xvfb of the test's own, 1280 x 1024 at 24 bits, ended with the object.
class OwnServer {
 public:
  OwnServer();
  ~OwnServer();
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;

  // The display's name (":N"), or empty when no server could be started; `why`
  // says why.
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string display_, why_;
};

class Screen {
 public:
  // The display named (DISPLAY when empty).
  explicit Screen(const std::string& display = {});
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Whether there is a display whose input a test can send.
  bool usable() const { return display_ != nullptr && xtest_; }
  // The whole screen now; empty without a display.
  Picture grab() const;
  // A left click at (x, y) of the screen: the pointer moves there, then presses
  // and lets go.
  void click(int x, int y) const;
  // Asks every window on the screen that can be closed to close, as its close button
  // does (the window manager's delete message); how many were asked.
  int close_windows() const;

 private:
  void* display_ = nullptr;
  bool xtest_ = false;
};

}  // namespace vask_test::x11
