# Export control and resources of the shared module: exactly one exported name, vqmoduleinfo,
# and on Windows the message table and the version resource, elsewhere the message table's texts
# as a header. Called from the top CMakeLists.
function(vidiv_module_exports target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/res/vidiv.def)
  else()
    set(script ${PROJECT_SOURCE_DIR}/res/vidiv.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${script} -Wl,--no-undefined)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
endfunction()

# windmc stores the texts with the line endings of its input, so it reads a CR LF copy.
function(vidiv_module_resources target)
  find_program(VIDIV_MESSAGE_COMPILER NAMES ${CMAKE_MC_COMPILER} windmc REQUIRED)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/res)
  configure_file(${PROJECT_SOURCE_DIR}/res/messages.mc ${out}/messages.mc @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/res/version.rc.in ${out}/version.rc @ONLY)
  add_custom_command(
    OUTPUT ${out}/messages.rc ${out}/messages.h ${out}/MSG00409.bin
    COMMAND ${VIDIV_MESSAGE_COMPILER} -A -h ${out} -r ${out} ${out}/messages.mc
    DEPENDS ${out}/messages.mc
    COMMENT "Compiling the message table"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}/messages.rc ${out}/version.rc)
  set_source_files_properties(${out}/messages.rc PROPERTIES
    INCLUDE_DIRECTORIES ${out} OBJECT_DEPENDS ${out}/MSG00409.bin)
endfunction()

# The message table's texts for the system log of POSIX, made from the same res/messages.mc.
function(vidiv_message_texts target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(input ${PROJECT_SOURCE_DIR}/res/messages.mc)
  set(script ${PROJECT_SOURCE_DIR}/cmake/message_texts.cmake)
  add_custom_command(
    OUTPUT ${out}/message_texts.h
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${out}/message_texts.h -P ${script}
    DEPENDS ${input} ${script}
    COMMENT "Making the message texts"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}/message_texts.h)
  target_include_directories(${target} PRIVATE ${out})
endfunction()
