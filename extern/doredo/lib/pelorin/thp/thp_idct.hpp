// The movie decoder's inverse transform of one block, apart from the bit reader so that its
// four-lane form can be held to the scalar one: both make every texel from the same float
// operations in the same order, so their texels are the same bytes.
#pragma once

#include <cstdint>

namespace doredo::thp {

// Dequantised coefficients in natural order (the transform's scaling folded in) to 64
// texels, row after row. `portable` takes the scalar code on every processor.
void idct_texels(const float* coef, uint8_t* texels, bool portable);

}  // namespace doredo::thp
