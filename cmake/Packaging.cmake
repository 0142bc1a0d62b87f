# Desktop integration and the Debian package. Included once from the top-level
# CMakeLists.txt; the icon itself comes from AppIcon.cmake, through src/gui.
include(${CMAKE_CURRENT_LIST_DIR}/AppIcon.cmake)

if(TARGET tolvane)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TOLVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The sequence files' type, which the desktop entry opens; shared-mime-info's
  # trigger brings it into the desktop's database.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TOLVANE_APP_ID}.mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${TOLVANE_APP_ID}.xml)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
if(TARGET tolvane-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/tolvane-cli.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tolvane-cli)
endif()
# Sanitized programs are for the tests; their pages would be the same.
if(NOT TOLVANE_SANITIZE)
  include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
endif()

# The metadata names the programs the build has (each installs itself);
# deferred to the end of the top-level directory, so that all of them are known
# whichever line adds them.
function(tolvane_install_metainfo)
  if(TARGET tolvane)
    set(binaries)
    foreach(program IN ITEMS tolvane tolvane-cli tolvane-board-sim)
      if(TARGET ${program})
        string(APPEND binaries "\n    <binary>${program}</binary>")
      endif()
    endforeach()
    set(TOLVANE_METAINFO_BINARIES "${binaries}")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${TOLVANE_APP_ID}.metainfo.xml.in
                   ${PROJECT_BINARY_DIR}/packaging/${TOLVANE_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${TOLVANE_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tolvane_install_metainfo)

# Who the package names as its maintainer, and where the project lives: set them
# for a build of your own (-DTOLVANE_MAINTAINER="Name <address>").
set(TOLVANE_MAINTAINER "The Tolvane developers <developers@tolvane.org>" CACHE STRING "the package's maintainer")
set(TOLVANE_HOMEPAGE "https://tolvane.org/" CACHE STRING "the project's home page, in the AppStream metadata")
set(TOLVANE_BUGTRACKER "https://tolvane.org/issues" CACHE STRING "where to report bugs, in the AppStream metadata")
set(TOLVANE_SCREENSHOTS "https://tolvane.org/docs" CACHE STRING "where the README's screenshots are published")

# A native package's changelog, as Debian keeps it: compressed without a time stamp.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_target(tolvane_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_CONTACT "${TOLVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop tool for a twelve-channel serial servo board")
# Lines of the package's long description, kept short as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvane composes motion sequences for a twelve-channel servo board on a"
    "serial line: 16 sequences of up to 256 steps, each step twelve servo"
    "positions and a duration. It drives the servos live from twelve sliders,"
    "programs the sequences into the board's flash and reads them back, plays"
    "them on the PC with breakpoints or lets the board play them, interpolates"
    "between steps, and saves the sequences to text files. A board simulator"
    "on a pseudo-terminal comes with it, for trying it all without the board.")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries are found by dpkg-shlibdeps. Qt loads its platform plugin at run
# time, which no library scan sees: X11's comes with libqt6gui6, found that way;
# Wayland's is a package of its own, and without it Qt falls back to XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
