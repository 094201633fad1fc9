/* quiz's job with the C library's getopt_long_only: it takes long names after one or two
   dashes, and the leading "+" makes it stop at the first positional argument as quiz does. */
#include <errno.h>
#include <getopt.h>

#include "report.h"

enum { OPT_WORD = 1, OPT_NUMB, OPT_FORK, OPT_SVAR, OPT_HELP };

static void usage(FILE* to, const char* program) {
  fprintf(to,
          "Usage of %s:\n  -fork\n    \ta bool\n  -numb int\n    \tan int (default 42)\n"
          "  -svar string\n    \ta string var (default \"bar\")\n"
          "  -word string\n    \ta string (default \"foo\")\n",
          program);
}

/* The spellings quiz accepts; getopt itself knows no booleans. */
static int parse_bool(const char* text, int* out) {
  static const char* const truths[] = {"1", "t", "T", "TRUE", "true", "True"};
  static const char* const falsehoods[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (size_t i = 0; i < sizeof truths / sizeof truths[0]; ++i) {
    if (strcmp(text, truths[i]) == 0)
      return *out = 1, 1;
    if (strcmp(text, falsehoods[i]) == 0)
      return *out = 0, 1;
  }
  return 0;
}

/* Base 0 gives the 0x and leading-0 octal forms; binary and digit separators are beyond it. */
static int parse_int64(const char* text, long long* out) {
  char* end;
  errno = 0;
  *out = strtoll(text, &end, 0);
  return *text != '\0' && *end == '\0' && errno == 0;
}

int main(int argc, char** argv) {
  const char *word = "foo", *svar = "bar";
  long long numb = 42;
  int fork = 0;
  static const struct option options[] = {
      {"word", required_argument, NULL, OPT_WORD},
      {"numb", required_argument, NULL, OPT_NUMB},
      {"fork", optional_argument, NULL, OPT_FORK},
      {"svar", required_argument, NULL, OPT_SVAR},
      {"help", no_argument, NULL, OPT_HELP},
      {"h", no_argument, NULL, OPT_HELP},
      {NULL, 0, NULL, 0},
  };
  for (int opt; (opt = getopt_long_only(argc, argv, "+", options, NULL)) != -1;) {
    switch (opt) {
      case OPT_WORD:
        word = optarg;
        break;
      case OPT_SVAR:
        svar = optarg;
        break;
      case OPT_NUMB:
        if (!parse_int64(optarg, &numb)) {
          fprintf(stderr, "invalid value \"%s\" for flag -numb: parse error\n", optarg);
          usage(stderr, argv[0]);
          return 2;
        }
        break;
      case OPT_FORK:
        if (optarg == NULL)
          fork = 1;
        else if (!parse_bool(optarg, &fork)) {
          fprintf(stderr, "invalid boolean value \"%s\" for -fork: parse error\n", optarg);
          usage(stderr, argv[0]);
          return 2;
        }
        break;
      case OPT_HELP:
        usage(stderr, argv[0]);
        return 0;
      default:
        usage(stderr, argv[0]);
        return 2; /* getopt has printed the reason */
    }
  }
  report(word, numb, fork, svar, argv + optind, (size_t)(argc - optind));
  return 0;
}
