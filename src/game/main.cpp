/*
 * Starts the game, runs its frame loop and stops it on a reset or a panic. vask_game_main
 * registers the services, lays out memory and enters mainSystemInit, whose endless loop runs the
 * frame tasks that mainSystemStart creates. mainGameThread is started last and loads the tables,
 * the save data and the first room on top of those systems, so the order of the start-up calls
 * matters. The frame tasks share small flags for resets and play time, which other code sets
 * through the functions here. Exceptions and panics meet in errorPanicStop, which does not return.
 */
#include "game/main.h"
#include "kx/data_decl.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <utility>

#include "battle/battle.h"
#include "debug/debug_services.h"
#include "debug/event_log_text.h"
#include "debug/roll_context.h"
#include "effect/kx_effect.h"
#include "field/field.h"
#include "field/day_care.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "game/debug_tools.h"
#include "kpl/bound.h"
#include "kx/kx_dvd.h"
#include "pelorin/dvd.h"
#include "game/kx_gamedata.h"
#include "kx/kx_game.h"
#include "kx/kx_gapp.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_material.h"
#include "kx/kx_mem.h"
#include "kx/kx_movie.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_font.h"
#include "msg/msgctrl.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "smooth/smooth_services.h"
#include "vask/bridge/startup.h"
#include "effect/fade.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "movie/movie.h"
#include "thp/thp_player.h"
#include "kpl/engine.h"
#include "records/flags.h"
#include "records/game_tables.h"
#include "records/savedata.h"
#include "pelorin/ar.h"
#include "pelorin/os.h"
#include "pelorin/os_alloc.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "pelorin/pad.h"
#include "pelorin/vi.h"
#include "records/card_task.h"
#include "vask/bridge/crash.h"
#include "vask/bridge/debug.h"

extern "C" {
// Stays null unless something installs a debug menu; mainRegisterPortServices tests it before the
// call.
void (*mainDebugMenuInstall)(void) = nullptr;
// The reset button acts only while this is 1. Code that must not be interrupted clears it and puts
// the old value back afterwards.
u8 mainResetAllowed = 0;
// Set when the button is first seen down and not cleared afterwards in this code.
u8 mainResetArmed = 0;
u8 mainPlaytimeCounting = 0;
u8 mainFrameRateLock = 0;
// Frames left until mainClearExceptionVectors clears again; starting at 0 makes its first call
// clear.
s32 mainClearCounter = 0;
u16 mainErrorNumber = 0;
// The two extra words of an exception, printed as DSISR and DAR.
u32 mainErrorWords[2] = {0, 0};
OSContext mainErrorContext;
// Holds the exception report and then the final panic text, built piece by piece with append.
char mainReportBuffer[4096];
}

namespace {

// The end is exclusive, so 0x1800 bytes are cleared.
constexpr uintptr_t kLowMemoryStart = 0x80001800u;
constexpr uintptr_t kLowMemoryEnd = 0x80003000u;
// 14.5 MB from the bottom of the arena; what lies above goes to the OS heap.
constexpr u32 kKxHeapBytes = 0xE80000;
constexpr f32 kPlaytimeCap = 359940.0f;  // 99 hours 59 minutes
constexpr u32 kStoryFlagNoPlaytime = 2222;
constexpr u32 kMaxBackChain = 32;

u32 s_arStack[2];
u8 s_aiStack[1];
// The report runs on a stack of its own, so it does not depend on that of the thread that failed.
u8 s_reportStack[0x2000] __attribute__((aligned(32)));
OSThread s_reportThread;
bool s_panicReported = false;

void clear_low_memory() { memset(reinterpret_cast<void*>(kLowMemoryStart), 0, kLowMemoryEnd - kLowMemoryStart); }

// Guards the play time functions below, which hand a null pointer to the accessors and so name no
// game data themselves.
bool has_current_game_data() { return savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()) != nullptr; }

