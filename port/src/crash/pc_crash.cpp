// Crash handling on Linux x86-64: fatal signals on an alternate stack, the console's
// divide results in place of SIGFPE, write watches through hardware breakpoints of
// perf_event_open, and the hang watchdog, which samples stacks by a signal.
//
// The handlers format into stack buffers and write straight to file descriptor 2, so
// that a broken heap or a held stdio lock does not take the report down with it.
#include "pc_crash.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <semaphore.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#ifndef TRAP_PERF
#define TRAP_PERF 6
#endif

extern "C" {
void (*pc_crash_report_hook)(void) = nullptr;
}

namespace {

constexpr int kMaxFrames = 33;
constexpr int kMaxWatches = 4;
constexpr long kWatchHitLimit = 20;
constexpr long kDivideLogLimit = 50;
constexpr int kMaxOtherThreads = 64;

// The program's own image: its address range and how far the loader moved it from the
// addresses the linker gave it (0 for the non-PIE game program).
struct SelfImage {
  uintptr_t lo = 0;
  uintptr_t hi = 0;
  uintptr_t bias = 0;
};
SelfImage s_self;
std::atomic<bool> s_self_known{false};

std::atomic<bool> s_printed{false};
std::atomic<bool> s_report_done{false};
std::atomic<long> s_div_hits{0};
bool s_divzero_on = false;
bool s_installed = false;
char s_dump_path[1025];

// The crash report is gathered here while it is printed, for the file beside the log.
char s_report[32768];
size_t s_report_len = 0;
thread_local bool t_collect = false;
thread_local bool t_reporting = false;

pid_t current_tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

int self_image_cb(dl_phdr_info* info, size_t, void* data) {
  SelfImage* out = static_cast<SelfImage*>(data);
  uintptr_t lo = UINTPTR_MAX, hi = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const uintptr_t a = info->dlpi_addr + ph.p_vaddr;
    if (a < lo) lo = a;
    if (a + ph.p_memsz > hi) hi = a + ph.p_memsz;
  }
  out->lo = lo;
  out->hi = hi;
  out->bias = info->dlpi_addr;
  return 1;  // the first object is the program itself
}

void know_self() {
  if (s_self_known.load(std::memory_order_acquire)) return;
  SelfImage img;
  dl_iterate_phdr(self_image_cb, &img);
  s_self = img;
  s_self_known.store(true, std::memory_order_release);
}

bool in_self(uintptr_t a) { return a >= s_self.lo && a < s_self.hi; }

void write_all(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void emit(const char* s, size_t n) {
  write_all(2, s, n);
  if (t_collect) {
    const size_t room = sizeof s_report - s_report_len;
    const size_t k = n < room ? n : room;
    memcpy(s_report + s_report_len, s, k);
    s_report_len += k;
  }
}

void emits(const char* s) { emit(s, strlen(s)); }

__attribute__((format(printf, 1, 2))) void emitf(const char* fmt, ...) {
  char buf[768];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  if (static_cast<size_t>(n) >= sizeof buf) n = sizeof buf - 1;
  emit(buf, static_cast<size_t>(n));
}

void hex16(char* out, unsigned long long v) {
  static const char digits[] = "0123456789abcdef";
  for (int i = 15; i >= 0; --i) {
    out[i] = digits[v & 15];
    v >>= 4;
  }
}

// --- Stacks --------------------------------------------------------------------------

// The stack of the code a signal interrupted. glibc's backtrace walks through the
// kernel's signal frame (the unwinder reads the saved registers from the context), so
// the walk is cut at the interrupted instruction. Changing the context's RIP and RSP
// beforehand changes where the walk continues.
int capture_from_context(const ucontext_t* uc, uintptr_t* out) {
  void* f[64];
  const int n = backtrace(f, 64);
  const uintptr_t rip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  int k = 0;
  out[k++] = rip;
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (reinterpret_cast<uintptr_t>(f[i]) == rip) {
      start = i;
      break;
    }
  }
  if (start < 0) return k;
  for (int i = start + 1; i < n && k < kMaxFrames; ++i) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(f[i]);
    if (a == 0) break;
    out[k++] = a - 1;  // into the call instruction
  }
  return k;
}

