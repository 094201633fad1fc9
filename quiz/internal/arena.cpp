#include "quiz/internal/arena.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace quiz::internal {
namespace {

// A heap chunk holds the records and values of a few dozen options.
constexpr std::size_t kChunkSize = 2048;

}  // namespace

Arena::Arena(std::span<std::byte> memory)
    : next_(memory.data()), end_(memory.data() + memory.size()) {}

// The caller's memory is left as it was lent: marking it unusable for AddressSanitizer would
// outlast the caller's buffer, and the stack or object that next lies there would be reported.
Arena::~Arena() {
  while (heapChunks_ != nullptr) {
    ChunkHeader* previous = heapChunks_->previous;
    ::operator delete(heapChunks_);
    heapChunks_ = previous;
  }
}

void* Arena::allocateInNewChunk(std::size_t size, std::size_t alignment) {
  // The header keeps the chunk's start aligned for anything, since operator new's is.
  constexpr std::size_t kHeader = alignof(std::max_align_t);
  static_assert(sizeof(ChunkHeader) <= kHeader);
  // A size no chunk can hold is asked of operator new all the same, which fails it the way it
  // fails any allocation (new-handler, then std::bad_alloc), so the arena never throws itself.
  const std::size_t chunkSize = size > SIZE_MAX - kHeader - alignment
                                    ? SIZE_MAX
                                    : std::max(kChunkSize, kHeader + size + alignment);
  auto* chunk = static_cast<std::byte*>(::operator new(chunkSize));
  heapChunks_ = ::new (chunk) ChunkHeader{heapChunks_};
  next_ = chunk + kHeader;
  end_ = chunk + chunkSize;
  return allocate(size, alignment);
}

}  // namespace quiz::internal
