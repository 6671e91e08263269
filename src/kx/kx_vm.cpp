// The field-script machine: contexts, the instruction loop and its instructions. Bytecode,
// the image header and the natives table stay big-endian as loaded; the images
// themselves are registered in kx_vm_image.cpp.
#include "kx/data_decl.h"
#include "kx/kx_vm.h"

#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kx/kx_game.h"
#include "kx/kx_uses.h"
#include "kx_vm_internal.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/startup.h"

static_assert(sizeof(KXVMCtx) == 384, "a script context is 384 bytes");
static_assert(sizeof(KXVMPool) == 32, "the registry is 32 bytes");
static_assert(offsetof(KXVMCtx, stack) == 0x6C, "the stack follows the reserved block");

KXVMPool g_kxvm;

using namespace kxvm;

namespace {

constexpr u32 kIntType = 2;
constexpr u32 kNativeRowBytes = 12;

u32 s_runLimit = KXVM_RUN_LIMIT;

// ---- Port settings, read once ----------------------------------------------------------

struct Settings {
  bool read = false;
  bool traceOps = false;
  u32 traceId = 0;
  bool traceRange = false;
  u32 traceStart = 0;
  u32 traceEnd = 0xFFFFFFFFu;
  bool traceNatives = false;
  u32 traceNative = 0;
  bool traceOneNative = false;
};

Settings s_settings;
bool s_tracing = false;  // the traced script has reached its start offset
const char* const kThreadTag = "cms";

const Settings& settings() {
  if (s_settings.read) return s_settings;
  s_settings = Settings{};
  s_settings.read = true;
  if (const char* ops = getenv("VASK_TRACE_OPS"); ops != nullptr && *ops != '\0') {
    char* end = nullptr;
    s_settings.traceOps = true;
    s_settings.traceId = u32(strtoul(ops, &end, 16));
    if (end != nullptr && *end == ',') {
      s_settings.traceRange = true;
      s_settings.traceStart = u32(strtoul(end + 1, &end, 16));
      if (end != nullptr && *end == '-') s_settings.traceEnd = u32(strtoul(end + 1, &end, 16));
    }
  }
  if (const char* natives = getenv("VASK_TRACE_NATIVES"); natives != nullptr) {
    s_settings.traceNatives = true;
    char* end = nullptr;
    const unsigned long n = strtoul(natives, &end, 10);
    if (end != natives && n > 1) {
      s_settings.traceOneNative = true;
      s_settings.traceNative = u32(n);
    }
  }
  return s_settings;
}

// ---- Records ---------------------------------------------------------------------------

KXVMCtx* contexts() { return kx_ptr<KXVMCtx>(g_kxvm.contexts); }
KXVMScript* image_of(const KXVMCtx* ctx) { return kx_ptr<KXVMScript>(ctx->script); }

// The chain runs through the images' own headers; no walk takes more steps than there
// are registered images.
KXVMScript* find_image(u16 id) {
  KXVMScript* image = kx_ptr<KXVMScript>(g_kxvm.scripts);
  for (size_t steps = 0; image != nullptr && steps < registry().size(); ++steps) {
    if (image_id(image) == id) return image;
    image = kx_ptr<KXVMScript>(doredo::load_be32(&image->next));
  }
  return nullptr;
}

u32 global_cells(const KXVMScript* image) {
  const s32 globals = s32(doredo::load_be32(&image->globalsOffset));
  const u32 lowest = lowest_function(image);
  if (globals < 0 || lowest <= u32(globals)) return 0;
  return (lowest - u32(globals)) / 4;
}

// ---- Faults of untrusted bytecode ------------------------------------------------------

// A script whose data points outside its own tables ends here; nothing is read or
// written through the bad index.
void vm_fault(KXVMCtx* ctx, const char* what, s32 value) {
  if (ctx->status != KXVM_ENDING) {
    OSReport("[op] script %08X: %s %d is outside its table; the script ends\n", ctx->scriptId, what, value);
  }
  ctx->status = KXVM_ENDING;
}

// The same for an address the script made: an instruction or a text outside the image.
void vm_fault_at(KXVMCtx* ctx, const char* what, u32 address) {
  if (ctx->status != KXVM_ENDING) {
    OSReport("[op] script %08X: %s at 0x%08X lies outside its image; the script ends\n", ctx->scriptId, what, address);
  }
  ctx->status = KXVM_ENDING;
}

bool vm_failed(const KXVMCtx* ctx) { return ctx->status == KXVM_ENDING; }

// ---- Stack -----------------------------------------------------------------------------

void push(KXVMCtx* ctx, u32 value) {
  if (ctx->stackCount >= KXVM_STACK_CELLS || ctx->stackCount < 0) {
    KXlogWritef("Stack overflow.\n");
    return;
  }
  ctx->stack[ctx->stackCount++].u = value;
}

u32 pop(KXVMCtx* ctx) {
  if (ctx->stackCount <= 0) {
    KXlogWritef("Stack underflow.\n");
    return ctx->stack[0].u;
  }
  return ctx->stack[--ctx->stackCount].u;
}

// ---- Bytecode reads --------------------------------------------------------------------

// The bytes of operands that follow each opcode: the loop checks that a whole instruction
// lies inside the image before its handler reads it, so the reads need no check of their
// own.
constexpr u8 kOperandBytes[38] = {
    0, 0, 0, 3, 8, 0, 4, 4, 5, 0, 0, 0, 0, 2, 2, 1, 3, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 2, 2, 4, 4, 4,
};

constexpr u32 kLongestInstruction = 9;

u8 read8(KXVMCtx* ctx) {
  const u8 v = *kx_ptr<u8>(ctx->ip);
  ctx->ip += 1;
  return v;
}
u16 read16(KXVMCtx* ctx) {
  const u16 v = doredo::load_be16(kx_ptr<u8>(ctx->ip));
  ctx->ip += 2;
  return v;
}
u32 read32(KXVMCtx* ctx) {
  const u32 v = doredo::load_be32(kx_ptr<u8>(ctx->ip));
  ctx->ip += 4;
  return v;
}

// ---- Values ----------------------------------------------------------------------------

bool is_int(u32 descriptor) { return (descriptor & 0x3F) == kIntType; }

f32 as_float(u32 bits) {
  f32 f;
  memcpy(&f, &bits, 4);
  return f;
}
u32 float_bits(f32 f) {
  u32 bits;
  memcpy(&bits, &f, 4);
  return bits;
}

// Float to int as the console's truncating conversion does it: saturating, NaN to the
// most negative value.
s32 truncate(f32 f) {
  if (isnan(f)) return INT_MIN;
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return s32(f);
}

s32 to_int(u32 value, u32 descriptor) { return is_int(descriptor) ? s32(value) : truncate(as_float(value)); }
f32 to_float(u32 value, u32 descriptor) { return is_int(descriptor) ? f32(s32(value)) : as_float(value); }

// The indices a descriptor may name, [first, end): the frame's cells counted from the
// frame, or the globals.
struct IndexRange {
  s64 first, end;
};

IndexRange index_range(const KXVMCtx* ctx, u32 descriptor) {
  if (descriptor & 0x40) return {-s64(ctx->frame), s64(KXVM_STACK_CELLS) - ctx->frame};
  return {0, s64(ctx->globalCount)};
}

// The variable cell that a descriptor and an index name, or none (the script then ends).
KXVMValue* variable(KXVMCtx* ctx, u32 descriptor, s32 index) {
  const IndexRange range = index_range(ctx, descriptor);
  if (index < range.first || index >= range.end) {
    vm_fault(ctx, (descriptor & 0x40) ? "frame variable" : "global variable", index);
    return nullptr;
  }
  if (descriptor & 0x40) return &ctx->stack[ctx->frame + index];
  return kx_ptr<KXVMValue>(ctx->globals) + index;
}

// `count` cells from `index` of the frame or the globals, or none.
KXVMValue* variables(KXVMCtx* ctx, u32 descriptor, s32 index, u32 count) {
  if (count == 0) return variable(ctx, descriptor, index);
  if (descriptor & 0x40) {
    const s64 first = s64(ctx->frame) + index;
    if (first < 0 || first + count > KXVM_STACK_CELLS) {
      vm_fault(ctx, "frame block", index);
      return nullptr;
    }
    return &ctx->stack[first];
  }
  if (index < 0 || u64(u32(index)) + count > ctx->globalCount) {
    vm_fault(ctx, "global block", index);
    return nullptr;
  }
  return kx_ptr<KXVMValue>(ctx->globals) + index;
}

// ---- The frame of the three calls with an argument count -------------------------------

bool enter_call_frame(KXVMCtx* ctx, u16 argc) {
  if (s32(argc) > ctx->stackCount) {
    vm_fault(ctx, "argument count", argc);
    return false;
  }
  push(ctx, u32(ctx->frame));
  push(ctx, argc);
  ctx->frame = ctx->stackCount - s32(argc) - 2;
  return true;
}

void leave_call_frame(KXVMCtx* ctx) {
  const u32 argc = pop(ctx);
  ctx->frame = s32(pop(ctx));
  for (u32 i = 0; i < argc && ctx->stackCount > 0; ++i) pop(ctx);
}

u32 frame_cell(const KXVMCtx* ctx, s32 k) {
  const s32 cell = ctx->frame + k;
  return cell >= 0 && cell < ctx->stackCount ? ctx->stack[cell].u : 0;
}

// ---- Instructions ----------------------------------------------------------------------

using Handler = void (*)(KXVMCtx*);

// A jump, call or return. Only these can make a loop, so they are what is counted: a
// script that takes too many of them without waiting is a runaway and ends.
void transfer(KXVMCtx* ctx, u32 to) {
  ctx->ip = to;
  if (++ctx->runCount > s_runLimit) {
    OSReport("[op] script %08X jumped %u times without waiting; the script ends\n", ctx->scriptId,
             unsigned(s_runLimit));
    ctx->status = KXVM_ENDING;
  }
}

void op00_nop(KXVMCtx*) {}

void op01_exit(KXVMCtx* ctx) { ctx->status = KXVM_ENDING; }

void op02_pushMinus1(KXVMCtx* ctx) { push(ctx, 0xFFFFFFFFu); }

void op03_pop(KXVMCtx* ctx) {
  read8(ctx);
  const u16 n = read16(ctx);
  u32 i = 0;
  for (; i < n && ctx->stackCount > 0; ++i) pop(ctx);
  // Popping an empty stack changes nothing but the log: one line for the rest, not one each.
  if (i < n) pop(ctx);
}

void op04_call(KXVMCtx* ctx) {
  const u32 function = read32(ctx);
  const u16 argc = read16(ctx);
  const u16 locals = read16(ctx);
  KXVMScript* image = image_of(ctx);
  if (function >= func_count(image)) {
    KXlogWritef("設定する関数のインデックス[%d]が不正です\n", function);
    return;
  }
  push(ctx, ctx->ip);
  push(ctx, u32(ctx->frame));
  push(ctx, locals);
  ctx->frame = ctx->stackCount - s32(argc) - s32(locals) - 3;
  transfer(ctx, ctx->script + func_offset(image, function));
}

void op05_return(KXVMCtx* ctx) {
  const u32 n = pop(ctx);
  ctx->frame = s32(pop(ctx));
  const u32 back = pop(ctx);
  for (u32 i = 0; i < n && ctx->stackCount > 0; ++i) pop(ctx);
  if (back == 0) {
    ctx->status = KXVM_ENDING;
  } else {
    transfer(ctx, back);
  }
}

void op06_jump(KXVMCtx* ctx) { transfer(ctx, ctx->script + read32(ctx)); }

void op07_jumpFalse(KXVMCtx* ctx) {
  const u32 offset = read32(ctx);
  if (pop(ctx) == 0) transfer(ctx, ctx->script + offset);
}

void op08_pushImmediate(KXVMCtx* ctx) {
  read8(ctx);
  push(ctx, read32(ctx));
}

struct Operands {
  u32 rightDesc, leftDesc;
  u32 right, left;
};

// The right operand's descriptor comes first and its value is popped first.
Operands binary(KXVMCtx* ctx) {
  Operands o{};
  o.rightDesc = read8(ctx);
  o.leftDesc = read8(ctx);
  o.right = KXvmGetOperand(ctx, o.rightDesc);
  o.left = KXvmGetOperand(ctx, o.leftDesc);
  return o;
}

bool both_int(const Operands& o) { return is_int(o.rightDesc) && is_int(o.leftDesc); }

void op13_and(KXVMCtx* ctx) {
  const Operands o = binary(ctx);
  push(ctx, u32(to_int(o.left, o.leftDesc) & to_int(o.right, o.rightDesc)));
}

void op14_or(KXVMCtx* ctx) {
  const Operands o = binary(ctx);
  push(ctx, u32(to_int(o.left, o.leftDesc) | to_int(o.right, o.rightDesc)));
}

void op15_pushVarRef(KXVMCtx* ctx) {
  const u32 d = read8(ctx);
  const u32 index = ctx->stackCount > 0 ? ctx->stack[ctx->stackCount - 1].u : 0;
  push(ctx, index);
  push(ctx, KXvmGetOperand(ctx, d | 0x100));
}

// The cells [from, end) of a block whose pushes all land on a full stack: each would be
// read and dropped. A cell outside its table still ends the script where the first such
// cell lies; the drops before it are told once, not once a cell, so that a count of 65,535
// costs what a single push does.
void drop_cells(KXVMCtx* ctx, u32 descriptor, s64 from, s64 end) {
  const IndexRange range = index_range(ctx, descriptor);
  s64 outside = end;
  if (from < range.first || from >= range.end) {
    outside = from;
  } else if (end > range.end) {
    outside = range.end;
  }
  if (outside > from) KXlogWritef("Stack overflow.\n");
  if (outside < end) variable(ctx, descriptor, s32(outside));
}

void op16_pushMultiVar(KXVMCtx* ctx) {
  const u32 d = read8(ctx);
  const u16 n = read16(ctx);
  const s32 start = s32(pop(ctx));
  if (n == 0 || vm_failed(ctx)) return;
  if (d & 0x80) {
    // Each round pops the top cell and pushes it back; after the first (which on an empty
    // stack leaves cell 0 on it) no round changes the stack or the log, so one does what n do.
    push(ctx, KXvmGetOperand(ctx, d));
    return;
  }
  for (u32 i = 0; i < n; ++i) {
    if (ctx->stackCount >= KXVM_STACK_CELLS) {
      drop_cells(ctx, d, s64(start) + i, s64(start) + n);
      return;
    }
    KXVMValue* cell = variable(ctx, d, start + s32(i));
    if (cell == nullptr) return;
    push(ctx, (d & 0x20) ? kx_addr32(cell, KXVM_SOURCE, __LINE__) : cell->u);
  }
}

void op17_not(KXVMCtx* ctx) {
  const u32 d = read8(ctx);
  const u32 v = KXvmGetOperand(ctx, d);
  if (is_int(d)) {
    push(ctx, v == 0 ? 1u : 0u);
  } else {
    push(ctx, as_float(v) == 0.0f ? 0x3F800000u : 0u);
  }
}

void op18_negate(KXVMCtx* ctx) {
  const u32 d = read8(ctx);
  const u32 v = KXvmGetOperand(ctx, d);
  push(ctx, is_int(d) ? 0u - v : v ^ 0x80000000u);
}

void op19_pushVar2(KXVMCtx* ctx) {
  const u32 d = read8(ctx);
  push(ctx, KXvmGetOperand(ctx, d));
}

enum class Arith { Mul, Div, Mod, Add, Sub };

void arithmetic(KXVMCtx* ctx, Arith kind) {
  const Operands o = binary(ctx);
  if ((kind == Arith::Div || kind == Arith::Mod) && o.right == 0) {
    KXlogWritef("０で除算しようとしました\n");
    push(ctx, o.right);
    return;
  }
  if (both_int(o)) {
    const s32 l = s32(o.left);
    const s32 r = s32(o.right);
    u32 result = 0;
    switch (kind) {
      case Arith::Mul: result = o.left * o.right; break;
      case Arith::Add: result = o.left + o.right; break;
      case Arith::Sub: result = o.left - o.right; break;
      // The one quotient that does not fit wraps instead of trapping.
      case Arith::Div: result = (l == INT_MIN && r == -1) ? u32(INT_MIN) : u32(l / r); break;
      case Arith::Mod: result = (r == -1) ? 0u : u32(l % r); break;
    }
    push(ctx, result);
    return;
  }
  const f32 l = to_float(o.left, o.leftDesc);
  const f32 r = to_float(o.right, o.rightDesc);
  f32 result = 0.0f;
  switch (kind) {
    case Arith::Mul: result = l * r; break;
    case Arith::Div: result = l / r; break;
    case Arith::Mod: result = fmodf(l, r); break;
    case Arith::Add: result = l + r; break;
    case Arith::Sub: result = l - r; break;
  }
  push(ctx, float_bits(result));
}

void op20_multiply(KXVMCtx* ctx) { arithmetic(ctx, Arith::Mul); }
void op21_divide(KXVMCtx* ctx) { arithmetic(ctx, Arith::Div); }
void op22_mod(KXVMCtx* ctx) { arithmetic(ctx, Arith::Mod); }
void op23_add(KXVMCtx* ctx) { arithmetic(ctx, Arith::Add); }
void op24_subtract(KXVMCtx* ctx) { arithmetic(ctx, Arith::Sub); }

enum class Cmp { Lt, Le, Gt, Ge, Eq, Ne };

template <typename T>
bool compare(T l, T r, Cmp kind) {
  switch (kind) {
    case Cmp::Lt: return l < r;
    case Cmp::Le: return l <= r;
    case Cmp::Gt: return l > r;
    case Cmp::Ge: return l >= r;
    case Cmp::Eq: return l == r;
    case Cmp::Ne: return l != r;
  }
  return false;
}

void comparison(KXVMCtx* ctx, Cmp kind) {
  const Operands o = binary(ctx);
  bool result;
  if (both_int(o)) {
    result = compare(s32(o.left), s32(o.right), kind);
  } else {
    result = compare(to_float(o.left, o.leftDesc), to_float(o.right, o.rightDesc), kind);
  }
  push(ctx, result ? 1u : 0u);
}

void op25_lessThan(KXVMCtx* ctx) { comparison(ctx, Cmp::Lt); }
void op26_lessThanEqual(KXVMCtx* ctx) { comparison(ctx, Cmp::Le); }
void op27_greaterThan(KXVMCtx* ctx) { comparison(ctx, Cmp::Gt); }
void op28_greaterThanEqual(KXVMCtx* ctx) { comparison(ctx, Cmp::Ge); }
void op29_equal(KXVMCtx* ctx) { comparison(ctx, Cmp::Eq); }
void op30_notEqual(KXVMCtx* ctx) { comparison(ctx, Cmp::Ne); }

void op31_setVar(KXVMCtx* ctx) {
  const u32 src = read8(ctx);
  const u32 dst = read8(ctx);
  u32 value = KXvmGetOperand(ctx, src);
  if (is_int(src) != is_int(dst)) {
    value = is_int(dst) ? u32(truncate(as_float(value))) : float_bits(f32(s32(value)));
  }
  if (dst == 0) {
    KXlogWritef("変数の型が未定義:[%02x]\n", dst);
  } else if (dst & 0x80) {
    KXlogWritef("setValue 例外エラー：定数に数値のセットはできません\n");
  } else {
    KXVMValue* cell = variable(ctx, dst, s32(pop(ctx)));
    if (cell == nullptr) return;
    cell->u = value;
  }
  push(ctx, value);
}

void op32_copyStruct(KXVMCtx* ctx) {
  const u32 src = read8(ctx);
  const u32 dst = read8(ctx);
  const u16 n = read16(ctx);
  if (dst & 0x80) {
    KXlogWritef("_codeStructAssign:  エラー：定数に数値のセットはできません\n");
    return;
  }
  KXVMValue copy[KXVM_STACK_CELLS];
  if (src & 0x80) {
    if (n > ctx->stackCount) {
      vm_fault(ctx, "structure size", n);
      return;
    }
    ctx->stackCount -= n;
    memcpy(copy, &ctx->stack[ctx->stackCount], n * sizeof(KXVMValue));
  } else {
    const KXVMValue* from = variables(ctx, src, s32(pop(ctx)), n);
    if (from == nullptr) return;
    if (n > KXVM_STACK_CELLS) {  // the copies could never all be pushed back
      vm_fault(ctx, "structure size", n);
      return;
    }
    memcpy(copy, from, n * sizeof(KXVMValue));
  }
  KXVMValue* to = variables(ctx, dst, s32(pop(ctx)), n);
  if (to == nullptr) return;
  memcpy(to, copy, n * sizeof(KXVMValue));
  for (u32 i = 0; i < n; ++i) push(ctx, copy[i].u);
}

bool truth(u32 value, u32 descriptor) { return is_int(descriptor) ? value != 0 : as_float(value) != 0.0f; }

void op33_andl(KXVMCtx* ctx) {
  const Operands o = binary(ctx);
  push(ctx, (truth(o.left, o.leftDesc) && truth(o.right, o.rightDesc)) ? 1u : 0u);
}

void op34_orl(KXVMCtx* ctx) {
  const Operands o = binary(ctx);
  push(ctx, (truth(o.left, o.leftDesc) || truth(o.right, o.rightDesc)) ? 1u : 0u);
}

// Appends to a bounded text; the text stays terminated whatever is appended.
struct Text {
  char* data;
  size_t capacity;  // bytes, the terminator included
  size_t length = 0;

