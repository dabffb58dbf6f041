# The platform layer's needs on Windows, included by src/CMakeLists.txt: the system libraries it
# links besides the default ones, advapi32 (the event log) and version.
target_link_libraries(vidiv_platform_objects PUBLIC advapi32 version)
