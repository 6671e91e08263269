// The disc reference of a build made without the USA disc image: no digest of its main
// executable and no list of its files. Such a build refuses every disc at the identity
// check and skips the whole-disc check, saying why.
#include "pc_disc_check.h"

extern "C" {
const char USA_MAIN_DOL_SHA1[] = "";
const PcDiscFile pc_disc_files[1] = {{nullptr, 0, {}}};
const uint32_t pc_disc_file_count = 0;
const uint32_t pc_disc_fst_entries = 0;
const char pc_disc_manifest_id[] = "";
const uint32_t pc_disc_save_icon_crc = 0;
const int pc_disc_save_icon_known = 0;
}
