/* The second limit: start-up, then every byte of every argument read once, as any parser must
   at least do, and _exit(0). The sum only keeps the compiler from dropping the loop. */
#include <unistd.h>

int main(int argc, char** argv) {
  unsigned sum = 0;
  for (int i = 1; i < argc; ++i)
    for (const char* p = argv[i]; *p != '\0'; ++p)
      sum += (unsigned char)*p;
  __asm__ volatile("" : : "r"(sum));
  _exit(0);
}