  void put(char c) {
    if (length + 1 < capacity) data[length++] = c;
    data[length] = '\0';
  }
  void put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) put(s[i]);
  }
  template <typename T>
  void format(const char* spec, T value) {
    const int wrote = snprintf(data + length, capacity - length, spec, value);
    if (wrote > 0) length += (size_t(wrote) < capacity - length) ? size_t(wrote) : capacity - length - 1;
  }
};

// A conversion gathered after '%' is handed to the formatter only when it holds nothing
// but flags, a width and a precision: the text comes from the disc.
bool plain_conversion(const char* spec, size_t length) {
  for (size_t i = 1; i + 1 < length; ++i) {
    const char c = spec[i];
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == ' ' || c == '#' || c == '.')) return false;
  }
  return true;
}

// A text the script hands over by address: it must lie, up to its terminator, in the
// script's own image or in its context's stack cells (the two places whose addresses a
// script can make); null otherwise.
const char* script_text(const KXVMCtx* ctx, u32 address) {
  const u64 at = address;
  u64 start = ctx->script;
  u64 end = start + ctx->imageLength;
  if (at < start || at >= end) {
    start = kx_addr32(&ctx->stack[0], KXVM_SOURCE, __LINE__);
    end = start + sizeof ctx->stack;
    if (at < start || at >= end) return nullptr;
  }
  const char* text = kx_ptr<const char>(address);
  return memchr(text, '\0', size_t(end - at)) != nullptr ? text : nullptr;
}

