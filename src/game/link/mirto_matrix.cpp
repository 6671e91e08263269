// The card matrix (menu 166): one series of the scanned-card collection at a time, a row
// per pack and a column per card beside the pack's summary. The player pages through the
// series and their levels; card collection points the screen at the card it just read
// from its own thread, so the control calls wait for a running page turn to finish.
#include "link/mirto_matrix.h"

#include <stdlib.h>
#include <initializer_list>
#include <string.h>

#include "kx/data_decl.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "link/mirto.h"
#include "link/sjis.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_engine.h"
#include "doredo/byte_order.hpp"

extern "C" {

// The three tables share one layout: the first index is the view (0 the outgoing one of a page
// turn, 1 the current one), the second the cell, pack * 6 + column. Pack 2, column 3 is cell 15,
// so its picture is item 4153 in view 0 and item 4406 in view 1. find_cell searches these tables
// the other way round, so an id may stand in them only once.
const s16 sMirtoMatrixIds0[2][MIRTO_MATRIX_CELLS] = {
    {1952, 1953, 1954, 1955, 4142, 4143, 4144, 4145, 4146, 4147, 4148, 4149, 4150, 4151, 4152, 4153, 4154, 4155,
     4156, 4157, 4158, 4159, 4160, 4161, 4162, 4163, 4164, 4165, 4166, 4167, 4168, 4169, 4170, 4171, 4172, 4173},
    {4391, 4392, 4393, 4394, 4395, 4396, 4397, 4398, 4399, 4400, 4401, 4402, 4403, 4404, 4405, 4406, 4407, 4408,
     4409, 4410, 4411, 4412, 4413, 4414, 4415, 4416, 4417, 4418, 4419, 4420, 4421, 4422, 4423, 4424, 4425, 4426}};
const s16 sMirtoMatrixIds1[2][MIRTO_MATRIX_CELLS] = {
    {4174, 4175, 4176, 4177, 4178, 4179, 4180, 4181, 4182, 4183, 4184, 4185, 4186, 4187, 4188, 4189, 4190, 4191,
     4192, 4193, 4194, 4195, 4196, 4197, 4198, 4199, 4200, 4201, 4202, 4203, 4204, 4205, 4206, 4207, 4208, 4209},
    {4427, 4428, 4429, 4430, 4431, 4432, 4433, 4434, 4435, 4436, 4437, 4438, 4439, 4440, 4441, 4442, 4443, 4444,
     4445, 4446, 4447, 4448, 4449, 4450, 4451, 4452, 4453, 4454, 4455, 4456, 4457, 4458, 4459, 4460, 4461, 4462}};
const s16 sMirtoMatrixIds2[2][MIRTO_MATRIX_CELLS] = {
    {4210, 4211, 4212, 4213, 4214, 4215, 4216, 4217, 4218, 4219, 4220, 4221, 4222, 4223, 4224, 4225, 4226, 4227,
     4228, 4229, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237, 4238, 4239, 4240, 4241, 4242, 4243, 4244, 4245},
    {4463, 4464, 4465, 4466, 4467, 4468, 4469, 4470, 4471, 4472, 4473, 4474, 4475, 4476, 4477, 4478, 4479, 4480,
     4481, 4482, 4483, 4484, 4485, 4486, 4487, 4488, 4489, 4490, 4491, 4492, 4493, 4494, 4495, 4496, 4497, 4498}};
// Both sprite tables are indexed by pack_kind & 7, so they need all eight entries. This one serves
// the cards, the next one the summary column.
const u16 sMirtoMatrixCellSprites[8] = {522, 524, 526, 528, 530, 532, 534, 536};
const u16 sMirtoMatrixEndSprites[8] = {523, 525, 527, 529, 531, 533, 535, 537};

}  // extern "C"

