// Fuzz target: the scene-graph archive's soundness check. Any bytes: the check reads
// only inside them and writes nothing; when it accepts, every section, relocated slot and
// target, public offset and name it vouched for is walked again here, so an acceptance
// the parser could not rely on is reported. The external table only has to fit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kpl/archive_check.h"

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void check_table(const std::vector<uint8_t>& b, uint64_t at, uint32_t count, uint64_t data_size, uint64_t names) {
  for (uint32_t i = 0; i < count; ++i) {
    if (be32(&b[at + 8 * uint64_t(i)]) >= data_size) std::abort();
    if (names < b.size()) {
      const uint64_t name = names + be32(&b[at + 8 * uint64_t(i) + 4]);
      if (name >= b.size() || std::memchr(&b[name], 0, b.size() - name) == nullptr) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that a read past the input is a heap overflow the sanitizer sees.
  const std::vector<uint8_t> b(data, data + size);
  KPL_ArchiveFault fault{};
  if (KPL_ArchiveCheck(b.data(), b.size(), &fault) != 0) {
    if (fault.field == nullptr) std::abort();
    return 0;
  }
  const uint64_t data_size = be32(&b[4]);
  const uint32_t nb_reloc = be32(&b[8]), nb_public = be32(&b[12]), nb_extern = be32(&b[16]);
  const uint64_t reloc_at = 32 + data_size, public_at = reloc_at + 4ull * nb_reloc;
  const uint64_t extern_at = public_at + 8ull * nb_public, names = extern_at + 8ull * nb_extern;
  if (be32(&b[0]) != size || names > size) std::abort();
  for (uint32_t i = 0; i < nb_reloc; ++i) {
    const uint64_t slot = be32(&b[reloc_at + 4ull * i]);
    if (slot + 4 > data_size || be32(&b[32 + slot]) >= data_size) std::abort();
  }
  check_table(b, public_at, nb_public, data_size, names);
  return 0;
}
