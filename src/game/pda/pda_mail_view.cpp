// The screens the mail list opens: the mail view (stepping through the sorted list and
// marking mails read), the attachment view of a mail's pictures, and the tone picker that
// previews the notification tones while the music pauses.
#include <math.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"
#include <string.h>

#include "fsys/fsys_slot.h"
#include "menu/menu_items.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "pda/pda.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "pelorin/os_stubs.h"
#include "records/mail_memo.h"

using namespace menu;

extern "C" {
// Runs the mail view, the attachment view and the tone picker, each through a function that opens
// its menu while the menu's callbacks work on shared file-level state. pdaMailViewRun keeps its
// place in pdaMailViewIndex, from which the callbacks look up the mail, so the sorted list must
// already be built. A mail with attachments leads on to pdaMailAttachRun, which holds the picture
// group until its window has closed. pdaMailPickerRun pauses the music and owns the preview
// buffer, and undoes both before it returns.
s32 pdaMailViewIndex;
u8 lbl_804788E8 = 1;
}

namespace {

// Both the allocation and the call that fills the buffer use this size, so the two stay in step.
constexpr u32 kToneBufferSize = 0x10000;
constexpr u32 kToneResource = 1032;
constexpr u32 kPictureType = 9;
constexpr f32 kTwoPi = 6.2831855f;

s32 s_lastLogged = -2;

f32 s_attachPhase;
s32 s_attachSelection;
// A negative mail means that no attachment view is open. pdaMailAttachRun sets the mail before
// opening the window and puts -1 back at the end.
PdaMailAttachmentConfig s_attach = {0, -1, 0, 0, 0};
f32 s_spinAngle;

// The tone whose preview was last started, which can lag behind the cursor by one call of the key
// handler.
u8 s_playing;
// Set when the cursor has left the playing tone, so that the next key call starts the new preview.
u8 s_changed;
void* s_toneBuffer;

s32 colour(u8 r, u8 g, u8 b, u8 a) { return s32((u32(r) << 24) | (u32(g) << 16) | (u32(b) << 8) | a); }

s32 current_mail() { return pdaMailGetMailID(pdaMailViewIndex); }

// Starts the opening or closing sequence once per phase; phaseFrame set to 1 blocks a second
// start.
void sequences(WindowWork* w, u16 open, u16 close) {
  if (w->phase == 0 && w->phaseFrame == 0) {
    winSeqSetMenu(w->id, open);
    w->phaseFrame = 1;
  } else if (w->phase == 3 && w->phaseFrame == 0) {
    winSeqSetMenu(w->id, close);
    w->phaseFrame = 1;
  }
}

void print_text(u32 message, s32 rgba) {
  const u16* text = message != 0 ? KXmsgGetKXchar(message) : nullptr;
  if (text == nullptr) return;
  msgctrlSetValue(55, kx_addr32(text, __FILE__, __LINE__));
  KXmsgPrintColor(0, 0, rgba, 231);
}

// The entry id of the n-th picture of a loaded group, 0 when none.
u32 picture_entry(u32 group, s32 n) {
  // Counts only entries whose bits 9-14 hold the picture type. If a group's types are 9, 3 and 9,
  // n = 1 skips the middle entry and returns the third.
  const s32 total = fn_8017B448(group);
  s32 seen = 0;
  for (s32 i = 0; i < total; ++i) {
    const u32 entry = fsysFindLoadedArchive(group, u32(i));
    if (((entry >> 9) & 0x3F) != kPictureType) continue;
    if (seen++ == n) return entry;
  }
  return 0;
}

// With no mail set this also reports loading, so callbacks that ask it first do nothing before the
// view is set up or after it ends.
bool attach_loading() { return s_attach.mail < 0 || fn_8017B2CC(mailGetAttachFileGroup(s_attach.mail)) == 1; }

s32 attach_pictures() {
  if (attach_loading()) return 0;
  return pdaMailAttachPictureCount(mailGetAttachFileGroup(s_attach.mail));
}

// Does nothing for a tone without a sound or while there is no buffer. The sound is given the
// buffer and attached before it starts.
void start_preview(u8 tone) {
  const u32 sound = mailGetEntryField0(tone);
  if (sound == 0 || s_toneBuffer == nullptr) return;
  fn_801654E0(sound, s_toneBuffer, kToneBufferSize);
  soundAttachWork(sound, 0, kToneResource);
  soundStartRaw(sound, 0, 255);
}

void kill_playing() {
  const u32 sound = mailGetEntryField0(s_playing);
  if (sound == 0) return;
  KXsndGetStatus(sound);
  soundKill(sound);
}

}  // namespace