void print_stack(const uintptr_t* frames, int n, bool decode_line) {
  for (int i = 0; i < n; ++i) {
    const char* label = i == 0 ? "at" : "called from";
    const uintptr_t a = frames[i];
    if (in_self(a)) {
      emitf("  %s 0x%llx\n", label, static_cast<unsigned long long>(a - s_self.bias));
      continue;
    }
    Dl_info info;
    if (a != 0 && dladdr(reinterpret_cast<void*>(a), &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] != '\0') {
      const char* slash = strrchr(info.dli_fname, '/');
      emitf("  %s %s+0x%llx\n", label, slash != nullptr ? slash + 1 : info.dli_fname,
            static_cast<unsigned long long>(a - reinterpret_cast<uintptr_t>(info.dli_fbase)));
    } else {
      emitf("  %s ?+0x%llx\n", label, static_cast<unsigned long long>(a));
    }
  }
  if (decode_line) emits("[pc_crash] decode with: addr2line -f -e <exe> <addresses>\n");
}

// --- Divide faults -------------------------------------------------------------------

// x86 register numbers to the saved registers of the signal context.
constexpr int kGreg[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                           REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};

uint64_t width_mask(int bits) { return bits == 64 ? ~0ull : (1ull << bits) - 1; }

int64_t sign_extend(uint64_t v, int bits) {
  if (bits == 64) return static_cast<int64_t>(v);
  const uint64_t sign = 1ull << (bits - 1);
  v &= width_mask(bits);
  return static_cast<int64_t>((v ^ sign) - sign);
}

