// Message lookup and expansion. Banks and texts stay big-endian as loaded; the copy made
// for the caller is big-endian too, the way the message windows read it.
#include "kx/kx_msg.h"
#include "kx/data_decl.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"

#define KXMSG_SOURCE "src/game/kx_msg"

namespace {
MessageSystem s_system;
}
MessageSystem* _pMw = &s_system;
MessageTask _msgExpand;
u16 lbl_80271300[256];
u16 lbl_80271500[256];

namespace {

constexpr s8 kMaxInsertDepth = 3;
constexpr u16 kMissingCharacter = 183;

// The caller's buffer, filled up to its byte limit; the terminating unit always fits
// after the limit.
struct Output {
  u8* data;
  u32 limit;
  u32 length = 0;

  bool fits(u32 n) const { return length + n <= limit; }
  void put(const u8* bytes, u32 n) {
    for (u32 i = 0; i < n && fits(1); ++i) data[length++] = bytes[i];
  }
  u8* finish() {
    data[length] = 0;
    data[length + 1] = 0;
    return data;
  }
};

void set_cursor(u32* field, const u8* cursor) { *field = kx_addr32(cursor, KXMSG_SOURCE, __LINE__); }

// The open banks that came from the engine heap, by console address: [start, end).
struct BankRange {
  u32 start;
  u32 end;
};
std::vector<BankRange> s_banks;
u32 s_lastCut = 0;

// The faults told, by message and kind: a bounded list, since every text of a hostile bank
// may have its own.
struct Told {
  u32 key;
  u32 fault;
};
constexpr u32 kToldMost = 256;
Told s_told[kToldMost];
u32 s_toldCount = 0;
bool s_toldFull = false;

u32 addr_of(const void* p) { return kx_addr32(p, KXMSG_SOURCE, __LINE__); }

s32 refuse(u16 id, const char* why, u32 a, u32 b) {
  KXlogWrite("[msg] bank %d not opened: %s (%d, %d bytes)\n", s32(id), why, s32(a), s32(b));
  return 0;
}

}  // namespace

