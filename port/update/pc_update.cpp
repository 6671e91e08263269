// The update client: its start, the worker thread, the check, the signed manifest, the
// transfer of published files and the status read back from the update folder's files.
// The trust anchor and the release folder's address are build settings
// (VASK_UPDATE_PUBLIC_KEY, VASK_UPDATE_BASE_URL); without them nothing verifies and
// nothing is fetched. Test builds (VASK_UPDATE_TESTING) also read a test key and a test
// certificate authority from the environment.
#include "pc_update.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <sodium.h>

#include "doredo/io.hpp"
#include "pc_update_internal.h"
#include "pc_zip.h"

#ifndef VASK_UPDATE_PUBLIC_KEY
#define VASK_UPDATE_PUBLIC_KEY ""
#endif
#ifndef VASK_UPDATE_BASE_URL
#define VASK_UPDATE_BASE_URL ""
#endif

namespace {

constexpr const char* kPublicKeyHex = VASK_UPDATE_PUBLIC_KEY;
constexpr const char* kBaseUrl = VASK_UPDATE_BASE_URL;
// Bytes: 16 MiB bounds a local file read whole, 4 MiB a manifest or signature fetched into memory.
constexpr size_t kReadLimit = 16u << 20;
constexpr size_t kMemLimit = 4u << 20;
constexpr uint64_t kCheckInterval = 10800;

PcUpdateShared g_shared;
bool s_ready = false;
std::thread s_thread;
std::mutex s_wake_lock;
std::condition_variable s_wake;
// Guarded by s_wake_lock; it remembers a wake that comes while the worker is busy, which a bare
// notify would lose.
bool s_woken = false;
std::atomic<bool> s_worker_done{false};

// For pc_update_poll only (main thread).
struct Seen {
  bool present = false;
  int64_t sec = 0, nsec = 0;
  int64_t size = 0;
  // The inode tells a new file moved over the old one apart even when size and times agree.
  uint64_t inode = 0;
  bool operator==(const Seen&) const = default;
};
Seen s_seen;
bool s_seen_valid = false;
PcUpdateStatus s_last{};

void wake() {
  {
    std::lock_guard<std::mutex> lock(s_wake_lock);
    s_woken = true;
  }
  s_wake.notify_one();
}

std::string file_of(const char* name) { return g_shared.dir + name; }

void cut_trailing(std::string* s) {
  while (!s->empty() && static_cast<unsigned char>(s->back()) <= 32) s->pop_back();
}

uint64_t to_u64(const char* s) { return strtoull(s, nullptr, 10); }

struct Mem {
  std::string data;
};

bool to_mem(void* user, const uint8_t* data, size_t size) {
  Mem* m = static_cast<Mem*>(user);
  // The extra 1 makes 4,194,303 bytes the largest text kept. False ends the transfer, and the
  // fetch then returns 0.
  if (m->data.size() + size + 1 > kMemLimit) return false;
  m->data.append(reinterpret_cast<const char*>(data), size);
  return true;
}

// Rewrites state.ini with its other lines as they were and a new last_check at the end, so the
// stamp moves without changing the state shown. Kept text is held to 511 bytes; the line that
// would pass that and those after it are dropped.
void stamp_check_time() {
  std::string old;
  std::string kept;
  if (pc_update_read_all(file_of("state.ini"), &old)) {
    size_t at = 0;
    while (at < old.size()) {
      size_t end = old.find('\n', at);
      end = end == std::string::npos ? old.size() : end + 1;
      const std::string line = old.substr(at, end - at);
      at = end;
      if (line.rfind("last_check", 0) == 0) continue;
      if (kept.size() + line.size() > 511) break;
      kept += line;
      if (kept.back() != '\n') kept += '\n';
    }
  }
  char stamp[64];
  snprintf(stamp, sizeof stamp, "last_check = %llu\n", static_cast<unsigned long long>(pc_update_sys_now_1601()));
  kept += stamp;
  pc_update_write_all(file_of("state.ini"), kept.data(), kept.size());
}

PcUpdateStateFile read_state_file() {
  std::string text;
  if (!pc_update_read_all(file_of("state.ini"), &text)) return PcUpdateStateFile{};
  return pc_update_state_parse(text.c_str());
}

// A state of downloading counts only while some process holds the lock; after a crash the system
// has released it.
bool download_stale() { return !pc_update_sys_lock_held(file_of("lock").c_str()); }

// f is a corrected copy for deciding here; the corrections themselves are not written back.
// Emptying last_check makes the check due at once, whatever the interval says.
void do_check() {
  PcUpdateStateFile f = read_state_file();
  if (f.present) {
    if (f.state == PC_UPDATE_READY && !pc_update_ready_present(f.latest)) {
      f.state = PC_UPDATE_IDLE;
      f.last_check[0] = 0;
    }
    if (f.state == PC_UPDATE_DOWNLOADING && download_stale()) {
      f.state = PC_UPDATE_AVAILABLE;
      f.last_check[0] = 0;
    }
    const bool forced = g_shared.force.exchange(false);
    if (!forced && f.last_check[0] != 0) {
      const uint64_t last = to_u64(f.last_check);
      // At 10,799 seconds since the last check it returns, at 10,800 it goes on. A stamp in the
      // future wraps the unsigned difference to a huge number, so a clock set back leads to a
      // check instead of a long silence.
      if (pc_update_sys_now_1601() - last <= kCheckInterval - 1) return;
    }
    // Even a forced check leaves a ready update or a running download alone, since the write below
    // would replace its state.
    if (f.state == PC_UPDATE_READY || f.state == PC_UPDATE_DOWNLOADING) return;
  } else {
    g_shared.force.store(false);
  }
  pc_update_state_write(PC_UPDATE_CHECKING, nullptr, 0, 0, nullptr);
  std::string manifest;
  const char* reason = nullptr;
  const bool ok = pc_update_fetch_verified_manifest(&manifest, &reason);
  // Stamped on failure too, so unforced checks do not ask an unreachable server again before the
  // interval is over. pc_update_state_write carries the stamp along.
  stamp_check_time();
  if (ok) {
    // A field too long for its place is refused whole, never cut to a value of its own.
    char version[32], size[24];
    uint64_t bytes = 0;
    if (!pc_update_ini_field(manifest.c_str(), "version", version, sizeof version) || !pc_update_version_ok(version)) {
      pc_update_state_write(PC_UPDATE_FAILED, nullptr, 0, 0, "update.failed.signature");
    } else if (pc_update_newer(version, g_shared.version)) {
      if (pc_update_ini_field(manifest.c_str(), "size", size, sizeof size)) pc_update_decimal(size, &bytes);
      // The manifest goes first: pc_update_poll reads the notes from it only when state.ini has
      // changed, so the other order could show old notes until the next change.
      pc_update_write_all(file_of("update.txt"), manifest.data(), manifest.size());
      pc_update_state_write(PC_UPDATE_AVAILABLE, version, bytes, 0, nullptr);
      if (g_shared.autodl.load()) g_shared.job.fetch_or(2);
    } else {
      pc_update_state_write(PC_UPDATE_UP_TO_DATE, version, 0, 0, nullptr);
    }
    stamp_check_time();
  } else if (strcmp(reason, "none") == 0) {
    // No published manifest counts as up to date, not as an error.
    pc_update_state_write(PC_UPDATE_UP_TO_DATE, nullptr, 0, 0, nullptr);
  } else {
    pc_update_state_write(PC_UPDATE_FAILED, nullptr, 0, 0, reason);
  }
}

void worker() {
  while (!g_shared.quit.load()) {
    {
      std::unique_lock<std::mutex> lock(s_wake_lock);
      s_wake.wait_for(lock, std::chrono::milliseconds(1000), [] { return s_woken; });
      s_woken = false;
    }
    if (g_shared.quit.load()) break;
    // Value 1 asks for a check, value 2 for a download; requests repeated before this pass fold
    // into one.
    int job = g_shared.job.exchange(0);
    if (job & 1) {
      do_check();
      // A check with automatic download on may just have set value 2; taking it here starts the
      // download in this pass instead of the next.
      job |= g_shared.job.exchange(0);
      if (g_shared.quit.load()) break;
    }
    if (job & 2) pc_update_do_download();
#ifdef VASK_UPDATE_TESTING
    // Tests wait on this line instead of guessing how long a pass takes.
    if (const char* passes = getenv("VASK_UPDATE_TEST_PASSES"); passes != nullptr && passes[0] != 0 && job != 0) {
      if (FILE* f = fopen(passes, "ab")) {
        fprintf(f, "pass %d\n", job);
        fclose(f);
      }
    }
#endif
  }
  s_worker_done.store(true);
}

const char* public_key_hex() {
#ifdef VASK_UPDATE_TESTING
  const char* test = getenv("VASK_UPDATE_TEST_PUBKEY");
  if (test != nullptr && strlen(test) == 64) return test;
#endif
  return kPublicKeyHex;
}

Seen seen_of(const std::string& path) {
  Seen s;
  PcUpdateFileLook look{};
  if (!pc_update_sys_look(path.c_str(), &look)) return s;
  s.present = true;
  s.sec = look.sec;
  s.nsec = look.nsec;
  s.size = look.size;
  s.inode = look.inode;
  return s;
}

void copy_text(char* out, size_t n, const char* text) { snprintf(out, n, "%s", text); }

// The version the launcher keeps for going back; false when there is none or its text is
// no version.
bool read_previous_version(std::string* out) {
  if (!pc_update_read_all(g_shared.dir + "previous/version.txt", out)) return false;
  cut_trailing(out);
  return pc_update_version_ok(out->c_str());
}

}  // namespace

