// Taking the parties of handhelds plugged into the controller ports: for each port in
// turn the handheld battle program is uploaded and booted, the player's hero received,
// its origin and rule flags checked, and a counted block received. The battle modes, the
// trade screen and the extra disc use it; a status window (menu 228) shows each port's
// progress, and every failure asks the player whether to try that port again.
#pragma once

#include "pelorin/types.h"
#include "records/tbx_block.h"

#ifdef __cplusplus
extern "C" {
#endif

// Channel states.
enum {
  MIRTO_PORT_UNUSED = 0,
  MIRTO_PORT_WAITING = 1,
  MIRTO_PORT_CONNECTING = 2,
  MIRTO_PORT_TALKING = 3,
  MIRTO_PORT_BOOTED = 4,
  MIRTO_PORT_DONE = 5,
  MIRTO_PORT_ERROR = 6,
  MIRTO_PORT_LOST = 7,
  MIRTO_PORT_CONSOLE = 8,
  MIRTO_PORT_CONSOLE_CHECKED = 10,
};

// Events of a wait.
enum {
  MIRTO_EVENT_NONE = 0,
  MIRTO_EVENT_ACKNOWLEDGED = 1,
  MIRTO_EVENT_CANCELLED = 2,
  MIRTO_EVENT_PLUGGED_IN = 4,
  MIRTO_EVENT_LINK_LOST = 8,
};

// What a wait waits for.
enum {
  MIRTO_WAIT_ACKNOWLEDGE = 1,
  MIRTO_WAIT_CANCEL = 2,
  MIRTO_WAIT_PLUG_IN = 4,
};

// Command bits.
enum {
  MIRTO_CMD_RULE_FLAGS = 0x01,
  MIRTO_CMD_PARTY_RULE = 0x02,
  MIRTO_CMD_RETRY_REFUSED = 0x08,
  MIRTO_CMD_CONSOLE_PLAYER = 0x10,
  MIRTO_CMD_COUNTED_EVERY = 0x20,
  MIRTO_CMD_NO_PAUSE = 0x40,
};

#define MIRTO_STATUS_MENU 228

typedef struct MirtoStatusWork {
  u32 state[4];
  u32 previous[4];
  s8 port;
  u8 firstFrame;
  u8 reserved[2];
  u32 command;
  u32 mode;
  u32 event;
} MirtoStatusWork;

MirtoStatusWork* mirtoStatusWork(void);
// The transfer for mode 0-3 (one to four handhelds): true when every port finished.
// `inputs` holds a hero record for each channel (null, or a null entry: a scratch record);
// `output` receives channel 1's counted block.
BOOL mirtoTbxTransfer(s32 mode, u32 command, void** inputs, TbxLinkRecord* output);
// The transfer with menus on pad 1 only, the status window closed and channels 0-2 ended
// afterwards: 0, or -1 on failure.
s32 mirtoTbxTransferRun(s32 mode, u32 command, void** inputs, TbxLinkRecord* output);
BOOL MirtoRetry(MirtoStatusWork* work, u32 message);
s32 MirtoAbort(MirtoStatusWork* work);
BOOL mirtoStatusWait(MirtoStatusWork* work, u32 flags);
// Channels in state 4 or 5 whose handheld no longer answers lose their pad and become
// lost (state 7, event 8).
void mirtoStatusCheckLost(MirtoStatusWork* work);

// The status window's items (game data, zero until the data fill writes it): an item id, the
// sequence it starts with when the window opens, and the one for later.
typedef struct MirtoStatusMessage {
  s16 item;
  u16 openSequence;
  u16 laterSequence;
} MirtoStatusMessage;
#define MIRTO_STATUS_MESSAGES 46
extern MirtoStatusMessage sMirtoStatusMessages[MIRTO_STATUS_MESSAGES];
// Which of a channel's eight sprites show in each channel state 0-11 (bits 0-7), and, for
// channel 0, the console player's five (bits 8-12).
extern const u16 sMirtoStatusFlags[12];
// Menu 228's procedure, once a frame: opening clears the states and starts the items'
// sequences, every frame runs the lost-link check and redraws when a state changed, closing
// (phase 5) lets the work go. Its neighbour in the window table does nothing.
typedef struct WindowWork WindowWork;
void menuTbxStatusWindowProc(WindowWork* window);
void fn_80084034(WindowWork* window);

#ifdef __cplusplus
}  // extern "C"
#endif
