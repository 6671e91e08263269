// Recording fakes of the neighbours that the script machine, input and sound tests drive:
// the graphics layer's start-up and pacing (one retrace a frame at 60 Hz unless a test asks
// for 50, nothing drawn;
// the layer has tests of its own, tests/src/kx/gfx), the console controller interface and
// the Kaisyn engine's calls. The
// test program links no sound split (tests/CMakeLists.txt), so these stand in for the
// engine: nothing of the real one is linked in.
#include "kx_fakes.h"

#include <string.h>

#include "kx/kx_game.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"
#include "kx/kx_input.h"
#include "kx/kx_model.h"
#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "kx_movie_fakes.h"

u32 g_kxtest_frame_step = 1;
u32 g_kxtest_refresh_rate = 60;
FakePads g_fake_pads;
FakeSound g_fake_sound;

namespace {
void empty_task(u32, void*) {}
}  // namespace

extern "C" {

// The sequence owners (linked in through the battle scenes) select their model's first
// animation through this; the real one walks the joints for the bound, which needs the
// graphics layer these tests leave out.
void fn_800EB268(KXmodel*, u32) {}

u32 KXgetFrameStep(void) { return g_kxtest_frame_step; }
// No graphics layer here: the smoothing services' 2D tags find no state to record into.
KXgfxState* kxgfxState = nullptr;
s32 gfxRecordCommand(u32, u32, ...) { return 0; }
void KXgfxInit(u32, u32, u32, u32, s32, u32) {}
s32 fn_800D37D4(s32, s32, s32, s32, s32, s32) { return 0; }
u32 fn_800D3074(u32) { return 1; }
void fn_800D30A0(void (*)(u32)) {}
void KXgfxWaitRetrace(u8) {}
void KXgfxCaptureUpdate(void) {}
void KXgfxSwapBuffers(u32) {}
u32 fn_800D3094(void) { return 0; }
u32 fn_800D37CC(void) { return g_kxtest_refresh_rate; }
void fn_800D4610(u8) {}  // the debug menu's graphics option
void KXtextureInit(u32) {}
// The screen fade stands still here: tests/src/game/fade_still_fakes.cpp.
// The texture queries of the material layer's texture changes.
u16 KXtextureGetXsize(const KXtextureHandle* t) { return t != nullptr ? t->width : 0; }
u16 KXtextureGetYsize(const KXtextureHandle* t) { return t != nullptr ? t->height : 0; }
s32 KXtextureGetGXformat(const KXtextureHandle*, u8) { return 0; }
u32 KXtextureGetMiplevels(const KXtextureHandle* t) { return t != nullptr ? t->mipLevels : 0; }
void KXtextureSetWrap(KXtextureHandle*, u32, u32) {}
// The menu models' render texture (the name entry sets one up).
void KXtextureSetFilter(KXtextureHandle*, u32, u32, u32) {}
// The room's erase colour and the collision's debug list, which the field rooms set and free.
void fn_800D36B4(const f32*) {}
void gfxSetFog(const void*) {}
void KXgfxDLFree(KXgfxDLCapture*) {}
// The filter system's draw task keeps its place in the task order.
void fn_80168638(u8) { KXgappCreate(KXGAPP_FRAME, 252, nullptr, empty_task); }

// ---- Controllers ---------------------------------------------------------------------------

BOOL PADInit(void) { return TRUE; }
// Writes four whole records, 64 bytes, as the real one does.
u32 PADRead(PADStatus* status) {
  static_assert(sizeof g_fake_pads.status == 64);
  memcpy(status, g_fake_pads.status, sizeof g_fake_pads.status);
  return 0;
}
BOOL PADReset(u32 mask) {
  g_fake_pads.resets.push_back(mask);
  return TRUE;
}
BOOL PADRecalibrate(u32) { return TRUE; }
void PADSetAnalogMode(u32) {}
void PADControlAllMotors(const u32* commands) {
  g_fake_pads.motors.push_back({commands[0], commands[1], commands[2], commands[3]});
}
u32 SIProbe(s32 port) { return g_fake_pads.probe[port]; }
// The port's focus-loss stop reaches the controller interface by this call alone; the
// engine never makes it.
void PADControlMotor(u32, u32) {}
// The controller scripts' virtual port, which the engine's tests never script.
void PADSetVirtualExclusive(BOOL) {}
void PADSetVirtualStatus(u32, const PADStatus*) {}
void PADClearVirtualStatus(u32) {}

// ---- Sound engine ---------------------------------------------------------------------------

void sndSetHooks(SND_HOOKS*) {}
bool sndPCAddBlockSizeLookup(SND_PC_BLOCK_SIZE lookup) {
  g_fake_sound.sizeLookup = lookup;
  return true;
}
s32 sndInit(u8, u8, u8, u8, u32, u32) { return 0; }
void sndQuit(void) {}
BOOL sndIsInstalled(void) { return TRUE; }
BOOL sndPushGroup(void*, SND_GROUPID, void* samples, void*, void*) {
  ++g_fake_sound.pushes;
  g_fake_sound.pushedSamples = samples;
  if (g_fake_sound.upload) {
    g_fake_sound.uploaded = g_fake_sound.upload(0, 32);
    const u8* got = static_cast<const u8*>(g_fake_sound.uploaded);
    if (got != nullptr) g_fake_sound.uploadedBytes.assign(got, got + 32);
  }
  return TRUE;
}
void sndSetSampleDataUploadCallback(ARAMUploadCallback callback, u32) { g_fake_sound.upload = callback; }
SND_VOICEID sndFXStartEx(SND_FXID fid, u8 vol, u8, u8) {
  g_fake_sound.calls.push_back("fxstart " + std::to_string(fid) + " " + std::to_string(vol));
  return 100 + fid;
}
BOOL sndFXCtrl(SND_VOICEID vid, u8 ctrl, u8 value) {
  g_fake_sound.calls.push_back("fxctrl " + std::to_string(vid) + " " + std::to_string(ctrl) + " " +
                               std::to_string(value));
  return TRUE;
}
BOOL sndFXKeyOff(SND_VOICEID vid) {
  g_fake_sound.calls.push_back("keyoff " + std::to_string(vid));
  return TRUE;
}
SND_VOICEID sndFXCheck(SND_VOICEID vid) { return g_fake_sound.live ? vid : SND_ID_ERROR; }
void sndSetReceiveMessageCallback(SND_MESSAGE_CALLBACK) {}
void sndVolume(u8 volume, u16 time, u8 group) {
  g_fake_sound.calls.push_back("volume " + std::to_string(volume) + " " + std::to_string(time) + " " +
                               std::to_string(group));
}
void sndMasterVolume(u8, u16, u8, u8) {}
void sndOutputMode(u32) {}
void sndSetAuxProcessingCallbacks(u8, SND_AUX_CALLBACK, void*, u8, SND_SEQID, SND_AUX_CALLBACK, void*, u8, SND_SEQID) {}
SND_SEQID sndSeqPlayEx(SND_GROUPID, SND_SONGID sid, void*, SND_PLAYPARA* para, u8) {
  g_fake_sound.calls.push_back("seqplay " + std::to_string(sid) + " " + std::to_string(para->volume.target));
  return 200 + sid;
}
BOOL sndSeqGetValid(SND_SEQID) { return g_fake_sound.live ? TRUE : FALSE; }
void sndSeqStop(SND_SEQID seq) { g_fake_sound.calls.push_back("seqstop " + std::to_string(seq)); }
void sndSeqContinue(SND_SEQID seq) { g_fake_sound.calls.push_back("seqcontinue " + std::to_string(seq)); }
void sndSeqVolume(u8 volume, u16 time, SND_SEQID seq, u8 mode) {
  g_fake_sound.calls.push_back("seqvolume " + std::to_string(volume) + " " + std::to_string(time) + " " +
                               std::to_string(seq) + " " + std::to_string(mode));
}
BOOL sndStreamMixParameterEx(SND_STREAMID stream, u8 vol, u8 pan, u8 span, u8 auxa, u8 auxb) {
  g_fake_sound.calls.push_back("streammix " + std::to_string(stream) + " " + std::to_string(vol) + " " +
                               std::to_string(pan) + " " + std::to_string(span) + " " + std::to_string(auxa) + " " +
                               std::to_string(auxb));
  return TRUE;
}
SND_VOICEID sndAddEmitter(SND_EMITTER*, SND_FVECTOR*, SND_FVECTOR*, f32, f32, u32, SND_FXID, u8, u8, void*) {
  return 1;
}
BOOL sndCheckEmitter(SND_EMITTER*) { return TRUE; }
BOOL s3dSetListener(SND_LISTENER*, SND_FVECTOR*, SND_FVECTOR*, SND_FVECTOR*, SND_FVECTOR*, f32, f32, f32, u32, u8,
                    void*) {
  return TRUE;
}
BOOL s3dUpdateListener(SND_LISTENER*, SND_FVECTOR*, SND_FVECTOR*, SND_FVECTOR*, SND_FVECTOR*, u8, void*) {
  return TRUE;
}
BOOL sndAuxCallbackPrepareReverbHI(SND_AUX_REVERBHI*) { return TRUE; }
BOOL sndAuxCallbackUpdateSettingsReverbHI(SND_AUX_REVERBHI*) { return TRUE; }
void sndAuxCallbackReverbHI(u8, SND_AUX_INFO*, void*) {}

}  // extern "C"