namespace {

// Sets the length of a page turn and also of each target mode except 6, so a change here alters
// the card effects too.
constexpr s32 kTransitionFrames = 16;
// A page turn lasts 16 frames; a caller on another thread gives up after this many
// switches so that a window nobody steps cannot hold card collection for ever.
constexpr u32 kWaitSwitches = 100000;
constexpr u32 kSeChange = 965;
constexpr u32 kSeRefused = 38;
constexpr u16 kDirectionKeys = MENU_KEY_UP | MENU_KEY_DOWN | MENU_KEY_LEFT | MENU_KEY_RIGHT;

// There is one cursor for both views; draw slides it between the tabs of view 1.
constexpr s16 kLevelCursor = 1947;
constexpr s16 kTabBacks[3] = {1920, 1921, 1922};
// Indexed by view, then level. The ids of view 0 are not in ascending order, so a level cannot be
// worked out from an id by subtraction.
constexpr s16 kTabs[2][3] = {{4499, 4501, 4500}, {1942, 1939, 1943}};
constexpr s16 kSeriesNames[2] = {1937, 4389};
constexpr s32 kNameSlide = 10;
constexpr s16 kExLines[2] = {4390, 1941};
constexpr s16 kExMarkers[2] = {4502, 1938};
// The two entries of an arrow, and of each hint below, are shown together. The index is not a view
// here, even though hide_all walks them in its view loop.
constexpr s16 kUpArrow[2] = {1945, 1946};
constexpr s16 kDownArrow[2] = {2085, 2086};
constexpr s16 kHighlight = 4506;
constexpr s16 kEmpty = 4546;
constexpr s16 kReadHint[2] = {1936, 1944};
constexpr s16 kInputHint[2] = {1935, 1940};
// These two items are only ever switched off, by hide_all on every frame.
constexpr s16 kHidden[2] = {1948, 1949};
// The message box over the matrix: while a mark plays on a card its marked sprites let the
// card show through.
constexpr s32 kMessageWindow = 232;
constexpr u8 kMessageDimmed = 0xAA;
constexpr u8 kSpriteMarked = 0x04;
// The closing phase: the procedure marks its step done in the window's phase flag.
constexpr s8 kPhaseClosing = 3;

// The window's free work holds the context's heap handle.
constexpr u32 kHandleAt = 0;

// The context of the open screen. It lives in a KXmem block that create clears with memset, so its
// members must stay plain data for which all zero bytes are a valid start.
struct Matrix {
  u16 handle;
  u16 title[MIRTO_MATRIX_TITLE_CHARS];
  // Pointers obtained from the save area, in display order. The screen does not own them and never
  // frees them; read_series fills the list anew.
  MirtoGridEntry* series[MIRTO_MATRIX_SERIES_MAX];
  s32 count;
  s32 index, previousIndex;  // -1 with an empty list
  s32 level, previousLevel;
  // The series numbers behind index and previousIndex. An index is only a position in the sorted
  // list, so Rebuild needs the numbers to find the same series again after the list has been read
  // anew.
  s32 number, previousNumber;  // -1 for none
  s32 transition;  // 0 or 1
  s32 frame;  // 0-15
  // targetMode 0 means no effect and 1 to 9 select one in target_look. targetCell uses the cell
  // numbering of the item tables, and targetFrame counts the frames within the present mode.
  s32 targetMode, targetCell, targetFrame;
  s32 input, readHint;
  // Set once a refusal has sounded and cleared when the held directions change, so a key held
  // against the end of the list sounds only once.
  s32 repeatBlocked;
  u16 previousDirections;
  s32 opened;
  // Cell 0's position and the spacing between columns and rows, from the items.
  s16 originX[2], originY[2];
  s16 spacingX, spacingY;
  // Where the two views' series names rest: a series turn slides them from there.
  s16 nameY[2];
};

// The one context, shared by the window procedure and the control calls. It is null before the
// first frame and after phase 5, so each entry point tests it, and tests it again after a wait.
Matrix* g_matrix = nullptr;
// Card collection switches the player's paging and the read hint from its own thread, and
// may do so before the window's first frame has made the context: the context takes them
// when it is made.
bool g_input = false, g_read_hint = false;

// Gives null for a missing window as well as for a missing item, so the helpers built on it skip
// absent items.
WinSprite* item(WindowWork* w, s16 id) { return w != nullptr ? windowSearchItemID(w, id) : nullptr; }

void show(WindowWork* w, s16 id, bool on) {
  if (WinSprite* s = item(w, id)) winSpriteSetDisp(s, on ? 1 : 0);
}

// Runs every frame with the present state, which is how the marked sprites get back to full alpha
// once the effect ends. The walk is capped at the pool size so that a looped list cannot hang the
// frame.
void dim_message_window(bool dim) {
  WindowWork* w = windowSearchID(kMessageWindow);
  if (w == nullptr) return;
  u32 a = w->itemSprites;
  for (int n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    if ((s->flags & kSpriteMarked) != 0) s->color[3] = dim ? kMessageDimmed : 0xFF;
    a = s->next;
  }
}

// Takes the colour as 0xRRGGBBAA: 0x024F85FF becomes red 2, green 79, blue 133, alpha 255.
void set_rgba(WinSprite* s, u32 rgba) {
  if (s == nullptr) return;
  s->color[0] = u8(rgba >> 24);
  s->color[1] = u8(rgba >> 16);
  s->color[2] = u8(rgba >> 8);
  s->color[3] = u8(rgba);
}

// Mixes each of the four bytes separately, rounding to the nearest value. With t from 0 to 1 the
// result stays within a byte: 255 to 2 at t = 0.5 gives 128.5 + 0.5, so 129.
u32 blend(u32 from, u32 to, f32 t) {
  u32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const f32 a = f32((from >> shift) & 0xFF), b = f32((to >> shift) & 0xFF);
    out |= (u32(a + (b - a) * t + 0.5f) & 0xFF) << shift;
  }
  return out;
}

// Display order: more packs first, then by series number.
int compare_entries(const void* a, const void* b) {
  // The array holds pointers, so qsort passes pointers to pointers.
  const MirtoGridEntry* x = *static_cast<MirtoGridEntry* const*>(a);
  const MirtoGridEntry* y = *static_cast<MirtoGridEntry* const*>(b);
  if (x->pack_max != y->pack_max) return x->pack_max > y->pack_max ? -1 : 1;
  return int(x->series_number) - int(y->series_number);
}

// Fills the list and sorts it. Earlier indexes mean nothing afterwards, so the caller has to set
// index and previousIndex again. Without a save area the list is simply empty.
void read_series(Matrix& m) {
  void* area = mirtoSaveArea(nullptr);
  m.count = 0;
  if (area == nullptr) return;
  const s32 n = mirtoSaveCountSeries(area);
  for (s32 i = 0; i < n && m.count < MIRTO_MATRIX_SERIES_MAX; ++i) {
    // Null entries are skipped without leaving a gap, so m.series[0] to m.series[count - 1] can be
    // used without a null test.
    if (MirtoGridEntry* e = mirtoSaveGetSeries(area, i)) m.series[m.count++] = e;
  }
  qsort(m.series, size_t(m.count), sizeof m.series[0], compare_entries);
}

// Accepts the -1 of an empty list and returns null for it, so callers need only the null test.
MirtoGridEntry* series_at(const Matrix& m, s32 index) {
  return index >= 0 && index < m.count ? m.series[index] : nullptr;
}

