/* The same-output floor: quiz's five-line report for the defaults with every argument as the
   tail, written with plain stdio (stdout fully buffered when it is not a terminal) and without
   looking at the arguments at all. A program that scans its arguments cannot produce this
   output for less. */
#include <stdio.h>

int main(int argc, char** argv) {
  fputs("word: foo\nnumb: 42\nfork: false\nsvar: bar\ntail: [", stdout);
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      putchar(' ');
    fputs(argv[i], stdout);
  }
  fputs("]\n", stdout);
  return 0;
}