void op35_printf(KXVMCtx* ctx) {
  read8(ctx);
  read8(ctx);
  const u16 argc = read16(ctx);
  if (!enter_call_frame(ctx, argc)) return;
  char buffer[256];
  Text out{buffer, sizeof buffer};
  buffer[0] = '\0';
  const u32 format = frame_cell(ctx, 0);
  const char* text = script_text(ctx, format);
  if (text == nullptr) {
    leave_call_frame(ctx);
    vm_fault_at(ctx, "printf's text", format);
    return;
  }
  s32 next = 1;
  auto argument = [&]() -> u32 { return next < s32(argc) ? frame_cell(ctx, next++) : 0u; };
  for (const char* p = text; p != nullptr && *p != '\0';) {
    if (*p == '\\' && p[1] == 'n') {
      out.put('\n');
      p += 2;
      continue;
    }
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    char spec[16];
    size_t n = 0;
    spec[n++] = *p++;
    while (*p != '\0' && n < sizeof spec - 1 && strchr("cdxfs", *p) == nullptr) spec[n++] = *p++;
    if (*p == '\0' || n == sizeof spec - 1 || !plain_conversion(spec, n + 1)) {
      out.put(spec, n);  // not a conversion this machine makes: shown as it stands
      continue;
    }
    const char conversion = *p++;
    spec[n++] = conversion;
    spec[n] = '\0';
    const u32 value = argument();
    switch (conversion) {
      case 'c': out.format(spec, int(u8(value))); break;
      case 'd': out.format(spec, s32(value)); break;
      case 'x': out.format(spec, value); break;
      case 'f': out.format(spec, double(as_float(value))); break;
      case 's': {
        const char* s = script_text(ctx, value);
        if (s == nullptr) {
          leave_call_frame(ctx);
          vm_fault_at(ctx, "printf's %s text", value);
          return;
        }
        out.format(spec, s);
        break;
      }
    }
  }
  KXlogWrite("%s", buffer);
  leave_call_frame(ctx);
}

