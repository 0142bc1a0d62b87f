# A man page for each program, made at build time by help2man from the
# program's own --help, so that the page never says other than the program.
# Included from Packaging.cmake, once every program is known.
find_program(HELP2MAN help2man REQUIRED)

# tolvane-cli's page also holds each command's own --help.
function(tolvane_add_man_page program description)
  if(NOT TARGET ${program})
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/man)
  set(page ${dir}/${program}.1)
  set(extra)
  set(depends ${program})
  if(program STREQUAL "tolvane-cli")
    set(commands ${dir}/${program}-commands.h2m)
    add_custom_command(
      OUTPUT ${commands}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DOUTPUT=${commands} -P
              ${PROJECT_SOURCE_DIR}/cmake/ManPageCommands.cmake
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPageCommands.cmake
      VERBATIM)
    set(extra --include=${commands})
    list(APPEND depends ${commands})
  endif()
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN} --no-info --no-discard-stderr
            --version-string=${PROJECT_VERSION} --name=${description} ${extra} --output=${page}
            $<TARGET_FILE:${program}>
    # Debian ships man pages compressed; -n keeps the bytes the same from build to build.
    COMMAND gzip -9nf ${page}
    DEPENDS ${depends}
    VERBATIM)
  add_custom_target(${program}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

tolvane_add_man_page(tolvane "compose servo motion sequences and program a twelve-channel servo board")
tolvane_add_man_page(tolvane-cli "program, read and drive a twelve-channel servo board from a terminal or a script")
tolvane_add_man_page(tolvane-board-sim "a twelve-channel servo board simulated behind a pseudo-terminal")
