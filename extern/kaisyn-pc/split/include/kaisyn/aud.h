// The audible copy of the sound engine, for the sound split: the whole engine (runtime and
// PC back end) built a second time with every name it defines prefixed "aud_" by renaming
// the finished objects (cmake/KaisynPrefix.cmake). Its functions are the engine's own, so
// each twin is declared from the engine's declaration by name, never by a copied
// prototype (C++ only). A name the port needs of the copy is added here.
#ifndef KAISYN_AUD_H
#define KAISYN_AUD_H

#ifndef __cplusplus
#error "kaisyn/aud.h declares the copy's names with decltype: C++ only"
#endif

#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"

// The copy's twin of the engine's function or variable `name`.
#define KAISYN_AUD_DECLARE(name) extern "C" decltype(name) aud_##name;

// The game's interface, as the split mirrors it.
KAISYN_AUD_DECLARE(sndSetHooks)
KAISYN_AUD_DECLARE(sndInit)
KAISYN_AUD_DECLARE(sndQuit)
KAISYN_AUD_DECLARE(sndIsInstalled)
KAISYN_AUD_DECLARE(sndPushGroup)
KAISYN_AUD_DECLARE(sndSetSampleDataUploadCallback)
KAISYN_AUD_DECLARE(sndFXStartEx)
KAISYN_AUD_DECLARE(sndFXCtrl)
KAISYN_AUD_DECLARE(sndFXKeyOff)
KAISYN_AUD_DECLARE(sndVolume)
KAISYN_AUD_DECLARE(sndMasterVolume)
KAISYN_AUD_DECLARE(sndOutputMode)
KAISYN_AUD_DECLARE(sndSetAuxProcessingCallbacks)
KAISYN_AUD_DECLARE(sndSeqPlayEx)
KAISYN_AUD_DECLARE(sndSeqGetValid)
KAISYN_AUD_DECLARE(sndSeqStop)
KAISYN_AUD_DECLARE(sndSeqContinue)
KAISYN_AUD_DECLARE(sndSeqVolume)
KAISYN_AUD_DECLARE(sndAddEmitter)
KAISYN_AUD_DECLARE(sndCheckEmitter)
KAISYN_AUD_DECLARE(s3dSetListener)
KAISYN_AUD_DECLARE(s3dUpdateListener)
KAISYN_AUD_DECLARE(sndAuxCallbackPrepareReverbHI)
KAISYN_AUD_DECLARE(sndAuxCallbackUpdateSettingsReverbHI)
KAISYN_AUD_DECLARE(sndAuxCallbackReverbHI)

// What the port sets up in the copy.
KAISYN_AUD_DECLARE(sndSetNotes)
KAISYN_AUD_DECLARE(VaskHook_SoundVolumeScale)
KAISYN_AUD_DECLARE(pc_kaisyn_live_vids)
KAISYN_AUD_DECLARE(sndPCRegisterHardware)
KAISYN_AUD_DECLARE(sndPCAddBlockSizeLookup)
KAISYN_AUD_DECLARE(sndPCSetSynchronization)
KAISYN_AUD_DECLARE(sndPCSetHostAllocator)
KAISYN_AUD_DECLARE(sndPCOpenAudio)
KAISYN_AUD_DECLARE(sndPCStartAudio)
KAISYN_AUD_DECLARE(sndPCStopAudio)
KAISYN_AUD_DECLARE(sndPCSetMasterGain)
KAISYN_AUD_DECLARE(sndPCSetPlaybackSpeed)
KAISYN_AUD_DECLARE(sndPCSetManualRender)
KAISYN_AUD_DECLARE(sndPCRenderManual)

#endif  // KAISYN_AUD_H
