// The console SDK routines that on the PC only keep a value, give a fixed answer, write a
// log line or end the program: the processor's special registers, OSReport, reset and
// shutdown, the remaining OS, card, serial, audio and auxiliary-RAM calls, and the link
// cable to the handheld (never connected).
#ifndef PELORIN_OS_STUBS_H
#define PELORIN_OS_STUBS_H

#include <stdarg.h>
#include <stddef.h>

#include "pelorin/os_context.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Special registers ----------------------------------------------------------------

// The processor's graphics quantisation registers; the engine's math set-up writes them.
extern u32 pc_gqr[8];

u32 PPCMfmsr(void);
void PPCMtmsr(u32 value);
u32 PPCOrMsr(u32 value);
u32 PPCAndMsr(u32 value);
u32 PPCAndCMsr(u32 value);
u32 PPCMfhid0(void);
void PPCMthid0(u32 value);
u32 PPCMfhid1(void);
u32 PPCMfhid2(void);
void PPCMthid2(u32 value);
u32 PPCMfl2cr(void);
void PPCMtl2cr(u32 value);
u32 PPCMfdec(void);
void PPCMtdec(u32 value);
u32 PPCMfwpar(void);
void PPCMtwpar(u32 value);
u32 PPCMfdmaU(void);
void PPCMtdmaU(u32 value);
u32 PPCMfdmaL(void);
void PPCMtdmaL(u32 value);
u32 PPCMfsia(void);
void PPCMtsia(u32 value);
u32 PPCMfpvr(void);
u32 PPCMffpscr(void);
void PPCMtfpscr(u32 value);
void PPCSetFpIEEEMode(void);
void PPCSetFpNonIEEEMode(void);
void PPCEnableSpeculation(void);
void PPCDisableSpeculation(void);
u32 PPCMfmmcr0(void);
void PPCMtmmcr0(u32 value);
u32 PPCMfmmcr1(void);
void PPCMtmmcr1(u32 value);
u32 PPCMfpmc1(void);
void PPCMtpmc1(u32 value);
u32 PPCMfpmc2(void);
void PPCMtpmc2(u32 value);
u32 PPCMfpmc3(void);
void PPCMtpmc3(u32 value);
u32 PPCMfpmc4(void);
void PPCMtpmc4(u32 value);
void PPCSync(void);
void PPCEieio(void);
// The exact 1 / sqrt(x), not the console's estimate.
f64 __frsqrte(f64 x);
#ifdef __cplusplus
[[noreturn]]
#else
_Noreturn
#endif
void PPCHalt(void);

// ---- Log output -------------------------------------------------------------------------

// printf to standard output, flushed.
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The line OSReport writes, into `out` (at most cap - 1 bytes and a zero) exactly as
// vsnprintf would make it: its length, or -1 when the line does not fit or its format asks
// for more than flags, width and precision on d, i, u, x, X, c and s (hh, h, l, ll and z
// lengths) and %%, which OSReport then leaves to the C library.
int OSReportFormatPC(char* out, size_t cap, const char* fmt, va_list ap);
// How many lines OSReport has been asked for: work that is kept and given again (instead
// of being done again) must have reported none.
u32 OSReportCountPC(void);

// ---- Reset and shutdown -----------------------------------------------------------------

typedef BOOL (*OSResetFunction)(BOOL final);

typedef struct OSResetFunctionInfo OSResetFunctionInfo;
struct OSResetFunctionInfo {
  OSResetFunction func;
  u32 priority;
  OSResetFunctionInfo* next;
  OSResetFunctionInfo* prev;
};

// Sorted by rising priority; equal priorities keep the order of registration.
void OSRegisterResetFunction(OSResetFunctionInfo* info);
void OSUnregisterResetFunction(OSResetFunctionInfo* info);
// Runs the reset functions, logs, writes the clean exit line and ends with code 0.
#ifdef __cplusplus
[[noreturn]]
#else
_Noreturn
#endif
void OSResetSystem(int reset, u32 resetCode, BOOL forceMenu);
// The routine that ends the program (null: the standard exit). It must not return.
void pc_os_set_reset_exit(void (*exit_fn)(int code));
u32 OSGetResetCode(void);
BOOL OSGetResetButtonState(void);
BOOL OSGetResetSwitchState(void);

