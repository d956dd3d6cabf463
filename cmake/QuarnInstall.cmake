# Install rules and the kernel's CMake package; debian/ builds the Debian
# packages from them. Components: Runtime (the program and its desktop files, package "quarn") and
# Development (the kernel library, headers and CMake package, "libquarn-kernel-dev").
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
find_program(GZIP gzip REQUIRED)

# `make uninstall` removes the manifest's files, then the folders the install
# made. The first install step notes those: every folder named here that does
# not exist yet (QuarnNoteFolders.cmake). CPack's per-component installs skip it.
# A destination missing here leaves its folder behind, which scripts/ci-package
# notices.
add_custom_target(quarn_install_folders)
function(quarn_install_folders)
  set_property(TARGET quarn_install_folders APPEND PROPERTY QUARN_FOLDERS ${ARGN})
endfunction()
install(CODE "set(folders \"$<TARGET_PROPERTY:quarn_install_folders,QUARN_FOLDERS>\")
  set(record \"${PROJECT_BINARY_DIR}/install_folders.txt\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/QuarnNoteFolders.cmake\")")

# --- the kernel as find_package(QuarnKernel) -> Quarn::kernel (and
# QuarnKernel::quarn_kernel, the name a build of this tree inside another
# project's gives). Its headers are its PUBLIC_HEADER list (kernel/CMakeLists.txt).
set_target_properties(quarn_kernel PROPERTIES EXPORT_NAME kernel)

install(TARGETS quarn_kernel EXPORT QuarnKernelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quarn COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
quarn_install_folders(${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_INCLUDEDIR}/quarn)

set(quarn_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/QuarnKernel)
quarn_install_folders(${quarn_cmake_dir})
install(EXPORT QuarnKernelTargets NAMESPACE Quarn:: DESTINATION ${quarn_cmake_dir}
  COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuarnKernelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuarnKernelConfig.cmake INSTALL_DESTINATION ${quarn_cmake_dir})
# 0.x: a new minor version may break the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuarnKernelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuarnKernelConfig.cmake
  ${PROJECT_BINARY_DIR}/QuarnKernelConfigVersion.cmake
  DESTINATION ${quarn_cmake_dir} COMPONENT Development)

# --- the same for pkg-config and Meson: quarn-kernel.pc beside the CMake
# package. Its paths are relative to its own folder, as the CMake package's
# are, so that the installed tree may move.
set(quarn_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH quarn_pc_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" quarn_pc_prefix "${quarn_pc_prefix}")
file(RELATIVE_PATH quarn_pc_libdir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH quarn_pc_includedir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/quarn-kernel.pc.in ${PROJECT_BINARY_DIR}/quarn-kernel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quarn-kernel.pc DESTINATION ${quarn_pc_dir} COMPONENT Development)
quarn_install_folders(${quarn_pc_dir})

# --- the program and its desktop integration
if(QUARN_BUILD_GUI)
  install(TARGETS quarn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  quarn_install_folders(${CMAKE_INSTALL_BINDIR})
  add_subdirectory(${PROJECT_SOURCE_DIR}/data ${PROJECT_BINARY_DIR}/data)
endif()

# --- quarn-net, beside the program in its package, with its manual page
if(TARGET quarn-net)
  install(TARGETS quarn-net RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  quarn_install_folders(${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1)
  set(quarn_net_manpage ${PROJECT_BINARY_DIR}/quarn-net.1.gz)
  add_custom_command(OUTPUT ${quarn_net_manpage}
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/data/quarn-net.1 > ${quarn_net_manpage}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/quarn-net.1)
  add_custom_target(quarn_net_manpage ALL DEPENDS ${quarn_net_manpage})
  install(FILES ${quarn_net_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
  add_test(NAME package.manpage_quarn_net
    COMMAND sh -c "MANWIDTH=80 man --warnings -l \"$1\" 2>&1 >/dev/null" _ ${quarn_net_manpage})
  set_tests_properties(package.manpage_quarn_net PROPERTIES LABELS package FAIL_REGULAR_EXPRESSION ".")
endif()

# --- each package's documents: a Debian copyright file holding the licence,
# and the changelog
# Packagers set a real address: -DQUARN_PACKAGE_MAINTAINER="Name <mail>" (and
# the same in debian/control and debian/changelog). The default lies in the
# reserved .invalid domain, so it can never reach anyone.
set(QUARN_PACKAGE_MAINTAINER "QuArN Simulator developers <quarn@quarn.invalid>" CACHE STRING
  "Author of the changelog's entries")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
set(quarn_copyright "${CMAKE_MATCH_1}")
# The terms are the text after the copyright line, indented, blank lines as " .".
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n+" "" terms "${license}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " quarn_license_terms " ${terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GZIP} -9nc ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog)
add_custom_target(quarn_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
set(quarn_docs ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz)
if(QUARN_BUILD_GUI)
  install(FILES ${quarn_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
  quarn_install_folders(${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${quarn_docs} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libquarn-kernel-dev
  COMPONENT Development)
quarn_install_folders(${CMAKE_INSTALL_DATADIR}/doc/libquarn-kernel-dev)
# The newest changelog entry is the version being built.
add_test(NAME package.changelog_version
  COMMAND grep -qx "quarn (${PROJECT_VERSION}) .*" ${PROJECT_BINARY_DIR}/debian/changelog)
set_tests_properties(package.changelog_version PROPERTIES LABELS package)

# --- debian/, which builds the Debian packages (make package): its copyright
# is this LICENSE, its newest entry this version, its Homepage the metainfo's.
add_test(NAME package.debian_copyright
  COMMAND ${CMAKE_COMMAND} -E compare_files ${PROJECT_BINARY_DIR}/debian/copyright
          ${PROJECT_SOURCE_DIR}/debian/copyright)
add_test(NAME package.debian_changelog_version
  COMMAND sh -c "head -n1 \"$1\" | grep -Eq \"^quarn \\\\($2-[0-9]+\\\\) \""
          _ ${PROJECT_SOURCE_DIR}/debian/changelog ${PROJECT_VERSION})
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/control homepage REGEX "^Homepage: ")
string(REPLACE "Homepage: " "" homepage "${homepage}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/control)
add_test(NAME package.debian_homepage
  COMMAND grep -qF "<url type=\"homepage\">${homepage}</url>"
          ${PROJECT_SOURCE_DIR}/data/io.github.quarn.Simulator.metainfo.xml)
set_tests_properties(package.debian_copyright package.debian_changelog_version package.debian_homepage
  PROPERTIES LABELS package)
