// The digests of a build made without the discs: no release is known, so every image
// counts as one of an unlisted game id.
#include "original_digests.hpp"

namespace vask {

const char* const kOriginalDigests[3] = {"", "", ""};

}  // namespace vask
