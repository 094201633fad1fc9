/* walltime ROUNDS BUDGET_SECONDS PROGRAM... -- [ARG...]
   Runs each PROGRAM with the same arguments, its standard output on /dev/null, and prints one
   line per program, in the order given:
     MEDIAN_SECONDS RUNS MEDIAN_RATIO MEDIAN_MINOR_FAULTS
   the median wall time of one run from fork to exit, how many runs it is the median of, the
   median over those rounds of the run's time divided by the first program's time in the same
   round, and the median of the run's minor page faults (from wait4's resource usage).
   Every round runs each program once, in an order shuffled anew for each round, so that a drift
   of the machine's speed (another load, the clock) and the effect of running just after a
   given program fall on all of them alike. The per-round ratio cancels most of what a round
   shares; its median is the figure to compare programs by. Each program has one run first that
   is not counted, to warm the caches. A program other than the first whose runs have used
   BUDGET_SECONDS sits out the remaining rounds once it has at least three, so a slow one cannot
   make the whole comparison take hours. Measuring here instead of in the shell keeps the
   shell's own forks out of the figures. Exits 1 if a run does not exit with status 0. */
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
  double* times;  /* one per counted run */
  double* ratios; /* this run's time over the first program's in the same round */
  double* faults; /* minor page faults of each counted run */
  int done;
  double spent;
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

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* values, int n) {
  qsort(values, (size_t)n, sizeof *values, by_value);
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* xorshift64: a fixed seed, so that two invocations shuffle alike. */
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
  double* round_times = checked_malloc(sizeof *round_times * (size_t)count);
  struct run run;
  for (int i = 0; i < count; ++i) {
    programs[i] = (struct program){.path = argv[3 + i]};
    programs[i].times = checked_malloc(sizeof(double) * (size_t)rounds);
    programs[i].ratios = checked_malloc(sizeof(double) * (size_t)rounds);
    programs[i].faults = checked_malloc(sizeof(double) * (size_t)rounds);
    order[i] = i;
    if (timed_run(programs[i].path, shared, devnull, &run) != 0)
      fail(argv[0], programs[i].path);
  }

  uint64_t random_state = 0x9e3779b97f4a7c15u;
  for (int round = 0; round < rounds; ++round) {
    shuffle(order, count, &random_state);
    for (int k = 0; k < count; ++k) {
      int i = order[k];
      struct program* p = &programs[i];
      round_times[i] = -1;
      if (i > 0 && p->done >= 3 && p->spent >= budget)
        continue;
      if (timed_run(p->path, shared, devnull, &run) != 0)
        fail(argv[0], p->path);
      round_times[i] = run.seconds;
      p->times[p->done] = run.seconds;
      p->faults[p->done] = (double)run.minor_faults;
      p->spent += run.seconds;
    }
    /* The ratios once the round is over, whichever order it ran in. */
    for (int i = 0; i < count; ++i) {
      if (round_times[i] < 0)
        continue;
      programs[i].ratios[programs[i].done] = round_times[i] / round_times[0];
      ++programs[i].done;
    }
  }
  for (int i = 0; i < count; ++i) {
    struct program* p = &programs[i];
    printf("%.6f %d %.4f %.0f\n", median(p->times, p->done), p->done, median(p->ratios, p->done),
           median(p->faults, p->done));
  }
  return 0;
}
