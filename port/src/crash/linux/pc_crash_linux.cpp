// The crash back end for Linux x86-64: fatal signals on an alternate stack, glibc's
// unwinder for stacks, hardware write breakpoints of perf_event_open for the watches, and
// stack samples of other threads taken in their own handler of a real-time signal.
//
// What runs in a handler writes straight to file descriptor 2 and formats into stack
// buffers, so that a broken heap or a held stdio lock does not take the report down.
#include "pc_crash_sys.h"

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

#ifndef TRAP_PERF
#define TRAP_PERF 6
#endif

namespace {

// x86 register numbers to the saved registers of the signal context.
constexpr int kGreg[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                           REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};

pid_t current_tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

int self_image_cb(dl_phdr_info* info, size_t, void* data) {
  PcCrashImage* out = static_cast<PcCrashImage*>(data);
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

void on_fatal(int sig, siginfo_t* si, void* ctx) {
  const int saved_errno = errno;
  const ucontext_t* uc = static_cast<const ucontext_t*>(ctx);
  PcCrashFault fault;
  memset(&fault, 0, sizeof fault);
  fault.code = static_cast<unsigned long>(sig);
  snprintf(fault.title, sizeof fault.title, "signal %d (%s)", sig, signal_name(sig));
  fault.divide = sig == SIGFPE && (si->si_code == FPE_INTDIV || si->si_code == FPE_INTOVF);
  if ((sig == SIGSEGV || sig == SIGBUS) && si->si_code > 0) {
    fault.has_address = 1;
    // Bit 1 of the page-fault error code: the access was a write.
    fault.writing = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
    fault.address = reinterpret_cast<uintptr_t>(si->si_addr);
  }
  fault.context = ctx;
  if (pc_crash_fault(&fault)) {
    errno = saved_errno;
    return;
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

int s_watch_fd[PC_CRASH_SYS_MAX_WATCHES] = {-1, -1, -1, -1};

// Some kernels (virtual machines among them) accept a hardware write breakpoint and never
// fire it. The probe writes once to a word of its own under a watch; its trap carries an
// index outside the watch table.
constexpr unsigned long kProbeIndex = ~0ul;
volatile uint64_t s_probe_word = 0;
std::atomic<bool> s_probe_seen{false};
char s_refusal[160];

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
  if (index >= PC_CRASH_SYS_MAX_WATCHES) return;
  pc_crash_watch_hit(static_cast<unsigned>(index), ctx);
}

// --- Stack samples -------------------------------------------------------------------

int sample_signal() { return SIGRTMIN + 6; }

constexpr int kMaxSampleFrames = 64;

// One sample at a time: the sampler asks (1), the target's handler writes (2) and reports
// done (3), or the sampler gives up before the handler started (back to 0).
std::atomic<int> s_sample_state{0};
uintptr_t s_sample_frames[kMaxSampleFrames];
int s_sample_max = 0;
int s_sample_n = 0;
sem_t s_sample_sem;

void on_sample(int, siginfo_t*, void* ctx) {
  const int saved_errno = errno;
  int expected = 1;
  if (s_sample_state.compare_exchange_strong(expected, 2)) {
    s_sample_n = pc_crash_sys_capture(ctx, s_sample_frames, s_sample_max);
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

}  // namespace

extern "C" {

void pc_crash_sys_install(void) {
  // The first backtrace loads the unwinder; a signal handler is no place for that.
  void* warm[2];
  backtrace(warm, 2);
  alt_stack();
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) set_handler(sig, on_fatal, 0);
}

void pc_crash_sys_self_image(PcCrashImage* out) {
  PcCrashImage img{};
  dl_iterate_phdr(self_image_cb, &img);
  *out = img;
}

int pc_crash_sys_module(uintptr_t address, const char** name, uintptr_t* base) {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(address), &info) == 0) return 0;
  const char* file = info.dli_fname;
  if (file != nullptr && file[0] != '\0') {
    const char* slash = strrchr(file, '/');
    file = slash != nullptr ? slash + 1 : file;
  } else {
    file = nullptr;
  }
  if (name != nullptr) *name = file;
  if (base != nullptr) *base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  return 1;
}

void pc_crash_sys_write_error(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t w = write(2, text, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    text += w;
    size -= static_cast<size_t>(w);
  }
}

void pc_crash_sys_flush_output(void) {
  // A thread that stopped inside a write holds the stream and cannot give it back: its
  // lines are left, rather than the report waiting for it for ever. The faulting thread
  // itself may take it again.
  if (ftrylockfile(stdout) != 0) return;
  fflush_unlocked(stdout);
  funlockfile(stdout);
}

int pc_crash_sys_write_file(const char* path, const void* data, size_t size) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return PC_CRASH_FILE_NOT_CREATED;
  const char* s = static_cast<const char*>(data);
  bool ok = true;
  while (size > 0) {
    const ssize_t w = write(fd, s, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    s += w;
    size -= static_cast<size_t>(w);
  }
  if (close(fd) != 0) ok = false;
  return ok ? PC_CRASH_FILE_WRITTEN : PC_CRASH_FILE_NOT_WRITTEN;
}

void pc_crash_sys_pause_ms(unsigned ms) {
  const timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000 * 1000};
  nanosleep(&t, nullptr);
}

int pc_crash_sys_regs(const void* context, PcCrashRegs* out) {
  if (context == nullptr) return 0;
  const greg_t* g = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
  for (int i = 0; i < 16; ++i) out->gpr[i] = static_cast<uint64_t>(g[kGreg[i]]);
  out->ip = static_cast<uint64_t>(g[REG_RIP]);
  return 1;
}

void pc_crash_sys_set_regs(void* context, const PcCrashRegs* regs) {
  greg_t* g = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
  for (int i = 0; i < 16; ++i) g[kGreg[i]] = static_cast<greg_t>(regs->gpr[i]);
  g[REG_RIP] = static_cast<greg_t>(regs->ip);
}

// glibc's backtrace walks through the kernel's signal frame (the unwinder reads the saved
// registers from the context), so the walk is cut at the interrupted instruction.
// Changing the context's registers beforehand changes where the walk continues.
int pc_crash_sys_capture(const void* context, uintptr_t* frames, int max) {
  if (max <= 0) return 0;
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
  void* f[64];
  const int n = backtrace(f, 64);
  const uintptr_t rip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  int k = 0;
  frames[k++] = rip;
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (reinterpret_cast<uintptr_t>(f[i]) == rip) {
      start = i;
      break;
    }
  }
  if (start < 0) return k;
  for (int i = start + 1; i < n && k < max; ++i) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(f[i]);
    if (a == 0) break;
    frames[k++] = a - 1;  // into the call instruction
  }
  return k;
}

