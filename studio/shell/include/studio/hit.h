// The clickable areas of a painted page: the painter records each rectangle with an
// element id while it draws, and the window turns a mouse position into the id of the
// topmost one. The hit clip keeps areas of the scrolled tab strip inside it.
#pragma once

#include <vector>

#include "studio/canvas.h"

namespace studio {

enum HitId : int {
  HIT_NONE = -1,
  HIT_INSPECTOR = 10,
  HIT_SPIN = 11,
  HIT_RESET = 12,
  HIT_CHOOSE_DISC = 13,
  HIT_MOTION = 14,
  HIT_MODEL = 15,
  HIT_OPEN_EDITOR = 16,
  HIT_IDLE = 19,
  HIT_STANDING = 20,
  HIT_NORMAL = 21,
  HIT_SHINY = 22,
  HIT_COPY = 23,
  HIT_CREATE_MOD = 24,
  HIT_PARTICLES = 25,
  HIT_LIGHTING = 26,
  HIT_BATTLECAM = 27,
  HIT_TARGET = 28,
  HIT_CHANGE_STYLE = 29,
  HIT_RAIL = 100,
  HIT_TAB = 200,
  HIT_STAT = 300,
  HIT_ABILITY = 310,
  HIT_ABILITY_HIDDEN = 312,
  HIT_TRAIN = 320,
  HIT_ERA = 340,
  HIT_TYPE = 400,
  HIT_MATCH = 420,
  HIT_ROW = 1000,
  HIT_ROW_END = 4999,
  HIT_EVO = 5000,
  HIT_EVO_END = 5999,
  HIT_FORM = 6000,
  HIT_FORM_END = 6099,
  HIT_EVO_METHOD = 6200,
  HIT_EVO_METHOD_END = 6299,
  HIT_PTAB = 7000,
  HIT_PTAB_CLOSE = 7100,
  HIT_HOME = 7200,
  HIT_PTAB_ADD = 7201,
  HIT_BACK = 7202,
  HIT_FORWARD = 7203,
  HIT_TAB_MENU = 7204,
  HIT_TAB_FIRST = 7205,
  HIT_TAB_LAST = 7206,
  HIT_SETTINGS = 7300,
  HIT_SET_PANE = 7310,
  HIT_THEME_OPT = 7320,
  HIT_SET_REPORT = 7330,
  HIT_SET_REPORTS_DIR = 7331,
  HIT_SET_LOGS_DIR = 7332,
  HIT_REP_BG = 7350,
  HIT_REP_TICK = 7351,
  HIT_REP_SAVE = 7355,
  HIT_REP_CANCEL = 7356,
  HIT_REP_OPEN = 7357,
  HIT_REP_DONE = 7358,
  HIT_CRASH_REPORT = 7360,
  HIT_CRASH_DISMISS = 7361,
  HIT_DISC_ADD = 7370,
  HIT_DISC_REMOVE = 7373,
  HIT_DISC_COPY = 7376,
  HIT_DISC_MOVE = 7377,
  HIT_DISC_CANCEL = 7378,
  HIT_DISC_CONFIRM = 7379,
  HIT_DISC_SHOW = 7380,
  HIT_SEARCH_CLEAR = 7396,
  HIT_GSEARCH_KEY = 7397,
  HIT_PAL_BG = 7398,
  HIT_GSEARCH = 7399,
  HIT_SRES = 7400,
  HIT_SRES_END = 7499,
  HIT_LGROUP = 7500,
  HIT_PLAY = 7510,
  HIT_STEP_BACK = 7511,
  HIT_STEP_FWD = 7512,
  HIT_VIEW_STUDIO = 7513,
  HIT_VIEW_PLAIN = 7514,
  HIT_MOVE_EDITOR = 7515,
  HIT_TIMELINE = 7516,
  HIT_RATE = 7517,
  HIT_VIEW_ARENA = 7518,
  HIT_LATER = 7520,
  HIT_TURN1 = 7560,
  HIT_TURN2 = 7561,
  HIT_PARTS_MOVE = 7562,
  HIT_PARTS_FOLLOW = 7563,
  HIT_PARTS_BOTH = 7564,
  HIT_LROW = 7600,
  HIT_LROW_END = 7799,
  HIT_STYLE = 7800,
  HIT_STYLE_END = 7849,
  HIT_OV_STAGE = 7860,
  HIT_CRY = 7861,
  HIT_CRY_FAINT = 7862,
  HIT_CRY_SOUND = 7863,
  HIT_SEE_ANIM = 7864,
  HIT_AROW = 7900,
  HIT_AROW_END = 7999,
  HIT_USED = 8000,
  HIT_USED_END = 8299,
  HIT_UPD_DOWNLOAD = 8300,
  HIT_UPD_NOTES = 8301,
  HIT_UPD_RESTART = 8302,
  HIT_UPD_RETRY = 8303,
  HIT_UPD_CHECK = 8304,
  HIT_UPD_SW_AUTO = 8305,
  HIT_UPD_SW_CHECK = 8306,
  HIT_UPD_GOBACK = 8307,
  HIT_UPD_GOBACK_YES = 8308,
  HIT_UPD_GOBACK_NO = 8309,
  HIT_OPEN_VELMARIS = 8310,
  HIT_UPD_CLOSE_OTHER = 8311,
  HIT_UPD_GOBACK_BG = 8312,
  HIT_HOME_ADD_DISC = 8313,
  HIT_DISC_GONE_OPEN = 8314,
  HIT_DISC_GONE_OK = 8315,
  HIT_PICK_BG = 8320,
  HIT_PICK_UP = 8321,
  HIT_PICK_OPEN = 8322,
  HIT_PICK_CANCEL = 8323,
  HIT_PICK_ROW = 8330,
  HIT_PICK_ROW_END = 8369,
  // Tabs 100 to 199 of a strip and their close buttons: 7000 to 7199 hold the first 100.
  HIT_PTAB_MORE = 9000,
  HIT_PTAB_MORE_CLOSE = 9100,
};

// The tabs a strip gives ids to: the 100 of 7000 .. 7199 and the 100 of 9000 .. 9199.
inline constexpr int kTabIds = 200;
// Tab t's id and its close button's; HIT_NONE for a tab without one.
int tab_hit(int t);
int tab_close_hit(int t);
// The tab of a tab's id or of its close button's; -1 for any other id.
int hit_tab(int id);
int hit_tab_close(int id);

struct HitArea {
  Rect r;
  int id = HIT_NONE;
};
// In drawing order: the last one recorded lies on top.
using HitList = std::vector<HitArea>;

// The horizontal span that recorded areas are cut to while its width is above 0.
Rect& hit_clip();
void hit(HitList& hits, Rect r, int id);
int hit_at(const HitList& hits, float x, float y);

}  // namespace studio
