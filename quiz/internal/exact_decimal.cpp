#include "quiz/internal/exact_decimal.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "quiz/internal/big_unsigned.hpp"

namespace quiz::internal {
namespace {

constexpr int kFractionBits = 52;
constexpr std::int64_t kLargestExponent = 1023;  // of a finite double's leading bit
constexpr std::int64_t kLowestBit = -1074;       // the power of two of the smallest double
constexpr std::uint64_t kInfinityBits = 0x7FF0'0000'0000'0000;

// Every power of ten a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to (whole + fraction) × 2^exponent, where the fraction, not zero exactly
// when `fractionSet`, is less than 1; ties to even. Nothing beyond the largest double.
std::optional<double> roundToDouble(std::uint64_t whole, std::int64_t exponent, bool fractionSet) {
  const std::int64_t leading = std::bit_width(whole) - 1 + exponent;
  if (leading > kLargestExponent)
    return std::nullopt;
  // The power of two of the last bit kept: 52 below the leading one, or the smallest double's.
  const std::int64_t last = std::max(leading - kFractionBits, kLowestBit);
  const std::int64_t dropped = last - exponent;
  std::uint64_t kept = 0;
  if (dropped <= 0) {
    kept = whole << -dropped;  // exact: a fraction comes only with more than 53 bits
  } else if (dropped <= 64) {
    kept = dropped == 64 ? 0 : whole >> dropped;
    const std::uint64_t rest = dropped == 64 ? whole : whole & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (fractionSet || (kept & 1) != 0)))
      ++kept;
  }  // else below half the smallest double: 0
  // A carry out of the kept bits moves into the exponent field, as the encoding intends.
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(last - kLowestBit) << kFractionBits) + kept;
  if (bits >= kInfinityBits)
    return std::nullopt;
  return std::bit_cast<double>(bits);
}

// A non-negative finite double as significand × 2^exponent.
struct Binary {
  std::uint64_t significand = 0;
  std::int64_t exponent = 0;
};

Binary binaryOf(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t biased = bits >> kFractionBits;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << kFractionBits) - 1);
  if (biased == 0)
    return {fraction, kLowestBit};
  return {fraction | (std::uint64_t{1} << kFractionBits),
          static_cast<std::int64_t>(biased) + kLowestBit - 1};
}

BigUnsigned integerOf(std::string_view digits) {
  BigUnsigned value;
  while (!digits.empty()) {
    const std::size_t chunk = std::min<std::size_t>(digits.size(), 9);
    std::uint32_t part = 0;
    std::uint32_t scale = 1;
    for (const char c : digits.substr(0, chunk)) {
      part = part * 10 + static_cast<std::uint32_t>(c - '0');
      scale *= 10;
    }
    value.multiplyAdd(scale, part);
    digits.remove_prefix(chunk);
  }
  return value;
}

// Exact when the digits and the power of ten are each a double, so one rounding makes it.
std::optional<double> nearestByOneRounding(std::uint64_t whole, std::int64_t exponent) {
  constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
  if (whole > kLargestExactInteger || exponent < -22 || exponent > 22)
    return std::nullopt;
  const double power =
      kExactPowersOfTen[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
  return exponent < 0 ? static_cast<double>(whole) / power : static_cast<double>(whole) * power;
}

// The largest power of five below 2^63.
constexpr std::int64_t kWidePowerOfFive = 27;

std::uint64_t powerOfFive(std::int64_t exponent) {
  std::uint64_t power = 1;
  for (; exponent > 0; --exponent)
    power *= 5;
  return power;
}

struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

Wide multiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kHalf = 0xFFFF'FFFF;
  const std::uint64_t low = (a & kHalf) * (b & kHalf);
  const std::uint64_t middleA = (a >> 32) * (b & kHalf);
  const std::uint64_t middleB = (a & kHalf) * (b >> 32);
  const std::uint64_t cross = (low >> 32) + (middleA & kHalf) + middleB;  // cannot overflow
  return {(a >> 32) * (b >> 32) + (middleA >> 32) + (cross >> 32), (cross << 32) | (low & kHalf)};
}

