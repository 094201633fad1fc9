# cmake -DPROGRAM=<path> -DDIRECTORY=<dir> -DARGUMENTS=<list> [-DENVIRONMENT=<list>] -DEXPECTED=<file>
#       -P check_example.cmake
# Runs the program from DIRECTORY (PROGRAM may be relative to it, so that a program that names
# itself by argv[0] prints the same name wherever the build folder is) and compares "status",
# "stdout" and "stderr" with the expected file, which holds them in this form:
#   status: <n>
#   --- stdout
#   <bytes>--- stderr
#   <bytes>
# ENVIRONMENT, "variable=value" items, is added to the program's environment.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM} ${ARGUMENTS}
                WORKING_DIRECTORY ${DIRECTORY}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(actual "status: ${status}\n--- stdout\n${out}--- stderr\n${err}")
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS}\n=== expected:\n${expected}\n=== actual:\n${actual}")
endif()