void op36_yield(KXVMCtx* ctx) {
  read8(ctx);
  read8(ctx);
  const u16 argc = read16(ctx);
  if (!enter_call_frame(ctx, argc)) return;
  const s32 frames = s32(frame_cell(ctx, 0));
  ctx->status = KXVM_WAITING;
  s64 counted = 0;
  bool completed = true;
  while (counted < frames) {
    if (ctx->status == KXVM_STOP_REQUESTED) {
      ctx->status = KXVM_ENDING;
      completed = false;
      break;
    }
    if (ctx->status == KXVM_ENDING) {
      completed = false;
      break;
    }
    _threadSwitch();
    counted += KXgetFrameStep();
  }
  // An end asked for during the last frame of the wait (its image unregistered, a stop)
  // holds: the script must not run on in an image that may be gone.
  if (completed) {
    if (ctx->status == KXVM_WAITING) {
      ctx->status = KXVM_RUNNING;
    } else if (ctx->status == KXVM_STOP_REQUESTED) {
      ctx->status = KXVM_ENDING;
    }
  }
  if (counted > 0) ctx->runCount = 0;  // it gave its turn up: the count starts again
  leave_call_frame(ctx);
}

void op37_callStandard(KXVMCtx* ctx) {
  read8(ctx);
  read8(ctx);
  const u16 argc = read16(ctx);
  if (!enter_call_frame(ctx, argc)) return;
  const u32 number = frame_cell(ctx, 0);
  if (g_kxvm.natives == 0 || number >= g_kxvm.nativeRows) {
    leave_call_frame(ctx);
    vm_fault(ctx, "native number", s32(number));
    return;
  }
  const u8* row = kx_ptr<const u8>(g_kxvm.natives) + number * kNativeRowBytes;
  const u32 native = doredo::load_be32(row);
  u32 result = 0;
  u32 ints[8] = {};
  float floats[8] = {};
  u32 intCount = 0;
  if (native != 0) {
    const u8* types = row + 4;
    u32 floatCount = 0;
    const s32 last = argc - 1 < 8 ? s32(argc) - 1 : 8;
    for (s32 k = 1; k <= last; ++k) {
      const u8 type = types[k - 1];
      if (type == 0) break;
      const u32 cell = frame_cell(ctx, k);
      if (type == 2) {
        floats[floatCount++] = as_float(cell);
      } else {
        ints[intCount++] = cell;
      }
    }
    ctx->runCount = 0;  // a native may wait: the count starts again after it
    lbl_8047AC38 = kx_ptr<const void>(native);
    lbl_8047AC40 = ints;
    lbl_8047AC3C = floats;
    result = cms_CallStdTrampoline();
  }
  const Settings& s = settings();
  if (s.traceNatives && (!s.traceOneNative || s.traceNative == number)) {
    OSReport("[native] script %08X std %u (%d int args: %X %X %X %X; floats %g %g %g %g) -> %X\n", ctx->scriptId,
             number, int(intCount), ints[0], ints[1], ints[2], ints[3], double(floats[0]), double(floats[1]),
             double(floats[2]), double(floats[3]), result);
  }
  if (ctx->frame >= 1) ctx->stack[ctx->frame - 1].u = result;
  leave_call_frame(ctx);
}