// The archive loader: every entry loads; and printed text is a drawing call
// (kx_movie_fakes.h). The engine reaches both through the game's services (kx/kx_game.h),
// which this program registers before main; in the programs
// that also link the game, the game's own calls reach it through the linker's wrapping
// (tests/CMakeLists.txt), and the real loader stays linked for the archive code.
namespace {
s32 load_entry(u32 archive, u32 entry) {
  g_fake_sound.calls.push_back("load " + std::to_string(archive) + " " + std::to_string(entry));
  return TRUE;
}
const KXGameServices kArchiveServices = [] {
  KXGameServices s{};
  s.archive_load_entry = load_entry;
  s.print_text = fake_print_text;
  return s;
}();
const bool kArchiveServicesRegistered = (KXgameSetServices(&kArchiveServices), true);
}  // namespace

extern "C" s32 __wrap_fn_8017AF6C(u32 archive, u32 entry);
extern "C" s32 __wrap_fn_8017AF6C(u32 archive, u32 entry) { return load_entry(archive, entry); }

// The controls settings that the port's settings log reads link the SDK's controller
// configuration, which asks the controller interface whether it has started; the fakes
// above stand for that interface whole, so they answer too: started, as PADInit says.
namespace doredo::pad::impl {
bool initialized() { return true; }
}  // namespace doredo::pad::impl
