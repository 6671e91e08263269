/*
 * Replaces sound, text printing, archive loading, camera, script and menu calls with stubs that
 * note what was asked and answer from one shared PcFakes object. The __wrap_ and __real_ names
 * follow the linker's --wrap convention, so game code calling the plain name lands here. A test
 * sets the answers before it starts a flow, lets the flow consume them, then reads back the
 * recorded calls, prints and sounds. The body-buffer pair differs: it passes through to the real
 * allocator and keeps a balance.
 */
#include "pc_fakes.h"

#include "battle_mode/key_code.h"
#include "menu/status_screen.h"
#include "pelorin/types.h"

extern "C" {
u32 __wrap_soundStart(u32 id, u32 start, u32 volume, u32 ignored);
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key);
s32 __wrap_KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key);
s32 __wrap_fsysIsEntryLoaded(u32 archive, u32 id);
s32 __wrap_fsysRequestEntry(u32 archive, u32 id);
s32 __wrap_fn_8017B2CC(u32 archive);
s32 __wrap_fn_8017B3E4(u32 archive);
void __wrap_KXresReleaseById(u32 archive);
void __wrap_fn_800F915C(u32 group);
s32 __wrap_fn_80097D94(void* creature, MenuStatusPaging navigate, u32 state);
s32 __wrap_fn_80054B1C(s32 context, s32 side);
s32 __wrap_fn_80055E10(void);
u16 __wrap_fn_80018F54(s32 mode, u32 a, u32 b);
void __wrap_itemStorageTransfer(s32 mode);
void __wrap_cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop);
u32 __wrap_cameraWaitSyncAnime(u32 sync);
void __wrap_floorBattleEndTerminateScripts(void);
s32 __wrap_fn_80087C64(TbxConvChannelState* record);
s32 __wrap_menuNameEntryCall(s32 kind, s32 index);
void __wrap_std078_flagSetFalse(u32 id);
void __wrap_gfxSetFlags(u32 bits);
void __wrap_gfxClearFlags(u32 bits);
void __wrap_fn_800DC0D4(u8 stage, u8 a, u8 b, u8 c, u8 d);
void __wrap_fn_800DC14C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out);
void __wrap_fn_800DBFD4(u8 stage, u8 a, u8 b, u8 c, u8 d);
void __wrap_fn_800DC04C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out);
void __wrap_fn_800FE6D0(s16 x, s16 y);
// The linker binds the __real_ names to the original functions, which lets the two wrappers below
// do the real work and only count around it.
void* __real_memcardAllocBuffer(void);
void* __wrap_memcardAllocBuffer(void);
void* __real_memcardFreeBuffer(void* buffer);
void* __wrap_memcardFreeBuffer(void* buffer);
}

// The object is built on first use and lives until the program ends. Tests reset it by assigning
// PcFakes{} to it, so a reference taken earlier stays valid and sees the new contents.
PcFakes& pc_fakes() {
  static PcFakes f;
  return f;
}

namespace {
void record(const std::string& s) { pc_fakes().calls.push_back(s); }
std::string n(uint32_t v) { return std::to_string(v); }
std::string n(int32_t v) { return std::to_string(v); }
}  // namespace