// ---- Fixed answers, stored values and log lines ---------------------------------------

typedef u16 OSError;
typedef void (*OSErrorHandler)(OSError error, OSContext* context, ...);
typedef u8 __OSException;
typedef void (*__OSExceptionHandler)(__OSException exception, OSContext* context);
typedef s16 __OSInterrupt;

typedef struct DVDDiskID DVDDiskID;

extern OSErrorHandler __OSErrorTable[17];

u32 OSGetProgressiveMode(void);
void OSSetProgressiveMode(u32 on);
u32 OSGetSoundMode(void);
void OSSetSoundMode(u32 mode);
void OSProtectRange(u32 chan, void* addr, u32 nBytes, u32 control);
BOOL DBIsDebuggerPresent(void);
u32 OSGetStackPointer(void);
OSContext* OSGetCurrentContext(void);
void OSSetCurrentContext(OSContext* context);
void OSClearContext(OSContext* context);
void OSFillFPUContext(OSContext* context);
#ifdef __cplusplus
[[noreturn]]
#else
_Noreturn
#endif
void OSLoadContext(OSContext* context);
DVDDiskID* CARDGetDiskID(s32 chan);
s32 CARDSetDiskID(s32 chan, DVDDiskID* diskID);
void SIRefreshSamplingRate(void);
void AIInit(u8* stack);
void SISetSamplingRate(u32 msec);
u32 ARGetDMAStatus(void);
u32 ARQGetChunkSize(void);
OSErrorHandler OSSetErrorHandler(OSError error, OSErrorHandler handler);
OSErrorHandler pc_os_error_handler(OSError error);
__OSExceptionHandler __OSSetExceptionHandler(__OSException exception, __OSExceptionHandler handler);
// The console compiler runtime's double to unsigned conversion (saturating, NaN to 0).
u32 __cvt_fp2unsigned(f64 value);
void __OSDoHotReset(u32 resetCode);
BOOL __GXShutdown_800C6260(BOOL final);
void SIInterruptHandler_800CFA60(__OSInterrupt interrupt, OSContext* context);

// ---- Link cable to the handheld -------------------------------------------------------

// Without a back-end every routine answers 1: no handheld is ready on the port.
typedef void (*TBXCallback)(s32 chan, s32 result);

void TBXInit(void);
s32 TBXGetStatus(s32 chan, u8* status);
s32 TBXGetStatusAsync(s32 chan, u8* status, TBXCallback callback);
s32 TBXReset(s32 chan, u8* status);
s32 TBXResetAsync(s32 chan, u8* status, TBXCallback callback);
s32 TBXGetProcessStatus(s32 chan, u8* percentp);
s32 TBXRead(s32 chan, u8* dst, u8* status);
s32 TBXReadAsync(s32 chan, u8* dst, u8* status, TBXCallback callback);
s32 TBXWrite(s32 chan, u8* src, u8* status);
s32 TBXWriteAsync(s32 chan, u8* src, u8* status, TBXCallback callback);
s32 TBXJoyBoot(s32 chan, s32 paletteColor, s32 paletteSpeed, u8* programp, s32 length, u8* status);
s32 TBXJoyBootAsync(s32 chan, s32 paletteColor, s32 paletteSpeed, u8* programp, s32 length, u8* status,
                    TBXCallback callback);

// Where the link calls go when a handheld is attached. The program installs none, so the
// calls above keep their answer (no handheld); a test installs one that speaks to a
// handheld simulator, and SIProbe then reports the handheld on the ports it claims. Each
// call answers 0 when done and 1 when not ready, and fills the status byte.
typedef struct TBXBackend {
  BOOL (*present)(s32 chan);
  s32 (*reset)(s32 chan, u8* status);
  s32 (*getStatus)(s32 chan, u8* status);
  s32 (*read)(s32 chan, u8* dst, u8* status);
  s32 (*write)(s32 chan, const u8* src, u8* status);
} TBXBackend;

// Null returns to the built-in answer. The table must outlive its installation.
void TBXSetBackend(const TBXBackend* backend);
// Whether the installed back-end has a handheld on the port (FALSE without one).
BOOL TBXBackendPresent(s32 chan);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_STUBS_H
