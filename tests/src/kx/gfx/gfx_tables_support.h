// The graphics layer's translation tables with GX's own numbering, for the tests that run
// the layer without the disc's data: the recording tests and the device tests.
#pragma once

namespace gfxtest {

// Installs GX's own numbering in the translation tables.
void install_tables();

}  // namespace gfxtest
