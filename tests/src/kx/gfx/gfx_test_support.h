// Shared set-up of the graphics-layer tests: GX calls and the scene graph's video calls are
// recorded instead of drawn, a retrace wait is one retrace, the translation tables hold GX's
// own numbering, and the layer starts on a fresh engine heap.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../kx_test_support.h"
#include "kx/kx_gfx.h"
#include "gfx_tables_support.h"
#include "pelorin/types.h"

struct GxCall {
  std::string name;
  std::vector<double> args;
};

namespace gfxtest {

std::vector<GxCall>& gx_calls();
// The recorded calls of one name, in order.
std::vector<GxCall> calls_named(const std::string& name);
// The scene graph's video calls, one line each ("black 1", "configure 640x480", ...).
std::vector<std::string>& kpl_calls();
// Retrace waits made so far.
u32& retrace_waits();
// Whether a draw-done token comes back (else the wait times out; the time base moves a
// second at each reading).
bool& draw_done_arrives();

class Layer : public kxtest::EngineHeap {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Replays the request buffer as a pass of the given layer and draw group would.
  static void replay(u8 layer, u32 group);
};

}  // namespace gfxtest
