#include "support/x11_screen.h"

#include "support/child_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace vask_test::x11 {

namespace {

Display* of(void* d) { return static_cast<Display*>(d); }

}  // namespace

Box differ(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return Box{};
  Box box{a.width, a.height, -1, -1};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const uint32_t p = a.pixels[size_t(y) * size_t(a.width) + size_t(x)];
      const uint32_t q = b.pixels[size_t(y) * size_t(a.width) + size_t(x)];
      bool same = true;
      for (int shift = 0; shift <= 16 && same; shift += 8) {
        same = abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) <= tolerance;
      }
      if (same) continue;
      box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
    }
  }
  return box.x1 < 0 ? Box{} : box;
}

OwnServer::OwnServer() {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe for the X server's display number";
    return;
  }
  // The server writes its display number on the pipe once it listens.
  std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // Neither stream is the test's: a server left behind by a crashed test would hold its
  // runner's pipe open. Its own process group lets the test end it with all it started.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const int rc = posix_spawnp(&pid_, "Xvfb", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    pid_ = -1;
    why_ = "Xvfb can't be started (is the xvfb package installed?)";
    return;
  }
  // The bound only ends a server that hangs; a loaded machine answers well
  // within it.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 120000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    why_ = "Xvfb gave no display number";
    return;
  }
  display_ = ":" + number;
}

OwnServer::~OwnServer() {
  if (pid_ > 0) vask_test::end_process(pid_, SIGTERM);
}

namespace {

// A window the program closes while the test walks the tree or asks it to close is gone, not
// a fault of the test: the request fails and the caller sees nothing there. Xlib's own
// handler would end the test's process and leave its server holding the run's output.
int ignore_gone_window(Display*, XErrorEvent*) { return 0; }

}  // namespace

Screen::Screen(const std::string& display) : display_(XOpenDisplay(display.empty() ? nullptr : display.c_str())) {
  XSetErrorHandler(ignore_gone_window);
  int event = 0, error = 0, major = 0, minor = 0;
  xtest_ = display_ != nullptr && XTestQueryExtension(of(display_), &event, &error, &major, &minor);
}

Screen::~Screen() {
  if (display_ != nullptr) XCloseDisplay(of(display_));
}

Picture Screen::grab() const {
  Picture out;
  if (display_ == nullptr) return out;
  Display* d = of(display_);
  const Window root = DefaultRootWindow(d);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(d, root, &attributes) == 0) return out;
  XImage* image = XGetImage(d, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  out.width = attributes.width;
  out.height = attributes.height;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return out;
}

void Screen::click(int x, int y) const {
  if (!usable()) return;
  Display* d = of(display_);
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XSync(d, False);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
}

int Screen::close_windows() const {
  if (display_ == nullptr) return 0;
  Display* d = of(display_);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom remove = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return 0;
  int asked = 0;
  for (unsigned i = 0; i < count; ++i) {
    Atom* offered = nullptr;
    int n = 0;
    if (XGetWMProtocols(d, children[i], &offered, &n) == 0) continue;
    const bool closes = std::find(offered, offered + n, remove) != offered + n;
    XFree(offered);
    if (!closes) continue;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = children[i];
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(remove);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, children[i], False, NoEventMask, &e);
    ++asked;
  }
  if (children != nullptr) XFree(children);
  XFlush(d);
  return asked;
}

}  // namespace vask_test::x11
