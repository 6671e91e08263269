// Owning handles of WebGPU objects. Each holds one reference of the library's reference
// count: copying adds a reference, destruction or reset gives it back, moving hands it on.
// They only work once the library is loaded (doredo::webgpu::try_api).
#pragma once

#include <cstddef>
#include <utility>

#include "doredo/webgpu/api.hpp"

namespace wgpu {

template <typename CHandle, auto AddRef, auto Release>
class Handle {
 public:
  using CType = CHandle;

  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const Handle& other) : m_handle(other.m_handle) {
    if (m_handle != nullptr) {
      (doredo::webgpu::api().*AddRef)(m_handle);
    }
  }
  Handle(Handle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  Handle& operator=(const Handle& other) {
    if (this != &other) {
      Handle copy(other);
      std::swap(m_handle, copy.m_handle);
    }
    return *this;
  }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
  }
  Handle& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  ~Handle() { reset(); }

  // Takes over a reference the caller owns (as every create call returns one).
  static Handle Acquire(CHandle handle) {
    Handle result;
    result.m_handle = handle;
    return result;
  }
  // Hands the reference to the caller.
  CHandle MoveToCHandle() { return std::exchange(m_handle, nullptr); }

  CHandle Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  bool operator==(const Handle& other) const { return m_handle == other.m_handle; }
  bool operator==(std::nullptr_t) const { return m_handle == nullptr; }

  void reset() {
    if (m_handle != nullptr) {
      (doredo::webgpu::api().*Release)(std::exchange(m_handle, nullptr));
    }
  }

 private:
  CHandle m_handle = nullptr;
};

#define DOREDO_WGPU_HANDLE(Name) \
  using Name = Handle<WGPU##Name, &doredo::webgpu::Api::wgpu##Name##AddRef, &doredo::webgpu::Api::wgpu##Name##Release>;
DOREDO_WGPU_HANDLE(Instance)
DOREDO_WGPU_HANDLE(Adapter)
DOREDO_WGPU_HANDLE(Device)
DOREDO_WGPU_HANDLE(Queue)
DOREDO_WGPU_HANDLE(Surface)
DOREDO_WGPU_HANDLE(Buffer)
DOREDO_WGPU_HANDLE(Texture)
DOREDO_WGPU_HANDLE(TextureView)
DOREDO_WGPU_HANDLE(Sampler)
DOREDO_WGPU_HANDLE(ShaderModule)
DOREDO_WGPU_HANDLE(BindGroupLayout)
DOREDO_WGPU_HANDLE(BindGroup)
DOREDO_WGPU_HANDLE(PipelineLayout)
DOREDO_WGPU_HANDLE(RenderPipeline)
DOREDO_WGPU_HANDLE(ComputePipeline)
DOREDO_WGPU_HANDLE(CommandEncoder)
DOREDO_WGPU_HANDLE(CommandBuffer)
DOREDO_WGPU_HANDLE(RenderPassEncoder)
DOREDO_WGPU_HANDLE(ComputePassEncoder)
#undef DOREDO_WGPU_HANDLE

}  // namespace wgpu
