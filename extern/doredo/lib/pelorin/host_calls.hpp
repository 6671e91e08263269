// The SDK's side of its host (pelorin/host.h), shared by the SDK's own files: the call
// that finds the member serving an SDK call, or stops the program when none does.
#pragma once

#include "pelorin/host.h"

namespace pelorin::host {

// Stops the program: no registered host serves `call`.
[[noreturn]] void missing(const char* call);

// The registered host's member, or the stop above.
template <typename F>
F need(F PelorinHost::*member, const char* call) {
  const PelorinHost* const host = pelorin_host();
  if (host == nullptr || host->*member == nullptr) missing(call);
  return host->*member;
}

// The registered host's member, or null.
template <typename F>
F optional(F PelorinHost::*member) {
  const PelorinHost* const host = pelorin_host();
  return host != nullptr ? host->*member : nullptr;
}

}  // namespace pelorin::host
