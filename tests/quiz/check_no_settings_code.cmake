# cmake -DNM=<nm> -DPROGRAM=<path> -DEXPECT=<absent|present> -P check_no_settings_code.cmake
# Lists the symbols of PROGRAM with `nm -C` and looks for those of the code that a program which
# uses no setting must not link: the settings' extension and per-option settings, the option-file
# reader, the completion script and manual page writers, the columns of text, which only a
# wrapped or GNU-style listing measures, and the tree of commands.
#   EXPECT=absent:  fails if any of them is there (a program that uses no setting).
#   EXPECT=present: fails unless each of them is there (a program that uses them all), which
#                   shows that the names below are spelled as nm shows them.
# Either way the program must hold the scan's symbol: a program without symbols proves nothing.
# Without nm, says "skipped" and passes, which the test's SKIP_REGULAR_EXPRESSION reports as a
# skip.
if(NOT NM OR NOT EXISTS "${NM}")
  message("no nm to run: skipped")
  return()
endif()

# Names as nm -C shows them, without the parameter list, before which an ABI tag may stand.
set(forbidden
  "quiz::internal::SettingsExtension"
  "quiz::OptionSet::OptionSet(quiz::Settings const&"
  "quiz::OptionSet::addAlias"
  "quiz::OptionSet::setPlaceholder"
  "quiz::OptionSet::setGroup"
  "quiz::OptionSet::require"
  "quiz::OptionSet::setEnvironmentVariable"
  "quiz::internal::OptionFileReader"
  "quiz::writeCompletion"
  "quiz::writeCommandCompletion"
  "quiz::writeManPage"
  "quiz::internal::columnsOf"
  "quiz::CommandTree::scan"
  "quiz::Command::writeListing"
  "quiz::internal::ForwardedRecord")

execute_process(COMMAND "${NM}" -C "${PROGRAM}"
                RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${PROGRAM} failed (${status}):\n${errors}")
endif()
string(FIND "${symbols}" "quiz::OptionSet::scan" scanAt)
if(scanAt EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} shows no symbol quiz::OptionSet::scan: nothing to check")
endif()

# The whole line of `symbols` at `at`.
function(line_at at result)
  string(SUBSTRING "${symbols}" 0 ${at} before)
  string(FIND "${before}" "\n" start REVERSE)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${symbols}" ${start} -1 rest)
  string(FIND "${rest}" "\n" end)
  string(SUBSTRING "${rest}" 0 ${end} line)
  set(${result} "${line}" PARENT_SCOPE)
endfunction()

set(found "")
set(missing "")
foreach(name IN LISTS forbidden)
  string(FIND "${symbols}" "${name}" at)
  if(at EQUAL -1)
    string(APPEND missing "  ${name}\n")
  else()
    line_at(${at} line)
    string(APPEND found "  ${line}\n")
  endif()
endforeach()

if(EXPECT STREQUAL "absent" AND NOT found STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} uses no setting, yet links settings' code, such as:\n${found}")
elseif(EXPECT STREQUAL "present" AND NOT missing STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} uses every setting, yet nm shows none of:\n${missing}")
elseif(NOT EXPECT STREQUAL "absent" AND NOT EXPECT STREQUAL "present")
  message(FATAL_ERROR "EXPECT must be absent or present, not '${EXPECT}'")
endif()
