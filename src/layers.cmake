# The layer table of src/: each layer (a folder) with the layers it uses, lowest first. The build
# links each layer with the layers of its row and no others (src/CMakeLists.txt), and the include
# check lets each folder include only the folders of its row (tests/artifacts/check_layers.cmake),
# so the table states what both enforce. A row names only layers of the rows before it, which keeps
# the layers free of cycles.
#
# Sets VIDIV_LAYERS (every layer, lowest first) and VIDIV_LAYER_USES_<layer> for each.

set(VIDIV_LAYERS "")

# vidiv_layer_row(<layer> [USES <layers of earlier rows>...])
function(vidiv_layer_row layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  foreach(used IN LISTS arg_USES)
    if(NOT used IN_LIST VIDIV_LAYERS)
      message(FATAL_ERROR "the layer ${layer} uses ${used}, which no earlier row of the table names")
    endif()
  endforeach()
  set(VIDIV_LAYERS ${VIDIV_LAYERS} ${layer} PARENT_SCOPE)
  set(VIDIV_LAYER_USES_${layer} ${arg_USES} PARENT_SCOPE)
endfunction()

vidiv_layer_row(base)
vidiv_layer_row(platform   USES base)
vidiv_layer_row(format     USES base platform)
vidiv_layer_row(util       USES base platform)
vidiv_layer_row(hostlink   USES base platform format)
vidiv_layer_row(module     USES base platform hostlink)
vidiv_layer_row(settings   USES base platform)
vidiv_layer_row(writer     USES base platform format util hostlink settings)
vidiv_layer_row(properties USES base format hostlink settings)
vidiv_layer_row(logger     USES base format hostlink module settings writer properties)
vidiv_layer_row(entry      USES base platform format hostlink module logger)
vidiv_layer_row(lifetime   USES platform hostlink module writer)