extern "C" {

const u8* _msgLookup(u32 key, MessageGroup** group) {
  if (key == 0) return nullptr;
  const u16 id = u16(key >> 20);
  const u32 number = key & 0xFFFFF;
  for (MessageGroup* g = kx_ptr<MessageGroup>(_pMw->groups); g != nullptr;
       g = kx_ptr<MessageGroup>(doredo::load_be32(&g->next))) {
    if (doredo::load_be16(&g->id) != id) continue;
    u32 low = 0;
    u32 high = doredo::load_be16(&g->count);
    while (low < high) {
      const u32 middle = (low + high) >> 1;
      const u32 entry = doredo::load_be32(&g->entries[middle].key);
      if (entry == number) {
        const u8* text = reinterpret_cast<const u8*>(g) + doredo::load_be32(&g->entries[middle].offset);
        if (group != nullptr) *group = g;
        if (VaskHook_MessageText != nullptr) {
          if (const u16* other = VaskHook_MessageText(key, reinterpret_cast<const u16*>(text))) {
            return reinterpret_cast<const u8*>(other);
          }
        }
        return text;
      }
      if (entry < number) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
  }
  if (VaskHook_MessageExtra != nullptr) return reinterpret_cast<const u8*>(VaskHook_MessageExtra(key, group));
  return nullptr;
}

s32 pc_msg_bank_enter(MessageGroup* group) {
  if (group == nullptr) return 0;
  const uint64_t extent = KXmemPcBlockExtent(group);
  if (extent == UINT64_MAX) return 1;
  const u8* b = reinterpret_cast<const u8*>(group);
  const u16 id = extent >= 2 ? doredo::load_be16(b) : 0;
  if (extent < 16) return refuse(id, "its block is shorter than a bank's head", u32(extent), 16);
  const u32 count = doredo::load_be16(b + 4);
  const uint64_t table = 16 + 8ull * count;
  if (table > extent) return refuse(id, "its entries pass the end of its block", count, u32(extent));
  for (u32 i = 0; i < count; ++i) {
    const u32 offset = doredo::load_be32(b + 16 + 8 * i + 4);
    if (uint64_t(offset) + 2 > extent) return refuse(id, "a text starts outside its block", offset, u32(extent));
  }
  const u32 start = addr_of(b);
  s_banks.push_back({start, u32(start + extent)});
  return 1;
}

void pc_msg_bank_leave(MessageGroup* group) {
  if (group == nullptr) return;
  const u32 start = addr_of(group);
  for (size_t i = 0; i < s_banks.size(); ++i) {
    if (s_banks[i].start != start) continue;
    s_banks.erase(s_banks.begin() + ptrdiff_t(i));
    return;
  }
}

s32 pc_msg_text_fits(u32 cursor, u32 length) {
  // A cursor at a bank's very end still belongs to it: nothing more may be read there.
  for (const BankRange& r : s_banks) {
    if (cursor >= r.start && cursor <= r.end) return uint64_t(cursor) + length <= r.end ? 1 : 0;
  }
  return 1;
}

void pc_msg_text_cut(u32 key) {
  if (key == s_lastCut && key != 0) return;
  s_lastCut = key;
  KXlogWrite("[msg] message %08x runs past the end of its bank: cut there\n", key);
}

void pc_msg_fault(u32 key, u32 fault, u32 code, u32 count) {
  for (u32 i = 0; i < s_toldCount; ++i) {
    if (s_told[i].key == key && s_told[i].fault == fault) return;
  }
  if (s_toldCount == kToldMost) {
    if (!s_toldFull) KXlogWrite("[msg] faults of more messages than are told: the rest are not logged\n");
    s_toldFull = true;
    return;
  }
  s_told[s_toldCount++] = {key, fault};
  if (fault == PC_MSG_FAULT_DEEP) {
    KXlogWrite("[msg] message %08x: code 0x%02X inserts more than %d levels (%d times in one reading; told once)\n",
               key, unsigned(code), int(kMaxInsertDepth), s32(count));
  } else {
    KXlogWrite(
        "[msg] message %08x: its insertions come to more than %d units in one reading: it is read on without "
        "them (told once)\n",
        key, s32(count));
  }
}

u8* KXmsgGetText(u8* destination, s32 capacity, u32 key) {
  if (capacity <= 0 || destination == nullptr || key == 0) return nullptr;
  MessageGroup* bank = nullptr;
  const u8* text = _msgLookup(key, &bank);
  if (text == nullptr) return nullptr;
  Output out{destination, u32(capacity) * 2 - 2};

  MessageTask& task = _msgExpand;
  memset(&task, 0, sizeof task);
  task.key = key;
  task.state = 1;
  task.layoutPass = 1;
  task.color = 0xFFFFFFFFu;
  task.fontId = bank != nullptr ? bank->fontId : 0;
  set_cursor(&task.text, text);
  set_cursor(&task.pageStart, text);
  set_cursor(&task.textCursor, text);
  task.scaleX = 1.0f;
  task.scaleY = 1.0f;
  const MessageControl* controls = kx_ptr<const MessageControl>(_pMw->controls);

  // Insertions refused at the fourth level are told once, when the copy is done.
  u32 tooDeep = 0;
  u8 deepCode = 0;
  const auto finish = [&]() {
    if (tooDeep != 0) pc_msg_fault(key, PC_MSG_FAULT_DEEP, deepCode, tooDeep);
    return out.finish();
  };
  const u8* cursor = text;
  for (;;) {
    const bool room = pc_msg_text_fits(addr_of(cursor), 2) != 0;
    if (!room) pc_msg_text_cut(key);
    const u16 unit = room ? doredo::load_be16(cursor) : 0;
    if (unit == 0) {
      if (task.textDepth > 0) {
        cursor = kx_ptr<const u8>(task.textStack[--task.textDepth]);
        continue;
      }
      return finish();
    }
    cursor += 2;
    if (unit != 0xFFFF) {
      if (!out.fits(2)) return finish();
      out.put(cursor - 2, 2);
      continue;
    }
    const u8* escape = cursor - 2;
    if (!pc_msg_text_fits(addr_of(cursor), 1)) {
      pc_msg_text_cut(key);
      return finish();
    }

    const u8 code = *cursor++;
    const u8* parameters = cursor;
    u32 own = 0;
    bool inserted = false;
    // Codes past the table have no meaning: skipped.
    const MessageControl* row = controls != nullptr && code < KXMSG_CONTROL_COUNT ? &controls[code] : nullptr;
    if (row != nullptr && (row->flags & KXMSG_MEASURE) && row->handler != 0) {
      set_cursor(&task.textCursor, cursor);
      const u32 value = reinterpret_cast<MessageControlFunc>(uintptr_t(row->handler))(&task);
      cursor = kx_ptr<const u8>(task.textCursor);
      // A wait that holds its place steps back over its own escape: it took no operands.
      if (cursor < parameters) cursor = parameters;
      own = u32(cursor - parameters);
      const u32 mode = KXMSG_MODE(row->flags);
      const u8* insert = nullptr;
      if (value != 0 && mode == 1) {
        insert = kx_ptr<const u8>(value);
        if (VaskHook_MessageInsert != nullptr) {
          if (const u16* other = VaskHook_MessageInsert(code, value)) insert = reinterpret_cast<const u8*>(other);
        }
      } else if (value != 0 && mode == 2) {
        insert = _msgLookup(value, nullptr);
      }
      if (insert != nullptr) {
        if (task.textDepth < kMaxInsertDepth) {
          set_cursor(&task.textStack[task.textDepth++], cursor);
          cursor = insert;
          inserted = true;
          own = 0;
        } else if (tooDeep++ == 0) {
          deepCode = code;
        }
      }
    }
    // A control is copied whole or not at all: a copy cut inside one would make whoever
    // reads it take the terminator for an operand and read past the copy.
    if (!out.fits(3 + own)) return finish();
    out.put(escape, 2);
    out.put(&code, 1);
    if (!inserted) out.put(parameters, own);
  }
}

u32 KXcharToTBX(void* outbuf, const u16* src, s32 mode) {
  if (src == nullptr) return 0;
  const u16* map = mode == 1 ? lbl_80271300 : lbl_80271500;
  u8* out = static_cast<u8*>(outbuf);
  u32 count = 0;
  for (; src[count] != 0; ++count) {
    u16 index = kMissingCharacter;
    for (u16 i = 0; i < 256; ++i) {
      if (map[i] == src[count]) {
        index = i;
        break;
      }
    }
    if (out != nullptr) out[count] = u8(index);
  }
  return count;
}

u32 KXcharFromTBX(void* outbuf, const u8* src, s32 count, s32 mode) {
  const u16* map = mode == 1 ? lbl_80271300 : lbl_80271500;
  u16* out = static_cast<u16*>(outbuf);
  u32 converted = 0;
  for (s32 i = 0; src != nullptr && i < count && *src != 255; ++i, ++src) {
    if (out != nullptr) out[converted] = map[*src];
    ++converted;
  }
  if (out != nullptr) out[converted] = 0;
  return converted;
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80271300, 0x80271300, 512, 2);
VASK_DATA_SWAPPED(lbl_80271500, 0x80271500, 512, 2);