// Returns the place for the next piece and stops at the last byte when the buffer is full. Ten
// characters at 4090 leave room for five and a terminator, and the result is 4095; a later call
// then writes only a terminator.
__attribute__((format(printf, 2, 3))) size_t append(size_t at, const char* fmt, ...) {
  if (at >= sizeof mainReportBuffer) return at;
  va_list args;
  va_start(args, fmt);
  const int n = vsnprintf(mainReportBuffer + at, sizeof mainReportBuffer - at, fmt, args);
  va_end(args);
  if (n < 0) return at;
  return at + size_t(n) < sizeof mainReportBuffer ? at + size_t(n) : sizeof mainReportBuffer - 1;
}

// The stack back-chain from a console stack pointer: each frame's address, the word at
// it and the word after it.
size_t append_back_chain(size_t at, u32 sp) {
  // Each frame's first word leads to the caller's frame, and the next word is the slot for a saved
  // return address. The limit of 32 ends a chain that loops.
  for (u32 i = 0; i < kMaxBackChain && sp != 0 && sp != 0xFFFFFFFFu; ++i) {
    const u32* frame = reinterpret_cast<const u32*>(uintptr_t(sp));
    at = append(at, "%08X: %08X %08X\n", sp, frame[0], frame[1]);
    sp = frame[0];
  }
  return at;
}

// The offset counts bytes into the saved context; copying the word avoids reading the storage
// through another type.
u32 context_word(const OSContext& c, size_t offset) {
  u32 w;
  memcpy(&w, c.storage + offset, 4);
  return w;
}

// The scene graph's panics and assertions end in the game's panic report.
void kpl_panic_stop(const char* file, s32 line, const char* message) { errorPanicStop(file, line, "%s", message); }

// The engine's heap (the bound table), the running task (the random trace) and the panic
// stop; the graphics layer adds its drawing services when it starts (KXgfxInit). The
// projected shadows' images take the heap's high blocks, released by pointer.
const KPL_Engine s_kpl_engine = [] {
  // The braces zero the table, so services not set here stay null until something fills them in.
  KPL_Engine e{};
  e.panic_stop = kpl_panic_stop;
  e.tool_alloc = _toolentryAlloc;
  e.mem_lock = KXmemLock;
  e.mem_alloc_high = fn_800E2B00;
  e.mem_unlock = fn_800E24B0;
  e.mem_free = KXmemFree;
  e.mem_handle_of = KXmemGetHandleByPtr;
  e.current_task = pc_gapp_current_task;
  return e;
}();

// The recorder's mode line, printed as a text of its own.
void print_engine_text(s32 x, s32 y, u32 colour, const char* text) { KXmsgPrintf(x, y, colour, "%s", text); }

// What the engine needs of the game: the disc error window and the reset switch, the active
// window, printed text, the sound archive's loads and the room context of script threads.
const KXGameServices s_engine_services = [] {
  KXGameServices s{};
  s.disc_error_open = winMsgOpenError;
  s.disc_error_close = winMsgCloseError;
  // This one reads the flag and clears it in one step, so resets are off from the moment the
  // engine asks.
  s.take_reset_allowed = fn_800056D4;
  s.active_window = windowGetActiveID;
  s.print_text = print_engine_text;
  s.archive_load_entry = fn_8017AF6C;
  s.archive_request = fn_8017B370;
  s.archive_state = fn_8017B2CC;
  s.room_context = floorGetCurrentContext;
  return s;
}();

// What the game thread's next step needs and the disc did not give: the start-up stops
// there, saying which, instead of running on into a crash.
void require(bool present, const char* what) {
  if (!present) pc_startup_stop(what);
}

}  // namespace