extern "C" {

u32 __wrap_soundStart(u32 id, u32, u32, u32) {
  pc_fakes().sounds.push_back(id);
  return 1;
}
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32, u32 key) {
  pc_fakes().prints.push_back({x, y, key});
  return 0;
}
s32 __wrap_KXmsgPrintRight(s32 x, s32 y, s16, s16, s32, u32 key) {
  pc_fakes().prints.push_back({x, y, key});
  return 0;
}
// The archive argument is ignored, so an entry id counts as loaded whichever archive is asked
// about.
s32 __wrap_fsysIsEntryLoaded(u32, u32 id) { return pc_fakes().loaded.count(id) ? 1 : 0; }
s32 __wrap_fsysRequestEntry(u32 archive, u32 id) {
  record("request " + n(id));
  pc_fakes().busy[archive] = pc_fakes().loadFrames;
  // The entry counts as loaded at once, while the archive still reports busy for loadFrames polls.
  // Code that looks at just one of the two sees a different moment.
  pc_fakes().loaded.insert(id);
  return 1;
}
s32 __wrap_fn_8017B2CC(u32 archive) {
  // Each poll uses up one busy frame: with loadFrames 2 the answers after a load are 1, 1, 0. An
  // archive never loaded gets a fresh 0 from the map and answers idle.
  int& b = pc_fakes().busy[archive];
  if (b <= 0) return 0;
  --b;
  return 1;
}
s32 __wrap_fn_8017B3E4(u32 archive) {
  record("load " + n(archive));
  pc_fakes().busy[archive] = pc_fakes().loadFrames;
  return 1;
}
void __wrap_KXresReleaseById(u32 archive) { record("release " + n(archive)); }
void __wrap_fn_800F915C(u32 group) { record("group " + n(group)); }
s32 __wrap_fn_80097D94(void*, MenuStatusPaging, u32) {
  record("status");
  // The callback runs in the middle of the flow, so a test can look at or change state while the
  // status screen is supposedly open.
  if (pc_fakes().onStatus) pc_fakes().onStatus();
  return -1;
}
s32 __wrap_fn_80054B1C(s32 context, s32 side) {
  record("command " + n(context) + " " + n(side));
  // An exhausted queue answers 8, so a flow that asks more often than the test scripted still gets
  // an answer. The box list does the same with -1.
  if (pc_fakes().commands.empty()) return 8;
  const int32_t c = pc_fakes().commands.front();
  pc_fakes().commands.pop_front();
  return c;
}
s32 __wrap_fn_80055E10(void) {
  record("box list");
  if (pc_fakes().boxes.empty()) return -1;
  const int32_t b = pc_fakes().boxes.front();
  pc_fakes().boxes.pop_front();
  return b;
}
u16 __wrap_fn_80018F54(s32 mode, u32, u32) {
  record("bag " + n(mode));
  return 0;
}
void __wrap_itemStorageTransfer(s32 mode) { record("transfer " + n(mode)); }
void __wrap_cameraPlayAnime(u32 group, u32 id, u32, u32 loop) {
  record("camera " + n(group) + " " + n(id) + " " + n(loop));
}
u32 __wrap_cameraWaitSyncAnime(u32) {
  record("camera wait");
  return 0;
}
void __wrap_floorBattleEndTerminateScripts(void) { record("end scripts"); }
s32 __wrap_fn_80087C64(TbxConvChannelState*) {
  record("key input");
  return pc_fakes().keyAnswer;
}
s32 __wrap_menuNameEntryCall(s32 kind, s32 index) {
  record("name " + n(kind) + " " + n(index));
  return 1;
}

void __wrap_std078_flagSetFalse(u32 id) { record("flag false " + n(id)); }
void __wrap_gfxSetFlags(u32 bits) { record("gfx set " + n(bits)); }
void __wrap_gfxClearFlags(u32 bits) { record("gfx clear " + n(bits)); }
void __wrap_fn_800DC0D4(u8, u8 a, u8 b, u8 c, u8 d) {
  record("tev colour " + n(u32(a)) + " " + n(u32(b)) + " " + n(u32(c)) + " " + n(u32(d)));
}
void __wrap_fn_800DC14C(u8, u8, u8, u8, u8, u8) {}
void __wrap_fn_800DBFD4(u8, u8 a, u8 b, u8 c, u8 d) {
  record("tev alpha " + n(u32(a)) + " " + n(u32(b)) + " " + n(u32(c)) + " " + n(u32(d)));
}
void __wrap_fn_800DC04C(u8, u8, u8, u8, u8, u8) {}
void __wrap_fn_800FE6D0(s16, s16) {}

void* __wrap_memcardAllocBuffer(void) {
  if (pc_fakes().noBodyBuffer) return nullptr;
  void* b = __real_memcardAllocBuffer();
  // A failed allocation is not counted, so the balance covers just the buffers handed out.
  if (b != nullptr) ++pc_fakes().bodyBuffers;
  return b;
}
void* __wrap_memcardFreeBuffer(void* buffer) {
  void* left = __real_memcardFreeBuffer(buffer);
  // A null result from the real function is taken as freed. Freeing null leaves the balance alone,
  // so 0 at the end means each counted buffer was returned.
  if (buffer != nullptr && left == nullptr) --pc_fakes().bodyBuffers;
  return left;
}

}  // extern "C"
