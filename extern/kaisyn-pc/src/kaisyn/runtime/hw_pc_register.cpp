// The back end as the runtime's hardware layer: the table of kaisyn/hardware.h filled with
// this back end's calls.
#include "hw_pc_internal.h"

namespace {

// Gathers the back end's functions into one constant table of pointers, the form in which the
// runtime takes a hardware layer. Designated initializers tie each function to its slot by name,
// but C++ still wants them in the order in which SND_HARDWARE declares its members. Playback,
// studio and stream slots lead to the hw functions, while the sample directory, group decoding and
// song slots lead to data and salPC functions.
const SND_HARDWARE kPCHardware = {
    .init = hwInit,
    .exit = hwExit,
    .setMesgCallback = hwSetMesgCallback,
    .disableIrq = hwDisableIrq,
    .enableIrq = hwEnableIrq,
    .initSamplePlayback = hwInitSamplePlayback,
    .start = hwStart,
    .breakVoice = hwBreak,
    .keyOff = hwKeyOff,
    .off = hwOff,
    .setPitch = hwSetPitch,
    .setVolume = hwSetVolume,
    .setADSR = hwSetADSR,
    .setSRCType = hwSetSRCType,
    .setPolyPhaseFilter = hwSetPolyPhaseFilter,
    .setPriority = hwSetPriority,
    .setStreamLoopPS = hwSetStreamLoopPS,
    .setVirtualSampleLoopBuffer = hwSetVirtualSampleLoopBuffer,
    .isActive = hwIsActive,
    .getPos = hwGetPos,
    .getVirtualSampleID = hwGetVirtualSampleID,
    .getTimeOffset = hwGetTimeOffset,
    .frameDone = hwFrameDone,
    .frq2Pitch = hwFrq2Pitch,
    .disableHRTF = hwDisableHRTF,
    .activateStudio = hwActivateStudio,
    .deactivateStudio = hwDeactivateStudio,
    .setAUXProcessingCallbacks = hwSetAUXProcessingCallbacks,
    .addInput = hwAddInput,
    .removeInput = hwRemoveInput,
    .initSampleMem = hwInitSampleMem,
    .exitSampleMem = hwExitSampleMem,
    .setSaveSampleCallback = hwSetSaveSampleCallback,
    .syncSampleMem = hwSyncSampleMem,
    .transAddr = hwTransAddr,
    .initStream = hwInitStream,
    .exitStream = hwExitStream,
    .getStreamPlayBuffer = hwGetStreamPlayBuffer,
    .flushStream = hwFlushStream,
    .decodeGroup = salPCDecodePushedGroup,
    .insertSDir = dataInsertSDir,
    .addSampleReference = dataAddSampleReference,
    .removeSampleReference = dataRemoveSampleReference,
    .getSample = dataGetSample,
    .acquireSong = salPCAcquireSong,
    .releaseSong = salPCReleaseSong,
};

}  // namespace

// Hands over the table's address. The table has static storage and is const, so the pointer stays
// valid, and the entries stay the same, for the whole run.
extern "C" void sndPCRegisterHardware(void) { sndSetHardware(&kPCHardware); }
