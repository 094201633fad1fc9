// The inverse of the quoted form, written from its rules and not from the option library's code:
// reads quoted text back into the bytes it stands for, and finds any place where the text is not
// exactly what the rules would have written.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

struct Unquoted {
  std::string bytes;  // what the text stands for; meaningful only when ok()
  std::string fault;  // empty, or the first thing the quoted form would never write
  bool ok() const { return fault.empty(); }
};

// Besides reading escapes back, checks that the text is enclosed in double quotes, keeps raw only
// printable UTF-8 characters (never '"' or '\'), writes hexadecimal digits in lower case, and
// uses each escape only where it is the one that applies: a letter for \a \b \f \n \r \t \v, \x
// for the other ASCII controls and for a byte that does not start a valid UTF-8 character, \u up
// to U+FFFF and \U beyond it for characters that are not printable.
Unquoted unquote(std::string_view quotedText);

}  // namespace testsupport