s32 find_number(const Matrix& m, s32 number) {
  for (s32 i = 0; i < m.count; ++i) {
    if (s32(m.series[i]->series_number) == number) return i;
  }
  return -1;
}

// The level clamped to the series and lowered until it holds a card.
s32 usable_level(MirtoGridEntry* e, s32 level) {
  // Level 0 is the fallback and is not checked for a card. With level_max 2, a request for level 2
  // first becomes 1, and then 0 if level 1 holds no card.
  if (e == nullptr) return 0;
  if (level > s32(e->level_max) - 1) level = s32(e->level_max) - 1;
  while (level > 0 && !mirtoSaveLevelHasCard(e, level)) --level;
  // A level_max of 0 brings the level down to -1; returning 0 keeps it usable as an index into
  // kTabs.
  return level < 0 ? 0 : level;
}

// Has to follow a change of the indexes and come before the next read_series, because the numbers
// are looked up through the present list.
void remember_numbers(Matrix& m) {
  const MirtoGridEntry* c = series_at(m, m.index);
  const MirtoGridEntry* p = series_at(m, m.previousIndex);
  m.number = c != nullptr ? s32(c->series_number) : -1;
  m.previousNumber = p != nullptr ? s32(p->series_number) : -1;
}

void start_transition(Matrix& m) {
  m.transition = 1;
  m.frame = 0;
}

// Ends when the turn is over, when the window has freed the context, or at the switch limit, so
// callers must test g_matrix again afterwards. The window procedure is what advances the turn:
// called from the thread that runs it, this would just spin up to the limit.
void wait_transition() {
  for (u32 n = 0; g_matrix != nullptr && g_matrix->transition != 0; ++n) {
    if (n == kWaitSwitches) {
      KXlogWrite("mirto matrix: the page turn did not end; going on\n");
      return;
    }
    _threadSwitch();
  }
}

// Moves the current view, starting a page turn from the view shown so far when it changed.
void move_to(Matrix& m, s32 index, s32 level, bool turn) {
  // The old position has to be saved before it is overwritten, since draw shows it as the outgoing
  // view.
  m.previousIndex = m.index;
  m.previousLevel = m.level;
  m.index = index;
  m.level = level;
  remember_numbers(m);
  if (turn && (m.index != m.previousIndex || m.level != m.previousLevel)) start_transition(m);
}

// Where the cells are: the items of cell 0, 1 and 6 give the origin and spacing.
void measure(WindowWork* w, Matrix& m) {
  for (int v = 0; v < 2; ++v) {
    if (const WinSprite* s = item(w, sMirtoMatrixIds0[v][0])) {
      m.originX[v] = s->x;
      m.originY[v] = s->y;
    }
  }
  const WinSprite* a = item(w, sMirtoMatrixIds0[1][0]);
  const WinSprite* b = item(w, sMirtoMatrixIds0[1][1]);
  // Cell 6 is the first cell of the second row, so its distance from cell 0 in y is the row
  // spacing.
  const WinSprite* c = item(w, sMirtoMatrixIds0[1][MIRTO_PACKS_MAX]);
  if (a != nullptr && b != nullptr) m.spacingX = s16(b->x - a->x);
  if (a != nullptr && c != nullptr) m.spacingY = s16(c->y - a->y);
  for (int v = 0; v < 2; ++v) {
    if (const WinSprite* s = item(w, kSeriesNames[v])) m.nameY[v] = s->y;
  }
}

bool cell_drawn(MirtoGridEntry* e, s32 level, s32 pack, s32 column) {
  // The column equal to trainer_card_max is the pack's summary, directly after the last card. It
  // is therefore valid here, and only larger columns are rejected.
  if (e == nullptr || pack >= s32(e->pack_max) || column > s32(e->trainer_card_max)) return false;
  if (column == s32(e->trainer_card_max)) {
    const MirtoPageLayout* page = mirtoSaveGetLevel(e, level);
    return page != nullptr && page->summary[pack].cleared != 0;
  }
  const MirtoGridMatrixCell* cell = mirtoSaveGetCard(e, level, pack, column);
  return cell != nullptr && cell->valid != 0;
}

// Alpha of a picture, a highlight, and whether name and number show, for the target cell.
struct TargetLook {
  // At -1 the picture is not placed at all, as in mode 9.
  s32 picture = 255;
  s32 highlight = -1;  // -1 no highlight
  bool texts = true;
};

// Turns mode and frame into alphas. Mode 1 fades the picture in without texts; 2 and 3 raise and
// lower the highlight without texts, 4 and 5 do so with them; 7 and 8 fade the picture out; 9
// shows nothing of the card. Mode 6 falls to the default because draw_view handles it. At frame 8,
// t16 is 0.5, so mode 1 gives alpha 127 and mode 2 gives highlight 59.
TargetLook target_look(const Matrix& m) {
  TargetLook l;
  const f32 t16 = f32(m.targetFrame % kTransitionFrames) / f32(kTransitionFrames);
  switch (m.targetMode) {
    case 1:
      l.texts = false;
      l.picture = s32(255.0f * t16);
      break;
    case 2:
      l.texts = false;
      l.highlight = s32(119.0f * t16);
      break;
    case 3:
      l.texts = false;
      l.highlight = s32(119.0f * (1.0f - t16));
      break;
    case 4: l.highlight = s32(119.0f * t16); break;
    case 5: l.highlight = s32(119.0f * (1.0f - t16)); break;
    case 7:
      l.texts = false;
      l.picture = s32(255.0f * (1.0f - t16));
      break;
    case 8: l.picture = s32(255.0f * (1.0f - t16)); break;
    case 9:
      l.texts = false;
      l.picture = -1;
      break;
    default: break;
  }
  return l;
}

