# The static checks of the repository's .clang-tidy over the module's, the reference host's, the
# tools' and the tests' sources (src/, host/, tools/, tests/), as the build compiles them: fails on
# any warning, printing each one. Without clang-tidy it says so and the test counts as skipped.
# cmake -DSOURCE_DIR=<repository> -DBUILD_DIR=<build tree with compile_commands.json> -P this
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR BUILD_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

find_program(CLANG_TIDY NAMES clang-tidy clang-tidy-14)
find_program(RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14)
if(NOT CLANG_TIDY OR NOT RUN_CLANG_TIDY)
  message(NOTICE "clang-tidy is missing (Debian package clang-tidy): the static checks are skipped")
  return()
endif()

# clang-tidy checks a file once for each of its compile commands, and every test program builds
# the test support sources again with the same definitions. One command is kept for each file and
# set of definitions (the host's variants differ in theirs), in a database of the check's own.
file(READ ${BUILD_DIR}/compile_commands.json database)
string(JSON last LENGTH "${database}")
math(EXPR last "${last} - 1")
set(seen)
set(kept "")
foreach(index RANGE ${last})
  string(JSON entry GET "${database}" ${index})
  string(JSON source GET "${entry}" file)
  string(JSON command GET "${entry}" command)
  string(REGEX MATCHALL " -D[^ ]+" definitions "${command}")
  list(SORT definitions)
  string(SHA1 key "${source}${definitions}")
  if(NOT key IN_LIST seen)
    list(APPEND seen ${key})
    if(kept)
      string(APPEND kept ",\n")
    endif()
    string(APPEND kept "${entry}")
  endif()
endforeach()
file(WRITE ${BUILD_DIR}/clang-tidy/compile_commands.json "[\n${kept}\n]\n")

# The translation units and headers of the repository's own code, by full path.
string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" root "${SOURCE_DIR}")
execute_process(
  COMMAND ${RUN_CLANG_TIDY} -quiet -clang-tidy-binary ${CLANG_TIDY} -p ${BUILD_DIR}/clang-tidy
          "-header-filter=^${root}/(src|host|include|tests|tools)/"
          "^${root}/(src|host|tests|tools)/"
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)

string(ASCII 27 escape)
string(REGEX REPLACE "${escape}\\[[0-9;]*m" "" output "${output}${errors}")
string(REGEX MATCHALL "[^\n]*(warning|error): [^\n]*" findings "${output}")
list(REMOVE_DUPLICATES findings)
if(findings OR NOT status EQUAL 0)
  # Each diagnostic with the source lines and notes that clang-tidy printed after it; the
  # commands and the counts of suppressed warnings are left out.
  string(REGEX REPLACE "[^\n]*clang-tidy[^\n]* -p=[^\n]*\n" "" shown "${output}")
  string(REGEX REPLACE "[^\n]*warnings? generated\\.\n" "" shown "${shown}")
  string(REGEX REPLACE "[^\n]*Suppressed [0-9]+ warnings[^\n]*\n" "" shown "${shown}")
  string(REGEX REPLACE "[^\n]*Use -header-filter[^\n]*\n" "" shown "${shown}")
  message(NOTICE "${shown}")
  list(LENGTH findings count)
  message(FATAL_ERROR "clang-tidy: ${count} finding(s), exit status ${status}")
endif()
message(STATUS "clang-tidy: no findings")
