/*
 * Keeps four optional function pointers through which this library reaches the render worker, with
 * neutral defaults until set_hooks has run: synchronize does nothing, is_worker_thread answers
 * false, and an IdleHookPause pauses nothing.
 */
#include "doredo/webgpu/render_worker_hooks.hpp"

#include <atomic>

namespace doredo::webgpu::render_worker {
namespace {

// Registered once at start-up but read from every thread that presents or decodes.
std::atomic<void (*)()> g_synchronize{nullptr};
std::atomic<bool (*)()> g_isWorkerThread{nullptr};
std::atomic<bool (*)()> g_pauseIdle{nullptr};
std::atomic<void (*)()> g_resumeIdle{nullptr};

}  // namespace

void set_hooks(const Hooks& hooks) {
  g_synchronize.store(hooks.synchronize, std::memory_order_release);
  g_isWorkerThread.store(hooks.is_worker_thread, std::memory_order_release);
  // Resume is stored before pause, so a thread that already sees the pause hook also finds its
  // resume hook when IdleHookPause ends.
  g_resumeIdle.store(hooks.resume_idle, std::memory_order_release);
  g_pauseIdle.store(hooks.pause_idle, std::memory_order_release);
}

void synchronize() {
  if (const auto hook = g_synchronize.load(std::memory_order_acquire)) hook();
}

bool is_worker_thread() {
  const auto hook = g_isWorkerThread.load(std::memory_order_acquire);
  return hook != nullptr && hook();
}

IdleHookPause::IdleHookPause() {
  const auto pause = g_pauseIdle.load(std::memory_order_acquire);
  m_active = pause != nullptr && pause();
}

IdleHookPause::~IdleHookPause() {
  if (m_active) {
    if (const auto resume = g_resumeIdle.load(std::memory_order_acquire)) resume();
  }
}

}  // namespace doredo::webgpu::render_worker
