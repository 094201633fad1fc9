/*
 * Runs greet, checking at compile time that "options.hpp" is the consumer's own.
 */
#include "greeter.hpp"
#include "options.hpp"

int main(int argc, char** argv) {
  static_assert(consumer::kOwnOptionsHeader == 1);
  return greet(argc, argv);
}
