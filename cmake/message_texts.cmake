# The texts of the Windows message table (res/messages.mc) as a C++ header for the POSIX system
# log, so that both targets send the same words: each text is "<words>%1" on one line, and the
# header holds the words by message id.
# cmake -DINPUT=<messages.mc> -DOUTPUT=<header> -P this
cmake_minimum_required(VERSION 3.25)

foreach(variable INPUT OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(STRINGS ${INPUT} lines)
set(id "")
set(in_text FALSE)
set(largest 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(in_text)
    if(line STREQUAL ".")
      set(in_text FALSE)
      set(id "")
    elseif(DEFINED text_${id})
      message(FATAL_ERROR "message ${id} has more than one line; the system log takes one")
    elseif(line MATCHES "^([^%]*)%1$")
      set(text_${id} "${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "message ${id} does not end in its only insert %1: ${line}")
    endif()
  elseif(line MATCHES "^MessageId=([0-9]+)$")
    set(id ${CMAKE_MATCH_1})
    if(id GREATER largest)
      set(largest ${id})
    endif()
  elseif(line MATCHES "^Language=" AND NOT id STREQUAL "")
    set(in_text TRUE)
  endif()
endforeach()

set(entries "")
foreach(at RANGE ${largest})
  if(DEFINED text_${at})
    string(REPLACE "\\" "\\\\" escaped "${text_${at}}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    string(APPEND entries "    \"${escaped}\",\n")
  else()
    string(APPEND entries "    nullptr,\n")
  endif()
endforeach()

string(CONFIGURE
"// Made from res/messages.mc by cmake/message_texts.cmake at build time.
#pragma once

namespace vidiv::platform {

// The text of each message before its \"%1\", by message id; null for an id without a text.
inline constexpr const char* MESSAGE_TEXTS[] = {
@entries@};

} // namespace vidiv::platform
" header @ONLY)
file(WRITE ${OUTPUT} "${header}")