// Opcodes 9 to 12 have no handler: they only consume their byte.
void no_handler(KXVMCtx*) {}

// lbl_803155D0: the opcode table.
const Handler kOpcodes[38] = {
    op00_nop,
    op01_exit,
    op02_pushMinus1,
    op03_pop,
    op04_call,
    op05_return,
    op06_jump,
    op07_jumpFalse,
    op08_pushImmediate,
    no_handler,
    no_handler,
    no_handler,
    no_handler,
    op13_and,
    op14_or,
    op15_pushVarRef,
    op16_pushMultiVar,
    op17_not,
    op18_negate,
    op19_pushVar2,
    op20_multiply,
    op21_divide,
    op22_mod,
    op23_add,
    op24_subtract,
    op25_lessThan,
    op26_lessThanEqual,
    op27_greaterThan,
    op28_greaterThanEqual,
    op29_equal,
    op30_notEqual,
    op31_setVar,
    op32_copyStruct,
    op33_andl,
    op34_orl,
    op35_printf,
    op36_yield,
    op37_callStandard,
};
// The engine makes it from its own handlers; the disc's copy is never read.
VASK_DATA_BUILT(kOpcodes);

void trace_op(const KXVMCtx* ctx, u8 op) {
  const Settings& s = settings();
  if (!s.traceOps || ctx->scriptId != s.traceId) return;
  const u32 offset = ctx->ip - ctx->script;
  if (s.traceRange && !s_tracing) {
    if (offset < s.traceStart || offset >= s.traceEnd) return;
    s_tracing = true;
  }
  OSReport("[op] %08X at 0x%X op 0x%02X stack %d frame %d ctx %p thread 0x%X\n", ctx->scriptId, offset, op,
           ctx->stackCount, ctx->frame, static_cast<const void*>(ctx), KXthreadGetCurrentThread());
}