// The console's processor does not trap on a divide by zero or on the lowest value / -1:
// it leaves fixed results. Decodes the faulting div/idiv, writes those results into the
// saved registers and moves past the instruction. False when the fault is not one of
// these (the signal is then a crash).
bool emulate_divide(ucontext_t* uc) {
  greg_t* g = uc->uc_mcontext.gregs;
  const uintptr_t rip = static_cast<uintptr_t>(g[REG_RIP]);
  if (!in_self(rip)) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(rip);
  bool op16 = false;
  unsigned rex = 0;
  if (*p == 0x66) {
    op16 = true;
    ++p;
  }
  if ((*p & 0xF0) == 0x40) rex = *p++;
  const uint8_t opcode = *p++;
  if (opcode != 0xF6 && opcode != 0xF7) return false;
  const int bits = opcode == 0xF6 ? 8 : (rex & 8) ? 64 : op16 ? 16 : 32;
  const uint8_t modrm = *p++;
  const unsigned mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;
  if (reg != 6 && reg != 7) return false;
  const bool is_signed = reg == 7;

  uint64_t divisor = 0;
  if (mod == 3) {
    if (bits == 8 && rex == 0 && rm >= 4) {
      divisor = (static_cast<uint64_t>(g[kGreg[rm - 4]]) >> 8) & 0xFF;  // AH, CH, DH, BH
    } else {
      divisor = static_cast<uint64_t>(g[kGreg[rm | ((rex & 1) << 3)]]) & width_mask(bits);
    }
  } else {
    uint64_t addr = 0;
    bool rip_relative = false;
    bool disp32_only = false;
    if (rm == 4) {
      const uint8_t sib = *p++;
      const unsigned scale = sib >> 6;
      const unsigned index = ((sib >> 3) & 7) | ((rex & 2) << 2);
      const unsigned base = (sib & 7) | ((rex & 1) << 3);
      if (index != 4) addr += static_cast<uint64_t>(g[kGreg[index]]) << scale;
      if ((sib & 7) == 5 && mod == 0) {
        disp32_only = true;
      } else {
        addr += static_cast<uint64_t>(g[kGreg[base]]);
      }
    } else if (rm == 5 && mod == 0) {
      rip_relative = true;
    } else {
      addr = static_cast<uint64_t>(g[kGreg[rm | ((rex & 1) << 3)]]);
    }
    if (mod == 1) {
      addr += static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(*p++)));
    } else if (mod == 2 || rip_relative || disp32_only) {
      int32_t d;
      memcpy(&d, p, 4);
      p += 4;
      addr += static_cast<uint64_t>(static_cast<int64_t>(d));
    }
    if (rip_relative) addr += reinterpret_cast<uintptr_t>(p);
    memcpy(&divisor, reinterpret_cast<const void*>(static_cast<uintptr_t>(addr)), static_cast<size_t>(bits / 8));
  }

  const uint64_t mask = width_mask(bits);
  const uint64_t rax = static_cast<uint64_t>(g[REG_RAX]);
  const uint64_t dividend = rax & mask;
  uint64_t quotient, remainder;
  if (!is_signed) {
    if (divisor != 0) return false;
    quotient = 0;
    remainder = dividend;
  } else {
    const int64_t sd = sign_extend(dividend, bits);
    const int64_t sv = sign_extend(divisor, bits);
    const int64_t lowest = bits == 64 ? INT64_MIN : -(int64_t{1} << (bits - 1));
    if (sv == 0) {
      quotient = sd >= 0 ? 0 : mask;
      remainder = dividend;
    } else if (sd == lowest && sv == -1) {
      quotient = mask;
      remainder = (dividend - divisor * quotient) & mask;
    } else {
      return false;
    }
  }

  switch (bits) {
    case 8:
      g[REG_RAX] = static_cast<greg_t>((rax & ~0xFFFFull) | (remainder << 8) | quotient);
      break;
    case 16:
      g[REG_RAX] = static_cast<greg_t>((rax & ~0xFFFFull) | quotient);
      g[REG_RDX] = static_cast<greg_t>((static_cast<uint64_t>(g[REG_RDX]) & ~0xFFFFull) | remainder);
      break;
    default:
      g[REG_RAX] = static_cast<greg_t>(quotient);
      g[REG_RDX] = static_cast<greg_t>(remainder);
      break;
  }

  const long hit = s_div_hits.fetch_add(1) + 1;
  if (hit <= kDivideLogLimit) {
    emitf("[divzero] %s %d-bit division %s at 0x%llx (addr2line): dividend 0x%llx; the Tessaron's result: "
          "quotient 0x%llx, remainder 0x%llx\n",
          is_signed ? "signed" : "unsigned", bits, divisor == 0 ? "by zero" : "overflow (lowest / -1)",
          static_cast<unsigned long long>(rip - s_self.bias), static_cast<unsigned long long>(dividend),
          static_cast<unsigned long long>(quotient), static_cast<unsigned long long>(remainder));
  }
  g[REG_RIP] = static_cast<greg_t>(reinterpret_cast<uintptr_t>(p));
  return true;
}

// Divisions that fault, for the self-test. Written in assembly so that the compiler
// can neither fold them nor treat the division by zero as impossible.
__attribute__((noinline)) int32_t div_s32(int32_t a, int32_t b, int32_t* rem) {
  int32_t q = a, r;
  asm volatile("cltd\n\tidivl %2" : "+a"(q), "=&d"(r) : "r"(b) : "cc");
  *rem = r;
  return q;
}

__attribute__((noinline)) uint32_t div_u32(uint32_t a, uint32_t b, uint32_t* rem) {
  uint32_t q = a, r;
  asm volatile("xorl %%edx, %%edx\n\tdivl %2" : "+a"(q), "=&d"(r) : "r"(b) : "cc");
  *rem = r;
  return q;
}

__attribute__((noinline)) int16_t div_s16(int16_t a, int16_t b) {
  int16_t q = a, r;
  asm volatile("cwtd\n\tidivw %2" : "+a"(q), "=&d"(r) : "r"(b) : "cc");
  return q;
}

