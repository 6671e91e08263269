// Fuzz target: the link's word exchanges against a handheld that answers at random. The
// first byte picks the exchange, the second sizes the caller's buffer; every call of the
// SDK's link functions then takes its answer (ready or not, the status byte, the word)
// from the rest of the input, and once the input is used up the handheld is gone. The
// time base (this program's host) moves on by a millisecond at every look, so that every window closes. Every
// exchange must end with one of its result numbers, and nothing may be read or written
// outside the caller's buffers (they are heap blocks of their exact size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "link/link.h"
#include "link/tbx_link.h"
#include "pelorin/host.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_time.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_left = 0;
OSTime g_now = 0;

bool take(uint8_t* out, size_t n) {
  if (g_left < n) {
    g_left = 0;
    return false;
  }
  memcpy(out, g_data, n);
  g_data += n;
  g_left -= n;
  return true;
}

OSTime fake_time() { return g_now += OS_TIMER_CLOCK / 1000; }

BOOL peer_present(s32) {
  uint8_t b = 0;
  return take(&b, 1) && (b & 1) != 0 ? TRUE : FALSE;
}

s32 peer_status(s32, u8* status) {
  uint8_t b[2];
  if (!take(b, 2)) return 1;
  if (status != nullptr) *status = b[1];
  return b[0] & 1;
}

s32 peer_read(s32, u8* dst, u8* status) {
  uint8_t b[6];
  if (!take(b, 6)) return 1;
  memcpy(dst, b + 2, 4);
  if (status != nullptr) *status = b[1];
  return b[0] & 1;
}

s32 peer_write(s32 chan, const u8*, u8* status) { return peer_status(chan, status); }

constexpr TBXBackend kPeer{peer_present, peer_status, peer_status, peer_read, peer_write};

bool known(s32 r) { return (r >= -1 && r <= 23) || (r >= 1000 && r <= 1018); }

void check(s32 r) {
  if (!known(r)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const bool ready = [] {
    // This program's host serves the time base alone: the exchanges need nothing else.
    static PelorinHost host{};
    host.time_get = fake_time;
    pelorin_set_host(&host);
    TBXSetBackend(&kPeer);
    tbxLinkSetHandshake(0x11223344);
    return true;
  }();
  (void)ready;
  const uint8_t which = data[0];
  const uint32_t capacity = uint32_t(data[1]) * 4 + (data[1] & 3);
  g_data = data + 2;
  g_left = size - 2;
  const s32 channel = 1;
  for (s32 c = 0; c < 4; ++c) tbxLinkSetCancel(c, 0);

  // Blocks the console sends: a counted block claiming up to 0xFFFF pairs may send only
  // what the link allows (16 + 4 x count, the count being the link's own 30 or 50 here).
  static u8 out_block[TBX_COUNTED_HEADER_BYTES + 4 * 50 + TBX_COUNTED_CREATURE_BYTES];
  memset(out_block, 0x5A, sizeof out_block);
  out_block[12] = 0;
  out_block[13] = which & 1;
  out_block[14] = 0;
  out_block[15] = (which & 2) != 0 ? 50 : 30;
  static u8 text[TBX_TEXT_BLOCK_BYTES];

  switch (which % 18) {
    case 0: check(tbxLinkConnect(channel)); break;
    case 1: check(tbxLinkSendCounted(channel, out_block)); break;
    case 2: {
      std::unique_ptr<u8[]> buffer(new u8[capacity + 1]);
      check(tbxLinkRecvCounted(channel, buffer.get(), capacity + 1));
      break;
    }
    case 3: {
      std::unique_ptr<u8[]> buffer(new u8[capacity + 1]);
      check(tbxLinkRecvCountedKeyed(channel, buffer.get(), capacity + 1));
      break;
    }
    case 4: check(tbxLinkWaitDone(channel)); break;
    case 5: check(tbxLinkSendChange(channel, out_block)); break;
    case 6: check(tbxLinkStart(channel)); break;
    case 7: {
      std::unique_ptr<u8[]> block(new u8[capacity + 1]());
      check(tbxLinkSendBlock(channel, block.get(), capacity + 1));
      break;
    }
    case 8: check(tbxLinkSendValue(channel, 0x01000005)); break;
    case 9: check(tbxLinkSendText(channel, text)); break;
    case 10: {
      std::unique_ptr<u8[]> hero(new u8[TBX_HERO_BLOCK_BYTES]);
      check(tbxLinkRecvHero(channel, hero.get()));
      break;
    }
    case 11: {
      std::unique_ptr<u8[]> hero(new u8[TBX_HERO_BLOCK_BYTES]);
      check(tbxLinkRecvHeroKeyed(channel, hero.get()));
      break;
    }
    case 12: {
      u16 keys = 0;
      check(tbxLinkReadKeys(channel, &keys));
      break;
    }
    case 13: {
      std::unique_ptr<u8[]> reply(new u8[4]);
      check(tbxLinkPollReply(channel, reply.get()));
      break;
    }
    case 14: {
      std::unique_ptr<u8[]> reply(new u8[4]);
      check(_HLX_EntryGetStatus(channel, reply.get()));
      break;
    }
    case 15: check(tbxLinkKeepAlive(channel)); break;
    case 16: {
      // A port that polls keys or keeps the handheld listening, for as many frames as the
      // handheld has answers.
      tbxCommandSetKeyState(channel + 1, (which & 0x20) != 0 ? TBX_PORT_KEEP_ALIVE : TBX_PORT_POLL_KEYS);
      for (int frame = 0; frame < 64 && g_left > 0; ++frame) check(tbxLinkPollPort(channel + 1));
      break;
    }
    default: {
      u32 status = 0;
      check(fn_8008A9E4(channel + 1, &status));
      break;
    }
  }
  tbxCommandSetKeyState(channel + 1, TBX_PORT_OFF);
  return 0;
}
