/* The five-line report that every peer program prints. It is shared so that the programs
   differ only in how they scan their arguments, and it writes each line with one write(2)
   as quiz does, so the output side costs the same everywhere. Valid C and C++. */
#ifndef PEERS_REPORT_H
#define PEERS_REPORT_H

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Short writes are retried; failures are ignored, as quiz ignores them. */
static inline void write_all(const char* buf, size_t len) {
  while (len > 0) {
    ssize_t n = write(STDOUT_FILENO, buf, len);
    if (n <= 0)
      return;
    buf += n;
    len -= (size_t)n;
  }
}

/* "label value\n"; values of any length, so the line lives on the heap. */
static inline void write_line(const char* label, const char* value) {
  size_t label_len = strlen(label), value_len = strlen(value);
  char* line = (char*)malloc(label_len + value_len + 2);
  if (line == NULL)
    abort();
  memcpy(line, label, label_len);
  line[label_len] = ' ';
  memcpy(line + label_len + 1, value, value_len);
  line[label_len + 1 + value_len] = '\n';
  write_all(line, label_len + value_len + 2);
  free(line);
}

/* "tail: [a b c]\n", sized in a first pass so that it is one allocation and one write. */
static inline void write_tail(char* const* tail, size_t count) {
  size_t len = strlen("tail: [") + strlen("]\n");
  for (size_t i = 0; i < count; ++i)
    len += strlen(tail[i]) + (i > 0);
  char* line = (char*)malloc(len);
  if (line == NULL)
    abort();
  char* out = line;
  memcpy(out, "tail: [", 7);
  out += 7;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0)
      *out++ = ' ';
    size_t arg_len = strlen(tail[i]);
    memcpy(out, tail[i], arg_len);
    out += arg_len;
  }
  memcpy(out, "]\n", 2);
  write_all(line, len);
  free(line);
}

static inline void report(const char* word, long long numb, int fork, const char* svar,
                          char* const* tail, size_t tail_count) {
  char number[24];
  snprintf(number, sizeof number, "%lld", numb);
  write_line("word:", word);
  write_line("numb:", number);
  write_line("fork:", fork ? "true" : "false");
  write_line("svar:", svar);
  write_tail(tail, tail_count);
}

#endif
