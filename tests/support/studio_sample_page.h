// A synthetic studio page for the drawing tests and the benchmark: a header, six cards,
// fifty list rows and forty mug shots at 1360 x 840 DIPs, with the 3D stage beside them.
// Made of the studio's own primitives, so that it costs what a real page costs.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "studio/canvas.h"
#include "studio/theme.h"

namespace vask_test {

constexpr float kSamplePageW = 1360, kSamplePageH = 840;

// A 42 x 42 RGBA face whose every pixel differs from its neighbours.
std::vector<uint8_t> sample_face(int seed);
studio::Rect sample_card(int i);  // 0 to 5
studio::Rect sample_stage();
studio::Rect sample_page_area();
// The 40 faces, made on the canvas.
std::vector<std::unique_ptr<studio::Bitmap>> sample_faces(studio::Canvas& canvas);
void draw_sample_page(studio::Canvas& canvas, const studio::Palette& pal,
                      const std::vector<std::unique_ptr<studio::Bitmap>>& faces);
// The top layer: a hover card over the list; its bounds.
studio::Rect draw_sample_top(studio::Canvas& canvas, const studio::Palette& pal);

}  // namespace vask_test