void stop_context(KXVMCtx* ctx) {
  ctx->status = KXVM_STOP_REQUESTED;
  if (ctx->thread != 0) KXthreadTerminate(ctx->thread);
  ctx->thread = 0;
}

KXVMCtx* find_in_use(u16 key) {
  KXVMCtx* all = contexts();
  for (u32 i = 0; all != nullptr && i < g_kxvm.count; ++i) {
    if (all[i].status != KXVM_FREE && all[i].key == key) return &all[i];
  }
  return nullptr;
}

u32 thread_entry(u32 ctx, u32, u32, u32, u32, u32, u32, u32) { return cms_ScriptExecute(kx_ptr<KXVMCtx>(ctx)); }

// A start the machine refuses for want of its image goes to the engine's own log only; a
// slot that names no script asks again every frame, so the run's log tells each such id
// once, and past the first few one line says the rest go untold.
constexpr u32 kToldStartsMax = 16;
struct ToldStarts {
  u32 ids[kToldStartsMax] = {};
  u32 count = 0;
  bool full_said = false;
};
ToldStarts s_toldStarts;

void tell_refused_start(u32 scriptId, const void* caller) {
  for (u32 i = 0; i < s_toldStarts.count; ++i)
    if (s_toldStarts.ids[i] == scriptId) return;
  if (s_toldStarts.count == kToldStartsMax) {
    if (!s_toldStarts.full_said)
      OSReport("[script] more refused starts than %u: the next ones are refused untold\n", kToldStartsMax);
    s_toldStarts.full_said = true;
    return;
  }
  s_toldStarts.ids[s_toldStarts.count++] = scriptId;
  OSReport("[script] start 0x%08X refused: no script image has the id 0x%04X (from %p)\n", scriptId,
           unsigned(scriptId >> 16), caller);
}

}  // namespace

