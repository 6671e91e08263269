// The sound split's link: every program with the split links the game's calls of the
// functions in KAISYN_SPLIT_CALLS to __wrap_<name> (the port's sound split defines those)
// and keeps the game instance's own function reachable as __real_<name>. The list is read
// by extern/kaisyn-pc/CMakeLists.txt for the linker's --wrap options, so it is the one
// place that names the wrapped calls (one X(name) a line). C++ only, as kaisyn/aud.h.
#ifndef KAISYN_SPLIT_H
#define KAISYN_SPLIT_H

#include "kaisyn/kaisyn.h"

#define KAISYN_SPLIT_CALLS(X)             \
  X(sndInit)                              \
  X(sndQuit)                              \
  X(sndSetHooks)                          \
  X(sndSetSampleDataUploadCallback)       \
  X(sndPushGroup)                         \
  X(sndSetAuxProcessingCallbacks)         \
  X(sndAuxCallbackPrepareReverbHI)        \
  X(sndAuxCallbackUpdateSettingsReverbHI) \
  X(sndOutputMode)                        \
  X(sndMasterVolume)                      \
  X(sndVolume)                            \
  X(sndFXStartEx)                         \
  X(sndFXCtrl)                            \
  X(sndFXKeyOff)                          \
  X(sndSeqPlayEx)                         \
  X(sndSeqStop)                           \
  X(sndSeqContinue)                       \
  X(sndSeqVolume)                         \
  X(sndAddEmitter)                        \
  X(s3dSetListener)                       \
  X(s3dUpdateListener)

// The game instance's function, reached past the wrapping.
#define KAISYN_SPLIT_DECLARE_REAL(name) extern "C" decltype(name) __real_##name;
KAISYN_SPLIT_CALLS(KAISYN_SPLIT_DECLARE_REAL)

#endif  // KAISYN_SPLIT_H
