#include "quiz/arena.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace quiz::detail {
namespace {

// A heap chunk holds the records and values of a few dozen options.
constexpr std::size_t kChunkSize = 2048;

}  // namespace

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
  if (size > SIZE_MAX - kHeader - alignment)
    throw std::bad_alloc();
  const std::size_t chunkSize = std::max(kChunkSize, kHeader + size + alignment);
  auto* chunk = static_cast<std::byte*>(::operator new(chunkSize));
  heapChunks_ = ::new (chunk) ChunkHeader{heapChunks_};
  next_ = chunk + kHeader;
  end_ = chunk + chunkSize;
  return allocate(size, alignment);
}

}  // namespace quiz::detail