extern "C" {

// ---- The mail view (menu 116)

s32 pdaMailViewRun(s32 index) {
  pdaMailViewIndex = index;
  for (;;) {
    const s32 answer = s32(menuOpenCustom(116, u32(windowGetActiveID()), nullptr, 0, 1, 1, addr(&pdaMailViewIndex)));
    if (answer < 0) break;
    const s32 mail = current_mail();
    if (mail >= 0 && mailGetAttachFileGroup(mail) != 0) pdaMailAttachRun(mail);
  }
  menuClose(116);
  menuCloseSync(116, 1);
  return pdaMailViewIndex;
}

void pdaMailViewKey(WindowWork* window) {
  (void)window;
  const MenuKeyInfo* keys = windowGetKeyInfo();
  const s32 n = s32(mailGetNbMailInMailbox());
  const s32 before = pdaMailViewIndex;
  if (n > 0) {
    // Both directions wrap: with 5 mails, Down from 4 goes to 0 and Up from 0 goes to 4.
    if (keys->repeatKeys & MENU_KEY_DOWN) {
      // With Up held the cursor stays, on the last mail as inside the list.
      if ((keys->keys & MENU_KEY_UP) == 0) pdaMailViewIndex = pdaMailViewIndex + 1 >= n ? 0 : pdaMailViewIndex + 1;
    } else if (keys->repeatKeys & MENU_KEY_UP) {
      pdaMailViewIndex = pdaMailViewIndex - 1 < 0 ? n - 1 : pdaMailViewIndex - 1;
    }
  }
  // With a single mail the wrap lands on the same index, so no sound plays.
  if (pdaMailViewIndex != before) soundStart(35, 0, 255, 0);
  const s32 mail = current_mail();
  if (mail < 0) return;
  if (mail != s_lastLogged) {
    OSReport("[mail] view index %d of %d: mail %d, already read %d\n", int(pdaMailViewIndex), int(n), int(mail),
             int(fn_801D1B78(mail)));
    s_lastLogged = mail;
  }
  // Showing a mail is enough to mark it read. The test keeps the two marking calls from running
  // again on later calls for the same mail.
  if (fn_801D1B78(mail) == 0) {
    fn_801D1C20(mail);
    fn_801D228C(mail);
  }
}

void pdaMailViewButtonCB(WindowWork* window) {
  const s32 mail = current_mail();
  const bool attached = mail >= 0 && mailGetAttachFileGroup(mail) != 0;
  // Swallowing the decide key here keeps a mail without attachments from answering the menu, so
  // pdaMailViewRun has nothing to open.
  if ((windowGetKeyInfo()->keys & MENU_KEY_DECIDE) && !attached) return;
  menuButtonNormal(window);
}

void pdaMailViewCtrl(WindowWork* window) {
  if (window != nullptr) sequences(window, 450, 454);
}

void pdaMailViewDrawItem(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s32 mail = current_mail();
  const bool attached = mail >= 0 && mailGetAttachFileGroup(mail) != 0;
  const s32 rgba = colour(255, 255, 255, window->color[3]);
  switch (sprite->itemId) {
    case 1220:
      if (mail >= 0) print_text(mailGetSenderName(mail), rgba);
      break;
    case 1219:
      if (mail >= 0) print_text(mailGetSubject(mail), rgba);
      break;
    // The body is handed over as the sprite's message argument, with 0 for no mail, while the
    // sender and subject are printed directly.
    case 1218: sprite->drawArg = mail >= 0 ? mailGetContents(mail) : 0; break;
    case 1221: sprite->drawArg = attached ? 14009 : 0; break;
    case 1201:
    case 1213: winSpriteSetDisp(sprite, attached ? 1 : 0); break;
    default: break;
  }
}

// ---- The attachment view (menu 119)

s32 pdaMailAttachPictureCount(u32 group) {
  const s32 total = fn_8017B448(group);
  s32 n = 0;
  for (s32 i = 0; i < total; ++i) {
    // Must use the same type test as picture_entry, since this count bounds the selection that
    // picture_entry looks up.
    if (((fsysFindLoadedArchive(group, u32(i)) >> 9) & 0x3F) == kPictureType) ++n;
  }
  return n;
}

void pdaMailAttachRun(s32 mail) {
  // The arrows' resting places are read on the first run only; the drawing adds its slide to them.
  if (lbl_804788E8) {
    lbl_804788E8 = 0;
    if (const u8* r = menuItemBiosGetPtr(1287)) s_attach.arrowRightX = item_x(r);
    if (const u8* r = menuItemBiosGetPtr(1286)) s_attach.arrowLeftX = item_x(r);
  }
  s_attachSelection = 0;
  const u32 group = mailGetAttachFileGroup(mail);
  // Leaving here keeps s_attach.mail at -1, as nothing has been opened yet.
  if (group == 0) return;
  fn_8017B3E4(group);
  s_attachPhase = 0.0f;
  s_attach.scrollPhase = addr(&s_attachPhase);
  // The callbacks find their group through this mail, so it is set before the window opens.
  s_attach.mail = mail;
  s_attach.selection = addr(&s_attachSelection);
  menuOpenCustom(119, u32(windowGetActiveID()), nullptr, 0, 1, 1, addr(&s_attach));
  while (fn_8017B2CC(group) == 1) _threadSwitch();
  menuClose(119);
  menuCloseSync(119, 1);
  // The group is released only once it has stopped loading and the window has finished closing,
  // because the drawing takes its pictures from the group until then.
  KXresReleaseById(group);
  fn_800F915C(group);
  s_attach.mail = -1;
}

void pdaMailAttachKey(WindowWork* window) {
  (void)window;
  const s32 c = attach_pictures();
  // One picture or none leaves nothing to step through; the count is also 0 while the group loads.
  if (c < 2) return;
  const MenuKeyInfo* keys = windowGetKeyInfo();
  if (keys->repeatKeys & MENU_KEY_RIGHT) {
    // Right wraps from the last picture to the first, but with Left held as well it stays on the
    // last.
    if (++s_attachSelection >= c) s_attachSelection = (keys->keys & MENU_KEY_LEFT) ? c - 1 : 0;
  } else if (keys->repeatKeys & MENU_KEY_LEFT) {
    if (--s_attachSelection < 0) s_attachSelection = c - 1;
  }
}

void pdaMailAttachButtonCB(WindowWork* window) {
  // While the group loads no button gets through, so the view cannot be closed by a key before its
  // pictures are ready.
  if (attach_loading()) return;
  // Decide has no use on this screen; the remaining buttons get the normal handling.
  if (windowGetKeyInfo()->keys & MENU_KEY_DECIDE) return;
  menuButtonNormal(window);
}

void pdaMailAttachCtrl(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 0 && window->phaseFrame == 0) {
    winSeqSetMenu(119, 134);
    window->phaseFrame = 1;
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    winSeqSetMenu(119, 138);
    window->phaseFrame = 1;
  } else if (window->phase == 2) {
    // Thirty steps make one slide of the arrows, and the wrap keeps the phase below 1.
    s_attachPhase += 1.0f / 30.0f;
    if (s_attachPhase >= 1.0f) s_attachPhase -= 1.0f;
  }
}

