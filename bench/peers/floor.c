/* The report floor: the same report as the parsing peers, through the same report.h code,
   with the defaults and every argument as the tail and no option scanning, so a peer's excess
   over it is its scan (and, linked dynamically, its loading). */
#include "report.h"

int main(int argc, char** argv) {
  report("foo", 42, 0, "bar", argv + 1, (size_t)(argc - 1));
  return 0;
}
