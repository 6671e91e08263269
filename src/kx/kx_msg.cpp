// Message lookup and expansion. Banks and texts stay big-endian as loaded; the copy made
// for the caller is big-endian too, the way the message windows read it.
#include "kx/kx_msg.h"

#include <string.h>

#include "kx/kx_uses.h"

#define KXMSG_SOURCE "src/kx/kx_msg"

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

  const u8* cursor = text;
  for (;;) {
    const u16 unit = doredo::load_be16(cursor);
    if (unit == 0) {
      if (task.textDepth > 0) {
        cursor = kx_ptr<const u8>(task.textStack[--task.textDepth]);
        continue;
      }
      return out.finish();
    }
    cursor += 2;
    if (!out.fits(2)) return out.finish();
    out.put(cursor - 2, 2);
    if (unit != 0xFFFF) continue;

    const u8 code = *cursor++;
    out.put(&code, 1);
    const u8* parameters = cursor;
    bool inserted = false;
    // Codes past the table have no meaning: skipped.
    const MessageControl* row = controls != nullptr && code < KXMSG_CONTROL_COUNT ? &controls[code] : nullptr;
    if (row != nullptr && (row->flags & KXMSG_MEASURE) && row->handler != 0) {
      set_cursor(&task.textCursor, cursor);
      const u32 value = reinterpret_cast<MessageControlFunc>(uintptr_t(row->handler))(&task);
      cursor = kx_ptr<const u8>(task.textCursor);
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
        } else {
          KXlogWrite("KXmsgGetText: message %08x inserts more than %d levels\n", key, int(kMaxInsertDepth));
        }
      }
    }
    if (!inserted) out.put(parameters, u32(cursor - parameters));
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
