# The Windows event log under Wine, which keeps no entries but traces every call: runs the unit
# test EventLog.ReportsEntriesThroughTheEventSource with that trace on, and fails unless the test
# passes and its standard error shows, in order, the source registered by name on the local
# computer, each entry's type, category 0, event id and one string, then the string itself at
# the level of its type, and the source deregistered.
# cmake -DEMULATOR=<emulator;arguments> -DPROGRAM=<vidiv_unit_tests.exe> -P this
foreach(variable EMULATOR PROGRAM)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=+eventlog,fixme+advapi
          ${EMULATOR} ${PROGRAM} --gtest_filter=EventLog.ReportsEntriesThroughTheEventSource
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE trace)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the test failed (${status}):\n${output}\n${trace}")
endif()

# ReportEventW's trace: (source, type, category, event id, user id, string count, data size, ...)
set(expected
  "RegisterEventSourceW \\(\\(null\\),L\"VQ log\"\\)"
  "ReportEventW \\([0-9A-F]+,0x0001,0x0000,0x00000003,0+,0x0001,0x00000000,"
  "err:eventlog:ReportEventW L\"ERRO three\""
  "ReportEventW \\([0-9A-F]+,0x0002,0x0000,0x00000004,0+,0x0001,0x00000000,"
  "warn:eventlog:ReportEventW L\"WARN four\""
  "ReportEventW \\([0-9A-F]+,0x0004,0x0000,0x00000006,0+,0x0001,0x00000000,"
  "trace:eventlog:ReportEventW L\"DEBG six\""
  "DeregisterEventSource \\(")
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
