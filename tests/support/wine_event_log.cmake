# The Windows event log under Wine, which keeps no entries but traces every call: runs one test
# with that trace on, and fails unless the test passes and its standard error shows, in order,
# what that test's entries must show: the source registered by name on the local computer, each
# entry's type, category 0, event id and one string, the string at the level of its type, and the
# source deregistered.
# cmake -DEMULATOR=<emulator;arguments> -DPROGRAM=<test program> -DTEST=<suite.name> -P this
foreach(variable EMULATOR PROGRAM TEST)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# ReportEventW's trace: (source, type, category, event id, user id, string count, data size, ...)
function(entry type id level text)
  set(entry_patterns
    "ReportEventW \\([0-9A-F]+,0x000${type},0x0000,0x0000000${id},0+,0x0001,0x00000000,"
    "${level}:eventlog:ReportEventW L\"${text}\"" PARENT_SCOPE)
endfunction()
set(expected "RegisterEventSourceW \\(\\(null\\),L\"VQ log\"\\)")
if(TEST STREQUAL "EventLog.ReportsEntriesThroughTheEventSource")
  foreach(args "1;3;err;ERRO three" "2;4;warn;WARN four" "4;6;trace;DEBG six")
    entry(${args})
    list(APPEND expected ${entry_patterns})
  endforeach()
elseif(TEST STREQUAL "Writer.EveryLevelGoesToTheEventLogWithoutAFile")
  foreach(args "1;1;err;level -1" "1;1;err;level 0" "1;3;err;level 3" "2;4;warn;level 4"
               "4;5;trace;level 7" "4;7;trace;level 9")
    entry(${args})
    list(APPEND expected ${entry_patterns})
  endforeach()
else()
  message(FATAL_ERROR "no trace is known for ${TEST}")
endif()
list(APPEND expected "DeregisterEventSource \\(")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=+eventlog,fixme+advapi
          ${EMULATOR} ${PROGRAM} --gtest_filter=${TEST}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE trace)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the test failed (${status}):\n${output}\n${trace}")
endif()

list(LENGTH expected count)
set(next 0)
string(REPLACE "\r" "" trace "${trace}")
string(REPLACE "\n" ";" lines "${trace}")
foreach(line IN LISTS lines)
  if(next LESS count)
    list(GET expected ${next} pattern)
    if(line MATCHES "${pattern}")
      math(EXPR next "${next} + 1")
    endif()
  endif()
endforeach()
if(next LESS count)
  list(GET expected ${next} pattern)
  message(FATAL_ERROR "no trace line matches \"${pattern}\" (in order) in:\n${trace}")
endif()