PcUpdateShared& pc_update_shared() { return g_shared; }

// Reads a whole file; *out is replaced only on success, so a caller keeps its old text on a
// failure.
bool pc_update_read_all(const std::string& path, std::string* out) {
  FILE* f = pc_fopen_utf8(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string data;
  char piece[65536];
  bool ok = true;
  for (;;) {
    const size_t got = fread(piece, 1, sizeof piece, f);
    data.append(piece, got);
    if (data.size() >= kReadLimit) {
      ok = false;
      break;
    }
    if (got < sizeof piece) {
      ok = !ferror(f);
      break;
    }
  }
  fclose(f);
  if (!ok) return false;
  *out = std::move(data);
  return true;
}

bool pc_update_write_all(const std::string& path, const void* data, size_t size) {
  // Called on the worker thread too, where an exception passing out would end the program; failure
  // is a plain false.
  try {
    return doredo::io::write_file_atomic(doredo::io::fs_path_from_string(path),
                                         {static_cast<const uint8_t*>(data), size});
  } catch (...) {
    return false;
  }
}

// Finds the first line with this key and copies its trimmed value, cut to n - 1 bytes; true means
// the key was found, not that the value fitted. A missing key leaves out empty. The '=' must
// follow the key after optional blanks, so asking for size does not match a line sizes = 3.
bool pc_update_ini_get(const char* text, const char* key, char* out, size_t n) {
  if (n > 0) out[0] = 0;
  const size_t klen = strlen(key);
  const char* p = text;
  while (*p) {
    const char* line = p;
    while (*line == ' ' || *line == '\t') ++line;
    if (strncmp(line, key, klen) == 0) {
      const char* q = line + klen;
      while (*q == ' ' || *q == '\t') ++q;
      if (*q == '=') {
        ++q;
        while (*q == ' ' || *q == '\t') ++q;
        size_t len = 0;
        while (q[len] && q[len] != '\n' && q[len] != '\r') ++len;
        while (len > 0 && (q[len - 1] == ' ' || q[len - 1] == '\t')) --len;
        if (n > 0) {
          const size_t take = len < n - 1 ? len : n - 1;
          memcpy(out, q, take);
          out[take] = 0;
        }
        return true;
      }
    }
    while (*p && *p != '\n' && *p != '\r') ++p;
    while (*p == '\n' || *p == '\r') ++p;
  }
  return false;
}

namespace {

// The number at the start of `*p` (saturating like strtol), and `*p` past it and past the
// dot after it. Whatever else stands there is passed over a character at a time, so a walk
// over any text ends.
long next_number(const char** p) {
  long value = 0;
  const char* q = *p;
  while (*q >= '0' && *q <= '9') {
    const int digit = *q - '0';
    // Tested before multiplying, since signed overflow is undefined; a part too big stays at
    // LONG_MAX.
    value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    ++q;
  }
  if (*q != 0) ++q;  // the dot, or a character that is no part of a version
  *p = q;
  return value;
}

}  // namespace

// For values that must not be shortened. With n = 32 the inner buffer takes 33 bytes: 31
// characters pass, while 32 or more come back as 32 and are refused with out empty.
bool pc_update_ini_field(const char* text, const char* key, char* out, size_t n) {
  if (n == 0) return false;
  // One byte more than fits tells a value that fits from one that was cut.
  std::string whole(n + 1, '\0');
  if (!pc_update_ini_get(text, key, whole.data(), whole.size()) || strlen(whole.c_str()) > n - 1) {
    out[0] = 0;
    return false;
  }
  memcpy(out, whole.c_str(), strlen(whole.c_str()) + 1);
  return true;
}

// Digits only: a sign, a blank or an empty text is refused, unlike with strtoull. *value is
// written only on success.
bool pc_update_decimal(const char* text, uint64_t* value) {
  uint64_t v = 0;
  if (text[0] == 0) return false;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    const uint64_t digit = uint64_t(*p - '0');
    // For 18446744073709551615 the last digit 5 gives a quotient of 1844674407370955161, equal to
    // v, and passes; with a last digit 6 the quotient is one less and the text is refused.
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// A state number outside the enum becomes idle, and a missing number reads as 0 because
// pc_update_ini_get empties the buffer first. present is set only once latest has passed.
PcUpdateStateFile pc_update_state_parse(const char* text) {
  PcUpdateStateFile f;
  char value[64];
  pc_update_ini_get(text, "state", value, sizeof value);
  const int state = atoi(value);
  f.state = state >= PC_UPDATE_IDLE && state <= PC_UPDATE_FAILED ? static_cast<PcUpdateState>(state) : PC_UPDATE_IDLE;
  // A newest version that is no version was not written by a client: no status at all.
  const bool fits = pc_update_ini_field(text, "latest", f.latest, sizeof f.latest);
  // Not fitting has two causes: no latest line, which is allowed, or a value too long, which voids
  // the whole file. The second lookup tells them apart.
  if (!fits && pc_update_ini_get(text, "latest", value, sizeof value)) return PcUpdateStateFile{};
  if (f.latest[0] != 0 && !pc_update_version_ok(f.latest)) return PcUpdateStateFile{};
  pc_update_ini_get(text, "size", value, sizeof value);
  f.size = to_u64(value);
  pc_update_ini_get(text, "done", value, sizeof value);
  f.done = to_u64(value);
  pc_update_ini_get(text, "error", f.error, sizeof f.error);
  pc_update_ini_get(text, "detail", f.detail, sizeof f.detail);
  pc_update_ini_get(text, "entry", f.entry, sizeof f.entry);
  pc_update_ini_get(text, "last_check", f.last_check, sizeof f.last_check);
  f.present = true;
  return f;
}

// The chain stops at the first field that is missing, too long or malformed; *m may then be partly
// filled and must not be used. The SHA-512 text is 128 hex digits, which fill sha[129] with the
// terminator and make 64 bytes.
bool pc_update_manifest_read(const char* text, PcUpdateManifest* m) {
  *m = PcUpdateManifest{};
  char size[24], sha[129];
  return pc_update_ini_field(text, "version", m->version, sizeof m->version) && pc_update_version_ok(m->version) &&
         pc_update_ini_field(text, "file", m->file, sizeof m->file) && pc_update_file_name_ok(m->file) &&
         pc_update_ini_field(text, "sha512", sha, sizeof sha) && strlen(sha) == 128 &&
         pc_update_hex(sha, 128, m->sha512) && pc_update_ini_field(text, "size", size, sizeof size) &&
         pc_update_decimal(size, &m->size);
}

// Compares part by part as numbers, so 1.10 is newer than 1.9. A text that has ended gives 0 for
// further parts: 1.2 and 1.2.0 are equal, and equal is not newer.
int pc_update_newer(const char* a, const char* b) {
  while (*a || *b) {
    const long x = next_number(&a);
    const long y = next_number(&b);
    if (x != y) return x > y ? 1 : 0;
  }
  return 0;
}

bool pc_update_version_ok(const char* v) {
  const size_t n = strlen(v);
  if (n == 0 || n > 31) return false;
  // Drops at each dot, so a leading dot, 1..2 and a closing dot as in 1. are refused while 1.2
  // passes. Leading zeros are allowed.
  bool digit_before = false;
  for (size_t i = 0; i < n; ++i) {
    if (v[i] >= '0' && v[i] <= '9') {
      digit_before = true;
    } else if (v[i] == '.' && digit_before) {
      digit_before = false;
    } else {
      return false;
    }
  }
  return digit_before;
}

// The name must be a single path component: separators, colons, control bytes, . and .. are
// refused. Bytes from 128 up pass, so UTF-8 names work.
bool pc_update_file_name_ok(const char* name) {
  const size_t n = strlen(name);
  if (n == 0 || n > 255 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

// Two digits make one byte, high half first: 4f gives 0x40, then 0x4f. The first digit assigns, so
// out needs no clearing; on false it may be partly written. An odd count is refused only at the
// end.
bool pc_update_hex(const char* text, size_t digits, uint8_t* out) {
  for (size_t i = 0; i < digits; ++i) {
    const char c = text[i];
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    if (i % 2 == 0) out[i / 2] = uint8_t(v << 4);
    else out[i / 2] |= uint8_t(v);
  }
  return digits % 2 == 0;
}

// Replaces the whole state file. last_check is read from the old one and written back, since
// losing it would make the next check come early. A null refusal leaves detail and entry empty.
void pc_update_state_write(PcUpdateState state, const char* latest, uint64_t size, uint64_t done, const char* error,
                           const PcZipRefusal* refusal) {
  std::string old;
  char last[32] = {};
  if (pc_update_read_all(file_of("state.ini"), &old)) pc_update_ini_get(old.c_str(), "last_check", last, sizeof last);
  // An entry's name is the archive's: no byte of it may end the line or start another.
  std::string entry;
  if (refusal != nullptr) {
    for (const char c : refusal->entry) entry += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    if (entry.size() > sizeof(PcUpdateStateFile{}.entry) - 1) {
      // Leaves room for three dots and the terminator. Stepping back over bytes of the form
      // 10xxxxxx keeps the cut from splitting a UTF-8 character.
      size_t cut = sizeof(PcUpdateStateFile{}.entry) - 4;
      while (cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80) --cut;
      entry = entry.substr(0, cut) + "...";
    }
  }
  const char* detail = refusal != nullptr && refusal->what != nullptr ? refusal->what : "";
  char text[768];
  const int n = snprintf(text, sizeof text,
                         "state = %d\nlatest = %s\nsize = %llu\ndone = %llu\nerror = %s\ndetail = %s\nentry = %s\n"
                         "last_check = %s\n",
                         int(state), latest ? latest : "", static_cast<unsigned long long>(size),
                         static_cast<unsigned long long>(done), error ? error : "", detail, entry.c_str(), last);
  if (n > 0) pc_update_write_all(file_of("state.ini"), text, size_t(n) < sizeof text ? size_t(n) : sizeof text - 1);
}

// Hands a published file to the sink in pieces: 1 for complete, 2 for not there, 0 for other
// failures. The sink may have had data before a 0, so what it gathered counts only after a 1.
int pc_update_fetch(const char* name, PcUpdateSink sink, void* user) {
  std::string base;
  const char* env = getenv("VASK_UPDATE_URL");
  if (env != nullptr && env[0] != 0) {
    base = env;
    if (base.back() != '/' && base.back() != '\\') base += '/';
  } else {
    base = kBaseUrl;
    if (base.empty()) return 0;  // no release folder configured
  }
  std::string url = base + name;
  if (url.size() > 1199) url.resize(1199);
  if (url.rfind("https://", 0) == 0) {
    PcUpdateHttps options{nullptr};
#ifdef VASK_UPDATE_TESTING
    options.ca_file = getenv("VASK_UPDATE_TEST_CA");
#endif
    return pc_update_sys_fetch_https(url.c_str(), &options, sink, user);
  }
  if (url.find("://") != std::string::npos) return 0;  // only https travels the network
  // Without a scheme the base is a folder on this machine; a file that will not open there counts
  // as not published, like a 404.
  FILE* f = pc_fopen_utf8(url.c_str(), "rb");
  if (f == nullptr) return 2;
  static thread_local uint8_t piece[65536];
  int result = 1;
  for (;;) {
    const size_t got = fread(piece, 1, sizeof piece, f);
    if (got > 0 && !sink(user, piece, got)) {
      result = 0;
      break;
    }
    if (got < sizeof piece) {
      if (ferror(f)) result = 0;
      break;
    }
  }
  fclose(f);
  return result;
}

// *reason moves on as the steps pass, so each early return already carries its key: none for no
// manifest, the signature text once both files are here. *manifest is set only after the signature
// holds, so callers never see unproven text.
bool pc_update_fetch_verified_manifest(std::string* manifest, const char** reason) {
  *reason = "update.failed.network";
  Mem text;
  const int got = pc_update_fetch("update.txt", to_mem, &text);
  if (got == 2) *reason = "none";
  if (got != 1) return false;
  Mem sig;
  // The signature is 128 hex digits, 64 bytes; whatever follows them, such as a newline, is
  // ignored.
  if (pc_update_fetch("update.sig", to_mem, &sig) != 1 || text.data.empty() || sig.data.size() < 128) return false;
  *reason = "update.failed.signature";
  const char* key_hex = public_key_hex();
  uint8_t key[32], signature[64];
  if (strlen(key_hex) != 64 || !pc_update_hex(key_hex, 64, key) || !pc_update_hex(sig.data.c_str(), 128, signature)) {
    return false;
  }
  if (sodium_init() < 0) return false;
  // Ed25519 over the exact bytes received: changing line endings or blanks before this would make
  // it fail.
  if (crypto_sign_verify_detached(signature, reinterpret_cast<const uint8_t*>(text.data.data()), text.data.size(),
                                  key) != 0) {
    return false;
  }
  *reason = nullptr;
  *manifest = std::move(text.data);
  return true;
}

// Ready takes two things: the marker file naming this very version and the version's folder with
// app inside. The version is tested first because it becomes part of the path.
bool pc_update_ready_present(const char* latest) {
  if (latest == nullptr || !pc_update_version_ok(latest)) return false;
  std::string ready;
  if (!pc_update_read_all(file_of("ready"), &ready)) return false;
  cut_trailing(&ready);
  if (ready != latest) return false;
  PcUpdateFileLook look{};
  return pc_update_sys_look((g_shared.dir + latest + "/app").c_str(), &look) && look.folder;
}

extern "C" {

int pc_update_init(const char* root, const char* version, const char* lang) {
  if (s_ready || root == nullptr || version == nullptr) return s_ready ? 1 : 0;
  if (!pc_update_version_ok(version)) {
    // Nothing could tell whether a release is newer than this program.
    fprintf(stderr, "[update] version '%s' of this program is not dot-joined numbers: no update checks\n", version);
    return 0;
  }
  std::string r = root;
  if (r.empty() || r.back() != '/') r += '/';
  const std::string dir_as_given = r + "data/system/update/";
  try {
    // The folder is made before the canonical name is asked for, which fails on a path that does
    // not exist. If that fails anyway, the root is used as given.
    if (!doredo::io::create_directories(doredo::io::fs_path_from_string(dir_as_given))) return 0;
    // The root as the system names it: later changes of the working folder do not move it,
    // and running programs are found under it however it was written.
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(doredo::io::fs_path_from_string(r), ec);
    if (!ec) {
      r = doredo::io::fs_path_to_string(canonical);
      if (r.empty() || r.back() != '/') r += '/';
    }
  } catch (...) {
    return 0;
  }
  const std::string dir = r + "data/system/update/";
  PcUpdateFileLook look{};
  if (!pc_update_sys_look(dir.c_str(), &look) || !look.folder) return 0;
  // Filled before the thread starts, which lets the worker read these fields without a lock.
  g_shared.dir = dir;
  g_shared.app = r + "app/";
  copy_text(g_shared.version, sizeof g_shared.version, version);
  copy_text(g_shared.lang, sizeof g_shared.lang, lang && lang[0] ? lang : "en");
  try {
    s_thread = std::thread(worker);
  } catch (...) {
    return 0;
  }
  s_ready = true;
  // However the program ends, the worker is stopped first: a thread still joinable when
  // the statics go would end the process with an abort instead of its own code.
  atexit(pc_update_shutdown);
  return 1;
}

void pc_update_set_auto_download(int on) { g_shared.autodl.store(on != 0); }

void pc_update_check(int allowed) {
  g_shared.allowed.store(allowed != 0);
  if (!s_ready || allowed == 0) return;
  if (allowed == 2) g_shared.force.store(true);
  // Force and job are set before the wake, so the worker that answers it finds both.
  g_shared.job.fetch_or(1);
  wake();
}

void pc_update_download(void) {
  if (!s_ready || !g_shared.allowed.load()) return;
  g_shared.job.fetch_or(2);
  wake();
}

void pc_update_set_playing(int playing) { g_shared.playing.store(playing != 0); }

// s_last and s_seen have no lock, so one thread must do the polling. The file is read again only
// when its look has changed; in between, *out is filled from s_last.
int pc_update_poll(PcUpdateStatus* out) {
  if (out == nullptr) return 0;
  if (!s_ready || !g_shared.allowed.load()) {
    *out = PcUpdateStatus{};
    out->state = s_ready ? PC_UPDATE_OFF : PC_UPDATE_IDLE;
    copy_text(out->current, sizeof out->current, g_shared.version);
    return 0;
  }
  bool changed = false;
  {
    const std::string state_path = file_of("state.ini");
    const Seen now = seen_of(state_path);
    std::string text;
    // The file's time is remembered whether or not it reads: one that cannot be read (too
    // large, say) is tried again only once it changes, not at every poll.
    const bool fresh = now.present && (!s_seen_valid || !(now == s_seen));
    if (fresh) {
      s_seen = now;
      s_seen_valid = true;
    }
    if (fresh && pc_update_read_all(state_path, &text)) {
      const int other = s_last.other_running;
      s_last = PcUpdateStatus{};
      s_last.other_running = other;
      const PcUpdateStateFile f = pc_update_state_parse(text.c_str());
      s_last.state = f.state;
      copy_text(s_last.latest, sizeof s_last.latest, f.latest);
      s_last.size = f.size;
      s_last.done = f.done;
      copy_text(s_last.error_key, sizeof s_last.error_key, f.error);
      copy_text(s_last.error_detail, sizeof s_last.error_detail, f.detail);
      copy_text(s_last.error_entry, sizeof s_last.error_entry, f.entry);
      // Once an update has been applied, the file may still say ready for the version now running;
      // that shows as up to date. A failure stays visible.
      if (s_last.latest[0] != 0 && !pc_update_newer(s_last.latest, g_shared.version)) {
        if (s_last.state != PC_UPDATE_FAILED) s_last.state = PC_UPDATE_UP_TO_DATE;
      } else if (s_last.state == PC_UPDATE_READY && !pc_update_ready_present(s_last.latest)) {
        s_last.state = PC_UPDATE_AVAILABLE;
      }
      std::string manifest;
      if (pc_update_read_all(file_of("update.txt"), &manifest)) {
        char key[32];
        snprintf(key, sizeof key, "notes.%s", g_shared.lang);
        if (!pc_update_ini_get(manifest.c_str(), key, s_last.notes, sizeof s_last.notes)) {
          pc_update_ini_get(manifest.c_str(), "notes.en", s_last.notes, sizeof s_last.notes);
        }
        // Turns a backslash followed by n into a line break, in place. w never passes r, as two
        // characters become one.
        char* w = s_last.notes;
        for (const char* r = s_last.notes; *r; ++r) {
          if (r[0] == '\\' && r[1] == 'n') {
            *w++ = '\n';
            ++r;
          } else {
            *w++ = *r;
          }
        }
        *w = 0;
      }
      changed = true;
    }
    // A download whose lock nobody holds was cut off: the update is available again.
    if (s_last.state == PC_UPDATE_DOWNLOADING && download_stale()) s_last.state = PC_UPDATE_AVAILABLE;
    std::string previous;
    s_last.previous[0] = 0;
    if (read_previous_version(&previous) && pc_update_newer(g_shared.version, previous.c_str())) {
      copy_text(s_last.previous, sizeof s_last.previous, previous.c_str());
    }
    // The walk over running processes is repeated at each poll while an update is ready; the &&
    // spares it in the other states.
    const int other = s_last.state == PC_UPDATE_READY && pc_update_sys_other_running(g_shared.app.c_str()) ? 1 : 0;
    if (other != s_last.other_running) changed = true;
    s_last.other_running = other;
  }
  copy_text(s_last.current, sizeof s_last.current, g_shared.version);
  *out = s_last;
  return changed ? 1 : 0;
}

int pc_update_request_rollback(void) {
  if (!s_ready) return 0;
  std::string previous;
  if (!read_previous_version(&previous) || !pc_update_newer(g_shared.version, previous.c_str())) return 0;
  return pc_update_write_all(file_of("rollback"), "1", 1) ? 1 : 0;
}

// May run twice, called by the program and again at exit: the thread is then no longer joinable
// and the second call returns.
void pc_update_shutdown(void) {
  if (!s_ready) return;
  g_shared.quit.store(true);
  wake();
  if (!s_thread.joinable()) return;
  // Wait up to 3 s; a worker stuck in a transfer is left to end with the process.
  for (int i = 0; i < 300 && !s_worker_done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // std::thread has no join with a time limit, hence the flag. Detaching keeps its destructor from
  // ending the process with an abort.
  if (s_worker_done.load()) s_thread.join();
  else s_thread.detach();
}

void pc_update_pass_foreground(void) {}

}  // extern "C"
