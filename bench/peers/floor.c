/* The floor of the comparison: the same report with the defaults and every argument as the
   tail, without any option scanning, so what remains is process start-up and output. */
#include "report.h"

int main(int argc, char** argv) {
  report("foo", 42, 0, "bar", argv + 1, (size_t)(argc - 1));
  return 0;
}
