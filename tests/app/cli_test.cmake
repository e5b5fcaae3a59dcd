# Runs the real executable with its command line and checks the usage text,
# the exit status and the mod line. The game writes its diagnostics to
# "stderr.txt" in the working directory, so every run happens in a fresh
# folder of its own. Called as
#   cmake -DVORLANIK=<path to executable> -DWORK_DIR=<scratch folder> -P cli_test.cmake

if(NOT VORLANIK)
  message(FATAL_ERROR "VORLANIK is not set")
endif()
if(NOT WORK_DIR)
  message(FATAL_ERROR "WORK_DIR is not set")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(usage_line "Usage: vorlanik [options] [<replay.rpl>]")

# Runs the executable with the given arguments; checks exit status 1, the
# usage line, 77 option lines and the text's 83 lines, and leaves standard
# output in `out` and "stderr.txt" in `log`.
function(expect_usage label)
  file(REMOVE "${WORK_DIR}/stderr.txt")
  execute_process(COMMAND "${VORLANIK}" ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" TIMEOUT 30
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
  string(REGEX MATCHALL "\n" newlines "${stdout}")
  list(LENGTH newlines line_count)
  if(NOT line_count EQUAL 83)
    message(FATAL_ERROR "${label}: ${line_count} lines, expected 83")
  endif()
  if(NOT stdout MATCHES "^4\\.7\n[^\n]+\n\n")
    message(FATAL_ERROR "${label}: no version and contact lines in:\n${stdout}")
  endif()
  if(NOT stderr STREQUAL "")
    message(FATAL_ERROR "${label}: unexpected standard error: ${stderr}")
  endif()
  if(NOT EXISTS "${WORK_DIR}/stderr.txt")
    message(FATAL_ERROR "${label}: no stderr.txt written")
  endif()
  file(READ "${WORK_DIR}/stderr.txt" log)
  # The usage ends the program before the settings are read or a window opens.
  if(EXISTS "${WORK_DIR}/default.cfg")
    message(FATAL_ERROR "${label}: default.cfg written")
  endif()
  set(out "${stdout}" PARENT_SCOPE)
  set(log "${log}" PARENT_SCOPE)
endfunction()

expect_usage("-help" -help)
if(NOT log STREQUAL "")
  message(FATAL_ERROR "-help: stderr.txt was '${log}', expected empty")
endif()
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

# A mod argument announces itself in "stderr.txt" before the usage, and
# nothing else is written there.
expect_usage("jump.vkm -h" jump.vkm -h)
if(NOT log STREQUAL "Using mod jump.vkm\n")
  message(FATAL_ERROR "jump.vkm -h: stderr.txt was '${log}'")
endif()
