// Fuzz target: the update client's readers of the texts it is given, a signed manifest or
// the status file: the key readers (cut and whole), the manifest's checked fields, the
// hexadecimal digest and signature reader, the status file, the version form and the
// comparison, which must end on any two texts. The input is the text; its first line is
// also compared, as a version, with the rest.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pc_update_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* t = text.c_str();
  static const char* const kKeys[] = {"version", "size",   "file", "sha512", "notes.en",   "notes.de",
                                      "state",   "latest", "done", "error",  "last_check", ""};
  for (const char* key : kKeys) {
    for (size_t n : {size_t{1}, size_t{2}, size_t{32}, size_t{256}}) {
      char out[256];
      (void)pc_update_ini_get(t, key, out, n);
      if (pc_update_ini_field(t, key, out, n)) {
        (void)pc_update_version_ok(out);
        (void)pc_update_file_name_ok(out);
        uint64_t v = 0;
        (void)pc_update_decimal(out, &v);
        (void)pc_update_newer(out, "1.2.3");
        (void)pc_update_newer("1.2.3", out);
      }
    }
  }
  PcUpdateManifest manifest;
  if (pc_update_manifest_read(t, &manifest)) (void)pc_update_newer(manifest.version, "0.1.1");
  const PcUpdateStateFile state = pc_update_state_parse(t);
  if (state.latest[0] != 0) (void)pc_update_newer(state.latest, "1.2.3");

  uint8_t bytes[80];
  const size_t digits = strnlen(t, 160);
  (void)pc_update_hex(t, digits, bytes);

  const size_t line = text.find('\n');
  if (line != std::string::npos) {
    const std::string first = text.substr(0, line);
    (void)pc_update_newer(first.c_str(), t + line + 1);
    (void)pc_update_newer(t + line + 1, first.c_str());
  } else {
    (void)pc_update_newer(t, t);
  }
  return 0;
}