extern "C" {

// mainSystemInit loops without end, so control does not come back here to return 0.
int vask_game_main(int argc, char** argv) {
  mainRegisterPortServices();
  mainMemoryInit(argc, argv);
  mainSystemInit();
  return 0;
}

void mainRegisterPortServices(void) {
  pc_smooth_game_register();
  pc_rolls_game_register();
  pc_event_log_game_register();
  pc_debug_game_register();
  // The retail game has no debug menu: its table comes only with the debug tools.
  if (pc_debug_enabled() && mainDebugMenuInstall != nullptr) mainDebugMenuInstall();
}

void mainRegisterSceneGraphEngine(void) { KPL_SetEngine(&s_kpl_engine); }

void mainRegisterEngineServices(void) { KXgameSetServices(&s_engine_services); }

// The exception handlers come first, so that a fault in the rest of the set-up is already
// reported. The engine tables are set next, before the heap, and the logging and audio memory
// follow it.
void mainMemoryInit(int argc, char** argv) {
  clear_low_memory();
  errorInit();
  mainRegisterSceneGraphEngine();
  mainRegisterEngineServices();
  u8* const lo = static_cast<u8*>(OSGetArenaLo());
  // The game keeps addresses in 32 bits, so an arena above 4 GB cannot be used and the start stops
  // here.
  if (reinterpret_cast<uintptr_t>(lo) > UINT32_MAX) {
    pc_ptr32_fail(reinterpret_cast<uintptr_t>(lo), "src/game/main", __LINE__);
  }
  KXmemInit(0, lo, lo + kKxHeapBytes);
  fn_800E3560(0);
  // OSInitAlloc places its own heap table at the bottom of the range and returns the first address
  // after it. The arena has to start there, or later allocations would overwrite the table.
  OSSetArenaLo(OSInitAlloc(lo + kKxHeapBytes, OSGetArenaHi(), 1));
  ARInit(s_arStack, 2);
  ARQInit();
  AIInit(s_aiStack);
  KXlogInit(0x10000, 1);
  KXscratchInit(0);
  (void)argc;
  (void)argv;
  fn_80167FA4();
}

// The game thread is the last function the system start hands on (after its frame tasks).
VASK_DATA_FORMED(mainGameThread, mainSystemStart, 8);

// Sets up the graphics, model, input, message and sound systems, then creates the frame tasks, and
// starts the game thread at the very end, when everything it calls is ready.
void mainSystemStart(void) {
  KXthread(20);
  KXgfxInit(450000, 16, 8, 32, 1, 480);
  if (OSGetProgressiveMode() == 1 && OSGetResetCode() == 0x80000000u) fn_800D37D4(1, 2, 0, 2, 1, 0);
  KXtextureInit(16);
  fn_80191484(8);
  KXmodelInit(64);
  KXpartInit(8);
  KXmaterialInit(1024);
  fn_800D2AD4(32);
  KXlightInit(32);
  kxParticleInit(32, 128);
  fn_80132C6C(16, 64, 1, 8192);
  KXinputInit();
  // Controllers are numbered from 1 to 4 here and in the input tasks below.
  for (s32 i = 1; i <= 4; ++i) {
    KXinputOpen(i);
    KXinputSetClamping(i, 2);
    KXinputSetSmoothingRate(i, 7);
    KXinputSetSmoothingFunc(i, 1);
  }
  KXgappInit(16, 4);
  KXresInit(300);
  fn_800FF828(4, 16, 16, 16);
  fn_8010D170();
  cms_InitThreadPool(16);
  fn_800F75FC(lbl_802E1CF0);
  KXmsgInit(2, 5);
  KXmsgSetCtrlFunc(msgctrlcode);
  KXmsgFontOpen(lbl_8027A500);
  KXmsgFontOpen(lbl_802BD260);
  KXmsgFontOpen(lbl_802C0CB0);
  KXmsgOpen(reinterpret_cast<MessageGroup*>(lbl_802CF810));
  soundSetInitParams(15336, 15338, 15341, 15343, 15346);
  vtrInit();
  flareCreateTask();
  KXmovieInit();
  menuInit(24);
  fn_80101FB8(4);
  fn_800D3074(1);

  // These tasks do the work of every frame; they run when mainSystemInit calls KXgappUpdate, not
  // at this point.
  KXgappCreate(KXGAPP_FRAME, 255, nullptr, mainRetraceDraw);
  KXgappCreate(KXGAPP_FRAME, 0, nullptr, fn_8000604C);
  KXgappCreate(KXGAPP_FRAME, 1, nullptr, fn_80005FFC);
  // The logic task is also made known to the recorder, which is why its handle is kept and passed
  // on.
  KXvtrRegisterKXgapp(KXgappCreate(KXGAPP_FRAME, 10, nullptr, mainLogicTask));
  KXgappCreate(KXGAPP_FRAME, 253, nullptr, mainClearExceptionVectors);
  KXgappCreate(KXGAPP_FRAME, 254, nullptr, mainRetraceLogic);
  KXgappCreate(KXGAPP_FRAME, 255, nullptr, mainCheckResetButton);
  // Set once the tasks exist; until then a press of the button is noted but does not reset.
  mainResetAllowed = 1;

  fadeInit();
  fn_80168638(8);
  KXeffectInit(32);
  KXlogWrite("KX heap: %d bytes free in the OS heap\n", KXmemGetFreeTotal());
  // The thread's code does not run inside this call: the threads get their turn when mainLogicTask
  // calls KXthreadExecuteAll.
  KXthreadCreate(0, 1000, 0x4000, 1, 1, reinterpret_cast<void*>(mainGameThread));
}

void mainSystemInit(void) {
  mainSystemStart();
  for (;;) {
    KXgappUpdate();
    // The hook is optional and runs once after each round of tasks.
    if (VaskHook_AfterGappUpdate != nullptr) VaskHook_AfterGappUpdate();
  }
}

// Runs once as a game thread and returns. Each step that relies on data from the disc is preceded
// by a test that stops the start with a readable reason.
u32 mainGameThread(void) {
  fputs("[game] start-up: the boot sequence\n", stderr);
  // The boot loader reads the table of archives through the name the game's data gives,
  // and opening a file the disc lacks is fatal there: a name that names nothing stops here.
  require(fsysTocPath != nullptr && fsysTocPath[0] != '\0' && DVDConvertPathToEntrynum(fsysTocPath) >= 0,
          "the disc's table of archives (the list every archive of the game is read through; the build's game "
          "data does not place its file name, or the disc holds no file of that name) could not be read, so the "
          "boot movies, rooms and scripts cannot be");
  movieBootStart();
  fprintf(stderr, "[game] start-up: the room table, %u rooms\n", unsigned(kx_gamedata_room_count));
  fn_800FF81C(kx_gamedata_room_entries, kx_gamedata_room_count);
  KXresAllocResource(2, 0, 2, nullptr);  // a fresh block reads as zeros
  mainFrameRateLock = 0;
  // Play time starts from zero and stays still until fn_800056E4 is called with 1.
  if (has_current_game_data()) gamedatasaveBiosSetPlaytime(nullptr, 0.0f);
  mainPlaytimeCounting = 0;
  fputs("[game] start-up: the table resources (font 1, message bank 4, script image 7)\n", stderr);
  // All three resources are tested before the first is used, so the lines below can take the
  // pointers as present.
  for (const auto& [index, name] : {std::pair<s32, const char*>{1, "table resource 1, the second message font"},
                                    {4, "table resource 4, the field's message bank"},
                                    {7, "table resource 7, the common script image"}})
    require(tableResBiosGetResPtr(index) != nullptr, name);
  KXmsgFontOpen(tableResBiosGetResPtr(1));
  KXmsgOpen(static_cast<MessageGroup*>(tableResBiosGetResPtr(4)));
  cms_RegisterScript(static_cast<KXVMScript*>(tableResBiosGetResPtr(7)));
  u8* const buffer = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  // Puts the save data at a varying offset: the mask keeps multiples of 32 from 0 to 2016, so a
  // time ending in 0x345 gives 0x340. The buffer needs 2016 spare bytes for this. It comes before
  // savedataCreate, which gets no pointer.
  if (buffer != nullptr) savedataBiosSetNowSavedataPtr(buffer + (u32(OSGetTime()) & 0x7E0));
  savedataCreate(nullptr, nullptr);
  fn_801EF5C0();
  fn_801909A8(savedataGetStatus(nullptr, 4), savedataGetStatus(nullptr, 7), savedataGetStatus(nullptr, 5),
              savedataGetStatus(nullptr, 8), savedataGetStatus(nullptr, 6), savedataGetStatus(nullptr, 9));
  KXvtrLoadTexture();
  fn_8000609C();
  cameraInit();
  fn_8013024C();
  peopleSystemInit(48);
  sodateyaHeroCallBackInit();
  memcardInit();
  fputs("[game] start-up: the room system (fn_801128A0)\n", stderr);
  // The room system opens the first room at once; a table without it opens nothing and
  // the game would wait on a room that never comes.
  static char first_room[96];
  snprintf(first_room, sizeof first_room, "room %u, the first room, which the room table does not hold",
           unsigned(pc_floor_first_room()));
  require(pc_floor_room_known(pc_floor_first_room()), first_room);
  fn_801128A0();
  clear_low_memory();
  fputs("[game] start-up: done\n", stderr);
  return 0;
}

void fn_8000604C(u32, void*) {
  for (s32 i = 1; i <= 4; ++i) {
    // A controller is read here only if fn_8008ABA0 returns 0 for it.
    if (fn_8008ABA0(i) == 0) KXinputRead(i);
  }
}

void fn_80005FFC(u32, void*) {
  for (s32 i = 1; i <= 4; ++i) {
    if (!KXinputIsConnected(i)) fn_8008AC34(i);
  }
}

// The threads run before the people, so peopleMain already sees what scripts did in this frame. A
// non-zero fn_8000DAA8 holds the people still while the threads go on.
void mainLogicTask(u32 taskId, void* param) {
  KXthreadExecuteAll();
  if (!fn_8000DAA8()) peopleMain(taskId, param);
}

void mainClearExceptionVectors(u32, void*) {
  // Clears on one call in a hundred: the counter is set to 100 and drops to 99 in the same call,
  // reaching 0 again 99 calls later.
  if (mainClearCounter == 0) {
    for (int i = 0; i < 16; ++i) {
      const u32 start = kx_gamedata_clear_ranges[2 * i];
      const u32 end = kx_gamedata_clear_ranges[2 * i + 1];
      // The ranges come from the player's disc: one that runs backwards or leaves console
      // memory would clear the program's own memory, so it is skipped (and said once).
      const u32 first = start + 0x80000015u;
      // The end is inclusive, hence the 1: a range from 0 to 0xFF is 256 bytes. In 64 bits a range
      // over the whole 32-bit space does not wrap to a length of 0.
      const u64 bytes = u64(end) - u64(start) + 1;
      // The second test also catches a start whose sum wrapped: 0x80000000 + 0x80000015 gives
      // 0x15. A range may end exactly at 0x81800000.
      if (end < start || first < 0x80000000u || u64(first) + bytes > 0x81800000u) {
        static bool said[16];
        if (!said[i]) {
          said[i] = true;
          OSReport("[main] clear range %d (0x%08X-0x%08X) lies outside console memory; not cleared\n", i, start, end);
        }
        continue;
      }
      memset(reinterpret_cast<void*>(uintptr_t(first)), 0, size_t(bytes));
    }
    clear_low_memory();
    mainClearCounter = 100;
  }
  --mainClearCounter;
}

void mainRetraceLogic(u32, void*) {
  fn_80101B90(0x0000FF);
  // A button counts when its bit is in both masks, so holding it down does not trigger the action
  // again each frame.
  if ((KXinputButtonsChanged(1) & fn_800F7BC4(1) & 0x10) != 0) dbgMovieCaptureUpdate();
  if (vtrIsActive()) {
    const u32 pressed = KXinputButtonsChanged(1) & fn_800F7BC4(1);
    // 0x40 switches the recorder between modes 1 and 2; from any mode other than 2 it goes to 2.
    if (pressed & 0x40) {
      if (vtrGetMode() == 2) vtrSetMode1();
      else vtrSetMode2();
    }
    if (pressed & 0x20) vtrSetMode3();
  }
  menuDaemon();
  KXmsgDaemon();
  // Time counts only with game data present, the counter switched on and the story flag clear.
  if (has_current_game_data() && mainPlaytimeCounting == 1 && std082_flagGetValue(kStoryFlagNoPlaytime) == 0) {
    // The step is divided by the frame rate to give seconds: a step of 1 at 60 adds one sixtieth.
    f32 seconds = gamedatasaveBiosGetPlaytime(nullptr) + f32(KXgetFrameStep()) / f32(fn_800D37CC());
    // Holds the clock at the cap, so a long game stays at 99:59.
    if (seconds > kPlaytimeCap) seconds = kPlaytimeCap;
    gamedatasaveBiosSetPlaytime(nullptr, seconds);
  }
}

void mainRetraceDraw(u32, void*) {
  fn_80101B90(0x00FF00);
  // The wait comes before the swap and the capture after it; mainFrameRateLock is passed on as it
  // stands.
  KXgfxWaitRetrace(mainFrameRateLock);
  fn_80101D8C();
  KXgfxSwapBuffers(0);
  KXgfxCaptureUpdate();
  fn_801E0FB4(lbl_80478820 != 0 ? -1 : 16, 1, 1);
  fn_80101B90(0xFFFF00);
  fn_80101D5C();
}

// Works in two stages: a press arms the reset, and the release carries it out. A release while
// resets are not allowed loses nothing, since the armed flag stays set and the reset follows once
// mainResetAllowed is 1 and the button is up.
void mainCheckResetButton(u32, void*) {
  if (!mainResetArmed) {
    if (OSGetResetButtonState() == 1) mainResetArmed = 1;
    return;
  }
  if (OSGetResetButtonState() == 0 && mainResetAllowed == 1) {
    soundShutdown();
    // The mask covers all four controllers.
    PADRecalibrate(0xF0000000u);
    VISetBlack(TRUE);
    VIFlush();
    VISetPreRetraceCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
    OSSetIdleFunction(nullptr, nullptr, nullptr, 0);
    // The black screen takes effect at the next retrace, so this wait must come before the
    // restart. The callbacks and the idle function are removed first, so that none of them runs
    // during it.
    VIWaitForRetrace();
    OSResetSystem(0, 0, TRUE);
  }
}

// Returns the former value, so the caller can hold off the reset and later restore what it found.
u8 mainSetPauseFlag(u8 newVal) {
  const u8 old = mainResetAllowed;
  mainResetAllowed = newVal;
  return old;
}

// Takes the permission away and tells whether there was one; mainSetPauseFlag can give it back.
u8 fn_800056D4(void) {
  const u8 old = mainResetAllowed;
  mainResetAllowed = 0;
  return old;
}

// The clock runs for the value 1 alone; any other value stops it.
void fn_800056E4(u8 val) { mainPlaytimeCounting = val; }

// Without game data the value is dropped. The cap is not applied here but at the next counted
// frame.
void gamedataSetPlaytime(f32 seconds) {
  if (has_current_game_data()) gamedatasaveBiosSetPlaytime(nullptr, seconds);
}

// Whole seconds, rounded down: 59.9 gives 59. Without game data it is 0.
u32 fn_80005748(void) { return has_current_game_data() ? u32(gamedatasaveBiosGetPlaytime(nullptr)) : 0; }

// Forbids access below 0x80000000 and in the 24 MB from 0x81800000, so a stray pointer on either
// side of main memory raises an error that can be reported.
void errorInit(void) {
  OSProtectRange(0, reinterpret_cast<void*>(uintptr_t(0)), 0x80000000u, 0);
  OSProtectRange(1, reinterpret_cast<void*>(uintptr_t(0x81800000u)), 0x1800000u, 0);
  for (OSError e : {0, 1, 2, 3, 5, 11, 13, 14, 15, 16}) OSSetErrorHandler(e, errorExceptionHandler);
  if (!DBIsDebuggerPresent()) {
    // Program, trace and breakpoint exceptions are left to a debugger when one is attached.
    for (OSError e : {6, 10, 12}) OSSetErrorHandler(e, errorExceptionHandler);
  }
}

// Saves the words, the context and the number in globals, because the report is written by another
// thread. They must be complete before that thread is resumed.
void errorExceptionHandler(OSError error, OSContext* context, ...) {
  va_list args;
  va_start(args, context);
  mainErrorWords[0] = va_arg(args, u32);
  mainErrorWords[1] = va_arg(args, u32);
  va_end(args);
  if (context != nullptr) mainErrorContext = *context;
  mainErrorNumber = error;
  // From here a decrementer exception just returns to what it interrupted, so it cannot disturb
  // the report.
  __OSSetExceptionHandler(8, errorDecrementerHandler);
  OSEnableScheduler();
  // The stack grows downwards, so its upper end is passed. A new thread starts suspended and needs
  // the resume below.
  OSCreateThread(
      &s_reportThread,
      [](void*) -> void* {
        errorReportThreadMain();
        return nullptr;
      },
      nullptr, s_reportStack + sizeof s_reportStack, sizeof s_reportStack, 0, 0);
  OSResumeThread(&s_reportThread);
  // The wait does not end, because the report thread finishes in errorPanicStop; the failed code
  // is therefore not resumed.
  OSJoinThread(&s_reportThread, nullptr);
}

void errorDecrementerHandler(__OSException, OSContext* context) { OSLoadContext(context); }

void errorReportThreadMain(void) {
  static const char* const kNames[17] = {"system reset",
                                         "machine check",
                                         "DSI",
                                         "ISI",
                                         "external interrupt",
                                         "alignment",
                                         "program",
                                         "floating point unavailable",
                                         "decrementer",
                                         "system call",
                                         "trace",
                                         "performance monitor",
                                         "instruction breakpoint",
                                         "system management interrupt",
                                         "thermal interrupt",
                                         "protection",
                                         "floating point"};
  size_t at = 0;
  // The names are indexed by exception number, 0 to 16; anything higher reads as unknown.
  at = append(at, "exception: %s\n", mainErrorNumber < 17 ? kNames[mainErrorNumber] : "unknown");
  at =
      append(at, "SRR0 %08X SRR1 %08X\n", context_word(mainErrorContext, 0x198), context_word(mainErrorContext, 0x19C));
  // Offset 4 is the second general register, r1, which serves as the stack pointer; the back-chain
  // below starts from the same word.
  at = append(at, "LR   %08X SP   %08X\n", context_word(mainErrorContext, 0x84), context_word(mainErrorContext, 4));
  at = append(at, "DSISR %08X DAR %08X\n", mainErrorWords[0], mainErrorWords[1]);
  at = append(at, "stack:\n");
  append_back_chain(at, context_word(mainErrorContext, 4));
  errorPanicStop("error", 213, "%s", mainReportBuffer);
}

void errorPanicStop(const char* file, s32 line, const char* format, ...) {
  // The buffer's address must fit in 32 bits, like the others the game handles.
  if (reinterpret_cast<uintptr_t>(mainReportBuffer) > UINT32_MAX) {
    pc_ptr32_fail(reinterpret_cast<uintptr_t>(mainReportBuffer), "src/game/main_tail", __LINE__);
  }
  // The message may be the report buffer itself.
  static char message[sizeof mainReportBuffer];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  size_t at = append(0, "%s", message);
  at = append(at, "\n%s, line %d\nstack:\n", file != nullptr ? file : "(null)", line);
  // This is the stack of the thread that called the panic. After an exception the text therefore
  // holds two chains, the failed thread's and then the report thread's.
  append_back_chain(at, OSGetStackPointer());

  if (!s_panicReported) {
    // Set before the printing, so a second panic raised meanwhile skips this block and goes
    // straight to the halt.
    s_panicReported = true;
    fprintf(stderr, "\n[panic] the game's panic routine (errorPanicStop) was called: %s, line %d: %s\n",
            file != nullptr ? file : "(null)", line, mainReportBuffer);
    // Flushed before the stack is printed, so the message is out even if the stack walk fails.
    fflush(stderr);
    pc_crash_print_stack("[panic] the host call stack:");
    fflush(stderr);
  }
  // The game thread halts for good: it gives the processor back every frame and never
  // continues. Outside a thread nothing else can stop the game.
  for (;;) {
    if (_activeThread == 0) abort();
    _threadSwitch();
  }
}

void fn_8000609C(void) { KXresRegisterResource(soundSetListener(&kx_gamedata_listener_position.x), 0, 2000, nullptr); }

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(mainErrorContext, "errorExceptionHandler copies the failing thread's context into it");
VASK_DATA_BUILT(mainReportBuffer, "errorExceptionHandler writes the error report into it before it stops");
