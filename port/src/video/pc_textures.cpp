// Texture set-up and the menu bar.
#include "pc_textures.h"

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "pc_options.h"
#include "pc_settings.h"
#include "doredo/gfx/texture_replacement.hpp"
#include "pelorin/vi.h"

namespace {

// The pack stays registered for the whole run.
doredo::texture::ReplacementGroup s_packGroup;

}  // namespace

extern "C" void pc_textures_init(const char* textures_folder) {
  // A missing render_scale reads as 0, and any value below 1 skips the call, so the scale already
  // in force stays.
  const int scale = pc_settings_int("render_scale", 0);
  if (scale > 0) {
    VISetFrameBufferScale(static_cast<float>(scale));
    printf("[textures] render scale %dx the console's frame buffer (settings.ini)\n", scale);
  }

  const char* pack = getenv("VASK_TEXTURE_PACK");
  // atoi gives 0 for text without a leading number, so "1" asks for the pack while "yes" does not.
  if (pack == nullptr || atoi(pack) == 0) return;
  if (pc_option_tessaron_accurate()) {
    printf("[textures] VASK_TEXTURE_PACK ignored: Tessaron-accurate mode keeps the original textures\n");
    return;
  }
  // A null folder becomes an empty string, and trimming turns "packs//" into "packs" and "/" into
  // an empty string. An empty result ends in the message below, with nothing loaded.
  std::string folder = textures_folder != nullptr ? textures_folder : "";
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  // With an error_code, is_directory answers false for a path it can't examine instead of throwing
  // out of a C entry point.
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(std::filesystem::path(folder), ec)) {
    s_packGroup = doredo::texture::load_replacement_directory(std::filesystem::path(folder), {0});
    const size_t count = s_packGroup.registrations.size();
    printf("[textures] texture pack (VASK_TEXTURE_PACK, developer run): %zu file(s) registered from %s%s\n", count,
           folder.c_str(),
           getenv("VASK_TEXTURE_REPORT") != nullptr ? " (report mode: applied / missing lines in this log)" : "");
  } else {
    printf("[textures] VASK_TEXTURE_PACK=1 but no pack folder at %s\n", folder.c_str());
  }
}

extern "C" void pc_menu_bar_draw(void) {}
