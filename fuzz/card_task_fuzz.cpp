// Fuzz target: the card save task over a whole card, a GCI folder holding the game's save
// file (its directory entry and all 0x60000 bytes) beside another game's file. The input
// gives the two entries, the three slot headers and the bytes of the rest (layout below);
// the card runs as given, with its entry named as the game's and its slot headers sealed,
// and with its header region and every slot written properly around the bodies the input
// holds. On each the tasks that read the card run in
// turn (check, load, save, the battle modes' stores, the trade save, a first save and the
// delete), with the questions answered from the input, through the card interface the game
// uses: the file search over the directory, the slot header check, the verification and
// the merges read nothing outside the card's data. One property must hold throughout: a
// save reported as made is the one the next load brings back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "doredo/config.h"
#include "fuzz_low_memory.h"
#include "fuzz_scratch.h"
#include "kx/kx_gapp.h"
#include "kx/kx_mem.h"
#include "pelorin/card.h"
#include "pelorin/host.h"
#include "records/card_save.h"
#include "records/card_task.h"
#include "records/savedata.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kEntry = 64;
constexpr size_t kChoices = 5;  // tasks run on each card
constexpr int kFramesPerTask = 200;

const uint8_t* g_answers = nullptr;  // yes/no rows, one bit each
size_t g_answerBits = 0;
size_t g_nextAnswer = 0;

}  // namespace

extern "C" {
// The task's messages open nothing here; its questions take the input's answers.
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8 a, u8 b);
void __wrap_winMsgClose(u8 kind);
s32 __wrap_menuSubOpenYesNo(u8 type, s16 x, s16 y, s32 cursor);

u32 __wrap_winMsgOpen(u8, u32, u8, u8) { return 0; }
void __wrap_winMsgClose(u8) {}
s32 __wrap_menuSubOpenYesNo(u8, s16, s16, s32 cursor) {
  if (g_answerBits == 0) return cursor;
  const size_t bit = g_nextAnswer++ % g_answerBits;
  return (g_answers[bit / 8] >> (bit % 8)) & 1;
}
}  // extern "C"

namespace {

vaskfuzz::LowMemory& low() {
  static vaskfuzz::LowMemory memory;
  return memory;
}

const fs::path& folder() {
  static const fs::path dir = vaskfuzz::scratch() / "card";
  return dir;
}

MemcardTaskState* task() { return reinterpret_cast<MemcardTaskState*>(uintptr_t(_memcardStatusPtr)); }
u8* live() { return static_cast<u8*>(savedataBiosGetSavedataBufferPtr()); }

// The console SDK's host, as far as the engine's task scheduler needs one: no idle thread,
// since nothing here runs in the background.
OSThread* no_idle_thread(OSIdleFunction, void*) { return nullptr; }

void set_up_once() {
  static const bool ready = [] {
    static PelorinHost host{};
    host.idle_set = no_idle_thread;
    pelorin_set_host(&host);
    doredo::g_config.logLevel = LOG_FATAL;  // the card layer's lines would drown the run
    u8* heap = low().block(8u << 20);
    KXmemInit(0, heap, heap + (8u << 20));
    KXgappInit(8, 2);
    std::error_code ec;
    fs::create_directories(folder(), ec);
    CARDSetLoadType(CARD_GCIFOLDER);
    CARDSetFolderPath(folder().c_str(), 0);
    CARDSetFolderPath((vaskfuzz::scratch() / "b").c_str(), 1);
    memcardInit();
    savedataBiosSetNowSavedataPtr(live());
    return task() != nullptr;
  }();
  if (!ready) std::abort();
}

void put_be32(u8* p, u32 v) { p[0] = u8(v >> 24), p[1] = u8(v >> 16), p[2] = u8(v >> 8), p[3] = u8(v); }
u32 be32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3]; }

void seal(u8* header) {
  header[0] = header[1] = 1;
  put_be32(header + 12, 0);
  put_be32(header + 12, 0u - mcSumBe(header, 8));
}

// A directory entry as a card stores it, naming the game's save file.
void name_as_ours(u8* entry) {
  memcpy(entry, "RQ4E", 4);
  memcpy(entry + 4, "01", 2);
  memset(entry + 8, 0, 32);
  memcpy(entry + 8, "vexlorn_brekkaton", 17);
}

void write_gci(const fs::path& path, const u8* entry, uint16_t blocks, const u8* data) {
  std::vector<u8> bytes(entry, entry + kEntry);
  bytes[56] = u8(blocks >> 8), bytes[57] = u8(blocks);  // a size the folder takes
  bytes.insert(bytes.end(), data, data + size_t(blocks) * 8192);
  vaskfuzz::write_file(path, bytes.data(), bytes.size());
}

// One task to its end; its result.
s32 run(s32 kind) {
  memcardStartTask(kind, 0, 0);
  s32 result = 0;
  for (int frame = 0; frame < kFramesPerTask && result == 0; ++frame) {
    KXgappUpdate();
    if (memcardIsRetrying()) fn_801D046C(TRUE);
    result = memcardGetTaskResult();
  }
  if (result == 0) {
    std::fprintf(stderr, "card task kind %d did not end in %d frames (state %d)\n", kind, kFramesPerTask,
                 task()->state);
    std::abort();
  }
  memcardEndTask();
  return result;
}

