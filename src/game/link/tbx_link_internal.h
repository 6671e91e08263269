// What the link's word exchanges and its port state share inside the link module: the
// per-channel hook and cancel flag, the per-port state, and the small word helpers.
#pragma once

#include "link/tbx_link.h"
#include "pelorin/types.h"

namespace tbxlink {

struct Channel {
  TbxPollHook hook = nullptr;
  u64 argument = 0;
  volatile s32 cancel = 0;
};

struct Port {
  s32 state = 0;
  s32 pollResult = 0;
  u16 retry = 0;
  u16 keys = 0;
};

extern Channel g_channels[4];
extern Port g_ports[4];  // index port - 1, which is the channel
extern u32 g_handshake;

bool channel_ok(s32 channel);
void poll(s32 channel);
bool cancelled(s32 channel);
bool elapsed(u32 start, u32 window);
bool word_ready(u8 status);
bool write_word(s32 channel, u32 word);
bool read_word(s32 channel, u8* out);
void set_state(s32 channel, s32 state);

}  // namespace tbxlink