// Not inlined, so that the frames it leaves out are the ones its caller counts.
__attribute__((noinline)) int pc_crash_sys_capture_here(uintptr_t* frames, int max, int skip) {
  if (max <= 0 || skip < 0 || max + skip > 126) return 0;
  void* f[128];
  const int n = backtrace(f, max + skip + 1);
  int k = 0;
  for (int i = 1 + skip; i < n && k < max; ++i) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(f[i]);
    if (a == 0) break;
    frames[k++] = a - 1;
  }
  return k;
}

void pc_crash_sys_watch_prepare(void) { set_handler(SIGTRAP, on_trap, 0); }

const char* pc_crash_sys_watch_probe(void) {
  perf_event_attr attr = write_breakpoint(reinterpret_cast<uintptr_t>(&s_probe_word), 8, kProbeIndex);
  const long fd = open_breakpoint(&attr);
  if (fd < 0) {
    snprintf(s_refusal, sizeof s_refusal, "perf_event_open: %s", strerror(errno));
    return s_refusal;
  }
  s_probe_seen.store(false);
  s_probe_word = s_probe_word + 1;
  // The trap is taken as the write retires; the system call's return would deliver one
  // still pending, so that what is read below is final.
  ioctl(static_cast<int>(fd), PERF_EVENT_IOC_DISABLE, 0);
  close(static_cast<int>(fd));
  return s_probe_seen.load() ? nullptr : "a test write under a watch was not seen";
}

const char* pc_crash_sys_watch_arm(unsigned index, uintptr_t address, unsigned length) {
  if (index >= PC_CRASH_SYS_MAX_WATCHES) return "no such watch";
  perf_event_attr attr = write_breakpoint(address, length, static_cast<unsigned long>(index));
  const long fd = open_breakpoint(&attr);
  if (fd < 0) {
    snprintf(s_refusal, sizeof s_refusal, "perf_event_open: %s", strerror(errno));
    return s_refusal;
  }
  s_watch_fd[index] = static_cast<int>(fd);
  return nullptr;
}

void pc_crash_sys_watches_off(void) {
  for (int fd : s_watch_fd) {
    if (fd >= 0) ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
  }
}

PcCrashThread pc_crash_sys_thread_id(void) { return static_cast<PcCrashThread>(current_tid()); }

int pc_crash_sys_threads(PcCrashThread* out, int max) {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      const pid_t tid = static_cast<pid_t>(atoi(e->d_name));
      if (tid <= 0) continue;
      if (count == max) break;
      out[count++] = static_cast<PcCrashThread>(tid);
    }
    closedir(dir);
  }
  return count;
}

void pc_crash_sys_thread_name(PcCrashThread thread, char* out, size_t size) {
  out[0] = '\0';
  char path[64];
  snprintf(path, sizeof path, "/proc/self/task/%d/comm", static_cast<int>(thread));
  FILE* f = fopen(path, "r");
  if (f == nullptr) return;
  if (fgets(out, static_cast<int>(size), f) == nullptr) out[0] = '\0';
  fclose(f);
  out[strcspn(out, "\n")] = '\0';
}

void pc_crash_sys_sampler_prepare(void) {
  sem_init(&s_sample_sem, 0, 0);
  void* warm[2];
  backtrace(warm, 2);
  set_handler(sample_signal(), on_sample, SA_RESTART);
}

int pc_crash_sys_sample(PcCrashThread thread, uintptr_t* frames, int max, long timeout_ms) {
  if (max > kMaxSampleFrames) max = kMaxSampleFrames;
  while (sem_trywait(&s_sample_sem) == 0) {
  }
  s_sample_max = max;
  s_sample_state.store(1);
  if (syscall(SYS_tgkill, getpid(), static_cast<pid_t>(thread), sample_signal()) != 0) {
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
    memcpy(frames, s_sample_frames, sizeof(uintptr_t) * static_cast<size_t>(n));
  }
  s_sample_state.store(0);
  return n;
}

}  // extern "C"
