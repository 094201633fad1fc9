// CLI11 and cxxopts read "-word" as the short options -w -o -r -d, and they keep looking for
// options after a positional argument, while quiz takes long names after one dash and stops
// at the first positional. Rather than let the output differ, the two peers hand their
// library a rewritten vector: leading options in the two-dash form, and "--" put in front of
// the first positional argument so the library stops there. The rewrite is one pass that
// copies pointers; it allocates only for the few leading options.
#pragma once

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct QuizStyleArgv {
  std::deque<std::string> rewritten;  // a deque keeps earlier strings in place as it grows
  std::vector<const char*> argv;

  int argc() const { return static_cast<int>(argv.size()); }
};

// value_options: the names that take the next argument as their value when written without '='.
inline QuizStyleArgv quiz_style_argv(int argc, char** argv,
                                     std::initializer_list<std::string_view> value_options) {
  QuizStyleArgv out;
  out.argv.reserve(static_cast<std::size_t>(argc) + 1);
  out.argv.push_back(argv[0]);
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--")
      break;  // already the end of the options: copied below as it is
    if (arg.size() < 2 || arg[0] != '-') {
      out.argv.push_back("--");
      break;
    }
    const std::string_view text = arg.substr(arg[1] == '-' ? 2 : 1);
    out.rewritten.push_back("--" + std::string(text));
    out.argv.push_back(out.rewritten.back().c_str());
    const bool takes_next =
        text.find('=') == std::string_view::npos &&
        std::find(value_options.begin(), value_options.end(), text) != value_options.end();
    if (takes_next && i + 1 < argc)
      out.argv.push_back(argv[++i]);
  }
  for (; i < argc; ++i)
    out.argv.push_back(argv[i]);
  return out;
}

// The report takes C strings; std::string::data() gives writable ones without a copy.
inline std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size());
  for (auto& s : strings)
    out.push_back(s.data());
  return out;
}
