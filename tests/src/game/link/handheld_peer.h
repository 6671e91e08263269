// A handheld on the link cable for the link's tests: a simulator in a child process that
// listens on 127.0.0.1 only, and a back-end for the SDK's link calls that forwards each
// call to it over TCP. The simulator is a word model: the console reads the words in its
// outbox (status bit 0x08 while there are any) and every word the console writes is taken
// at once and handed to the simulator's responder, which may queue answers. What the
// responder does is the test's: it runs in the child, on the child's copy of the test's
// memory, so it can use anything the test set up before the start.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "doredo/byte_order.hpp"
#include "pelorin/os_stubs.h"
#include "pelorin/types.h"

namespace linktest {

// What the simulated handheld is doing; the test's responder changes it.
struct Handheld {
  bool present = true;
  bool status_fails = false;
  std::deque<u32> outbox;
  std::vector<u32> received;  // every word the console wrote since the start
  u32 mode = 0;  // set by the test through Peer::set_mode
  u32 step = 0;  // the responder's own state
  u8 flags = 0;  // the handheld's flag bits (0x30) in every status
  u8 flags_later = 0;  // when not 0: the flags from the status after this write's
  u32 session = 0, answer = 0, key = 0, check = 0, words = 0, body = 0;  // for a boot loader
};

// Called in the child: at a reset (false makes it fail), and for each word the console
// writes.
struct Responder {
  std::function<bool(Handheld&)> on_reset;
  std::function<void(Handheld&, u32 word)> on_word;
  std::function<bool(Handheld&)> on_present;  // none: Handheld::present
};

class Peer {
 public:
  enum Op : u8 { kPresent = 1, kReset, kStatus, kRead, kWrite, kSetMode, kReceivedCount, kReceivedAt };