void divide_self_test() {
  int32_t r1, r2, r3;
  uint32_t r4;
  const int32_t q1 = div_s32(7, 0, &r1);
  const int32_t q2 = div_s32(-7, 0, &r2);
  const int32_t q3 = div_s32(INT32_MIN, -1, &r3);
  const uint32_t q4 = div_u32(7, 0, &r4);
  const int16_t q5 = div_s16(7, 0);
  fprintf(stderr,
          "[divzero] self-test: 7/0 = %d r %d (want 0 r 7); -7/0 = %d r %d (want -1 r -7); INT_MIN/-1 = %d r %d "
          "(want -1 r 2147483647); 7u/0u = %u r %u (want 0 r 7); short 7/0 = %d (want 0)\n",
          q1, r1, q2, r2, q3, r3, q4, r4, q5);
}

// --- Crashes -------------------------------------------------------------------------

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "signal";
  }
}

void report(int sig, const siginfo_t* si, const ucontext_t* uc) {
  t_reporting = true;
  t_collect = true;
  s_report_len = 0;
  emitf("\n[pc_crash] signal %d (%s)", sig, signal_name(sig));
  if ((sig == SIGSEGV || sig == SIGBUS) && si->si_code > 0) {
    // Bit 1 of the page-fault error code: the access was a write.
    const bool writing = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
    emitf(" (%s address 0x%llx)", writing ? "writing" : "reading",
          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(si->si_addr)));
  }
  emits("\n");
  uintptr_t frames[kMaxFrames];
  const int n = capture_from_context(uc, frames);
  print_stack(frames, n, true);
  t_collect = false;

  // No minidump exists here: the report's text goes into the dump's place beside the log.
  if (s_dump_path[0] != '\0') {
    const int fd = open(s_dump_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      emits("[pc_crash] no crash report file: the file can't be created\n");
    } else {
      size_t left = s_report_len;
      const char* s = s_report;
      bool ok = true;
      while (left > 0) {
        const ssize_t w = write(fd, s, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          ok = false;
          break;
        }
        s += w;
        left -= static_cast<size_t>(w);
      }
      if (close(fd) != 0) ok = false;
      emits(ok ? "[pc_crash] crash report written next to this log (.dmp)\n"
               : "[pc_crash] the crash report file couldn't be written\n");
    }
  }
  if (pc_crash_report_hook != nullptr) pc_crash_report_hook();
  s_report_done.store(true);
}

void on_fatal(int sig, siginfo_t* si, void* ctx) {
  const int saved_errno = errno;
  ucontext_t* uc = static_cast<ucontext_t*>(ctx);
  greg_t* g = uc->uc_mcontext.gregs;
  if (sig == SIGFPE && s_divzero_on && (si->si_code == FPE_INTDIV || si->si_code == FPE_INTOVF) &&
      emulate_divide(uc)) {
    errno = saved_errno;
    return;
  }

  const greg_t rip = g[REG_RIP], rsp = g[REG_RSP];
  {
    static const char head[] = "[pc_crash] first chance code/rip/rsp";
    char line[sizeof head + 3 * 17 + 1];
    memcpy(line, head, sizeof head - 1);
    char* p = line + sizeof head - 1;
    const unsigned long long fields[3] = {static_cast<unsigned long long>(sig), static_cast<unsigned long long>(rip),
                                          static_cast<unsigned long long>(rsp)};
    for (unsigned long long f : fields) {
      *p++ = ' ';
      hex16(p, f);
      p += 16;
    }
    *p++ = '\n';
    write_all(2, line, static_cast<size_t>(p - line));
  }

  if (!s_printed.exchange(true)) {
    Dl_info info;
    const uintptr_t ip = static_cast<uintptr_t>(rip);
    const bool nowhere = ip == 0 || (!in_self(ip) && dladdr(reinterpret_cast<void*>(ip), &info) == 0);
    if (nowhere && rsp != 0) {
      // A call through a null function pointer: the caller is where the fault belongs.
      uintptr_t ret;
      memcpy(&ret, reinterpret_cast<const void*>(static_cast<uintptr_t>(rsp)), sizeof ret);
      g[REG_RIP] = static_cast<greg_t>(ret);
      g[REG_RSP] = rsp + 8;
      static const char msg[] = "[pc_crash] called a NULL function pointer; the stack below starts at the caller\n";
      write_all(2, msg, sizeof msg - 1);
    }
    report(sig, si, uc);
    g[REG_RIP] = rip;
    g[REG_RSP] = rsp;
  } else {
    // Another thread is reporting: let it finish before this one ends the process.
    for (int i = 0; i < 500 && !t_reporting && !s_report_done.load(); ++i) {
      const timespec ten_ms{0, 10 * 1000 * 1000};
      nanosleep(&ten_ms, nullptr);
    }
  }

  // The default action ends the process: a faulting instruction faults again on return;
  // a signal that was sent, and a trap (which resumes after its instruction), is raised
  // again.
  struct sigaction dfl;
  memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  if (si->si_code <= 0 || sig == SIGABRT || sig == SIGTRAP) raise(sig);
  errno = saved_errno;
}