void step_target(Matrix& m) {
  // Indexed by the mode that has just ended. Mode 1 leads into the endless pair 2 and 3, modes 4
  // and 5 alternate, 6 repeats itself, and 7 and 8 end in 9, which keeps the card hidden until the
  // target is changed or cleared.
  static const s32 kNext[10] = {0, 2, 3, 2, 5, 4, 6, 9, 9, 9};
  if (m.targetMode <= 0 || m.targetMode > 9) return;
  const s32 length = m.targetMode == 6 ? 2 * 32 : kTransitionFrames;
  if (++m.targetFrame >= length) {
    m.targetFrame = 0;
    m.targetMode = kNext[m.targetMode];
  }
}

// Only ever switches items on; the items of the last frame disappear because hide_all runs before
// each draw.
void place(WindowWork* w, s16 id, s32 x, s32 y, u32 rgba) {
  WinSprite* s = item(w, id);
  if (s == nullptr) return;
  s->x = s16(x);
  s->y = s16(y);
  set_rgba(s, rgba);
  winSpriteSetDisp(s, 1);
}

// Draws one view: its cells, level tabs and EX line. dx and dy shift only the cells, while alpha
// applies to the tabs and the EX line as well. t is used just for the tab colours.
void draw_view(WindowWork* w, Matrix& m, int view, s32 index, s32 level, s32 dx, s32 dy, s32 alpha, f32 t) {
  MirtoGridEntry* e = series_at(m, index);
  if (e == nullptr) return;
  // A series with fewer cards or packs than the maximum is centred by half a spacing for each
  // missing column or row: two missing columns at a spacing of 40 move the grid by 2 * 40 / 2 =
  // 40.
  const s32 missingColumns = MIRTO_CARDS_MAX - s32(e->trainer_card_max);
  const s32 missingRows = MIRTO_PACKS_MAX - s32(e->pack_max);
  const s32 ox = m.originX[view] + dx + missingColumns * m.spacingX / 2;
  const s32 oy = m.originY[view] + dy + missingRows * m.spacingY / 2;
  // The effect waits for the page turn to end and never touches the outgoing view.
  const bool targeting = view == 1 && m.targetMode != 0 && m.transition == 0;
  const TargetLook look = target_look(m);
  for (s32 pack = 0; pack < s32(e->pack_max); ++pack) {
    // The bound is inclusive because of the summary column. A row has six cells, so at most five
    // cards fit beside the summary; a sixth would take the first cell number of the next row.
    for (s32 column = 0; column <= s32(e->trainer_card_max); ++column) {
      const s32 cell = pack * 6 + column;
      const s32 x = ox + column * m.spacingX, y = oy + pack * m.spacingY;
      // Mode 6 marks the cards still missing from the target's pack. It has to come before the
      // test below, which skips exactly those cells.
      if (targeting && m.targetMode == 6 && pack == m.targetCell / 6 && column < s32(e->trainer_card_max) &&
          !cell_drawn(e, level, pack, column)) {
        // A triangle over 64 frames: alpha is 0 at f = 0, 59 at 16, 119 at 32 and 59 again at 48.
        const s32 f = m.targetFrame % 64;
        const s32 a = f < 32 ? 119 * f / 32 : 119 * (64 - f) / 32;
        place(w, kHighlight, x, y, 0xFFFFFF00u | u32(a));
      }
      if (!cell_drawn(e, level, pack, column)) continue;
      s32 picture = alpha;
      bool texts = true;
      // The target's picture takes its alpha from the effect instead of the view. Its texts, if
      // shown, keep the view's alpha.
      if (targeting && cell == m.targetCell) {
        picture = look.picture;
        texts = look.texts;
        if (look.highlight >= 0) place(w, kHighlight, x, y, 0xFFFFFF00u | u32(look.highlight));
      }
      if (picture >= 0) place(w, sMirtoMatrixIds0[view][cell], x, y, 0xFFFFFF00u | u32(picture));
      if (texts) {
        place(w, sMirtoMatrixIds1[view][cell], x, y, 0xFFFFFF00u | u32(alpha));
        place(w, sMirtoMatrixIds2[view][cell], x, y, 0xFFFFFF00u | u32(alpha));
      }
    }
  }
  // One tab per level; the shown one white, the others blue.
  for (s32 l = 0; l < s32(e->level_max) && l < 3; ++l) {
    WinSprite* tab = item(w, kTabs[view][l]);
    if (tab == nullptr) continue;
    winSpriteSetDisp(tab, 1);
    constexpr u32 kWhite = 0xFFFFFFFFu, kBlue = 0x024F85FFu;
    u32 colour = l == level ? kWhite : kBlue;
    // The current view's tabs change colour as the level turns.
    if (view == 1 && m.transition != 0 && m.index == m.previousIndex) {
      colour = blend(l == m.previousLevel ? kWhite : kBlue, colour, t);
    }
    // Replaces the alpha that blend produced with the alpha of the view.
    set_rgba(tab, (colour & 0xFFFFFF00u) | u32(alpha));
    show(w, kTabBacks[l], true);
  }
  const MirtoPageLayout* page = mirtoSaveGetLevel(e, level);
  if (page != nullptr && page->ex_beaten != 0) {
    const u32 rgba = 0xFFFFFF00u | u32(alpha);
    set_rgba(item(w, kExLines[view]), rgba);
    set_rgba(item(w, kExMarkers[view]), rgba);
    show(w, kExLines[view], true);
    show(w, kExMarkers[view], true);
  }
}

