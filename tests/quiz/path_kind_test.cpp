// PathKind: text naming a file, which shell completion completes with file names.
#include "quiz/kinds/path_kind.hpp"

#include <gtest/gtest.h>

#include <string>

#include "quiz/options.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

// The handle is a plain std::string, and the text is kept byte for byte: the space and the lone
// \xff, which is not valid UTF-8, come through unchanged. What differs from StringKind is the
// valueIsPath flag and the word path in the listing; the default is quoted alike.
TEST(PathKind, IsTextThatCompletionKnowsNamesAFile) {
  OptionSet options;
  std::string* output = options.declare<PathKind>("o", "a.out", Usage("write to"));
  options.declare<StringKind>("title", "", Usage("a title"));
  const char* const args[] = {"-o", "dir/with space/\xff"};
  EXPECT_TRUE(options.scan(args).completed());
  EXPECT_EQ(*output, "dir/with space/\xff");
  EXPECT_TRUE(options.lookup("o")->valueIsPath);
  EXPECT_TRUE(options.lookup("o")->takesValue);
  EXPECT_FALSE(options.lookup("title")->valueIsPath);
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -o path\n    \twrite to (default \"a.out\")\n"
            "  -title string\n    \ta title\n");
}

}  // namespace
}  // namespace quiz