// The bytes of a body that a save sets itself: the slot checksum, the reserved word and the
// battle mode's registered-trainer marks, which a first save clears on the card only.
// Compared a stretch at a time: a byte-by-byte walk of the body took much of a run's time.
bool same_save(const u8* a, const u8* b) {
  constexpr size_t kBattle = 58344;
  constexpr size_t kSkipped[][2] = {
      {4, 8}, {24, 28}, {kBattle + 51592, kBattle + 51593}, {kBattle + 51595, kBattle + 51596}};
  size_t from = 0;
  for (const auto& skip : kSkipped) {
    if (memcmp(a + from, b + from, skip[0] - from) != 0) return false;
    from = skip[1];
  }
  return memcmp(a + from, b + from, CARD_SAVE_BODY_SIZE - from) == 0;
}

// Runs kChoices tasks, their kinds chosen by `choice`, from a fresh task record and a live
// body with the given save count.
void tasks(s32 saveCount, const u8* choice) {
  MemcardTaskState* s = task();
  memset(s, 0, sizeof *s);
  s->state = MEMCARD_STATE_DONE;
  memset(live(), 0, CARD_SAVE_BODY_SIZE);
  gamedatasaveBiosSetSavecount(live(), saveCount);
  static const s32 kKinds[] = {1, 4, 3, 2, 6, 5, 13, 7, 8, 9, 11, 12};
  std::vector<u8> saved(CARD_SAVE_BODY_SIZE);
  for (size_t i = 0; i < kChoices; ++i) {
    const s32 kind = kKinds[choice[i] % (sizeof kKinds / sizeof kKinds[0])];
    const s32 result = run(kind);
    // The kinds that write the body in play; the battle modes' stores write the card's own
    // body with their part changed, and the trade save may be cut off by the link.
    if (result != 4 || (kind != 4 && kind != 9 && kind != 11)) continue;
    // What was saved loads back.
    memcpy(saved.data(), live(), saved.size());
    memset(live(), 0xA5, CARD_SAVE_BODY_SIZE);
    const s32 loaded = run(2);
    if (loaded != 3 || !same_save(live(), saved.data())) {
      std::fprintf(stderr, "a save of kind %d did not load back (load result %d)\n", kind, loaded);
      std::abort();
    }
  }
}

// The input's layout: the save file's directory entry (64 bytes, as a card stores it), the
// other file's entry (64), the first 32 bytes of each of the three slots (the markers, the
// counter and the header checksum), five bytes that choose the tasks, then the bytes that
// fill the rest of the file: the header region and the bodies. Short inputs repeat to
// fill each part.
constexpr size_t kHead = 2 * kEntry + 3 * 32 + kChoices;

void one_pass(const u8* head, const std::vector<u8>& filler, int pass) {
  std::vector<u8> entry(head, head + kEntry);
  const u8* other = head + kEntry;
  // The filler repeated over the file, by doubling what is already laid down.
  std::vector<u8> file(CARD_SAVE_FILE_SIZE);
  size_t laid = std::min(filler.size(), file.size());
  memcpy(file.data(), filler.data(), laid);
  while (laid < file.size()) {
    const size_t n = std::min(laid, file.size() - laid);
    memcpy(file.data() + laid, file.data(), n);
    laid += n;
  }
  for (int i = 0; i < CARD_SAVE_SLOT_COUNT; ++i) {
    memcpy(&file[CARD_SAVE_HEADER_REGION + i * CARD_SAVE_SLOT_SIZE], head + 2 * kEntry + i * 32, 32);
  }
  if (pass >= 1) {
    name_as_ours(entry.data());
    for (int i = 0; i < CARD_SAVE_SLOT_COUNT; ++i) seal(&file[CARD_SAVE_HEADER_REGION + i * CARD_SAVE_SLOT_SIZE]);
  }
  if (pass >= 2) {
    put_be32(&entry[60], 0);  // its status was set
    card_save::build_header_region(file.data(), sMemcardBanner, sMemcardIcon);
    for (int i = 0; i < CARD_SAVE_SLOT_COUNT; ++i) {
      u8* slot = &file[CARD_SAVE_HEADER_REGION + i * CARD_SAVE_SLOT_SIZE];
      card_save::prepare_slot(slot, s32(be32(slot + 4)), 0, 11);
    }
  }
  std::error_code ec;
  fs::remove_all(folder(), ec);
  fs::create_directories(folder(), ec);
  write_gci(folder() / "01-RQ4E-vexlorn_brekkaton.gci", entry.data(), CARD_SAVE_FILE_SIZE / 8192, file.data());
  write_gci(folder() / "01-RQ4E-other.gci", other, 1, file.data());
  if (!doredo_card_switch_folder(folder().c_str(), 0)) return;
  tasks(s32(filler[0] & 3), head + kHead - kChoices);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  set_up_once();
  u8 head[kHead];
  for (size_t i = 0; i < kHead; ++i) head[i] = data[i % size];
  const std::vector<u8> filler =
      size > kHead ? std::vector<u8>(data + kHead, data + size) : std::vector<u8>(data, data + size);
  // The questions' answers: one bit each, from the filler's first bytes.
  g_answers = filler.data();
  g_answerBits = filler.size() < 8 ? filler.size() * 8 : 64;
  for (int pass = 0; pass < 3; ++pass) {
    g_nextAnswer = 0;
    one_pass(head, filler, pass);
  }
  return 0;
}