// Clears the whole screen so that the rest of the frame need only switch items on. An item dropped
// from these lists would stay visible after its condition had ended.
void hide_all(WindowWork* w) {
  for (int v = 0; v < 2; ++v) {
    for (s32 c = 0; c < MIRTO_MATRIX_CELLS; ++c) {
      show(w, sMirtoMatrixIds0[v][c], false);
      show(w, sMirtoMatrixIds1[v][c], false);
      show(w, sMirtoMatrixIds2[v][c], false);
    }
    for (s16 id : kTabs[v]) show(w, id, false);
    for (s16 id : {kSeriesNames[v], kExLines[v], kExMarkers[v], kUpArrow[v], kDownArrow[v], kReadHint[v], kInputHint[v],
                   kHidden[v]})
      show(w, id, false);
  }
  for (s16 id : kTabBacks) show(w, id, false);
  show(w, kLevelCursor, false);
  show(w, kHighlight, false);
  show(w, kEmpty, false);
}

// Handles one direction per call, in the order up, down, left, right, so a diagonal press turns
// the series. The caller makes sure that no turn is running.
void page(Matrix& m, u16 pressed) {
  m.previousIndex = m.index;
  m.previousLevel = m.level;
  s32 index = m.index, level = m.level;
  bool asked = false, allowed = false;
  if ((pressed & MENU_KEY_UP) != 0) {
    asked = true;
    if (m.index > 0) {
      allowed = true;
      index = m.index - 1;
    }
  } else if ((pressed & MENU_KEY_DOWN) != 0) {
    asked = true;
    // With three series, index 2 is the last: 2 + 1 < 3 fails and the key is refused.
    if (m.index + 1 < m.count) {
      allowed = true;
      index = m.index + 1;
    }
  } else if ((pressed & MENU_KEY_LEFT) != 0) {
    asked = true;
    if (m.level > 0) {
      allowed = true;
      level = m.level - 1;
    }
  } else if ((pressed & MENU_KEY_RIGHT) != 0) {
    asked = true;
    MirtoGridEntry* e = series_at(m, m.index);
    // A level without a card cannot be entered from here, whereas going left asks only whether a
    // lower level exists.
    if (e != nullptr && m.level + 1 < s32(e->level_max) && mirtoSaveLevelHasCard(e, m.level + 1)) {
      allowed = true;
      level = m.level + 1;
    }
  }
  if (!asked) return;
  if (!allowed) {
    if (m.repeatBlocked == 0) soundStartSE(kSeRefused);
    m.repeatBlocked = 1;
    return;
  }
  // The level is carried over to the new series and lowered there if that series lacks it or has
  // no card on it.
  if (index != m.index) level = usable_level(series_at(m, index), level);
  m.index = index;
  m.level = level;
  remember_numbers(m);
  soundStartSE(kSeChange);
  start_transition(m);
}

void draw(WindowWork* w, Matrix& m, bool active) {
  if (m.count == 0) {
    show(w, kEmpty, true);
    return;
  }
  // During a turn t runs from 0 to 15/16, and the first frame after it draws at 1. At frame 8 the
  // new view has alpha 127 and the old one 128.
  const f32 t = m.transition != 0 ? f32(m.frame) / f32(kTransitionFrames) : 1.0f;
  const s32 in = s32(255.0f * t), out = 255 - in;
  s32 dx = 0, dy = 0;
  const bool seriesTurn = m.transition != 0 && m.index != m.previousIndex;
  if (m.transition != 0) {
    if (seriesTurn) {
      // Going to a later series, the old grid moves from 0 towards -32 while the new one comes
      // from +32 to 0; at frame 8 they stand at -16 and +16.
      dy = m.index > m.previousIndex ? -32 : 32;
    } else if (m.level != m.previousLevel) {
      // The same in x for levels: at frame 4 of a step up, the old grid is at -12 and the new one
      // at +36.
      dx = m.level > m.previousLevel ? -48 : 48;
    }
  }
  if (m.transition != 0) {
    draw_view(w, m, 0, m.previousIndex, m.previousLevel, s32(f32(dx) * t), s32(f32(dy) * t), out, t);
  }
  // Drawn in every frame. Outside a turn t is 1, which makes both offsets 0 and the alpha 255.
  draw_view(w, m, 1, m.index, m.level, s32(f32(-dx) * (1.0f - t)), s32(f32(-dy) * (1.0f - t)), in, t);
  // The level cursor slides between the two levels' tabs.
  const WinSprite* from = item(w, kTabs[1][m.transition != 0 ? m.previousLevel : m.level]);
  const WinSprite* to = item(w, kTabs[1][m.level]);
  if (WinSprite* cursor = item(w, kLevelCursor); cursor != nullptr && from != nullptr && to != nullptr) {
    cursor->x = s16(f32(from->x) + f32(to->x - from->x) * t);
    winSpriteSetDisp(cursor, 1);
  }
  show(w, kUpArrow[0], m.index > 0);
  show(w, kUpArrow[1], m.index > 0);
  show(w, kDownArrow[0], m.index + 1 < m.count);
  show(w, kDownArrow[1], m.index + 1 < m.count);
  // The names slide the way the grid turns: the old one out, the new one in from the other side.
  if (seriesTurn) {
    const s32 away = m.index > m.previousIndex ? -kNameSlide : kNameSlide;
    if (WinSprite* s = item(w, kSeriesNames[0])) {
      // Computed from the resting position and not from s->y, or the offsets would add up from
      // frame to frame.
      s->y = s16(m.nameY[0] + s32(f32(away) * t));
      set_rgba(s, 0xFFFFFF00u | u32(out));
      winSpriteSetDisp(s, 1);
    }
    if (WinSprite* s = item(w, kSeriesNames[1])) {
      s->y = s16(m.nameY[1] - s32(f32(away) * (1.0f - t)));
      set_rgba(s, 0xFFFFFF00u | u32(in));
      winSpriteSetDisp(s, 1);
    }
  } else if (WinSprite* s = item(w, kSeriesNames[1])) {
    // Puts the name back at its resting place and at full alpha, as the last frame of a turn
    // leaves it at alpha 239.
    s->y = m.nameY[1];
    set_rgba(s, 0xFFFFFFFFu);
    winSpriteSetDisp(s, 1);
  }
  (void)active;
}

