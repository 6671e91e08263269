// Stand-ins of the text and font work still to come: the UI font engine (pc_text.h) sets
// nothing up, no letter code stands for a shaped cluster, no name is shaped (names take
// pc_rtl.h's pass), and Japanese letters go through the general letter tracer until the
// kanji tracer arrives (pc_kanji_trace.h).
#include "doredo/standin.h"
#include "pc_text.h"
#include "pc_kanji_trace.h"
#include "pc_letter_trace.h"
#include "pc_text_atlas.h"
#include "vask/bridge/text.h"

extern "C" {

VASK_STANDIN void pc_ui_font_engine_install(void) {}

VASK_STANDIN int pc_shape_cluster(uint16_t, PcShapedRun*) { return 0; }
VASK_STANDIN int pc_shape_needed(const uint32_t*, int) { return 0; }
VASK_STANDIN int pc_shape_name(const uint32_t*, int, PcShapedItem*, int) { return -1; }

}  // extern "C"

namespace pc_letters {

VASK_STANDIN std::vector<uint8_t> trace_cjk(int w, int h, const std::vector<uint8_t>& px4, int S, uint16_t,
                                            CjkReport& report) {
  report = CjkReport{};
  return trace(w, h, px4, S);
}

}  // namespace pc_letters