void alt_stack() {
  const size_t size = 256 * 1024;
  void* mem = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return;
  stack_t ss;
  memset(&ss, 0, sizeof ss);
  ss.ss_sp = mem;
  ss.ss_size = size;
  sigaltstack(&ss, nullptr);
}

void set_handler(int sig, void (*fn)(int, siginfo_t*, void*), int extra_flags) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = fn;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | extra_flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// --- Write watches -------------------------------------------------------------------

struct Watch {
  uintptr_t addr;
  unsigned len;
  int fd;
};
Watch s_watches[kMaxWatches];
int s_watch_n = 0;
std::atomic<long> s_watch_hits{0};
bool s_watch_handler = false;

// Some kernels (virtual machines among them) accept a hardware write breakpoint and never
// fire it. Before the first watch is armed, a watch on a word of our own is written once;
// its trap carries an index outside the watch table.
constexpr unsigned long kProbeIndex = ~0ul;
volatile uint64_t s_probe_word = 0;
std::atomic<bool> s_probe_seen{false};
const char* (*s_probe)(void) = nullptr;
bool s_probe_done = false;
const char* s_probe_reason = nullptr;
char s_probe_text[160];

perf_event_attr write_breakpoint(uintptr_t address, unsigned length, unsigned long index) {
  perf_event_attr attr;
  memset(&attr, 0, sizeof attr);
  attr.type = PERF_TYPE_BREAKPOINT;
  attr.size = sizeof attr;
  attr.bp_type = HW_BREAKPOINT_W;
  attr.bp_addr = address;
  attr.bp_len = length;
  attr.sample_period = 1;
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;
  attr.sigtrap = 1;
  attr.remove_on_exec = 1;
  attr.sig_data = static_cast<uint64_t>(index);
  return attr;
}

// pid 0 without inheritance: the calling thread only.
long open_breakpoint(perf_event_attr* attr) {
  return syscall(SYS_perf_event_open, attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC);
}

// Null when a write under a watch of our own was seen, else why watches are unavailable.
const char* probe_write_watch() {
  perf_event_attr attr = write_breakpoint(reinterpret_cast<uintptr_t>(&s_probe_word), 8, kProbeIndex);
  const long fd = open_breakpoint(&attr);
  if (fd < 0) {
    snprintf(s_probe_text, sizeof s_probe_text, "perf_event_open: %s", strerror(errno));
    return s_probe_text;
  }
  s_probe_seen.store(false);
  s_probe_word = s_probe_word + 1;
  // The trap is taken as the write retires; the system call's return would deliver one
  // still pending, so that what is read below is final.
  ioctl(static_cast<int>(fd), PERF_EVENT_IOC_DISABLE, 0);
  close(static_cast<int>(fd));
  return s_probe_seen.load() ? nullptr : "a test write under a watch was not seen";
}

