// RenderDoc's in-application interface on Linux: taken from the library only when RenderDoc
// already put it in the process (RTLD_NOLOAD), so that the game never loads it itself.
#include <dlfcn.h>
#include <renderdoc_app.h>

#include "pc_renderdoc.h"

namespace pc_renderdoc {

bool find_loaded_api(Api* out) {
  void* module = dlopen("librenderdoc.so", RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return false;
  auto get_api = reinterpret_cast<pRENDERDOC_GetAPI>(dlsym(module, "RENDERDOC_GetAPI"));
  RENDERDOC_API_1_0_0* api = nullptr;
  const bool got = get_api != nullptr && get_api(eRENDERDOC_API_Version_1_0_0, reinterpret_cast<void**>(&api)) == 1 &&
                   api != nullptr;
  // The reference dlopen took is given back; the library stays, RenderDoc holds it.
  dlclose(module);
  if (!got) return false;
  out->set_path_template = api->SetCaptureFilePathTemplate;
  out->trigger_capture = api->TriggerCapture;
  return true;
}

}  // namespace pc_renderdoc
