/*
 * Does multi-word unsigned arithmetic in place on 32-bit limbs, with 64-bit intermediates for
 * carries, borrows and partial quotients. Operations that change the number finish by trimming
 * zero limbs off the top, because size_ alone decides what counts as zero, how long the number is
 * and which of two numbers compare ranks higher. Those that can lengthen it check the capacity
 * before writing the extra limb.
 */
#include "quiz/internal/big_unsigned.hpp"

#include <algorithm>
#include <bit>

#include <cstdlib>

namespace quiz::internal {
namespace {

// The readers and writers stay far below the capacity for every input; this only keeps a
// mistake in them from writing past the array.
void checkFits(std::size_t limbs, std::size_t capacity) {
  if (limbs > capacity)
    std::abort();
}

}  // namespace

BigUnsigned::BigUnsigned(std::uint64_t value) {
  // Both halves are stored and trim settles the size: 5 keeps one limb, 2^32 keeps two and 0 keeps
  // none.
  limbs_[0] = static_cast<std::uint32_t>(value);
  limbs_[1] = static_cast<std::uint32_t>(value >> 32);
  size_ = 2;
  trim();
}

void BigUnsigned::trim() {
  while (size_ > 0 && limbs_[size_ - 1] == 0)
    --size_;
}

std::size_t BigUnsigned::bitLength() const {
  if (size_ == 0)
    return 0;
  return (size_ - 1) * 32 + static_cast<std::size_t>(std::bit_width(limbs_[size_ - 1]));
}

std::uint64_t BigUnsigned::bitsFrom(std::size_t from, bool& lowerBitsSet) const {
  const std::size_t limb = from / 32;
  const unsigned offset = from % 32;
  lowerBitsSet = false;
  for (std::size_t i = 0; i < std::min(limb, size_) && !lowerBitsSet; ++i)
    lowerBitsSet = limbs_[i] != 0;
  if (limb < size_ && offset != 0 && (limbs_[limb] & ((std::uint32_t{1} << offset) - 1)) != 0)
    lowerBitsSet = true;
  // Three limbs hold any 64 bits that start inside the first of them.
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    if (limb + i < size_)
      low |= std::uint64_t{limbs_[limb + i]} << (32 * i);
  }
  if (limb + 2 < size_)
    high = limbs_[limb + 2];
  // A shift by 64 is undefined, so offset 0 must not reach the second form. With from = 40, limb
  // is 1 and offset 8: low gives its upper 56 bits, and high, moved up by 56, the remaining 8.
  return offset == 0 ? low : (low >> offset) | (high << (64 - offset));
}

void BigUnsigned::multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; i < size_; ++i) {
    // At most (2^32 - 1)^2 + (2^32 - 1), below 2^64, so the carry fits one limb. For zero the loop
    // is skipped and the addend becomes the whole number.
    const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
    limbs_[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    checkFits(size_ + 1, kLimbs);
    limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }
  trim();
}

void BigUnsigned::multiplyByPowerOfFive(std::size_t exponent) {
  constexpr std::uint32_t kFiveToThe13 = 1'220'703'125;  // the largest power of 5 in 32 bits
  // Exponent 30 takes two steps of 5^13 and one of 5^4 = 625; at most 5^12 is left over, which
  // fits `rest`.
  for (; exponent >= 13; exponent -= 13)
    multiplyAdd(kFiveToThe13);
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent)
    rest *= 5;
  multiplyAdd(rest);
}

void BigUnsigned::multiplyByPowerOfTen(std::size_t exponent) {
  multiplyByPowerOfFive(exponent);
  shiftLeft(exponent);
}

void BigUnsigned::shiftLeft(std::size_t bits) {
  if (size_ == 0)
    return;
  const std::size_t limbShift = bits / 32;
  const unsigned bitShift = bits % 32;
  checkFits(size_ + limbShift + 1, kLimbs);
  // The loop ORs into the limb above the one it assigns, so the topmost target has to be cleared
  // first. Going from the top down reads each limb before its place is overwritten.
  limbs_[size_ + limbShift] = 0;
  for (std::size_t i = size_; i-- > 0;) {
    const std::uint64_t moved = std::uint64_t{limbs_[i]} << bitShift;
    limbs_[i + limbShift + 1] |= static_cast<std::uint32_t>(moved >> 32);
    limbs_[i + limbShift] = static_cast<std::uint32_t>(moved);
  }
  std::fill_n(limbs_.begin(), limbShift, 0);
  size_ += limbShift + 1;
  trim();
}

void BigUnsigned::shiftRightBy(std::size_t bits) {
  // Below 32 bits: the remainder's normalization is all that needs it.
  if (bits == 0)
    return;
  for (std::size_t i = 0; i < size_; ++i) {
    const std::uint32_t next = i + 1 < size_ ? limbs_[i + 1] : 0;
    limbs_[i] = (limbs_[i] >> bits) | (next << (32 - bits));
  }
  trim();
}

