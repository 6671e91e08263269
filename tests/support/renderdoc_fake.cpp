// A library named as RenderDoc's that the RenderDoc captures' test preloads into a child of
// itself: it hands out the in-application interface and says on the error output which of
// its calls the game made, so that the test sees them in order with the game's own lines.
#include <renderdoc_app.h>
#include <stdio.h>

namespace {

void fake_set_path_template(const char* path_template) { fprintf(stderr, "[fake renderdoc] path %s\n", path_template); }

void fake_trigger_capture() { fprintf(stderr, "[fake renderdoc] capture\n"); }

RENDERDOC_API_1_0_0 make_api() {
  RENDERDOC_API_1_0_0 api{};
  api.SetCaptureFilePathTemplate = fake_set_path_template;
  api.TriggerCapture = fake_trigger_capture;
  return api;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int RENDERDOC_GetAPI(RENDERDOC_Version version, void** out) {
  static RENDERDOC_API_1_0_0 api = make_api();
  if (version != eRENDERDOC_API_Version_1_0_0 || out == nullptr) return 0;
  *out = &api;
  return 1;
}