// The series and level a cell item's view shows, and the cell's group and index.
struct CellItem {
  // -1 means that the item is not a cell of the matrix.
  int group = -1;  // 0 picture, 1 number, 2 name
  int view = 0;
  s32 index = 0;
};

// Finds the cell behind an item: id 4153 gives group 0, view 0, index 15, from which the caller
// gets pack 2 and column 3.
CellItem find_cell(s16 id) {
  const s16(*groups[3])[MIRTO_MATRIX_CELLS] = {sMirtoMatrixIds0, sMirtoMatrixIds1, sMirtoMatrixIds2};
  for (int g = 0; g < 3; ++g) {
    for (int v = 0; v < 2; ++v) {
      for (s32 i = 0; i < MIRTO_MATRIX_CELLS; ++i) {
        if (groups[g][v][i] == id) return CellItem{g, v, i};
      }
    }
  }
  return CellItem{};
}

// A picture item takes the sprite record's texture and rectangle.
void set_picture(WinSprite* s, u16 spriteId) {
  // The record is big-endian, hence the load_be calls. A sprite without a record hides the item
  // instead of keeping its old picture.
  const u8* r = menuSpriteBiosGetPtr(spriteId);
  if (r == nullptr) {
    winSpriteSetDisp(s, 0);
    return;
  }
  s->textureId = doredo::load_be32(r + 16);
  s->cropX = s16(doredo::load_be16(r + 8));
  s->cropY = s16(doredo::load_be16(r + 10));
  s->cropWidth = s16(doredo::load_be16(r + 12));
  s->cropHeight = s16(doredo::load_be16(r + 14));
  s->drawFlags |= 0x01;
}

// Hands over the text by address, so value should point to storage that outlives the call, such as
// the save entries, the context's title or g_number_text.
void set_text(WinSprite* s, u32 message, const void* value) {
  msgctrlSetValue(55, kx_addr32(value, __FILE__, __LINE__));
  s->drawArg = message;
}

// One view's series and level: the previous one only matters during a page turn.
MirtoGridEntry* view_series(int view, s32* level) {
  if (g_matrix == nullptr) return nullptr;
  const Matrix& m = *g_matrix;
  *level = view == 0 ? m.previousLevel : m.level;
  return series_at(m, view == 0 ? m.previousIndex : m.index);
}

// Three digits and the terminator. All number cells share this buffer, so each callback overwrites
// the digits of the one before.
u16 g_number_text[4];

Matrix* create(WindowWork* window, const u16* title) {
  const u16 handle = KXmemAlloc(sizeof(Matrix), 32);
  Matrix* m = handle != 0 ? static_cast<Matrix*>(KXmemLock(handle)) : nullptr;
  if (m == nullptr) {
    KXlogWrite("mirto matrix: no memory for the screen\n");
    return nullptr;
  }
  // Has to come before the fields below are set. It also leaves level, transition and targetMode
  // at 0, so the screen opens at rest without a target.
  memset(m, 0, sizeof *m);
  m->handle = handle;
  m->index = m->previousIndex = -1;
  m->number = m->previousNumber = -1;
  m->input = g_input;
  m->readHint = g_read_hint;
  if (title != nullptr) {
    // Stops one character short, so the zero left by the memset always ends the title.
    for (u32 i = 0; i + 1 < MIRTO_MATRIX_TITLE_CHARS && title[i] != 0; ++i) m->title[i] = title[i];
  }
  read_series(*m);
  if (m->count > 0) {
    m->index = m->previousIndex = 0;
    m->level = m->previousLevel = usable_level(m->series[0], 0);
    remember_numbers(*m);
  }
  measure(window, *m);
  return m;
}

}  // namespace