void BigUnsigned::add(const BigUnsigned& other) {
  const std::size_t size = std::max(size_, other.size_);
  checkFits(size + 1, kLimbs);
  std::fill(limbs_.begin() + static_cast<std::ptrdiff_t>(size_),
            limbs_.begin() + static_cast<std::ptrdiff_t>(size + 1), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t sum =
        std::uint64_t{limbs_[i]} + (i < other.size_ ? other.limbs_[i] : 0) + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  limbs_[size] = static_cast<std::uint32_t>(carry);
  size_ = size + 1;
  trim();
}

void BigUnsigned::subtract(const BigUnsigned& other) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    // Reaches 2^32 when a limb of all ones meets a borrow, which needs the 64-bit type. A borrow
    // left after the top limb is dropped, so a larger `other` would wrap around.
    const std::uint64_t taken = (i < other.size_ ? other.limbs_[i] : 0) + borrow;
    borrow = taken > limbs_[i] ? 1 : 0;
    limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - taken);
  }
  trim();
}

std::uint32_t BigUnsigned::divideWithRemainder(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = size_; i-- > 0;) {
    const std::uint64_t part = (remainder << 32) | limbs_[i];
    // The remainder stays below the divisor, so each quotient digit fits 32 bits: 2^32 / 10 gives
    // 0 remainder 1 from the top limb, then 429,496,729 remainder 6.
    limbs_[i] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  trim();
  return static_cast<std::uint32_t>(remainder);
}

// Schoolbook division by 32-bit digits: each digit of the quotient is estimated from the
// leading digits of the remainder and of the divisor, shifted so that its leading bit is set,
// which makes the estimate at most two too large; the second divisor digit settles most of
// that, and a subtraction that goes below zero the rest.
std::uint64_t BigUnsigned::divideSmallQuotient(BigUnsigned divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  // A divisor of 35 bits is shifted by 29 to fill 64. Shifting both numbers alike leaves the
  // quotient unchanged and scales the remainder by 2^normalize, which shiftRightBy undoes.
  const std::size_t normalize = (32 - divisor.bitLength() % 32) % 32;
  divisor.shiftLeft(normalize);
  shiftLeft(normalize);
  const std::size_t n = divisor.size_;
  if (size_ < n) {
    shiftRightBy(normalize);
    return 0;
  }
  checkFits(size_ + 1, kLimbs);
  limbs_[size_] = 0;
  const std::uint64_t leading = divisor.limbs_[n - 1];
  const std::uint64_t second = n >= 2 ? divisor.limbs_[n - 2] : 0;
  std::uint64_t quotient = 0;
  for (std::size_t j = size_ - n + 1; j-- > 0;) {
    const std::uint64_t top = (std::uint64_t{limbs_[j + n]} << 32) | limbs_[j + n - 1];
    std::uint64_t digit = top / leading;
    std::uint64_t rest = top % leading;
    const std::uint64_t next = n >= 2 ? limbs_[j + n - 2] : 0;
    while (digit >= kBase || digit * second > ((rest << 32) | next)) {
      --digit;
      rest += leading;
      // Now rest × 2^32 is at least 2^64, more than digit × second can be, so the test could not
      // hold again, and shifting rest would overflow.
      if (rest >= kBase)
        break;
    }
    // limbs [j, j + n] -= digit × divisor
    std::uint64_t carry = 0;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i <= n; ++i) {
      const std::uint64_t product = (i < n ? digit * divisor.limbs_[i] : 0) + carry;
      carry = product >> 32;
      const std::uint64_t taken = (product & (kBase - 1)) + borrow;
      borrow = taken > limbs_[j + i] ? 1 : 0;
      limbs_[j + i] = static_cast<std::uint32_t>(limbs_[j + i] - taken);
    }
    if (borrow != 0) {  // one too many: add the divisor back
      --digit;
      // The carry out of the top limb is dropped, since it cancels the borrow.
      std::uint64_t sum = 0;
      for (std::size_t i = 0; i <= n; ++i) {
        sum += std::uint64_t{limbs_[j + i]} + (i < n ? divisor.limbs_[i] : 0);
        limbs_[j + i] = static_cast<std::uint32_t>(sum);
        sum >>= 32;
      }
    }
    // Two digits fill the 64 bits; a third non-zero one would be lost.
    quotient = (quotient << 32) | digit;
  }
  size_ = n;
  trim();
  shiftRightBy(normalize);
  return quotient;
}

int compare(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.size_ != b.size_)
    return a.size_ < b.size_ ? -1 : 1;
  for (std::size_t i = a.size_; i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i])
      return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace quiz::internal
