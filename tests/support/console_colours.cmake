# The console's colours as a terminal receives them: runs one test of a test program in the child
# role "console" (it logs levels -1, 2, 4, 6 and 9 with colouring on) under a pseudo-terminal
# (util-linux's script), and fails unless the bytes show each line after the colour of its level:
# bright red for -1 and 2, bright yellow for 4, bright cyan for 9. Under Wine the console's own
# attribute changes come out as these same sequences.
# cmake [-DEMULATOR="<emulator and its arguments>"] -DPROGRAM=<test program> -DTEST=<suite.name> -P this
foreach(variable PROGRAM TEST)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
find_program(SCRIPT script)
if(NOT SCRIPT)
  message(FATAL_ERROR "script (util-linux) is needed for a pseudo-terminal")
endif()

set(emulator "${EMULATOR}")
set(command "env VIDIV_CHILD_ROLE=console ${emulator} ${PROGRAM} --gtest_filter=${TEST}")
execute_process(COMMAND ${SCRIPT} -qec "${command}" /dev/null
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the test failed (${status}):\n${output}\n${errors}")
endif()

# Colour sequences as "<SGR91>" and the like: no brackets, which CMake's lists would take for
# their own.
string(ASCII 27 escape)
string(REPLACE "\r" "" output "${output}")
string(REGEX REPLACE "${escape}\\[([0-9;]*)m" "<SGR\\1>" output "${output}")
# The colour in effect where a line's text begins is the last colour sequence before it: a
# console that draws the same colour twice in a row (Wine's does) sends it only once.
function(expect_line colour text)
  string(FIND "${output}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "no line shows \"${text}\" in:\n${output}")
  endif()
  string(SUBSTRING "${output}" 0 ${at} before)
  string(REGEX MATCHALL "<SGR[0-9;]*>" sequences "${before}")
  list(POP_BACK sequences last)
  if(NOT last STREQUAL "<SGR${colour}>")
    message(FATAL_ERROR "\"${text}\" is shown after ${last}, not <SGR${colour}>, in:\n${output}")
  endif()
endfunction()
expect_line(91 "level -1")
expect_line(91 "level 2")
expect_line(93 "level 4")
expect_line(96 "level 9")