void pdaMailAttachDrawItem(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr || attach_loading()) return;
  const u32 group = mailGetAttachFileGroup(s_attach.mail);
  const s32 c = pdaMailAttachPictureCount(group);
  switch (sprite->itemId) {
    case 1291: {
      const u32 entry = picture_entry(group, s_attachSelection);
      if (entry == 0 || !fsysIsEntryLoaded(group, entry)) break;
      // Draws from copies, so the sprite and the window keep their own values. The copy sits at
      // the origin at full scale and with full colour, and the window copy's colour is filled too,
      // so neither tints or fades the picture.
      WinSprite node = *sprite;
      node.x = node.y = 0;
      node.textureId = entry;
      node.cropX = node.cropY = 0;
      node.cropWidth = sprite->width;
      node.cropHeight = sprite->height;
      memset(node.color, 255, 4);
      node.scaleX = node.scaleY = 1.0f;
      node.rotation = 0.0f;
      WindowWork neutral = *window;
      memset(neutral.color, 255, 4);
      winSpriteDrawTexture(&neutral, &node);
      break;
    }
    case 1289: {
      if (c <= 0) break;
      // Centres a row of one chosen mark and c - 1 plain ones. In a sprite 200 wide, with widths
      // 20 and 10 and three pictures, the row is 40 wide and starts at 80; with the middle one
      // chosen, the marks stand at 80, 90 and 110.
      const s32 w1 = s32(KXmsgGetRect(14030) >> 16), w2 = s32(KXmsgGetRect(14031) >> 16);
      s32 x = sprite->width / 2 - (w1 + w2 * (c - 1)) / 2;
      for (s32 k = 0; k < c; ++k) {
        const bool chosen = k == s_attachSelection;
        KXmsgPrintColor(x, 0, chosen ? colour(230, 170, 0, 255) : colour(170, 170, 170, 255), chosen ? 14030 : 14031);
        x += chosen ? w1 : w2;
      }
      break;
    }
    case 1286:
    case 1287:
      winSpriteSetDisp(sprite, c >= 2 ? 1 : 0);
      // The arrows slide outward by up to 16 units from their remembered places, so the offset
      // never adds to itself.
      sprite->x = sprite->itemId == 1287 ? s16(f32(s_attach.arrowRightX) + 16.0f * s_attachPhase)
                                         : s16(f32(s_attach.arrowLeftX) - 16.0f * s_attachPhase);
      break;
    case 1288: winSpriteSetDisp(sprite, c >= 1 ? 1 : 0); break;
    case 1290:
      s_spinAngle += kTwoPi / 12.0f;
      if (s_spinAngle >= kTwoPi) s_spinAngle -= kTwoPi;
      sprite->rotation = s_spinAngle;
      break;
    default: break;
  }
}

