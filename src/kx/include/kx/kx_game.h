// What the engine needs of the game above it: the disc error task's messages and the reset
// switch it turns off at a fatal error, the active window that the 2D drawing notes for the
// port, the mode line of the movie recorder, the sound layer's archive loads, and the room
// context that script threads belong to. The engine lies below the game, so the game fills
// this table and registers it at start-up (mainRegisterEngineServices, game/main.h); tests
// register their own. Without a table, or with a member left null, no message opens or
// closes, the reset switch stays as it is (and reads 0), the active window reads 0, the mode line is not
// printed, no sound entry loads (0), an archive request does nothing and reads as done (0),
// and script threads join context 0.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXGameServices {
  // The disc error task's message window (winMsgOpenError, winMsgCloseError).
  void (*disc_error_open)(u32 messageId, u32 wait, u32 pause);
  void (*disc_error_close)(u32 unused);
  // Reads and clears the reset-allowed switch (fn_800056D4).
  u8 (*take_reset_allowed)(void);

  // The id of the active game window (windowGetActiveID).
  u32 (*active_window)(void);

  // Prints one line of text at a screen position in a colour (KXmsgPrintf with "%s").
  void (*print_text)(s32 x, s32 y, u32 colour, const char* text);

  // The sound archive: one entry loaded synchronously into the target the sound layer set
  // (fn_8017AF6C, true when done), a whole archive requested (fn_8017B370) and its load
  // state (fn_8017B2CC: 0 done, above 0 loading, below 0 failed).
  s32 (*archive_load_entry)(u32 archive, u32 entry);
  s32 (*archive_request)(u32 archive);
  s32 (*archive_state)(u32 archive);

  // The current room context, the group of the script threads it starts
  // (floorGetCurrentContext).
  u32 (*room_context)(void);
} KXGameServices;

// Registers the table (null removes it). It stays the caller's and must outlive its
// registration.
void KXgameSetServices(const KXGameServices* services);
const KXGameServices* KXgameGetServices(void);

// The services as the engine's own code calls them: the registered member, or the default
// above.
void KXgameOpenDiscError(u32 messageId, u32 wait, u32 pause);
void KXgameCloseDiscError(u32 unused);
u8 KXgameTakeResetAllowed(void);
u32 KXgameActiveWindow(void);
void KXgamePrintText(s32 x, s32 y, u32 colour, const char* text);
s32 KXgameArchiveLoadEntry(u32 archive, u32 entry);
s32 KXgameArchiveRequest(u32 archive);
s32 KXgameArchiveState(u32 archive);
u32 KXgameRoomContext(void);

#ifdef __cplusplus
}  // extern "C"
#endif
