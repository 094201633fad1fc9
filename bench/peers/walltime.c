/* walltime RUNS BUDGET_SECONDS PROGRAM... -- [ARG...]
   Runs each PROGRAM with the same arguments, its standard output on /dev/null, and prints one
   line per program, in the order given: "MEDIAN_SECONDS RUNS", the median wall time of one
   run from fork to exit and how many runs it is the median of.
   The programs take turns, one run each per round, so that a drift of the machine's speed
   (another load, the clock) falls on all of them alike instead of on whichever ran then.
   Each program has one run first that is not counted, to warm the caches. A program whose
   runs have used BUDGET_SECONDS stops after at least three, so a slow one cannot make the
   whole comparison take hours. Measuring here instead of in the shell keeps the shell's own
   forks out of the figures. Exits 1 if a run does not exit with status 0. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct program {
  char* path;
  double* times; /* one per counted run */
  int done;
  double spent;
};

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* The run's wall time in seconds, or a negative number if it did not exit with status 0.
   argv[0] is replaced by the program's path, the rest are the shared arguments. */
static double timed_run(char* path, char** argv, int devnull) {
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
  if (waitpid(pid, &status, 0) != pid)
    return -1;
  double elapsed = now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

static void fail(const char* self, const char* path) {
  fprintf(stderr, "%s: a run of %s failed\n", self, path);
  exit(1);
}

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* times, int n) {
  qsort(times, (size_t)n, sizeof *times, by_value);
  return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

int main(int argc, char** argv) {
  int separator = 3;
  while (separator < argc && strcmp(argv[separator], "--") != 0)
    ++separator;
  int runs = argc > 1 ? atoi(argv[1]) : 0;
  int count = separator - 3;
  if (separator == argc || count < 1 || runs < 1) {
    fprintf(stderr, "usage: %s RUNS BUDGET_SECONDS PROGRAM... -- [ARG...]\n", argv[0]);
    return 2;
  }
  double budget = atof(argv[2]);
  /* The arguments after "--", with the slot before them reused for each program's path. */
  char** shared = argv + separator;
  int devnull = open("/dev/null", O_WRONLY);
  struct program* programs = calloc((size_t)count, sizeof *programs);
  if (devnull < 0 || programs == NULL)
    return 2;

  for (int i = 0; i < count; ++i) {
    programs[i].path = argv[3 + i];
    programs[i].times = malloc(sizeof(double) * (size_t)runs);
    if (programs[i].times == NULL)
      return 2;
    if (timed_run(programs[i].path, shared, devnull) < 0)
      fail(argv[0], programs[i].path);
  }
  for (int round = 0; round < runs; ++round) {
    for (int i = 0; i < count; ++i) {
      struct program* p = &programs[i];
      if (p->done >= 3 && p->spent >= budget)
        continue;
      double t = timed_run(p->path, shared, devnull);
      if (t < 0)
        fail(argv[0], p->path);
      p->times[p->done++] = t;
      p->spent += t;
    }
  }
  for (int i = 0; i < count; ++i)
    printf("%.6f %d\n", median(programs[i].times, programs[i].done), programs[i].done);
  return 0;
}
