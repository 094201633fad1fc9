/* walltime ROUNDS BUDGET_SECONDS PROGRAM... -- [ARG...]
   Runs each PROGRAM with the same arguments, its standard output on /dev/null, and prints one
   line per round: for each program, in the order given, "SECONDS MINOR_FAULTS" of its run, the
   wall time from fork to exit and the minor page faults (from wait4's resource usage), or
   "- -" when it sat the round out. The caller takes medians, over several invocations if it
   likes, so that a drift of the machine's speed over time falls on every argument vector.
   Every round runs each program once, in an order shuffled anew for each round, so that a drift
   within the invocation and the effect of running just after a given program fall on all of
   them alike; dividing a run's time by the first program's in the same round cancels most of
   what a round shares. Each program has one run first that is not counted, to warm the caches.
   A program other than the first whose runs have used BUDGET_SECONDS sits out the remaining
   rounds, so a slow one cannot make the whole comparison take hours. Measuring here instead
   of in the shell keeps the shell's own forks out of the figures. Exits 1 if a run does not
   exit with status 0. */
#define _DEFAULT_SOURCE /* wait4 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct program {
  char* path;
  double spent; /* seconds of counted runs so far */
};

struct run {
  double seconds;
  long minor_faults;
};

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* One run; returns 0 when it exited with status 0. argv[0] is replaced by the program's path,
   the rest are the shared arguments. */
static int timed_run(char* path, char** argv, int devnull, struct run* out) {
  argv[0] = path;
  double start = now();
  pid_t pid = fork();
  if (pid < 0)
    return -1;
  if (pid == 0) {
    dup2(devnull, STDOUT_FILENO);
    execv(path, argv);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid)
    return -1;
  out->seconds = now() - start;
  out->minor_faults = usage.ru_minflt;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

static void fail(const char* self, const char* path) {
  fprintf(stderr, "%s: a run of %s failed\n", self, path);
  exit(1);
}

/* xorshift64, seeded from the clock: each invocation shuffles differently. */
static uint64_t next_random(uint64_t* state) {
  *state ^= *state << 13;
  *state ^= *state >> 7;
  *state ^= *state << 17;
  return *state;
}

static void shuffle(int* order, int count, uint64_t* state) {
  for (int i = count - 1; i > 0; --i) {
    int j = (int)(next_random(state) % (uint64_t)(i + 1));
    int swapped = order[i];
    order[i] = order[j];
    order[j] = swapped;
  }
}

static void* checked_malloc(size_t size) {
  void* p = malloc(size);
  if (p == NULL) {
    perror("walltime");
    exit(2);
  }
  return p;
}

int main(int argc, char** argv) {
  int separator = 3;
  while (separator < argc && strcmp(argv[separator], "--") != 0)
    ++separator;
  int rounds = argc > 1 ? atoi(argv[1]) : 0;
  int count = separator - 3;
  if (separator >= argc || count < 1 || rounds < 1) {
    fprintf(stderr, "usage: %s ROUNDS BUDGET_SECONDS PROGRAM... -- [ARG...]\n", argv[0]);
    return 2;
  }
  double budget = atof(argv[2]);
  /* The arguments after "--", with the slot before them reused for each program's path. */
  char** shared = argv + separator;
  int devnull = open("/dev/null", O_WRONLY);
  if (devnull < 0) {
    perror("walltime: /dev/null");
    return 2;
  }
  struct program* programs = checked_malloc(sizeof *programs * (size_t)count);
  int* order = checked_malloc(sizeof *order * (size_t)count);
  struct run* round_runs = checked_malloc(sizeof *round_runs * (size_t)count);
  for (int i = 0; i < count; ++i) {
    programs[i] = (struct program){.path = argv[3 + i]};
    order[i] = i;
    if (timed_run(programs[i].path, shared, devnull, &round_runs[i]) != 0)
      fail(argv[0], programs[i].path);
  }

  struct timespec seed;
  clock_gettime(CLOCK_REALTIME, &seed);
  uint64_t random_state = ((uint64_t)seed.tv_sec << 30 ^ (uint64_t)seed.tv_nsec) | 1;
  for (int round = 0; round < rounds; ++round) {
    shuffle(order, count, &random_state);
    for (int k = 0; k < count; ++k) {
      int i = order[k];
      struct program* p = &programs[i];
      round_runs[i].seconds = -1;
      if (i > 0 && p->spent >= budget)
        continue;
      if (timed_run(p->path, shared, devnull, &round_runs[i]) != 0)
        fail(argv[0], p->path);
      p->spent += round_runs[i].seconds;
    }
    for (int i = 0; i < count; ++i) {
      if (round_runs[i].seconds < 0)
        printf("%s- -", i > 0 ? " " : "");
      else
        printf("%s%.6f %ld", i > 0 ? " " : "", round_runs[i].seconds, round_runs[i].minor_faults);
    }
    putchar('\n');
  }
  return 0;
}
