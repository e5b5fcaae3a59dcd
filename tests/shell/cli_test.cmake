# Runs the real executable with its command line and checks the usage text,
# the exit status and the mod line. Called as
#   cmake -DVORLANIK=<path to executable> -P cli_test.cmake

if(NOT VORLANIK)
  message(FATAL_ERROR "VORLANIK is not set")
endif()

set(usage_line "Usage: vorlanik [options] [<replay.rpl>]")

# Runs the executable with the given arguments; checks exit status 1, the
# usage line and 77 option lines, and leaves standard output in `out`.
function(expect_usage label)
  execute_process(COMMAND "${VORLANIK}" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${label}: exit status ${rc}, expected 1")
  endif()
  string(FIND "${stdout}" "\n${usage_line}\n\nOptions:\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${label}: no usage line in:\n${stdout}")
  endif()
  string(REGEX MATCHALL "\n   -[a-z]+( -?[0-9]+)?" option_lines "\n${stdout}")
  list(LENGTH option_lines count)
  if(NOT count EQUAL 77)
    message(FATAL_ERROR "${label}: ${count} option lines, expected 77")
  endif()
  if(NOT stderr STREQUAL "")
    message(FATAL_ERROR "${label}: unexpected standard error: ${stderr}")
  endif()
  set(out "${stdout}" PARENT_SCOPE)
endfunction()

expect_usage("-help" -help)
foreach(line "   -width 1280\n" "   -height 720\n" "   -altimeter 0\n" "   -noreload\n" "   -hairquality 0\n")
  string(FIND "${out}" "\n${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "-help: missing line '${line}'")
  endif()
endforeach()

expect_usage("-h" -h)

expect_usage("-width 800 -h" -width 800 -h)
string(FIND "${out}" "\n   -width 800\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "-width 800 -h: width not shown as 800:\n${out}")
endif()

# A mod argument announces itself on standard error before the usage.
execute_process(COMMAND "${VORLANIK}" judo.vkm -h
  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "judo.vkm -h: exit status ${rc}, expected 1")
endif()
if(NOT stderr STREQUAL "Using mod judo.vkm\n")
  message(FATAL_ERROR "judo.vkm -h: standard error was '${stderr}'")
endif()
