// The registered host of the console SDK.
#include <stdio.h>
#include <stdlib.h>

#include <atomic>

#include "host_calls.hpp"

namespace {

constinit std::atomic<const PelorinHost*> s_host{nullptr};

}  // namespace

namespace pelorin::host {

void missing(const char* call) {
  fprintf(stderr,
          "[pelorin] %s needs the program's host, and no registered host serves it (the program's start-up "
          "registers one with pelorin_set_host)\n",
          call);
  // abort need not flush open streams, so the message is pushed out first.
  fflush(stderr);
  abort();
}

}  // namespace pelorin::host

extern "C" {

// Pairs with the acquire load in pelorin_host: a thread that sees the pointer also sees what was
// written to the host before this call. Only the pointer is kept, so the host must outlive its
// use.
void pelorin_set_host(const PelorinHost* host) { s_host.store(host, std::memory_order_release); }

const PelorinHost* pelorin_host(void) { return s_host.load(std::memory_order_acquire); }

}  // extern "C"