// dividend / divisor where the quotient fits in 64 bits (dividend.high < divisor): schoolbook
// division in two 32-bit steps, each estimated by one 64-bit division from the divisor's
// leading half and corrected at most twice.
std::uint64_t divideWide(Wide dividend, std::uint64_t divisor, std::uint64_t& remainder) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int normalize = std::countl_zero(divisor);
  divisor <<= normalize;
  const std::uint64_t divisorHigh = divisor >> 32;
  const std::uint64_t divisorLow = divisor & (kBase - 1);
  const std::uint64_t top = normalize == 0
                                ? dividend.high
                                : (dividend.high << normalize) | (dividend.low >> (64 - normalize));
  const std::uint64_t rest = dividend.low << normalize;
  // One 32-bit digit of the quotient of `partial` (the running remainder and the next digit of
  // the dividend) by the divisor.
  const auto quotientDigit = [&](std::uint64_t partial, std::uint64_t next) {
    std::uint64_t digit = partial / divisorHigh;
    std::uint64_t estimateRest = partial - digit * divisorHigh;
    while (digit >= kBase || digit * divisorLow > kBase * estimateRest + next) {
      --digit;
      estimateRest += divisorHigh;
      if (estimateRest >= kBase)
        break;
    }
    return digit;
  };
  const std::uint64_t restHigh = rest >> 32;
  const std::uint64_t restLow = rest & (kBase - 1);
  const std::uint64_t high = quotientDigit(top, restHigh);
  const std::uint64_t middle = top * kBase + restHigh - high * divisor;  // modulo 2^64, exact
  const std::uint64_t low = quotientDigit(middle, restLow);
  remainder = (middle * kBase + restLow - low * divisor) >> normalize;
  return high * kBase + low;
}

// whole × 10^exponent for |exponent| <= kWidePowerOfFive, in 128-bit arithmetic: the product by
// 5^exponent, or a quotient by 5^-exponent of 63 or 64 bits and whether it left a remainder.
std::optional<double> nearestInWideArithmetic(std::uint64_t whole, std::int64_t exponent) {
  if (exponent >= 0) {
    const Wide product = multiplyWide(whole, powerOfFive(exponent));
    if (product.high == 0)
      return roundToDouble(product.low, exponent, false);
    const int shift = std::bit_width(product.high);
    const std::uint64_t top =
        shift == 64 ? product.high : (product.high << (64 - shift)) | (product.low >> shift);
    const bool lowerBitsSet = shift != 64 && (product.low & ((std::uint64_t{1} << shift) - 1)) != 0;
    return roundToDouble(top, exponent + shift, lowerBitsSet || (shift == 64 && product.low != 0));
  }
  // (whole << shift) / divisor < 2^64 since the dividend's high half is below the divisor.
  const std::uint64_t divisor = powerOfFive(-exponent);
  const int shift = 63 + std::bit_width(divisor) - std::bit_width(whole);
  const std::uint64_t high = shift == 0    ? 0
                             : shift >= 64 ? whole << (shift - 64)
                                           : whole >> (64 - shift);
  const std::uint64_t low = shift >= 64 ? 0 : whole << shift;
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = divideWide({high, low}, divisor, remainder);
  return roundToDouble(quotient, exponent - shift, remainder != 0);
}

// Exactly, in arithmetic as wide as the digits need.
std::optional<double> nearestInBigArithmetic(const DecimalNumber& number) {
  // A truncated number becomes its digits and a last digit 1: as far from any halfway point
  // as the number itself, on the same side.
  BigUnsigned value = integerOf(number.digits);
  std::int64_t exponent = number.exponent;
  if (number.truncated) {
    value.multiplyAdd(10, 1);
    --exponent;
  }
  const auto digitCount = static_cast<std::int64_t>(number.digits.size() + number.truncated);
  if (digitCount - 1 + exponent >= 309)  // at least 1e309
    return std::nullopt;
  if (digitCount + exponent <= -324)  // below 1e-324, under half the smallest double
    return 0.0;

  if (exponent >= 0) {
    value.multiplyByPowerOfTen(static_cast<std::size_t>(exponent));
    const std::size_t length = value.bitLength();
    const std::size_t from = length > 64 ? length - 64 : 0;
    bool lowerBitsSet = false;
    const std::uint64_t top = value.bitsFrom(from, lowerBitsSet);
    return roundToDouble(top, static_cast<std::int64_t>(from), lowerBitsSet);
  }
  // value / 5^-exponent × 2^exponent: divide, scaled so that the quotient has 63 or 64 bits.
  BigUnsigned divisor(1);
  divisor.multiplyByPowerOfFive(static_cast<std::size_t>(-exponent));
  const std::int64_t shift = 63 + static_cast<std::int64_t>(divisor.bitLength()) -
                             static_cast<std::int64_t>(value.bitLength());
  if (shift >= 0)
    value.shiftLeft(static_cast<std::size_t>(shift));
  else
    divisor.shiftLeft(static_cast<std::size_t>(-shift));
  const std::uint64_t quotient = value.divideSmallQuotient(divisor);
  return roundToDouble(quotient, exponent - shift, !value.isZero());
}

}  // namespace

