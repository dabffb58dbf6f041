# Installation and packages: the module, the reference host library, vqlog, the public headers, a
# CMake package configuration (find_package(vidiv CONFIG)), the documentation and the man page;
# CPack makes a ZIP on Windows and, on POSIX, a .tar.gz and two .debs: the runtime package and the
# development package. The same names inside this build, for the example host (examples/host).
# Included from the top CMakeLists.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VIDIV_PACKAGE_MAINTAINER "vidiv maintainers <vidiv@example.org>" CACHE STRING
  "The packages' maintainer, as \"Name <address>\"")
set(VIDIV_DEB_PACKAGE_NAME vidiv)
set(VIDIV_DEB_DEV_PACKAGE_NAME vidiv-dev)
# The packaging's own revision of this version: 1 for the first .deb of it.
set(VIDIV_DEB_RELEASE 1)
# Debian wants these modes whatever the umask of the build.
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

# Two components, one .deb each: runtime (what runs: the module, the host library, vqlog and its
# manual, the documentation) and development (what a host's build needs).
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
set(VIDIV_INSTALL_DEV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VIDIV_DEB_DEV_PACKAGE_NAME})
install(DIRECTORY examples/ DESTINATION ${VIDIV_INSTALL_DEV_DOC_DIR}/examples
  COMPONENT development)

if(NOT WIN32)
  file(CREATE_LINK ../${CMAKE_INSTALL_LIBDIR}/vidiv/vqlog ${CMAKE_CURRENT_BINARY_DIR}/vqlog-link
    SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vqlog-link DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME vqlog COMPONENT runtime)

  # The man page and the Debian changelog, compressed as Debian wants them: gzip -9 without the
  # name and time stamp, so that the same sources give the same bytes.
  set(VIDIV_DEB_VERSION ${PROJECT_VERSION}-${VIDIV_DEB_RELEASE})
  string(TIMESTAMP VIDIV_DEB_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
  set(deb_dir ${CMAKE_CURRENT_BINARY_DIR}/deb)
  configure_file(packaging/debian/changelog.in ${deb_dir}/configured/changelog.Debian @ONLY)
  find_program(VIDIV_GZIP gzip REQUIRED)
  set(compressed)
  foreach(source IN ITEMS ${PROJECT_SOURCE_DIR}/docs/vqlog.1
      ${deb_dir}/configured/changelog.Debian)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${deb_dir}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${deb_dir}/${name}
      COMMAND ${VIDIV_GZIP} -9nf ${deb_dir}/${name}
      DEPENDS ${source} VERBATIM)
    list(APPEND compressed ${deb_dir}/${name}.gz)
  endforeach()
  add_custom_target(vidiv_compressed_docs ALL DEPENDS ${compressed})
  install(FILES ${deb_dir}/vqlog.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  install(FILES ${deb_dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT runtime)
  install(FILES ${deb_dir}/changelog.Debian.gz DESTINATION ${VIDIV_INSTALL_DEV_DOC_DIR}
    COMPONENT development)
  # What lintian says of every .deb that this build cannot change, with the reasons.
  install(FILES packaging/debian/lintian/${VIDIV_DEB_PACKAGE_NAME}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT runtime)
  install(FILES packaging/debian/lintian/${VIDIV_DEB_DEV_PACKAGE_NAME}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT development)
endif()
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES packaging/debian/copyright DESTINATION ${VIDIV_INSTALL_DEV_DOC_DIR}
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

set(CPACK_PACKAGE_NAME vidiv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "vidiv")
set(CPACK_PACKAGE_CONTACT ${VIDIV_PACKAGE_MAINTAINER})
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vidiv-${PROJECT_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGE_FILE_NAME vidiv-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  # One .deb a component; the archive keeps them together.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${VIDIV_DEB_RELEASE})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${VIDIV_DEB_PACKAGE_NAME})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION [[
logging plug-in module for host applications, with the vqlog tool
vidiv is a logging plug-in module that a host application loads at run time.
Through its one call entry a host creates named loggers, sets them up from its
configuration tree and by property name, and hands them log records. A logger
formats each record into one line from a template and writes it to a UTF-8 log
file with numbered backups, to the console or to the system log.

This package holds the module, the reference host library, and vqlog, a
command-line host that logs its arguments or the lines of its standard input
through the module, with its manual page and the reference documentation.]])
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${VIDIV_DEB_DEV_PACKAGE_NAME})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [[
development files for the vidiv logging plug-in module
vidiv is a logging plug-in module that a host application loads at run time
and drives through its one call entry.

This package holds what a host's build needs: the C header of the module's
call boundary, the host helpers that load the module and log through it from
C and C++ with printf formats checked by the compiler, the header of the
reference host library, a CMake package configuration for
find_package(vidiv CONFIG), and the sources of example hosts in C and C++.]])
endif()
include(CPack)
