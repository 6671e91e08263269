// Drawing a laid-out document, the same way for every screen: each element in painting
// order, cut by the boxes that clip it, with its style's background, border and radii, the
// pictures of its decorators (image and image-effects), its filters and backdrop filters
// (the glass, blur, shadows and colour filters) as layers of the UI renderer, its picture,
// its text field's value and its texts in their faces, all faded by its opacity and its
// ancestors'. A screen's painter adds what is its own through two hooks: it may take over
// parts of an element's drawing and draw after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/rmlui/ui_effects.hpp"
#include "imgui.h"
#include "ui_canvas.h"
#include "ui_layout.h"

namespace vask::ui {

// Parts of an element's own drawing that a painter may take over.
enum PaintPart : unsigned {
  kPaintBox = 1,  // background and border
  kPaintDecorator = 2,  // the decorator's pictures
  kPaintImage = 4,  // an img's picture, a field's value
  kPaintText = 8,  // its texts
};

struct PaintHooks {
  // Before an element's own drawing: the parts the painter draws itself (or leaves out).
  std::function<unsigned(RmlElement& e, const ComputedStyle& s, float alpha)> before;
  // After an element's own drawing, before what is drawn after it.
  std::function<void(RmlElement& e, const ComputedStyle& s, float alpha)> after;
};

void paint_document(RmlDocument& document, const DocumentLayout& layout, UiCanvas& canvas,
                    const PaintHooks& hooks = {});
// A painter that draws its document as its style says and adds nothing of its own.
UiPainter styled_painter(UiPresenter& presenter, UiCanvas& canvas);

// A style colour at an opacity, for the draw list.
ImU32 draw_colour(StyleColour colour, float alpha = 1);
ImU32 draw_colour(uint32_t rgb, float alpha = 1);

// One picture of a decorator: "image(SOURCE [fit]) [border-box|padding-box]" or
// "image-effects(SOURCE [fit])", several separated by commas.
struct DecoratorPicture {
  std::string source;
  doredo::rmlui::ImageFit fit = doredo::rmlui::ImageFit::Fill;
  bool padding_box = false;
  bool effects = false;  // image-effects: faded and desaturated by the element's style
};
std::vector<DecoratorPicture> decorator_pictures(std::string_view decorator);

// The gradients of a decorator, linear, radial and conic, each perhaps "repeating-"
// ("linear-gradient(180deg, #2A312D, #1E2421 80%)": the direction an angle or "to" a side or corner;
// "radial-gradient(circle 40px at 25% 50%, ...)": shape, size and centre; "conic-gradient(from
// 90deg at left, ...)": start and centre; then two or more colours, each with its place as a
// share, a length or, around a conic one, an angle), as the renderer's commands over an
// element's box, the colours at an opacity. Others of the decorator's pictures are not among
// them; a gradient it can't read is left out.
std::vector<doredo::rmlui::UiCommand> decorator_gradients(std::string_view decorator, const UiRect& box,
                                                          float alpha = 1);

// What a filter's lengths are resolved against: the dp ratio, the element's and the root's
// font sizes in pixels, and the window's width and height in pixels (for vw and vh).
struct FilterLengths {
  float dp = 1;
  float em = 16;
  float rem = 16;
  float vw = 0;
  float vh = 0;
};

// The filters of a filter or backdrop-filter text ("blur(4dp) glass(20dp 30dp)"), for an
// element's border box and radii; a blur, shadow or colour filter it can't read is left out.
// A glass it can't read (its values, in the order bezel, refraction, specular, tint,
// saturation, profile, dome, edges, each taken by the first of these from where the last
// went that reads it, with a bezel and a refraction in a unit of length) voids the whole
// text: the element draws without filters, as when the declaration were not there. At most
// the renderer's command size, `doredo::rmlui::MaxCommandFilters`.
std::vector<doredo::rmlui::FilterDesc> parse_filters(std::string_view text, const FilterLengths& lengths,
                                                     const UiRect& box, const float radii[4]);
// How far the filters draw outside the element's box (the glass's refraction, a blur, a
// shadow, each adding to the reach of those before it), in pixels.
float filter_ink(const std::vector<doredo::rmlui::FilterDesc>& filters);

}  // namespace vask::ui