extern "C" {

u32 KXvmGetOperand(KXVMCtx* ctx, u32 descriptor) {
  if (descriptor == 0) {
    KXlogWritef("変数の型が未定義です:[%02x]\n", descriptor);
    return 0;
  }
  if (descriptor & 0x80) return pop(ctx);
  KXVMValue* cell = variable(ctx, descriptor, s32(pop(ctx)));
  if (cell == nullptr) return 0;
  if (descriptor & (0x20 | 0x100)) return kx_addr32(cell, KXVM_SOURCE, __LINE__);
  return cell->u;
}

s32 cms_InitThreadPool(u32 count) {
  memset(&g_kxvm, 0, sizeof g_kxvm);
  registry().clear();
  const u16 handle = _toolentryAlloc(count * sizeof(KXVMCtx));
  KXVMCtx* all = handle != 0 ? static_cast<KXVMCtx*>(KXmemLock(handle)) : nullptr;
  if (all == nullptr) {
    KXlogWrite("KXvmの初期化に失敗しました\n");
    return -1;
  }
  memset(all, 0, count * sizeof(KXVMCtx));
  g_kxvm.count = u16(count);
  g_kxvm.handle = handle;
  g_kxvm.contexts = kx_addr32(all, KXVM_SOURCE, __LINE__);
  return 0;
}

KXVMCtx* cms_ScriptCreateThread(u32 scriptId, u32 argc, const u64* args) {
  OSReport("[script] start 0x%08X from %p\n", scriptId, __builtin_return_address(0));
  KXVMCtx* all = contexts();
  for (u32 i = 0; all != nullptr && i < g_kxvm.count; ++i) {
    if (all[i].status == KXVM_ENDING || all[i].status == KXVM_STOP_REQUESTED) all[i].status = KXVM_FREE;
  }
  KXVMCtx* ctx = nullptr;
  for (u32 i = 0; all != nullptr && i < g_kxvm.count; ++i) {
    if (all[i].status == KXVM_FREE) {
      ctx = &all[i];
      break;
    }
  }
  if (ctx == nullptr) {
    KXlogWritef("スクリプトの起動に失敗しました:[%08x] タスクが足りません\n", scriptId);
    return nullptr;
  }
  memset(ctx, 0, sizeof *ctx);
  KXVMScript* image = find_image(u16(scriptId >> 16));
  if (image == nullptr) {
    KXlogWritef("スクリプトの起動に失敗しました:[%08x] ＩＤが見つかりません\n", scriptId);
    tell_refused_start(scriptId, __builtin_return_address(0));
    return nullptr;
  }
  const Registered* known = registered(kx_addr32(image, KXVM_SOURCE, __LINE__));
  if (known == nullptr) {  // linked by a hand other than registration: its length is unknown
    KXlogWritef("スクリプトの起動に失敗しました:[%08x] ＩＤが見つかりません\n", scriptId);
    tell_refused_start(scriptId, __builtin_return_address(0));
    return nullptr;
  }
  ctx->script = known->base;
  ctx->imageLength = known->length;
  ctx->fitLimit = known->length > kLongestInstruction ? known->length - kLongestInstruction : 0;
  ctx->globals = ctx->script + doredo::load_be32(&image->globalsOffset);
  ctx->globalCount = global_cells(image);

  u16 key = g_kxvm.lastKey;
  bool found = false;
  for (u32 tries = 0; tries < 0x10000u; ++tries) {
    key = u16(key + 1);
    if (key != 0 && find_in_use(key) == nullptr) {
      found = true;
      break;
    }
  }
  if (!found) {
    KXlogWritef("スクリプトの起動に失敗しました:[%08x] ハンドルの確保に失敗\n", scriptId);
    return nullptr;
  }
  g_kxvm.lastKey = key;

  const u32 function = scriptId & 0xFFFF;
  if (function >= func_count(image)) {
    KXlogWritef("設定する関数のインデックス[%d]が不正です\n", function);
  } else {
    ctx->ip = ctx->script + func_offset(image, function);
  }
  ctx->status = KXVM_RUNNING;
  ctx->scriptId = scriptId;
  ctx->key = key;
  push(ctx, 0);
  for (u32 i = 0; i < argc; ++i) push(ctx, u32(args[i]));
  push(ctx, 0);
  push(ctx, 0);
  push(ctx, argc);
  return ctx;
}

u32 cms_ScriptExecute(KXVMCtx* ctx) {
  u8 op = 0;
  u32 at = 0;
  for (;;) {
    // A running script passes one test; only another status asks which.
    if (__builtin_expect(ctx->status != KXVM_RUNNING, 0)) {
      if (ctx->status == KXVM_FREE) {
        KXlogWritef("script %08X terminated by status == STANDBY\n", ctx->scriptId);
        break;
      }
      if (ctx->status == KXVM_ENDING) {
        ctx->status = KXVM_FREE;
        break;
      }
    }
    // A jump, call or return can leave the pointer anywhere; it is checked here, with the
    // whole instruction, before a byte is read. An image ends below 4 GB, so a pointer of 0
    // lies outside it too.
    // Far from the image's end every instruction fits; only near it is the opcode's own
    // length asked.
    at = ctx->ip - ctx->script;
    if (__builtin_expect(at >= ctx->fitLimit, 0)) {
      if (at >= ctx->imageLength) {
        if (ctx->ip == 0) {  // its function index was refused at the start: nothing to run
          OSReport("[op] script %08X has no function to run; it ends\n", ctx->scriptId);
          ctx->status = KXVM_ENDING;
          at = 0;
        } else {
          vm_fault_at(ctx, "the instruction", ctx->ip);
        }
        continue;
      }
      const u8 next = *kx_ptr<u8>(ctx->ip);
      if (next <= 37 && u64(at) + 1 + kOperandBytes[next] > ctx->imageLength) {
        vm_fault_at(ctx, "the end of the instruction", ctx->ip + 1);
        continue;
      }
    }
    op = *kx_ptr<u8>(ctx->ip);
    trace_op(ctx, op);
    ctx->ip += 1;
    if (op > 37) {
      KXlogWritef("サポートされていないコードです:%02x\n", op);
      continue;
    }
    kOpcodes[op](ctx);
  }
  OSReport("[script] end 0x%08X (last op 0x%02X at 0x%X, stack %d, frame %d)\n", ctx->scriptId, op, at, ctx->stackCount,
           ctx->frame);
  const u32 result = pop(ctx);
  if (ctx->callback != 0) reinterpret_cast<KXVMDoneFunc>(uintptr_t(ctx->callback))(ctx, result);
  return result;
}

u16 _vmThreadCreate(u32 affinity, u32 script, u32 stackSize, u32 autoStart, KXVMDoneFunc done, u32 argc, ...) {
  u64 args[KXVM_STACK_CELLS] = {};
  va_list ap;
  va_start(ap, argc);
  for (u32 i = 0; i < argc && i < KXVM_STACK_CELLS; ++i) args[i] = va_arg(ap, u32);
  va_end(ap);
  KXVMCtx* ctx = cms_ScriptCreateThread(script, argc < KXVM_STACK_CELLS ? argc : KXVM_STACK_CELLS, args);
  if (ctx == nullptr) return 0;
  KXThread* thread =
      KXthreadCreate(affinity, KXgameRoomContext(), stackSize, 1, autoStart, reinterpret_cast<void*>(&thread_entry));
  if (thread == nullptr) {
    KXlogWritef("[%s] スレッドのさくせいにしっぱい\n", kThreadTag);
    // A key without a thread would never end, and a wait for it would never return.
    ctx->status = KXVM_FREE;
    return 0;
  }
  ctx->thread = kx_addr32(thread, KXVM_SOURCE, __LINE__);
  ctx->callback = kx_addr32(reinterpret_cast<const void*>(done), KXVM_SOURCE, __LINE__);
  KXthreadSetArgs(thread, 1, kx_addr32(ctx, KXVM_SOURCE, __LINE__));
  return ctx->key;
}

u32 cmsRunSync(u32 script, u32 argc, ...) {
  u64 args[KXVM_STACK_CELLS] = {};
  va_list ap;
  va_start(ap, argc);
  for (u32 i = 0; i < argc && i < KXVM_STACK_CELLS; ++i) args[i] = va_arg(ap, u32);
  va_end(ap);
  KXVMCtx* ctx = cms_ScriptCreateThread(script, argc < KXVM_STACK_CELLS ? argc : KXVM_STACK_CELLS, args);
  if (ctx == nullptr) return 0;
  return cms_ScriptExecute(ctx);
}

s32 fn_800F7068(u16 key, u8 wait) {
  if (!wait) return find_in_use(key) != nullptr ? 1 : 0;
  while (find_in_use(key) != nullptr) _threadSwitch();
  return 0;
}

KXThread* fn_800F7108(u16 key) {
  KXVMCtx* ctx = find_in_use(key);
  return ctx != nullptr ? kx_ptr<KXThread>(ctx->thread) : nullptr;
}

void floorTerminateScriptThreads(u16 key) {
  if (KXVMCtx* ctx = find_in_use(key); ctx != nullptr) stop_context(ctx);
}

void fn_800F716C(u32 group) {
  KXVMCtx* all = contexts();
  for (u32 i = 0; all != nullptr && i < g_kxvm.count; ++i) {
    if (all[i].status != KXVM_FREE && all[i].thread != 0 && fn_800F0374(all[i].thread) == group) {
      stop_context(&all[i]);
    }
  }
}

void pc_kxvm_reset(void) {
  memset(&g_kxvm, 0, sizeof g_kxvm);
  registry().clear();
  s_runLimit = KXVM_RUN_LIMIT;
  s_settings = Settings{};
  s_tracing = false;
}

void pc_kxvm_set_run_limit(u32 transfers) { s_runLimit = transfers != 0 ? transfers : KXVM_RUN_LIMIT; }

}  // extern "C"
