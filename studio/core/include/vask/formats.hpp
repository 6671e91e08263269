// The data core's decoders as pure functions over bytes, for callers inside the process
// that hold bytes rather than a disc handle: the core's own readers, its tests, its fuzz
// targets and its benchmark. Each one takes bytes from a disc that may be damaged: it
// reads only inside what it is given and answers an empty or failed result instead.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vask_core.h"

namespace vask {

using Bytes = std::vector<uint8_t>;

// ---- Disc -------------------------------------------------------------------------

// The data partition's file table: full path ("dir/name") to entry index.
std::map<std::string, uint32_t> parse_fst(const uint8_t* fst, size_t size);

// The `n` bytes the main executable loads at console address `addr`; false (out
// untouched) when no single section holds them.
bool dol_read(const Bytes& dol, uint32_t addr, uint32_t n, Bytes& out);

// The expected main-executable digests of the three releases "RQ4E01", "RQ4P01",
// "RQ4J01" (40 lower-case digits each, "" when the build had no disc of that release).
// Replaces the build's (null: back to them). For tests and tools.
void set_original_digests(const char* const* three);

// ---- Archives ---------------------------------------------------------------------

struct FsysEntry {
  int32_t index = 0;
  std::string name;
  uint32_t type = 0;
  uint32_t id = 0;
  uint32_t offset = 0;
  uint32_t stored = 0;
  bool packed = false;
};

std::vector<FsysEntry> fsys_entries(const Bytes& arc);
Bytes fsys_load(const Bytes& arc, const FsysEntry& e);
// Unpacks an entry's stored bytes (16-byte header, then the stream): every byte the
// stream makes, whatever the header says, up to the largest file the core reads.
// lzss_into unpacks into the front of a buffer of the caller's, grown when too short and
// never shrunk (bytes past the result are left as they were), and gives the unpacked
// length.
Bytes lzss(const uint8_t* src, size_t n);
size_t lzss_into(const uint8_t* src, size_t n, Bytes& buf);
// The archive table: archive id to archive name, of rows with one id the last.
std::map<uint32_t, std::string> parse_toc(const Bytes& toc);

// ---- Texts ------------------------------------------------------------------------

using MessageLine = std::pair<uint32_t, std::string>;
void bank_text(const uint8_t* bank, size_t n, std::vector<MessageLine>& out);
std::string clean_text(const std::string& raw);

// ---- Tables -----------------------------------------------------------------------

constexpr uint32_t kSec4 = 6220;

// Rows of a table of the common module: pointers into `rel`, in order.
std::vector<const uint8_t*> table_rows(const Bytes& rel, uint32_t off, uint32_t count_off, uint32_t size);
std::vector<const uint8_t*> species_rows(const Bytes& rel);
std::vector<const uint8_t*> move_rows(const Bytes& rel);
void species_from_row(const uint8_t* row, int index, VaskSpecies* out);
void move_from_row(const uint8_t* row, int index, VaskMove* out);

// Readers of the main executable's tables (failure values as the vask_ functions).
int ability_messages(const Bytes& dol, int ability, uint32_t* name_msg, uint32_t* desc_msg);
int type_effect(const Bytes& dol, int attacker, int defender);
int type_category(const Bytes& dol, int type);
uint32_t item_name_msg(const Bytes& dol, int item);
uint32_t machine_move(const Bytes& dol, int machine);
int runiq_form_count(const Bytes& dol);

// ---- Pictures ---------------------------------------------------------------------

bool decode_gx(const uint8_t* src, size_t size, int fmt, int w, int h, const std::vector<uint32_t>* tlut, Bytes& rgba);
std::vector<uint32_t> decode_tlut(const uint8_t* src, size_t size, int fmt, int count);
int kx_to_gx_format(uint32_t code);
bool decode_texture_file(const Bytes& file, int* w, int* h, Bytes& rgba);

// ---- Cries ------------------------------------------------------------------------

// The bank's files for one cry: project, macro pool, sample directory, sample data.
struct CryBank {
  const Bytes* proj;
  const Bytes* pool;
  const Bytes* sdir;
  const Bytes* samp;
};

// Follows sound effect `fx` through the bank to its sample and decodes it into `out`
// (which must be empty); false when the chain breaks anywhere.
bool decode_cry(const CryBank& bank, uint16_t fx, VaskSound* out);

// ---- Models -----------------------------------------------------------------------

// A scene-graph model file into `out`, which is set to zero first: true for a usable
// model (meshes, or joints with animations). Whatever the result, `out` is released with
// vask_model_free.
bool parse_kpl_model(const Bytes& dat, VaskModel* out);
// A species model file (header, model, particle area, slot records, shiny block) into
// `out`, set to zero first; `shiny` takes the shiny block's colours. Released as above.
// A file too short for the model it names is refused with `out` untouched.
bool parse_species_model(const Bytes& file, bool shiny, VaskModel* out);

}  // namespace vask
