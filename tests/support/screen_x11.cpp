// The screen tests' display through Xlib and XTest, apart from the product's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

#include "support/screen_program.h"

namespace vask_test {
namespace {

// The class keeps its connection as an untyped pointer; this cast gives Xlib its own type back.
Display* display(void* d) { return static_cast<Display*>(d); }

// Gives the right shift that brings a masked colour down to a byte: the mask's trailing zeros,
// plus the bits it has beyond eight. 0xFF0000 gives 16; the ten-bit 0x3FF00000 gives 20 + 2 = 22;
// an empty mask gives 0.
int shift_of(unsigned long mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++s;
  int bits = 0;
  while (mask & 1) mask >>= 1, ++bits;
  // Masks wider than a byte keep their top eight bits.
  return s + std::max(0, bits - 8);
}

// A window's name whatever type its WM_NAME has (SDL's boxes name theirs in UTF-8, which
// XFetchName does not read).
std::string name_of(Display* d, Window w) {
  XTextProperty text{};
  std::string out;
  if (XGetWMName(d, w, &text) && text.value != nullptr) {
    // The text is copied by its length before Xlib's buffer is freed. A window without a name
    // yields an empty string.
    out.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return out;
}

// Depth-first search: each child is tested before its own subtree, and the first viewable match
// ends the walk. It goes below the root's children because a window manager may wrap a program's
// window in a frame. Returns 0 when nothing matches.
Window find_below(Display* d, Window at, const std::string& name, int depth) {
  // The root's children are read at depth 0, so windows down to the fifth generation are
  // considered.
  if (depth > 4) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, at, &root, &parent, &children, &n) || children == nullptr) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && found == 0; ++i) {
    const bool named = name_of(d, children[i]) == name;
    XWindowAttributes a{};
    if (named && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) {
      found = children[i];
    } else {
      found = find_below(d, children[i], name, depth + 1);
    }
  }
  XFree(children);
  return found;
}

// A window the program closes while the tree is walked or read is gone, not a fault of
// the test: the request fails and the caller sees nothing there. Xlib's own handler
// would end the whole test run.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

// A failed open leaves a null display, which ok() reports; the other calls expect ok() to have
// held. The error handler is process-wide, not tied to this connection.
XScreen::XScreen(const std::string& name) : m_display(XOpenDisplay(name.c_str())) { XSetErrorHandler(ignore_error); }

XScreen::~XScreen() {
  if (m_display != nullptr) XCloseDisplay(display(m_display));
}

bool XScreen::ok() const {
  int event = 0, error = 0, major = 0, minor = 0;
  return m_display != nullptr && XTestQueryExtension(display(m_display), &event, &error, &major, &minor);
}

XWindow XScreen::find(const std::string& name) const {
  Display* d = display(m_display);
  return find_below(d, DefaultRootWindow(d), name, 0);
}

WindowPicture XScreen::grab(XWindow w) const {
  Display* d = display(m_display);
  WindowPicture p;
  XWindowAttributes a{};
  // XGetImage fails with an error on a window that is not viewable, so the state is checked first.
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return p;
  XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return p;
  p.width = a.width, p.height = a.height;
  p.rgba.resize(size_t(a.width) * size_t(a.height) * 4);
  const int rs = shift_of(image->red_mask), gs = shift_of(image->green_mask), bs = shift_of(image->blue_mask);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long px = XGetPixel(image, x, y);
      // Rows are packed without padding: at width 100, pixel (3, 2) starts at byte (200 + 3) * 4 =
      // 812.
      uint8_t* q = &p.rgba[(size_t(y) * size_t(a.width) + size_t(x)) * 4];
      q[0] = uint8_t((px & image->red_mask) >> rs);
      q[1] = uint8_t((px & image->green_mask) >> gs);
      q[2] = uint8_t((px & image->blue_mask) >> bs);
      q[3] = 255;
    }
  }
  XDestroyImage(image);
  return p;
}

bool XScreen::place(XWindow w, int& x, int& y, int& width, int& height) const {
  Display* d = display(m_display);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  Window child = 0;
  // The attributes' position is relative to the parent, so the window's own origin is translated
  // to root coordinates.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  width = a.width, height = a.height;
  return true;
}

void XScreen::screen_size(int& w, int& h) const {
  Display* d = display(m_display);
  w = DisplayWidth(d, DefaultScreen(d));
  h = DisplayHeight(d, DefaultScreen(d));
}

void XScreen::move(XWindow w, float x, float y) {
  int wx = 0, wy = 0, ww = 0, wh = 0;
  place(w, wx, wy, ww, wh);
  // The point is relative to the window and loses its fraction: (10.7, 5.2) in a window at (200,
  // 100) goes to (210, 105). Screen -1 means the one the pointer is on.
  XTestFakeMotionEvent(display(m_display), -1, wx + int(x), wy + int(y), CurrentTime);
  // Xlib buffers requests; without the flush the event could wait until a later call.
  XFlush(display(m_display));
}

void XScreen::button(bool down) {
  XTestFakeButtonEvent(display(m_display), 1, down ? True : False, CurrentTime);
  XFlush(display(m_display));
}

void XScreen::key(XKey sym, bool down) {
  // The keysym becomes a physical key, with no modifier pressed for it. Code 0 means the keyboard
  // mapping has no such key, and nothing is sent.
  const KeyCode code = XKeysymToKeycode(display(m_display), sym);
  if (code == 0) return;
  XTestFakeKeyEvent(display(m_display), code, down ? True : False, CurrentTime);
  XFlush(display(m_display));
}

// Lists the root's viewable direct children, bottom of the stacking order first, without
// descending as find() does.
std::vector<XWindow> XScreen::top_windows() const {
  Display* d = display(m_display);
  std::vector<XWindow> out;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) && children != nullptr) {
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) out.push_back(children[i]);
    }
    XFree(children);
  }
  return out;
}

std::string XScreen::name(XWindow w) const { return name_of(display(m_display), w); }

}  // namespace vask_test
