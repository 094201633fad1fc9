// The kind an option takes when the program names none: picked from the value's type, so that
//   int jobs;  options.bind(jobs, "jobs", 4, Usage("parallel jobs"));
// declares an integer option of int's range.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "quiz/kinds.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/integral_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"

namespace quiz {

// DefaultKindOf<T>::type is the kind picked for values of type T; there is none for a type
// whose kind is not plain from the type alone (an enum, a character type, a container).
// A program may specialize it for a type of its own whose kind can be made without arguments.
//
//   bool                            BooleanKind
//   std::string, std::string_view,  StringKind (the value is a std::string)
//   const char*, char*
//   std::int64_t, std::uint64_t     IntegerKind, UnsignedKind
//   other integer types             IntegralKind<T>
//   double                          FloatKind
//   float, long double              FloatingKind<T>
//   std::chrono::duration<R, P>     with quiz/kinds/chrono_duration_kind.hpp included:
//                                   DurationKind for nanoseconds, ChronoDurationKind otherwise
template <typename T>
struct DefaultKindOf {};

template <>
struct DefaultKindOf<bool> {
  using type = BooleanKind;
};
template <>
struct DefaultKindOf<std::string> {
  using type = StringKind;
};
template <>
struct DefaultKindOf<std::string_view> {
  using type = StringKind;
};
template <>
struct DefaultKindOf<const char*> {
  using type = StringKind;
};
template <>
struct DefaultKindOf<char*> {
  using type = StringKind;
};
template <IntegerValue T>
struct DefaultKindOf<T> {
  using type = IntegralKind<T>;
};
template <>
struct DefaultKindOf<std::int64_t> {
  using type = IntegerKind;
};
template <>
struct DefaultKindOf<std::uint64_t> {
  using type = UnsignedKind;
};
template <FloatingValue T>
struct DefaultKindOf<T> {
  using type = FloatingKind<T>;
};
template <>
struct DefaultKindOf<double> {
  using type = FloatKind;
};

template <typename T>
concept HasDefaultKind = requires {
  typename DefaultKindOf<std::remove_cvref_t<T>>::type;
};

template <HasDefaultKind T>
using DefaultKind = typename DefaultKindOf<std::remove_cvref_t<T>>::type;

// The type of the value an option of T's default kind holds: std::string for const char*.
template <HasDefaultKind T>
using ValueOfDefaultKind = typename DefaultKind<T>::Value;

// A variable of type T can be bound without naming a kind: its default kind holds a T.
template <typename T>
concept BindsWithDefaultKind = HasDefaultKind<T> && std::same_as<ValueOfDefaultKind<T>, T>;

}  // namespace quiz
