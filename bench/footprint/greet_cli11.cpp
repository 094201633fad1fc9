// greet written with CLI11: the same three options (with two dashes, CLI11's way), the same
// greeting and the arguments left over.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string name = "world";
  std::int64_t times = 1;
  bool verbose = false;
  std::vector<std::string> rest;

  CLI::App app;
  app.add_option("--name", name, "who to greet");
  app.add_option("--times", times, "how often");
  app.add_flag("-v", verbose, "say more");
  app.add_option("rest", rest);
  CLI11_PARSE(app, argc, argv);

  for (std::int64_t i = 0; i < times; ++i)
    std::cout << "hello, " << name << (verbose ? " (verbose)" : "") << '\n';
  for (const std::string& r : rest)
    std::cout << "and " << r << '\n';
}
