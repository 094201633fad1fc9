// fetch: the options of a small download tool, one of each built-in value kind: a choice,
// lists, bounded integers, a float, a duration, a byte size, a file name, a check of the
// program's own and a switch that counts. It prints what it would do with them.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/choice_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/kinds/path_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace {

using namespace std::chrono_literals;
using quiz::Usage;

// A request header must read "Name: value", with a name of letters, digits and dashes.
std::optional<std::string> checkHeader(std::string_view text) {
  const std::size_t colon = text.find(':');
  // A colon at index 0 would leave an empty name, so ": x" is refused along with text that has no
  // colon. Past this point the name holds at least one character.
  if (colon == std::string_view::npos || colon == 0)
    return "want \"Name: value\"";
  // Only the part before the first colon is checked. For "X-Time: 10:30" that is "X-Time", so
  // later colons and even an empty value pass, while the space before the colon in "X-Time : 1" is
  // refused.
  for (const char c : text.substr(0, colon)) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '-')
      return "a header name holds only letters, digits and dashes";
  }
  // No string means the text is accepted; a returned string is the reason for refusing it.
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options;
  auto* color = options.declare("color", "auto", Usage("when to color the progress bar"),
                                quiz::ChoiceKind{"auto", "always", "never"});
  auto* mirrors = options.declare("mirror", std::vector<std::string>{"https://a.example"},
                                  Usage("a server to fetch from; repeat for more"),
                                  quiz::ListKind<quiz::StringKind>());
  // The bounds sit on the element kind, so they limit each status and not the length of the list:
  // "429,503" is cut at the comma and each part is held to 100 through 599.
  auto* retryOn = options.declare(
      "retry-on", std::vector<std::int64_t>{429, 503},
      Usage("HTTP statuses worth a retry, separated by commas"),
      quiz::ListKind<quiz::Bounded<quiz::IntegerKind>>(quiz::Bounded<quiz::IntegerKind>(100, 599))
          .splitAt(','));
  auto* jobs = options.declare("jobs", 4, Usage("downloads at a time"),
                               quiz::Bounded<quiz::IntegerKind>(1, 64));
  auto* retries = options.declare("retries", 3, Usage("attempts after the first"),
                                  quiz::Bounded<quiz::UnsignedKind>::atMost(10));
  auto* backoff = options.declare("backoff", 1.5, Usage("how much longer each retry waits"),
                                  quiz::Bounded<quiz::FloatKind>::atLeast(1));
  // The value behind this pointer counts nanoseconds, whatever unit the default and the bound are
  // written in, so it has to be converted before it is printed as seconds.
  auto* timeout =
      options.declare("timeout", std::chrono::nanoseconds(30s), Usage("give up on a server after"),
                      quiz::Bounded<quiz::DurationKind>::atLeast(1ms));
  // 4 << 20 is 4194304, inside the bounds 4096 and 1 << 30, which is 1073741824 and still fits a
  // 32-bit int.
  auto* chunk = options.declare("chunk", 4 << 20, Usage("bytes per request"),
                                quiz::Bounded<quiz::ByteSizeKind>(4096, 1 << 30));
  auto* output = options.declare<quiz::PathKind>("o", "", Usage("write to this file"));
  auto* header = options.declare("header", "", Usage("an extra request header"),
                                 quiz::CallbackKind(checkHeader, "name:value"));
  auto* verbosity = options.declare(
      "v", 0, Usage("say more; repeat to say more still"),
      quiz::CallbackSwitchKind([](std::string_view text) -> std::optional<std::string> {
        // Any text but "true" is refused, so -v=3 cannot set a level directly; the count grows
        // only by repeating the switch.
        if (text != "true")
          return "give -v alone, once more for each level";
        return std::nullopt;
      }));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  // A request for help ends up here as well as an error, so nothing below runs for either.
  if (!outcome.completed()) {
    quiz::FdSink errors(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, "fetch", errors);
  }

  // The emptiness test guards the index, since the tail may hold nothing. Only the first leftover
  // argument is named.
  std::cout << "fetch " << (options.tail().empty() ? "(nothing)" : options.tail()[0]) << " to "
            << (output->empty() ? "standard output" : *output) << '\n';
  std::cout << "from";
  for (const std::string& mirror : *mirrors)
    std::cout << ' ' << mirror;
  std::cout << ", retrying on";
  for (const std::int64_t status : *retryOn)
    std::cout << ' ' << status;
  std::cout << '\n';
  std::cout << *jobs << " at a time, " << *chunk << " bytes per request, color " << *color << '\n';
  // Dividing into a floating-point count of seconds keeps fractions: 1500 ms prints as 1.5, where
  // whole seconds would lose the half.
  std::cout << *retries << " retries, each waiting " << *backoff << " times longer, timeout "
            << std::chrono::duration<double>(*timeout).count() << " s\n";
  std::cout << "header " << (header->empty() ? "(none)" : *header) << ", verbosity " << *verbosity
            << '\n';
  // What the option set shows of each value: the kinds' text forms.
  options.visit([](const quiz::OptionInfo& info) {
    std::cout << "  -" << info.name << '=' << info.value << '\n';
  });
  return 0;
}
