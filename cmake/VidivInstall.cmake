# Installation and packages: the module, the reference host library, vqlog, the public headers, a
# CMake package configuration (find_package(vidiv CONFIG)) and the documentation; CPack makes a
# ZIP on Windows and a .deb and a .tar.gz on POSIX. The same names inside this build, for the
# example host (examples/host). Included from the top CMakeLists.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

add_library(vidiv_headers INTERFACE)
target_include_directories(vidiv_headers INTERFACE ${PROJECT_SOURCE_DIR}/include)
add_library(vidiv::headers ALIAS vidiv_headers)
add_library(vidiv::module ALIAS vidiv)
add_library(vidiv::vqsd7 ALIAS vqsd7)

# Windows keeps programs and their DLLs together. On POSIX the module, the host library and
# vqlog, which loads the module from its own directory, share a directory of their own, and
# bin/vqlog is a link to it.
if(WIN32)
  set(VIDIV_INSTALL_MODULE_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(VIDIV_INSTALL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/vidiv)
  set_target_properties(vqlog PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
set(VIDIV_INSTALL_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vidiv)

install(FILES $<TARGET_FILE:vidiv> DESTINATION ${VIDIV_INSTALL_MODULE_DIR})
install(TARGETS vqsd7 vqlog
  RUNTIME DESTINATION ${VIDIV_INSTALL_MODULE_DIR}
  LIBRARY DESTINATION ${VIDIV_INSTALL_MODULE_DIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(NOT WIN32)
  file(CREATE_LINK ../${CMAKE_INSTALL_LIBDIR}/vidiv/vqlog ${CMAKE_CURRENT_BINARY_DIR}/vqlog-link
    SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vqlog-link DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME vqlog)
endif()
install(FILES include/vqlog/vqlog.h include/vqlog/vqlog_host.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vqlog)
install(FILES host/include/vqhost/reference_host.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vqhost)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The installed files as the package configuration names them, relative to the prefix.
set(VIDIV_MODULE_FILE ${VIDIV_INSTALL_MODULE_DIR}/vidiv${CMAKE_SHARED_LIBRARY_SUFFIX})
if(WIN32)
  set(VIDIV_HOST_FILE ${VIDIV_INSTALL_MODULE_DIR}/vqsd7${CMAKE_SHARED_LIBRARY_SUFFIX})
  set(import ${CMAKE_INSTALL_LIBDIR}/${CMAKE_IMPORT_LIBRARY_PREFIX}vqsd7${CMAKE_IMPORT_LIBRARY_SUFFIX})
  set(VIDIV_HOST_LINK_PROPERTY "IMPORTED_IMPLIB \"\${_vidiv_prefix}/${import}\"")
else()
  set(VIDIV_HOST_FILE ${VIDIV_INSTALL_MODULE_DIR}/libvqsd7${CMAKE_SHARED_LIBRARY_SUFFIX})
  set(VIDIV_HOST_LINK_PROPERTY "IMPORTED_SONAME libvqsd7${CMAKE_SHARED_LIBRARY_SUFFIX}")
endif()
configure_file(cmake/vidivConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/vidivConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vidivConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vidivConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/vidivConfigVersion.cmake DESTINATION ${VIDIV_INSTALL_CONFIG_DIR})

set(CPACK_PACKAGE_NAME vidiv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "vidiv")
set(CPACK_PACKAGE_CONTACT "vidiv maintainers <vidiv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "VQ LOG Library: a logging plug-in module with its command-line host vqlog")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vidiv-${PROJECT_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGE_FILE_NAME vidiv-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()
include(CPack)
