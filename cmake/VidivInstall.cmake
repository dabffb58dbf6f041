# Installation and packages: the module, the reference host library, vqlog, the public headers, a
# CMake package configuration (find_package(vidiv CONFIG)), on POSIX a pkg-config file, the
# documentation and the man page; CPack makes an archive of it all, a ZIP on Windows and a .tar.gz
# on POSIX (the Debian packages come from debian/, with dpkg-buildpackage). The same names inside
# this build, for the example host (examples/host). Included from the top CMakeLists.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Directories that everyone may read, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The public headers, and vqlog/vqlog_paths.h with the module's path that the build writes (below).
set(VIDIV_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated/include)
add_library(vidiv_headers INTERFACE)
target_include_directories(vidiv_headers INTERFACE ${PROJECT_SOURCE_DIR}/include
  ${VIDIV_GENERATED_INCLUDE_DIR})
# The helpers load the module with the platform's loader.
target_link_libraries(vidiv_headers INTERFACE ${CMAKE_DL_LIBS})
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

# Two components: runtime (what runs: the module, the host library, vqlog and its manual, the
# documentation) and development (what a host's build needs), as debian/*.install splits them.
install(TARGETS vidiv
  RUNTIME DESTINATION ${VIDIV_INSTALL_MODULE_DIR} COMPONENT runtime
  LIBRARY DESTINATION ${VIDIV_INSTALL_MODULE_DIR} COMPONENT runtime
  # Hosts load the module and never link it: its import library is in no package.
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT unpackaged EXCLUDE_FROM_ALL)
install(TARGETS vqsd7 vqlog
  RUNTIME DESTINATION ${VIDIV_INSTALL_MODULE_DIR} COMPONENT runtime
  LIBRARY DESTINATION ${VIDIV_INSTALL_MODULE_DIR} COMPONENT runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
# Below docs/, so that the README's links into it hold in the installed tree too.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT runtime
  PATTERN vqlog.1 EXCLUDE)
install(DIRECTORY include/vqlog DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES host/include/vqhost/reference_host.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vqhost COMPONENT development)
set(VIDIV_INSTALL_DEV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vidiv-dev)
install(DIRECTORY examples/ DESTINATION ${VIDIV_INSTALL_DEV_DOC_DIR}/examples
  COMPONENT development)

if(NOT WIN32)
  file(CREATE_LINK ../${CMAKE_INSTALL_LIBDIR}/vidiv/vqlog ${CMAKE_CURRENT_BINARY_DIR}/vqlog-link
    SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vqlog-link DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME vqlog COMPONENT runtime)

  # The man page compressed as Debian wants it: gzip -9 without the name and time stamp, so that
  # the same sources give the same bytes.
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/man/vqlog.1)
  find_program(VIDIV_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/vqlog.1 ${man_page}
    COMMAND ${VIDIV_GZIP} -9nf ${man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/vqlog.1 VERBATIM)
  add_custom_target(vidiv_compressed_docs ALL DEPENDS ${man_page}.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()
install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES debian/copyright DESTINATION ${VIDIV_INSTALL_DEV_DOC_DIR}
  COMPONENT development)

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
# The module's path for the host helpers' default load (vqlog/vqlog_paths.h). On POSIX: in the build
# tree the built module, installed the installed one, written at install time for the prefix of
# that install (a .deb's too). An archive, which CPack stages under _CPack_Packages and which
# unpacks anywhere, and Windows have the file name alone, which the platform's search finds (on
# Windows beside the program or on the PATH, as the package's bin/ keeps the module and its host
# library together).
set(paths_template ${PROJECT_SOURCE_DIR}/cmake/vqlog_paths.h.in)
set(paths_header ${VIDIV_GENERATED_INCLUDE_DIR}/vqlog/vqlog_paths.h)
if(WIN32)
  set(VIDIV_MODULE_PATH_TEXT vidiv${CMAKE_SHARED_LIBRARY_SUFFIX})
  configure_file(${paths_template} ${paths_header} @ONLY)
  install(FILES ${paths_header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vqlog COMPONENT development)
else()
  set(VIDIV_MODULE_PATH_TEXT $<TARGET_FILE:vidiv>)
  configure_file(${paths_template} ${CMAKE_CURRENT_BINARY_DIR}/vqlog_paths.h.genex @ONLY)
  file(GENERATE OUTPUT ${paths_header} INPUT ${CMAKE_CURRENT_BINARY_DIR}/vqlog_paths.h.genex)
  install(CODE "
    set(VIDIV_MODULE_PATH_TEXT \"\${CMAKE_INSTALL_PREFIX}/${VIDIV_MODULE_FILE}\")
    if(CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
      set(VIDIV_MODULE_PATH_TEXT vidiv${CMAKE_SHARED_LIBRARY_SUFFIX})
    endif()
    configure_file(\"${paths_template}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/vqlog/vqlog_paths.h\"
      @ONLY)" COMPONENT development)
endif()

configure_file(cmake/vidivConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/vidivConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vidivConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vidivConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/vidivConfigVersion.cmake DESTINATION ${VIDIV_INSTALL_CONFIG_DIR}
  COMPONENT development)

if(NOT WIN32)
  # pkg-config's file for hosts that do not use CMake, with the prefix of this configuration:
  # under a sysroot pkg-config prefixes its paths, and for a tree installed or unpacked elsewhere
  # `pkg-config --define-prefix` takes the prefix from the file's place.
  configure_file(cmake/vidiv.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vidiv.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vidiv.pc
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/pkgconfig COMPONENT development)
endif()

set(CPACK_PACKAGE_NAME vidiv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "vidiv")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vidiv-${PROJECT_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME vidiv-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
include(CPack)
