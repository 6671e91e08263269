#include "support/x11_screen.h"

#include <stdlib.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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

Screen::Screen() : display_(XOpenDisplay(nullptr)) {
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
  XImage* image =
      XGetImage(d, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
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

}  // namespace vask_test::x11