extern "C" {

// Does nothing while a context exists, so a second call neither leaks it nor changes its title.
void menuMirtoMatrixCreate(WindowWork* window, const u16* title) {
  if (g_matrix != nullptr) return;
  g_matrix = create(window, title);
  if (window != nullptr && g_matrix != nullptr) memcpy(window->freeWork + kHandleAt, &g_matrix->handle, 2);
}

// Runs once per frame: hide everything, show the hints, read the keys, draw, then advance the turn
// or the target. Drawing comes before the counters move, so frame 0 of a turn is really shown and
// a turn takes 16 drawn frames.
void menuMirtoMatrixWindowProc(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 5) {
    if (g_matrix != nullptr) {
      // Copied out first, because the field lies inside the block that is about to be freed.
      const u16 handle = g_matrix->handle;
      fn_800E24B0(handle);
      KXmemFree(handle);
      g_matrix = nullptr;
    }
    return;
  }
  if (g_matrix == nullptr) {
    menuMirtoMatrixCreate(window, kx_ptr<const u16>(window->params[0]));
    fn_801081F8(window, kUpArrow[1], 64);
    fn_801081F8(window, kDownArrow[1], 72);
    // If the allocation failed, the next frame tries again.
    if (g_matrix == nullptr) return;
  }
  if (window->phase == kPhaseClosing) window->phaseFrame = 1;
  Matrix& m = *g_matrix;
  hide_all(window);
  const bool active = window->unfocused == 0 && u32(window->id) == windowGetActiveID();
  const bool listening = active && m.input != 0;
  if (listening) {
    show(window, kInputHint[0], true);
    show(window, kInputHint[1], true);
    if (m.readHint != 0) {
      show(window, kReadHint[0], true);
      show(window, kReadHint[1], true);
    }
  }
  const MenuKeyInfo* keys = windowGetPortKeyInfo(1);
  const u16 pressed = keys != nullptr ? u16(keys->pressedKeys & kDirectionKeys) : 0;
  // The pressed keys are added so that a new press counts as a change even if the held state does
  // not show it yet.
  const u16 held = keys != nullptr ? u16((keys->keys | keys->pressedKeys) & kDirectionKeys) : 0;
  if (held != m.previousDirections) m.repeatBlocked = 0;
  m.previousDirections = held;
  if (m.count == 0) {
    // With no series there is nothing to turn, so every direction gets the refusal.
    if (listening && pressed != 0) {
      if (m.repeatBlocked == 0) soundStartSE(kSeRefused);
      m.repeatBlocked = 1;
    }
  } else if (m.transition == 0 && listening) {
    page(m, pressed);
  }
  draw(window, m, active);
  if (m.transition != 0 && ++m.frame >= kTransitionFrames) {
    m.transition = 0;
    m.frame = 0;
    // Brings both views together; otherwise the old position would remain as the start of a change
    // that is already over.
    m.previousIndex = m.index;
    m.previousLevel = m.level;
  }
  // The effect stands still during a turn, so none of its frames are lost while it cannot be seen.
  if (m.transition == 0) step_target(m);
  dim_message_window(m.transition == 0 && m.targetMode != 0);
}

// Blocks the caller twice: first until a running turn has ended, then until the turn to the target
// has. An unknown series, or a level, pack or card out of range, leaves the screen unchanged.
void menuMirtoMatrixSetTarget(u8 seriesNumber, s32 level, s32 pack, s32 card, s32 mode) {
  wait_transition();
  if (g_matrix == nullptr) return;
  Matrix& m = *g_matrix;
  const s32 index = find_number(m, seriesNumber);
  if (index < 0) return;
  MirtoGridEntry* e = m.series[index];
  if (level < 0 || level >= s32(e->level_max) || pack < 0 || pack >= s32(e->pack_max)) return;
  // The summary is addressed by its own constant and mapped to the column after the last card:
  // with five cards, pack 2 gives cell 2 * 6 + 5 = 17.
  const s32 column = card == MIRTO_MATRIX_SUMMARY ? s32(e->trainer_card_max) : card;
  if (column < 0 || column > s32(e->trainer_card_max)) return;
  m.targetCell = pack * 6 + column;
  // An unknown mode becomes 0, so the page still turns to the card but no effect plays.
  m.targetMode = mode >= 0 && mode <= 9 ? mode : 0;
  m.targetFrame = 0;
  // The level is used as given, without usable_level, so a level that holds no card yet can be
  // shown.
  move_to(m, index, level, true);
  wait_transition();
}

// Jumps without a page turn: current and previous position are set alike, so the next frame simply
// draws the new page.
void menuMirtoMatrixSelectCard(u8 seriesNumber, s32 level) {
  wait_transition();
  if (g_matrix == nullptr) return;
  Matrix& m = *g_matrix;
  const s32 index = find_number(m, seriesNumber);
  if (index < 0 || level < 0 || level >= s32(m.series[index]->level_max)) return;
  m.index = m.previousIndex = index;
  m.level = m.previousLevel = level;
  remember_numbers(m);
}

// Does not wait. The next frame draws the card normally and brings the message box back to full
// alpha.
void menuMirtoMatrixClearTarget(void) {
  if (g_matrix != nullptr) g_matrix->targetMode = 0;
}

// Starts the turn to the first series and returns without waiting for it to end.
void menuMirtoMatrixShowFirst(void) {
  wait_transition();
  if (g_matrix == nullptr || g_matrix->count == 0) return;
  move_to(*g_matrix, 0, 0, true);
}

// The end of a turn aligns the indexes but not the numbers: after a turn from series 3 to 5,
// previousNumber is still 3. Calling this before the list is rebuilt keeps Rebuild from turning
// from 3 to 5 once more.
void menuMirtoMatrixNoteSeries(void) {
  if (g_matrix != nullptr) remember_numbers(*g_matrix);
}

// Reads the list again after the save has changed and returns to the same series by number, since
// a new pack can change the sort order.
void menuMirtoMatrixRebuild(void) {
  if (g_matrix == nullptr) return;
  Matrix& m = *g_matrix;
  // Taken before anything is overwritten; the old index serves as the fallback if the series has
  // gone.
  const s32 oldIndex = m.index, oldLevel = m.level, oldPreviousLevel = m.previousLevel;
  const s32 number = m.number, previousNumber = m.previousNumber;
  read_series(m);
  m.transition = 0;
  if (m.count == 0) {
    m.index = m.previousIndex = -1;
    m.level = m.previousLevel = 0;
    m.number = m.previousNumber = -1;
    return;
  }
  s32 index = find_number(m, number);
  // The nearest position still in range: old index 4 with three series left gives 2, and -1 from a
  // list that was empty gives 0.
  if (index < 0) index = oldIndex < 0 ? 0 : (oldIndex >= m.count ? m.count - 1 : oldIndex);
  const s32 previous = find_number(m, previousNumber);
  // If the previous series is gone, the current one stands in for it, so at most a level change
  // remains to be shown.
  m.previousIndex = previous >= 0 ? previous : index;
  m.previousLevel = previous >= 0 ? oldPreviousLevel : oldLevel;
  m.index = index;
  m.level = usable_level(m.series[index], oldLevel);
  remember_numbers(m);
  if (m.index != m.previousIndex || m.level != m.previousLevel) start_transition(m);
}

