// The message re-wrap before a message window draws a message that has not started
// printing, and its test switch that shows a given text for every insertion of the
// player's name.
#include "pc_msg_rewrap.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string_view>

#include "doredo/byte_order.hpp"
#include "pc_lowmem.h"
#include "pc_names_internal.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_screens.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/msg_task.h"

namespace pc_rewrap {

namespace {

// Installed as a hook, message_box measures a message whose cursor still stands at the start of
// its text, has capacity and plan work out the edits and copy build the changed text in a
// low-memory buffer, then points the task at that buffer. Buffers are handed out in turn, skipping
// one whose message task still points into it. The last task, text and key are remembered, so
// repeated calls for the same message stop early. pc_msg_rewrap_start must run before any of this
// takes effect.
PcMsgUnit s_units[kUnits];
uint8_t* s_buf[kBufCount] = {};
uint32_t s_bufKey[kBufCount] = {};  // the message each buffer was made for
int s_bufNext = 0;
const MessageTask* s_seenTask = nullptr;
uint32_t s_seenText = 0, s_seenKey = 0;
float s_widest[2048] = {};
uint16_t* s_testName = nullptr;

// Message tasks hold text positions as 32-bit numbers, so the pointer has to lie in low memory; a
// higher address would lose its top bits.
uint32_t addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

int env_int(const char* name) {
  const char* v = getenv(name);
  return v != nullptr ? atoi(v) : 0;
}

// The environment is read once, at the first call. When on, it overrides the accurate-mode and
// automated-run checks in message_box.
bool forced() {
  static const int on = [] {
    const char* v = getenv("VASK_REWRAP");
    return v != nullptr && v[0] == '1' ? 1 : 0;
  }();
  return on != 0;
}

int test_width() {
  static const int w = env_int("VASK_REWRAP_TEST_WIDTH");
  return w;
}

bool is_buffer(uint32_t text) {
  for (uint8_t* b : s_buf) {
    if (b != nullptr && addr(b) == text) return true;
  }
  return false;
}

// Whether a window may still print from the buffer: the task of the message it was made
// for still reads it.
bool in_use(int i) {
  if (s_buf[i] == nullptr || pc_game_ui.msg_task == nullptr) return false;
  const MessageTask* t = reinterpret_cast<const MessageTask*>(pc_game_ui.msg_task(s_bufKey[i]));
  // With no task left for this key nothing reads the buffer, so it can be handed out again.
  if (t == nullptr) return false;
  const uint32_t lo = addr(s_buf[i]), hi = lo + uint32_t(kBufBytes);
  auto inside = [&](uint32_t a) { return a >= lo && a < hi; };
  return inside(t->text) || inside(t->pageStart) || inside(t->textCursor);
}

// The next buffer in turn that no window still prints from; -1 when all are in use.
int free_buffer() {
  for (int step = 0; step < kBufCount; ++step) {
    const int i = (s_bufNext + step) % kBufCount;
    if (in_use(i)) continue;
    // A buffer is allocated at its first turn and then kept for reuse.
    if (s_buf[i] == nullptr) s_buf[i] = static_cast<uint8_t*>(pc_lowmem_alloc(kBufBytes));
    if (s_buf[i] == nullptr) return -1;
    s_bufNext = (i + 1) % kBufCount;
    return i;
  }
  return -1;
}

void message_box(u32 key, s32 width, s32 height) {
  const int tw = test_width();
  // The test width can narrow a box but not widen it; 0, from an unset variable, leaves the width
  // alone.
  if (tw > 0 && tw < width) width = tw;
  if (width < 1 || height < 1 || pc_game_ui.ready != 1 || pc_game_ui.msg_measure == nullptr ||
      pc_game_ui.msg_task == nullptr)
    return;
  if (!forced() && (pc_option_tessaron_accurate() || pc_platform_automated_run())) return;
  MessageTask* task = reinterpret_cast<MessageTask*>(pc_game_ui.msg_task(key));
  if (task == nullptr) return;
  const uint32_t text = task->text;
  // A moved cursor means part of the old text is already printed, and swapping the text then would
  // lose that position.
  if (text == 0 || task->textCursor != text) return;
  // Text in one of these buffers has been wrapped before and must not be wrapped from its own
  // copy.
  if (is_buffer(text)) return;
  if (task == s_seenTask && text == s_seenText && key == s_seenKey) return;
  s_seenTask = task;
  s_seenText = text;
  s_seenKey = key;
  const int n = pc_game_ui.msg_measure(reinterpret_cast<const u8*>(task), s_units, kUnits);
  // The last unit must be the end code, because the length of the text is taken from its offset
  // below.
  if (n <= 0 || n > kUnits || s_units[n - 1].kind != PC_MSG_END) return;
  const float line_h = (float(task->cellHeight) + float(task->lineGap)) * task->scaleY;
  const int cap = capacity(s_units, n, float(height), line_h);
  const Plan p = plan(s_units, n, task->startX, float(width), cap);
  if (p.edits.empty()) {
    const int w = width < 2047 ? width : 2047;
    const float line = p.widest - task->startX;
    if (line > s_widest[w]) {
      s_widest[w] = line;
      fprintf(stderr, "[rewrap] widest line left as written: %.0f px in a %d px box (message 0x%X)\n", double(line),
              int(width), key);
    }
    return;
  }
  const size_t total = size_t(s_units[n - 1].offset) + 2;
  size_t grown = total;
  // A space grows from 2 to 3 bytes while a replaced break stays at 3, so five broken spaces add 5
  // bytes. Checking here keeps an oversized text from taking a buffer.
  for (const Edit& e : p.edits) grown += 3 - e.oldLen;
  if (grown > kBufBytes) return;
  const int b = free_buffer();
  if (b < 0) return;
  const uint8_t* from = reinterpret_cast<const uint8_t*>(uintptr_t(text));
  if (copy(from, total, p.edits, s_buf[b], kBufBytes) == 0) return;
  s_bufKey[b] = key;
  // The three positions move together; one left behind would still point into the old text.
  task->text = task->pageStart = task->textCursor = addr(s_buf[b]);
  fprintf(stderr, "[rewrap] message 0x%X re-wrapped: %d line break(s), %d new box(es) (box %d x %d)\n", key,
          int(p.edits.size()) - p.newBoxes, p.newBoxes, int(width), int(height));
}

const u16* message_insert(u32 control, u32) { return control == 19 || control == 43 ? s_testName : nullptr; }

}  // namespace

// A height of 60 with lines of 20 gives 3, but a message box written with three breaks holds 4
// lines and raises the result to 4, so the text's own layout isn't split.
int capacity(const PcMsgUnit* units, int n, float height, float line_height) {
  int cap = line_height > 0 ? int(height / line_height) : 1;
  int lines = 1;
  for (int i = 0; i < n; ++i) {
    if (units[i].kind == PC_MSG_CR) ++lines;
    else if (units[i].kind == PC_MSG_PAGE) lines = 1;
    if (lines > cap) cap = lines;
  }
  return cap < 1 ? 1 : cap;
}

// Walks the units once, remembering the last space on the current line. The positions were
// measured without the new breaks, so shift is subtracted to get where a unit lands after them.
// The edits come out in text order, which copy requires.
Plan plan(const PcMsgUnit* units, int n, float start_x, float width, int cap) {
  Plan p;
  const float limit = width + start_x - kRightMargin;
  int lines = 1;
  const PcMsgUnit* space = nullptr;
  float shift = 0;
  auto new_line = [&](uint32_t offset, uint32_t old_len, bool always_code) {
    ++lines;
    uint8_t code = 0;
    // With cap 3, the break that would open a fourth line becomes a box break, and counting
    // restarts at 1.
    if (lines > cap) {
      code = 3;
      ++p.newBoxes;
      lines = 1;
    }
    if (always_code || code == 3) p.edits.push_back(Edit{offset, old_len, code});
    return code;
  };
  for (int i = 0; i < n; ++i) {
    const PcMsgUnit& u = units[i];
    switch (u.kind) {
      case PC_MSG_LETTER:
      case PC_MSG_CONTROL: {
        const float d = u.x_after - shift;
        if (d > p.widest) p.widest = d;
        // A word with no space before it on its line has nowhere to break and is left too long.
        if (d > limit && space != nullptr) {
          new_line(space->offset, 2, true);
          // With start_x 10 and a space ending at 150, shift is 140, so a letter measured at 215
          // now ends at 75.
          shift = space->x_after - start_x;
          space = nullptr;
        }
        break;
      }
      case PC_MSG_SPACE: space = &u; break;
      case PC_MSG_CR:
        // A written line break needs an edit only when it has to turn into a box break.
        new_line(u.offset, 3, false);
        shift = u.x_after - start_x;
        space = nullptr;
        break;
      case PC_MSG_PAGE:
        lines = 1;
        shift = u.x_after - start_x;
        space = nullptr;
        break;
      default: break;
    }
  }
  return p;
}

// For an edit at offset 10 with oldLen 2, bytes 0 to 9 are copied, FF FF and the code are written,
// and reading resumes at 12.
size_t copy(const uint8_t* text, size_t total, const std::vector<Edit>& edits, uint8_t* out, size_t cap) {
  if (text == nullptr || out == nullptr) return 0;
  size_t from = 0, at = 0;
  for (const Edit& e : edits) {
    // Offsets must not step back behind the bytes already consumed, or the span below would wrap
    // around to a huge size.
    if (e.offset < from || size_t(e.offset) + e.oldLen > total || e.oldLen > 3) return 0;
    const size_t span = e.offset - from;
    if (at + span + 3 > cap) return 0;
    memcpy(out + at, text + from, span);
    at += span;
    out[at++] = 0xFF;
    out[at++] = 0xFF;
    out[at++] = e.code;
    from = size_t(e.offset) + e.oldLen;
  }
  if (at + (total - from) > cap) return 0;
  memcpy(out + at, text + from, total - from);
  return at + (total - from);
}

}  // namespace pc_rewrap

extern "C" void pc_msg_rewrap_start(void) {
  using namespace pc_rewrap;
  VaskHook_MessageBox = message_box;
  const char* name = getenv("VASK_TEST_HERO_NAME");
  if (name == nullptr || name[0] == 0) return;
  // A name for tests: any length the environment gives, up to a whole re-wrap buffer.
  const pc_names::Units units = pc_names::from_utf8(name, kBufBytes / 2 - 1, true);
  uint16_t* t = static_cast<uint16_t*>(pc_lowmem_alloc(units.size() * 2 + 2));
  if (t == nullptr) return;
  for (size_t k = 0; k < units.size(); ++k) doredo::store_be16(t + k, units[k]);
  doredo::store_be16(t + units.size(), 0);
  // Set only once the text is complete and terminated, since message_insert hands this pointer out
  // directly.
  s_testName = t;
  VaskHook_MessageInsert = message_insert;
  fprintf(stderr, "[rewrap] test switch: the player's name shows as \"%s\" (the save is unchanged)\n", name);
}
