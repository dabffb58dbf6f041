# The platform layer's needs on POSIX, included by src/CMakeLists.txt: the dynamic loader's
# library, and the message table's texts for the system log (message_texts.h).
target_link_libraries(vidiv_platform_objects PUBLIC ${CMAKE_DL_LIBS})
vidiv_message_texts(vidiv_platform_objects)