// Fills one cell item from the view it belongs to. The argument is cleared first, so every early
// return leaves the item without text.
void menuMirtoMatrixCellText(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const CellItem c = find_cell(sprite->itemId);
  s32 level = 0;
  MirtoGridEntry* e = c.group >= 0 ? view_series(c.view, &level) : nullptr;
  const s32 pack = c.index / 6, column = c.index % 6;
  sprite->drawArg = 0;
  if (e == nullptr || pack >= s32(e->pack_max) || column > s32(e->trainer_card_max)) return;
  const u8 kind = e->pack_kind[pack] & 7;
  // The summary column has no card record; its name comes from the level's page, and its picture
  // from the second sprite table.
  if (column == s32(e->trainer_card_max)) {
    MirtoPageLayout* page = mirtoSaveGetLevel(e, level);
    if (page == nullptr) return;
    if (c.group == 2 && page->summary[pack].cleared != 0) set_text(sprite, 229, page->summary[pack].name);
    if (c.group == 1) sprite->drawArg = 15567;
    if (c.group == 0) set_picture(sprite, sMirtoMatrixEndSprites[kind]);
    return;
  }
  MirtoGridMatrixCell* cell = mirtoSaveGetCard(e, level, pack, column);
  if (cell == nullptr || cell->valid == 0) return;
  if (c.group == 2) set_text(sprite, 229, cell->name);
  if (c.group == 1) {
    // Always three digits with leading zeros, taken from the last three places: 45 becomes 045.
    char digits[4] = {char('0' + cell->card_number / 100 % 10), char('0' + cell->card_number / 10 % 10),
                      char('0' + cell->card_number % 10), 0};
    SJIStoKXchar(g_number_text, digits);
    set_text(sprite, 229, g_number_text);
  }
  if (c.group == 0) set_picture(sprite, sMirtoMatrixCellSprites[kind]);
}

void menuMirtoMatrixTitle(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr || g_matrix == nullptr) return;
  set_text(sprite, 228, g_matrix->title);
}

// A tab shows the name of its own level l, not of the level being viewed; from the view it needs
// only the series.
void menuMirtoMatrixLevelName(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  sprite->drawArg = 0;
  for (int v = 0; v < 2; ++v) {
    for (s32 l = 0; l < 3; ++l) {
      if (kTabs[v][l] != sprite->itemId) continue;
      s32 shown = 0;
      MirtoGridEntry* e = view_series(v, &shown);
      if (e == nullptr || l >= s32(e->level_max)) return;
      if (MirtoPageLayout* page = mirtoSaveGetLevel(e, l)) set_text(sprite, 228, page->name);
      return;
    }
  }
}

void menuMirtoMatrixExTrainer(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  sprite->drawArg = 0;
  // Every item other than the first EX line counts as view 1.
  const int view = sprite->itemId == kExLines[0] ? 0 : 1;
  s32 level = 0;
  MirtoGridEntry* e = view_series(view, &level);
  MirtoPageLayout* page = e != nullptr ? mirtoSaveGetLevel(e, level) : nullptr;
  if (page == nullptr || page->ex_beaten == 0) return;
  // Both values are set before the message is chosen for the sprite.
  msgctrlSetValue(88, page->ex_place);
  msgctrlSetValue(35, kx_addr32(page->ex_name, __FILE__, __LINE__));
  sprite->drawArg = 15550;
}

void menuMirtoMatrixSeriesName(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  sprite->drawArg = 0;
  s32 level = 0;
  MirtoGridEntry* e = view_series(sprite->itemId == kSeriesNames[0] ? 0 : 1, &level);
  if (e != nullptr) set_text(sprite, 227, e->name);
}

void menuMirtoMatrixSetInput(BOOL on) {
  g_input = on != 0;
  if (g_matrix != nullptr) g_matrix->input = g_input;
}

void menuMirtoMatrixSetReadHint(BOOL on) {
  g_read_hint = on != 0;
  if (g_matrix != nullptr) g_matrix->readHint = g_read_hint;
}

// A null text empties the title. Without a context the call has no effect: unlike the input flags,
// the title is not kept for later, and the first frame takes it from the window's parameter.
void menuMirtoMatrixSetTitle(const u16* text) {
  if (g_matrix == nullptr) return;
  memset(g_matrix->title, 0, sizeof g_matrix->title);
  if (text == nullptr) return;
  for (u32 i = 0; i < MIRTO_MATRIX_TITLE_CHARS && text[i] != 0; ++i) g_matrix->title[i] = text[i];
}

}  // extern "C"

// The matrix's menu record names its procedure.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "166", menuMirtoMatrixWindowProc);
// The items that show a cell, a level's name, the series's name and the EX trainer line
// name their callbacks: the cells' items are the three groups of both views (pictures,
// numbers and names, in the tables above), the level tabs and the name and EX lines those
// of the views' own items.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1952-1955 4142-4245 4391-4498", menuMirtoMatrixCellText);
// These ids must agree with kTabs, by which the callback recognises view and level; an id bound
// here but absent there would stay blank.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1939 1942 1943 4499-4501", menuMirtoMatrixLevelName);
// The pair in kSeriesNames; the callback treats 1937 as the outgoing view and the other id as the
// current one.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1937 4389", menuMirtoMatrixSeriesName);
// The pair in kExLines, where 4390 belongs to the outgoing view and 1941 to the current one.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1941 4390", menuMirtoMatrixExTrainer);
