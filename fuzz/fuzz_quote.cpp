// Fuzzes the quoted form. The output must be valid UTF-8 between double quotes with no raw
// control byte, must keep raw only printable characters, must use each escape only where it is
// the one that applies, and must read back to exactly the input bytes. The inverse of the
// quoted form checks the escapes as it reads them back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "quiz/quote.hpp"
#include "tests/support/unquote.hpp"
#include "tests/support/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string out = quiz::quote(input);

  FUZZ_CHECK(testsupport::isValidUtf8(out));
  for (char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
  }
  const testsupport::Unquoted back = testsupport::unquote(out);
  if (!back.ok())
    fuzzcheck::fail(back.fault.c_str(), __FILE__, __LINE__);
  FUZZ_CHECK(back.bytes == input);

  // Appending leaves what was there and adds the same quoted text.
  std::string appended = "prefix:";
  quiz::appendQuoted(appended, input);
  FUZZ_CHECK(appended == "prefix:" + out);
  return 0;
}