  // Starts the child and connects to it; the back-end is installed until the end.
  explicit Peer(Responder responder) {
    int ready[2];
    if (pipe(ready) != 0) return;
    fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      serve(responder, ready[1]);
      _exit(0);
    }
    close(ready[1]);
    u16 port = 0;
    if (read(ready[0], &port, sizeof port) != sizeof port) port = 0;  // waits for the child
    close(ready[0]);
    if (port == 0) return;
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    s_peer = this;
    TBXSetBackend(&kBackend);
  }
  ~Peer() {
    TBXSetBackend(nullptr);
    s_peer = nullptr;
    if (fd_ >= 0) close(fd_);  // the child ends on the closed connection
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool connected() const { return fd_ >= 0; }

  void set_mode(u32 mode) { call(kSetMode, 0, word_bytes(mode)); }
  u32 received_count() { return call(kReceivedCount, 0, word_bytes(0)).ret; }
  u32 received_at(u32 i) { return u32(call(kReceivedAt, 0, word_bytes(i)).ret); }

  // Words the console wrote from index `from` on.
  std::vector<u32> received_from(u32 from) {
    std::vector<u32> out;
    const u32 n = received_count();
    for (u32 i = from; i < n; ++i) out.push_back(received_at(i));
    return out;
  }

 private:
  struct Request {
    u8 op, chan;
    u8 data[4];
  };
  struct Reply {
    s32 ret;
    u8 status;
    u8 data[4];
  };

  static std::array<u8, 4> word_bytes(u32 w) {
    std::array<u8, 4> b{};
    doredo::store_be32(b.data(), w);
    return b;
  }

  static bool full_io(int fd, const void* p, size_t n, bool out) {
    u8* b = static_cast<u8*>(const_cast<void*>(p));
    while (n > 0) {
      const ssize_t k = out ? write(fd, b, n) : read(fd, b, n);
      if (k <= 0) return false;
      b += k;
      n -= size_t(k);
    }
    return true;
  }

  Reply call(u8 op, s32 chan, const std::array<u8, 4>& data) {
    Request rq{op, u8(chan), {data[0], data[1], data[2], data[3]}};
    Reply rp{1, 0, {}};
    if (fd_ < 0 || !full_io(fd_, &rq, sizeof rq, true) || !full_io(fd_, &rp, sizeof rp, false)) return Reply{1, 0, {}};
    return rp;
  }

  static Reply answer(Handheld& h, const Responder& r, const Request& rq) {
    Reply rp{0, 0, {}};
    auto status = [&] { return u8(h.flags | (h.outbox.empty() ? 0 : 0x08)); };
    switch (rq.op) {
      case kPresent: rp.ret = (r.on_present ? r.on_present(h) : h.present) ? 1 : 0; break;
      case kReset:
        h.outbox.clear();
        rp.ret = !r.on_reset || r.on_reset(h) ? 0 : 1;
        rp.status = status();
        break;
      case kStatus:
        rp.ret = h.status_fails ? 1 : 0;
        rp.status = status();
        break;
      case kRead:
        if (h.outbox.empty()) {
          rp.ret = 1;
          break;
        }
        doredo::store_be32(rp.data, h.outbox.front());
        h.outbox.pop_front();
        rp.status = status();
        break;
      case kWrite: {
        const u32 w = doredo::load_be32(rq.data);
        h.received.push_back(w);
        if (r.on_word) r.on_word(h, w);
        rp.status = status();
        if (h.flags_later != 0) {
          h.flags = h.flags_later;
          h.flags_later = 0;
        }
        break;
      }
      case kSetMode: h.mode = doredo::load_be32(rq.data); break;
      case kReceivedCount: rp.ret = s32(h.received.size()); break;
      case kReceivedAt: {
        const u32 i = doredo::load_be32(rq.data);
        rp.ret = i < h.received.size() ? s32(h.received[i]) : 0;
        break;
      }
      default: rp.ret = 1; break;
    }
    return rp;
  }

  static void serve(const Responder& responder, int ready) {
    const int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    u16 port = 0;
    if (bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(l, 1) == 0 &&
        getsockname(l, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      port = ntohs(a.sin_port);
    }
    full_io(ready, &port, sizeof port, true);
    close(ready);
    if (port == 0) return;
    const int c = accept(l, nullptr, nullptr);
    close(l);
    if (c < 0) return;
    const int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Handheld h;
    Request rq;
    while (full_io(c, &rq, sizeof rq, false)) {
      const Reply rp = answer(h, responder, rq);
      if (!full_io(c, &rp, sizeof rp, true)) break;
    }
    close(c);
  }

  static s32 simple(u8 op, s32 chan, u8* status, u8* data) {
    if (s_peer == nullptr) return 1;
    const Reply rp = s_peer->call(
        op, chan, data != nullptr ? std::array<u8, 4>{data[0], data[1], data[2], data[3]} : std::array<u8, 4>{});
    if (status != nullptr) *status = rp.status;
    if (op == kRead && rp.ret == 0 && data != nullptr) memcpy(data, rp.data, 4);
    return rp.ret;
  }
  static BOOL b_present(s32 chan) { return simple(kPresent, chan, nullptr, nullptr) != 0 ? TRUE : FALSE; }
  static s32 b_reset(s32 chan, u8* status) { return simple(kReset, chan, status, nullptr); }
  static s32 b_status(s32 chan, u8* status) { return simple(kStatus, chan, status, nullptr); }
  static s32 b_read(s32 chan, u8* dst, u8* status) { return simple(kRead, chan, status, dst); }
  static s32 b_write(s32 chan, const u8* src, u8* status) {
    u8 copy[4];
    memcpy(copy, src, 4);
    return simple(kWrite, chan, status, copy);
  }

  static constexpr TBXBackend kBackend{b_present, b_reset, b_status, b_read, b_write};
  static inline Peer* s_peer = nullptr;
  pid_t child_ = -1;
  int fd_ = -1;
};

}  // namespace linktest
