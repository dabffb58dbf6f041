# The layer check of the module's sources, against the layer table that the build links by
# (src/layers.cmake): a folder of src/ includes only the folders that its row names (and the
# public header include/vqlog/, which anyone may include), and each folder that its row names.
# Fails naming every include that breaks the table, by file, line and include, and every use in
# the table that no include makes; prints which folder includes which.
# cmake -DSOURCE_DIR=<the repository's src/> -P this
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

include(${SOURCE_DIR}/layers.cmake)
set(layers ${VIDIV_LAYERS})
set(anyone vqlog)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT sources)
set(violations "")
set(edges "")
foreach(source IN LISTS sources)
  string(REGEX REPLACE "/.*" "" folder "${source}")
  if(source STREQUAL folder OR NOT folder IN_LIST layers)
    list(APPEND violations "src/${source}: lies in no layer (${layers})")
    continue()
  endif()

  # One list element a line. The characters that CMake's lists treat specially never occur in
  # an include's name, so they are replaced before the split to keep the line numbers right.
  file(READ ${SOURCE_DIR}/${source} content)
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")

  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(included MATCHES "^([^/]+)/")
      set(target "${CMAKE_MATCH_1}")
    elseif(folder STREQUAL "platform")
      # The per-platform headers beside the platform's own files.
      set(target platform)
    else()
      list(APPEND violations "src/${source}:${number}: #include \"${included}\" names no folder")
      continue()
    endif()
    if(target IN_LIST anyone)
      continue()
    endif()
    if(NOT target IN_LIST layers)
      list(APPEND violations
        "src/${source}:${number}: #include \"${included}\": ${target} is no layer of src/")
      continue()
    endif()
    if(NOT target STREQUAL folder)
      list(APPEND edges "${folder} -> ${target}")
      if(NOT target IN_LIST VIDIV_LAYER_USES_${folder})
        string(REPLACE ";" ", " may "${VIDIV_LAYER_USES_${folder}}")
        if(may STREQUAL "")
          set(may "nothing")
        endif()
        list(APPEND violations
          "src/${source}:${number}: #include \"${included}\": ${folder} may include ${may}")
      endif()
    endif()
  endforeach()
endforeach()

# The include graph between folders, with the number of includes behind each edge.
list(SORT edges)
set(graph "")
set(counted "")
foreach(edge IN LISTS edges)
  if(edge IN_LIST counted)
    continue()
  endif()
  list(APPEND counted "${edge}")
  set(count 0)
  foreach(other IN LISTS edges)
    if(other STREQUAL edge)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  string(APPEND graph "\n  ${edge} (${count})")
endforeach()
message(STATUS "includes between folders:${graph}")

# A use that the table names and no include makes would link a layer with one it does not need.
foreach(layer IN LISTS layers)
  foreach(used IN LISTS VIDIV_LAYER_USES_${layer})
    if(NOT "${layer} -> ${used}" IN_LIST counted)
      list(APPEND violations "src/layers.cmake: ${layer} uses ${used}, but no file of ${layer} includes it")
    endif()
  endforeach()
endforeach()

if(violations)
  # Unformatted, one a line, so that each reads as file:line.
  foreach(violation IN LISTS violations)
    message(NOTICE "${violation}")
  endforeach()
  list(LENGTH violations count)
  message(FATAL_ERROR "${count} break(s) of the layer table")
endif()
list(LENGTH sources count)
message(STATUS "${count} files keep to the layers")
