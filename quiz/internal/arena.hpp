// Memory that an option set hands out for its records, texts and values. Not part of the
// library's interface: it is in a header only because OptionSet holds one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace quiz::internal {

// A bump allocator over chunks that never move: what it hands out stays where it was put until
// the arena is destroyed, which frees everything at once and runs no destructors. It takes the
// caller's memory first, if given any, and then chunks from the heap.
class Arena {
 public:
  Arena() = default;
  // Uses `memory` before the heap; `memory` must outlive the arena.
  explicit Arena(std::span<std::byte> memory);
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&& other) noexcept
      : next_(std::exchange(other.next_, nullptr)),
        end_(std::exchange(other.end_, nullptr)),
        heapChunks_(std::exchange(other.heapChunks_, nullptr)) {}
  Arena& operator=(Arena&& other) noexcept {
    Arena taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~Arena();

  // `size` bytes aligned to `alignment`, a power of two no larger than a max_align_t's.
  void* allocate(std::size_t size, std::size_t alignment) {
    const auto available = static_cast<std::size_t>(end_ - next_);
    const std::size_t padding = -reinterpret_cast<std::uintptr_t>(next_) & (alignment - 1);
    if (next_ != nullptr && padding <= available && size <= available - padding) {
      std::byte* start = next_ + padding;
      next_ = start + size;
      return start;
    }
    return allocateInNewChunk(size, alignment);
  }

 private:
  // Heap chunks form a list through a header at their start, for freeing.
  struct ChunkHeader {
    ChunkHeader* previous;
  };

  void* allocateInNewChunk(std::size_t size, std::size_t alignment);
  void swap(Arena& other) noexcept {
    std::swap(next_, other.next_);
    std::swap(end_, other.end_);
    std::swap(heapChunks_, other.heapChunks_);
  }

  std::byte* next_ = nullptr;  // the free part of the current chunk
  std::byte* end_ = nullptr;
  ChunkHeader* heapChunks_ = nullptr;  // the newest first
};

}  // namespace quiz::internal
