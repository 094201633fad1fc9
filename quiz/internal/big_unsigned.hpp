// Exact arithmetic on unsigned integers of a few thousand bits, for reading and writing doubles
// where a double's own arithmetic would round. Not installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quiz::internal {

// A non-negative integer of at most kBits bits, kept on the stack. Reading and writing doubles
// needs at most about 2,700 bits (800 digits divided by 5^1125); an operation that would go past
// kBits is a fault of the caller.
class BigUnsigned {
 public:
  static constexpr std::size_t kBits = 4096;

  explicit BigUnsigned(std::uint64_t value = 0);

  bool isZero() const { return size_ == 0; }
  // The number of bits up to the highest one set; 0 for zero.
  std::size_t bitLength() const;
  // Bits [from, from + 64) as a number, and whether any bit below `from` is set.
  std::uint64_t bitsFrom(std::size_t from, bool& lowerBitsSet) const;

  void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0);
  void multiplyByPowerOfFive(std::size_t exponent);
  void multiplyByPowerOfTen(std::size_t exponent);
  void shiftLeft(std::size_t bits);
  void add(const BigUnsigned& other);
  // Requires *this >= other.
  void subtract(const BigUnsigned& other);
  // Divides by `divisor` (not 0) and gives the remainder.
  std::uint32_t divideWithRemainder(std::uint32_t divisor);
  // Divides by `divisor` (not 0), leaving the remainder, for a quotient below 2^64.
  std::uint64_t divideSmallQuotient(BigUnsigned divisor);

  // -1, 0 or 1 as a is less than, equal to or greater than b.
  friend int compare(const BigUnsigned& a, const BigUnsigned& b);

 private:
  static constexpr std::size_t kLimbs = kBits / 32;
  void trim();
  void shiftRightBy(std::size_t bits);  // fewer than 32

  std::array<std::uint32_t, kLimbs> limbs_{};  // least significant first
  std::size_t size_ = 0;                       // limbs in use; the highest is non-zero
};

}  // namespace quiz::internal
