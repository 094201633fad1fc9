// zoom: a value kind of the program's own. `FloatKind` reads a floating-point number; declared
// like any built-in kind, it is scanned, listed and reported through the same paths, so its
// errors read like every other option's: invalid value "<text>" for flag -<name>: <reason>.
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "quiz/kinds.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace {

// A finite double in decimal or scientific notation ("1.5", "-2e-3"); no hexadecimal, no
// infinities, no NaN, no leading "+" or spaces.
struct FloatKind : quiz::KindDefaults {
  using Value = double;
  static constexpr std::string_view name = "float";

  quiz::Parsed<double> parse(std::string_view text) const {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range)
      return quiz::Parsed<double>::failed("value out of range");
    if (error != std::errc{} || stop != end || !std::isfinite(value))
      return quiz::Parsed<double>::failed("parse error");
    return {value, {}};
  }
  std::string format(double value) const {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  }
  bool isZero(double value) const { return value == 0; }
};
static_assert(quiz::OptionKind<FloatKind>);

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options;
  double* scale = options.declare<FloatKind>("scale", 1.5, quiz::Usage("how much to enlarge"));
  double* angle = options.declare<FloatKind>("angle", 0, quiz::Usage("degrees to turn"));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed()) {
    quiz::FdSink errors(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, "zoom", errors);
  }
  std::cout << "scale " << *scale << ", angle " << *angle << '\n';
  return 0;
}