void watches_off() {
  for (int i = 0; i < s_watch_n; ++i) {
    if (s_watches[i].fd >= 0) ioctl(s_watches[i].fd, PERF_EVENT_IOC_DISABLE, 0);
  }
}

void on_trap(int sig, siginfo_t* si, void* ctx) {
  if (si->si_code != TRAP_PERF) {
    on_fatal(sig, si, ctx);
    return;
  }
  // The event's sig_data (the watch's index) follows the fault address; glibc's siginfo_t
  // has no name for it.
  unsigned long index;
  memcpy(&index, reinterpret_cast<const char*>(&si->si_addr) + sizeof(void*), sizeof index);
  if (index == kProbeIndex) {
    s_probe_seen.store(true);
    return;
  }
  if (index >= static_cast<unsigned long>(s_watch_n)) return;
  const long hit = s_watch_hits.fetch_add(1) + 1;
  if (hit > kWatchHitLimit) return;
  const Watch& w = s_watches[index];
  uint64_t value = 0;
  memcpy(&value, reinterpret_cast<const void*>(w.addr), w.len);
  emitf("\n[watch] write %ld to 0x%llx (%u bytes): now 0x%llx\n", hit, static_cast<unsigned long long>(w.addr), w.len,
        static_cast<unsigned long long>(value));
  uintptr_t frames[kMaxFrames];
  const int n = capture_from_context(static_cast<const ucontext_t*>(ctx), frames);
  print_stack(frames, n, true);
  if (hit == kWatchHitLimit) {
    emits("[watch] 20 writes seen: watch off\n");
    watches_off();
  }
}

// --- Stack samples and the hang watchdog ----------------------------------------------

int sample_signal() { return SIGRTMIN + 6; }

// One sample at a time: the watchdog asks (1), the target's handler writes (2) and
// reports done (3), or the watchdog gives up before the handler started (back to 0).
std::atomic<int> s_sample_state{0};
uintptr_t s_sample_frames[kMaxFrames];
int s_sample_n = 0;
sem_t s_sample_sem;

void on_sample(int, siginfo_t*, void* ctx) {
  const int saved_errno = errno;
  int expected = 1;
  if (s_sample_state.compare_exchange_strong(expected, 2)) {
    s_sample_n = capture_from_context(static_cast<const ucontext_t*>(ctx), s_sample_frames);
    s_sample_state.store(3);
    sem_post(&s_sample_sem);
  }
  errno = saved_errno;
}

