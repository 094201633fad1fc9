// The consumer's own header that shares its name with one of the library's: the library's
// headers are reached as "quiz/options.hpp", so this one must not get in their way.
#pragma once

namespace consumer {
inline constexpr int kOwnOptionsHeader = 1;
}