// ---- The tone picker (menu 118)

u8 pdaMailPickerRun(u8 index) {
  const u32 music = soundPauseMusic();
  s_toneBuffer = KXresAllocResourceAlign(kToneBufferSize, 32, 0, kToneResource, nullptr);
  s_playing = index;
  s_changed = 0;
  start_preview(index);
  u32 cursor = index;
  const s32 choice = s32(menuOpenCustom(118, u32(windowGetActiveID()), &cursor, 0, 1, 0));
  const u8 answer = choice >= 0 && u32(choice) < mailGetMailCount() ? u8(choice) : 255;
  menuClose(118);
  menuCloseSync(118, 1);
  const u32 sound = mailGetEntryField0(s_playing);
  // The preview is stopped and killed before the call that cleans up the tone resource, since the
  // sound was given that buffer; the music resumes last, once the preview is silent.
  if (sound != 0) soundStopRaw(sound, 0);
  kill_playing();
  fn_800F9210(0, kToneResource);
  s_toneBuffer = nullptr;
  soundResumeMusic(music);
  return answer;
}

void pdaMailPickerKey(WindowWork* window) {
  if (window == nullptr) return;
  // A change of tone takes two calls. Moving from 2 to 3 stops tone 2 and sets the flag; the next
  // call kills tone 2, makes 3 the playing tone and starts it.
  if (s_changed) {
    kill_playing();
    s_playing = u8(window->cursor.offset);
    start_preview(s_playing);
    s_changed = 0;
  }
  const u16 pressed = windowGetKeyInfo()->pressedKeys;
  const s32 count = s32(mailGetMailCount());
  s32 c = window->cursor.offset;
  // The cursor may rest on count itself, one row past the last tone: with 10 tones the rows run
  // from 0 to 10, and row 10 makes pdaMailPickerRun return 255. Neither end wraps.
  if ((pressed & MENU_KEY_DOWN) && c < count) ++c;
  if ((pressed & MENU_KEY_UP) && c > 0) --c;
  window->cursor.offset = s8(c);
  if (c != s_playing) {
    const u32 sound = mailGetEntryField0(s_playing);
    if (sound != 0) soundStopRaw(sound, 0);
    s_changed = 1;
  }
}

void pdaMailPickerCtrl(WindowWork* window) {
  if (window != nullptr) sequences(window, 450, 454);
}

void pdaMailPickerDrawItem(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s32 id = sprite->itemId;
  if (id < 1253 || id > 1263) return;
  // Item 1253 is tone 0 and 1263 is row 10; a row for which no name is found shows message 14029.
  const u32 name = mailGetEntryField4(u32(id - 1253));
  sprite->drawArg = name != 0 ? name : 14029;
}

}  // extern "C"

VASK_DATA_PLAIN(lbl_804788E8, 0x804788E8, 1);

// The mail view and the attachment view take their keys, buttons and per-frame steps from
// their menu records.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "116", pdaMailViewKey);
// In these bindings 12 goes with a key handler, 16 with a button callback and 20 with a per-frame
// step.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "116", pdaMailViewButtonCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "116", pdaMailViewCtrl);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "119", pdaMailAttachKey);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "119", pdaMailAttachButtonCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "119", pdaMailAttachCtrl);
// The tone picker plays the tone under its cursor and names its tones through its record's
// functions.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "118", pdaMailPickerKey);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "118", pdaMailPickerCtrl);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1253-1263", pdaMailPickerDrawItem);
// The tone list's name callback asks for a tune's name at its one call: the receive tunes
// lie where that reader reads them.
VASK_DATA_CALLED(mailGetEntryField4, pdaMailPickerDrawItem, 1);

// The mail view's and the attachment view's items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1201 1213 1218-1221", pdaMailViewDrawItem);
// Covers the six ids that pdaMailAttachDrawItem handles; a new case there needs its id here as
// well.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1286-1291", pdaMailAttachDrawItem);