bool wait_sample(long ms) {
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += (ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_nsec -= 1000000000L;
    ++deadline.tv_sec;
  }
  for (;;) {
    if (sem_timedwait(&s_sample_sem, &deadline) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// The stack of thread `tid`, taken in its own signal handler. 0 frames when it does not
// answer (it blocks the signal, or it is gone).
int sample_thread(pid_t tid, uintptr_t* out, long timeout_ms) {
  while (sem_trywait(&s_sample_sem) == 0) {
  }
  s_sample_state.store(1);
  if (syscall(SYS_tgkill, getpid(), tid, sample_signal()) != 0) {
    s_sample_state.store(0);
    return 0;
  }
  if (!wait_sample(timeout_ms)) {
    int expected = 1;
    if (s_sample_state.compare_exchange_strong(expected, 0)) return 0;
    wait_sample(1000);  // the handler has begun: it is close to done
  }
  int n = 0;
  if (s_sample_state.load() == 3) {
    n = s_sample_n;
    memcpy(out, s_sample_frames, sizeof(uintptr_t) * static_cast<size_t>(n));
  }
  s_sample_state.store(0);
  return n;
}

struct Watchdog {
  const volatile uint32_t* heartbeat = nullptr;
  unsigned limit = 5;
  pid_t game_tid = 0;
  pid_t self_tid = 0;
};
Watchdog s_dog;
std::atomic<bool> s_dog_running{false};
std::atomic<unsigned> s_dog_samples{0};

struct OtherThread {
  pid_t tid;
  int n;
  uintptr_t frames[kMaxFrames];
  char name[128];
};
OtherThread s_others[kMaxOtherThreads];

void thread_name(pid_t tid, char* out, size_t size) {
  out[0] = '\0';
  char path[64];
  snprintf(path, sizeof path, "/proc/self/task/%d/comm", static_cast<int>(tid));
  FILE* f = fopen(path, "r");
  if (f == nullptr) return;
  if (fgets(out, static_cast<int>(size), f) == nullptr) out[0] = '\0';
  fclose(f);
  out[strcspn(out, "\n")] = '\0';
}

void hang_report(unsigned stalled, uint32_t beat) {
  uintptr_t frames[kMaxFrames];
  const int n = sample_thread(s_dog.game_tid, frames, 1000);
  emitf("\n[pc_crash] hang watch: no frame for %u s (heartbeat %u; a held window or an open message box does this "
        "too); main thread:\n",
        stalled, beat);
  print_stack(frames, n, true);

  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      const pid_t tid = static_cast<pid_t>(atoi(e->d_name));
      if (tid <= 0 || tid == s_dog.game_tid || tid == s_dog.self_tid) continue;
      if (count == kMaxOtherThreads) break;
      s_others[count++].tid = tid;
    }
    closedir(dir);
  }
  for (int i = 0; i < count; ++i) {
    s_others[i].n = sample_thread(s_others[i].tid, s_others[i].frames, 500);
    thread_name(s_others[i].tid, s_others[i].name, sizeof s_others[i].name);
  }
  emitf("[pc_crash] hang watch: the other %d thread(s):\n", count);
  for (int i = 0; i < count; ++i) {
    const bool named = s_others[i].name[0] != '\0';
    emitf("[pc_crash] thread %lu%s%s%s:\n", static_cast<unsigned long>(s_others[i].tid), named ? " \"" : "",
          s_others[i].name, named ? "\"" : "");
    print_stack(s_others[i].frames, s_others[i].n, false);
  }
  if (pc_crash_report_hook != nullptr) pc_crash_report_hook();
}

void watchdog_main() {
  s_dog.self_tid = current_tid();
  uint32_t last = *s_dog.heartbeat;
  unsigned stalled = 0;
  bool reported = false;
  for (;;) {
    const timespec one_second{1, 0};
    nanosleep(&one_second, nullptr);
    unsigned want = s_dog_samples.load();
    while (want > 0 && !s_dog_samples.compare_exchange_weak(want, want - 1)) {
    }
    if (want > 0) {
      uintptr_t frames[kMaxFrames];
      const int n = sample_thread(s_dog.game_tid, frames, 1000);
      emitf("\n[pc_crash] stack sample (%u left), heartbeat %u:\n", want - 1, static_cast<unsigned>(*s_dog.heartbeat));
      print_stack(frames, n, true);
    }
    const uint32_t now = *s_dog.heartbeat;
    if (now != last) {
      last = now;
      stalled = 0;
      reported = false;
      continue;
    }
    ++stalled;
    if (stalled >= s_dog.limit && !reported) {
      hang_report(stalled, now);
      reported = true;
    }
  }
}

}  // namespace

extern "C" {

void pc_crash_install(void) {
  know_self();
  if (s_installed) return;
  s_installed = true;
  const char* divzero = getenv("VASK_DIVZERO");
  s_divzero_on = divzero == nullptr || strcmp(divzero, "0") != 0;
  // The first backtrace loads the unwinder; a signal handler is no place for that.
  void* warm[2];
  backtrace(warm, 2);
  alt_stack();
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) set_handler(sig, on_fatal, 0);
  if (s_divzero_on && getenv("VASK_TEST_DIVZERO") != nullptr) divide_self_test();
}

int pc_crash_set_dump_path(const char* path) {
  if (path == nullptr || strlen(path) >= sizeof s_dump_path) {
    s_dump_path[0] = '\0';
    return 0;
  }
  memcpy(s_dump_path, path, strlen(path) + 1);
  return s_dump_path[0] != '\0' ? 1 : 0;
}

