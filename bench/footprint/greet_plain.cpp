// greet with no option library: the values are fixed and every argument is left over. What the
// other two programs cost beyond this is what their option library costs.
#include <cstdint>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string name = "world";
  const std::int64_t times = 1;
  const bool verbose = false;
  for (std::int64_t i = 0; i < times; ++i)
    std::cout << "hello, " << name << (verbose ? " (verbose)" : "") << '\n';
  for (int i = 1; i < argc; ++i)
    std::cout << "and " << argv[i] << '\n';
}
