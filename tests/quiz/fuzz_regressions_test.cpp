// Inputs found by fuzzing, kept as regression cases.
#include <gtest/gtest.h>
