/*
 * Keeps a table of streams and, for each, the newest finished packet. A caller creates a stream,
 * draws a sequence number from it and builds a job around an empty packet; once the GPU side has
 * the bytes, complete_job fills that packet and publishes it, and latest hands out shared
 * ownership of it. g_mutex guards the table, and handles carry a generation so that those of a
 * destroyed stream stop matching.
 */
#include "doredo/gfx/readback.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "doredo/log.hpp"

namespace doredo::gfx::readback {
namespace {

constexpr Module Log("doredo::gfx::readback");

// A slot is reused after its stream is destroyed; the generation stays with the slot and tells the
// new stream's handle from the old one's.
struct Stream {
  uint32_t generation = 1;
  bool live = false;
  uint64_t nextSequence = 1;
  std::shared_ptr<const Packet> latest;
};

std::mutex g_mutex;
std::vector<Stream> g_streams;
std::vector<uint32_t> g_freeStreams;
std::atomic<bool> g_supported{false};

// The slot of a valid handle, or null; under g_mutex.
Stream* find_stream(StreamHandle handle) {
  const uint32_t low = static_cast<uint32_t>(handle);
  // The low half of a handle is the slot index plus one, so a zero handle never matches. For
  // example 0x0000000200000003 means slot 2 in generation 2.
  if (low == 0 || low > g_streams.size()) return nullptr;
  Stream& stream = g_streams[low - 1];
  if (!stream.live || stream.generation != static_cast<uint32_t>(handle >> 32)) return nullptr;
  return &stream;
}

void clear_table() {
  std::vector<Stream> streams;
  {
    std::lock_guard lock(g_mutex);
    streams.swap(g_streams);
    g_freeStreams.clear();
  }
  // The packets go after the lock is released.
}

}  // namespace

const Output* Packet::find(uint64_t key) const {
  auto it = std::lower_bound(outputs.begin(), outputs.end(), key,
                             [](const Output& output, uint64_t k) { return output.key < k; });
  return it != outputs.end() && it->key == key ? &*it : nullptr;
}

// A job whose frame was dropped before its mapping was asked for still holds its staging
// buffer; it goes back to the pool before the rest of the job is released.
Job::~Job() {
  if (buffer) gpu::release_buffer(std::move(buffer), bufferBytes);
}

void initialize() {
  clear_table();
  gpu::initialize();
}

void shutdown() {
  gpu::shutdown();
  clear_table();
}

bool supported() { return g_supported.load(); }
void set_supported(bool value) { g_supported.store(value); }

StreamHandle create_stream() {
  std::lock_guard lock(g_mutex);
  uint32_t index = 0;
  if (!g_freeStreams.empty()) {
    index = g_freeStreams.back();
    g_freeStreams.pop_back();
  } else {
    index = static_cast<uint32_t>(g_streams.size());
    g_streams.emplace_back();
  }
  Stream& stream = g_streams[index];
  stream.live = true;
  stream.nextSequence = 1;
  stream.latest.reset();
  return (uint64_t{stream.generation} << 32) | (index + 1);
}

void destroy_stream(StreamHandle handle) {
  // Declared before the lock, so it is destroyed after the lock is released and the packet is not
  // freed under g_mutex.
  std::shared_ptr<const Packet> dropped;
  std::lock_guard lock(g_mutex);
  Stream* stream = find_stream(handle);
  if (stream == nullptr) return;
  // A new generation makes the old handles stale. Zero is skipped on wrap: 0xFFFFFFFF is followed
  // by 1.
  stream->generation = stream->generation + 1 == 0 ? 1 : stream->generation + 1;
  dropped = std::move(stream->latest);
  stream->live = false;
  g_freeStreams.push_back(static_cast<uint32_t>(handle) - 1);
}

bool valid_stream(StreamHandle handle) {
  std::lock_guard lock(g_mutex);
  return find_stream(handle) != nullptr;
}

uint64_t next_sequence(StreamHandle handle) {
  std::lock_guard lock(g_mutex);
  Stream* stream = find_stream(handle);
  // Numbers start at 1, which leaves 0 to mean that the handle is not valid.
  return stream != nullptr ? stream->nextSequence++ : 0;
}

std::shared_ptr<const Packet> latest(StreamHandle handle) {
  std::lock_guard lock(g_mutex);
  Stream* stream = find_stream(handle);
  return stream != nullptr ? stream->latest : nullptr;
}

std::shared_ptr<Job> create_job(StreamHandle stream, uint64_t sequence, JobKind kind, std::vector<Output> outputs,
                                uint32_t payloadBytes) {
  // Packet::find does a binary search and needs this order. The sort is stable, so among equal
  // keys the one given first is found.
  std::stable_sort(outputs.begin(), outputs.end(), [](const Output& a, const Output& b) { return a.key < b.key; });
  auto packet = std::make_shared<Packet>();
  packet->stream = stream;
  packet->sequence = sequence;
  packet->recordedAt = std::chrono::steady_clock::now();
  packet->outputs = std::move(outputs);
  packet->payload.assign(payloadBytes, 0);
  auto job = std::make_shared<Job>();
  job->packet = std::move(packet);
  job->kind = kind;
  job->outputBytes = payloadBytes;
  return job;
}

void complete_job(Job& job, std::span<const uint8_t> bytes) {
  if (!job.packet || bytes.size() != job.packet->payload.size()) {
    fail_job(job, "mapped size does not match the output");
    return;
  }
  // Copied before the lock is taken, since readers cannot reach the packet until it is published
  // below.
  if (!bytes.empty()) std::memcpy(job.packet->payload.data(), bytes.data(), bytes.size());
  std::shared_ptr<const Packet> replaced;
  std::lock_guard lock(g_mutex);
  Stream* stream = find_stream(job.packet->stream);
  // A result that completes after a newer one is dropped.
  if (stream == nullptr || (stream->latest && stream->latest->sequence >= job.packet->sequence)) return;
  replaced = std::exchange(stream->latest, job.packet);
}

// The stream is left alone, so latest goes on returning the previous packet.
void fail_job(Job&, std::string_view reason) { Log.warn("capture failed: {}", reason); }

}  // namespace doredo::gfx::readback
