/* The lower limit of the comparison: the C library's start-up and nothing else. main calls
   _exit(0) at once, so not even stdio's exit handlers run. */
#include <unistd.h>

int main(void) {
  _exit(0);
}