void pc_crash_print_stack(const char* title) {
  know_self();
  fflush(stderr);
  emitf("\n[pc_crash] %s\n", title != nullptr ? title : "");
  void* f[kMaxFrames + 1];
  const int n = backtrace(f, kMaxFrames + 1);
  uintptr_t frames[kMaxFrames];
  int k = 0;
  for (int i = 1; i < n && k < kMaxFrames; ++i) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(f[i]);
    if (a == 0) break;
    frames[k++] = a - 1;
  }
  print_stack(frames, k, true);
}

int pc_crash_watch_add(uintptr_t address, unsigned length) {
  know_self();
  if (s_watch_n == kMaxWatches) {
    fprintf(stderr, "[watch] no free watch for 0x%llx\n", static_cast<unsigned long long>(address));
    return 0;
  }
  if (length != 1 && length != 2 && length != 4 && length != 8) length = 4;
  address &= ~static_cast<uintptr_t>(length - 1);
  if (!s_watch_handler) {
    s_watch_handler = true;
    set_handler(SIGTRAP, on_trap, 0);
  }
  if (!s_probe_done) {
    s_probe_reason = s_probe != nullptr ? s_probe() : probe_write_watch();
    s_probe_done = true;
  }
  const char* refused = s_probe_reason;
  long fd = -1;
  if (refused == nullptr) {
    perf_event_attr attr = write_breakpoint(address, length, static_cast<unsigned long>(s_watch_n));
    fd = open_breakpoint(&attr);
    if (fd < 0) {
      snprintf(s_probe_text, sizeof s_probe_text, "perf_event_open: %s", strerror(errno));
      refused = s_probe_text;
    }
  }
  if (refused != nullptr) {
    fprintf(stderr, "[watch] write watches are unavailable here (%s); going on without them\n", refused);
    return 0;
  }
  fprintf(stderr, "[watch] watching writes to 0x%llx (%u bytes) on the game thread\n",
          static_cast<unsigned long long>(address), length);
  s_watches[s_watch_n].addr = address;
  s_watches[s_watch_n].len = length;
  s_watches[s_watch_n].fd = static_cast<int>(fd);
  ++s_watch_n;
  return 1;
}

void pc_crash_watch_set_probe(const char* (*probe)(void)) {
  s_probe = probe;
  s_probe_done = false;
  s_probe_reason = nullptr;
}

void pc_crash_watch_install(void) {
  const char* list = getenv("VASK_WATCH");
  if (list == nullptr) return;
  const char* p = list;
  for (int taken = 0; taken < kMaxWatches && *p != '\0'; ++taken) {
    char* end;
    const unsigned long long address = strtoull(p, &end, 0);
    if (end == p) break;
    unsigned long long length = 4;
    p = end;
    if (*p == ':') {
      const char* len_text = p + 1;
      length = strtoull(len_text, &end, 0);
      if (end == len_text) break;
      p = end;
    }
    pc_crash_watch_add(static_cast<uintptr_t>(address), static_cast<unsigned>(length));
    if (*p != ',') break;
    ++p;
  }
}

void pc_crash_watchdog(const volatile uint32_t* heartbeat, unsigned seconds) {
  if (heartbeat == nullptr) return;
  bool expected = false;
  if (!s_dog_running.compare_exchange_strong(expected, true)) return;
  know_self();
  s_dog.heartbeat = heartbeat;
  s_dog.limit = seconds == 0 ? 5 : seconds;
  s_dog.game_tid = current_tid();
  sem_init(&s_sample_sem, 0, 0);
  void* warm[2];
  backtrace(warm, 2);
  set_handler(sample_signal(), on_sample, SA_RESTART);
  std::thread(watchdog_main).detach();
}

int pc_crash_request_samples(unsigned count) {
  if (!s_dog_running.load()) return 0;
  s_dog_samples.store(count);
  return 1;
}

long pc_crash_divide_hits(void) { return s_div_hits.load(); }

}  // extern "C"