std::optional<double> nearestDouble(const DecimalNumber& number) {
  if (number.digits.empty())
    return 0.0;
  if (number.truncated || number.digits.size() > 19)
    return nearestInBigArithmetic(number);
  std::uint64_t whole = 0;
  for (const char c : number.digits)
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
  if (const std::optional<double> quick = nearestByOneRounding(whole, number.exponent))
    return quick;
  if (number.exponent >= -kWidePowerOfFive && number.exponent <= kWidePowerOfFive)
    return nearestInWideArithmetic(whole, number.exponent);
  return nearestInBigArithmetic(number);
}

// Digit by digit from the value, stopping at the first digit where the number written so far,
// or the next one up, lies among the texts that read back to the value: those closer to it than
// to either neighbouring double, and the halfway points when the value's last bit is even, as
// reading rounds ties to even.
ShortestDigits shortestDigits(double value) {
  const auto [significand, exponent] = binaryOf(value);
  const bool even = (significand & 1) == 0;
  // At a power of two the double below is half as far away as the one above (but for the
  // smallest normal double, whose neighbour below is a subnormal as far away as the one above).
  const std::size_t closerBelow =
      significand == std::uint64_t{1} << kFractionBits && exponent > kLowestBit ? 1 : 0;

  // value = r / s; the halfway points to the neighbours are (r - below) / s and (r + above) / s.
  const auto up = static_cast<std::size_t>(std::max<std::int64_t>(exponent, 0));
  const auto down = static_cast<std::size_t>(std::max<std::int64_t>(-exponent, 0));
  BigUnsigned r(significand);
  r.shiftLeft(up + 1 + closerBelow);
  BigUnsigned s(1);
  s.shiftLeft(down + 1 + closerBelow);
  BigUnsigned below(1);
  below.shiftLeft(up);
  BigUnsigned above = below;
  above.shiftLeft(closerBelow);

  // value < 10^power; the estimate from the leading bit is never above the least such power.
  const std::int64_t leadingBit = std::bit_width(significand) - 1 + exponent;
  auto power =
      static_cast<int>(std::ceil(static_cast<double>(leadingBit) * 0.30102999566398120 - 1e-9));
  if (power >= 0) {
    s.multiplyByPowerOfTen(static_cast<std::size_t>(power));
  } else {
    const auto scale = static_cast<std::size_t>(-power);
    r.multiplyByPowerOfTen(scale);
    below.multiplyByPowerOfTen(scale);
    above.multiplyByPowerOfTen(scale);
  }
  const auto reachesNext = [&](const BigUnsigned& rest) {
    BigUnsigned high = rest;
    high.add(above);
    const int order = compare(high, s);
    return even ? order >= 0 : order > 0;
  };
  while (reachesNext(r)) {
    s.multiplyAdd(10);
    ++power;
  }

  ShortestDigits shortest;
  shortest.exponent = power - 1;
  for (;;) {
    r.multiplyAdd(10);
    below.multiplyAdd(10);
    above.multiplyAdd(10);
    char digit = 0;
    while (compare(r, s) >= 0) {
      r.subtract(s);
      ++digit;
    }
    const int order = compare(r, below);
    const bool low = even ? order <= 0 : order < 0;
    const bool high = reachesNext(r);
    if (low && high) {
      BigUnsigned twice = r;
      twice.shiftLeft(1);
      const int side = compare(twice, s);
      if (side > 0 || (side == 0 && digit % 2 == 1))
        ++digit;
    } else if (high) {
      ++digit;
    }
    if (shortest.count == shortest.digits.size())
      std::abort();  // never: 17 digits tell every double apart
    shortest.digits[shortest.count++] = static_cast<char>('0' + digit);
    if (low || high)
      return shortest;
  }
}

void appendWholeNumber(std::string& text, double value) {
  const Binary binary = binaryOf(value);
  BigUnsigned whole(binary.exponent >= 0 ? binary.significand : static_cast<std::uint64_t>(value));
  whole.shiftLeft(static_cast<std::size_t>(std::max<std::int64_t>(binary.exponent, 0)));
  const std::size_t start = text.size();
  do {
    text += static_cast<char>('0' + whole.divideWithRemainder(10));
  } while (!whole.isZero());
  std::reverse(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
}

}  // namespace quiz::internal
