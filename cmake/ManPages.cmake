# A man page for each program, made at build time by help2man from the
# program's own --help, so that the page never says other than the program.
# Included from Packaging.cmake, once every program is known.
find_program(HELP2MAN help2man REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# tolvane-cli's page also holds each command's own --help.
function(tolvane_add_man_page program description)
  if(NOT TARGET ${program})
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/man)
  set(page ${dir}/${program}.1)
  # EXIT STATUS, FILES, EXAMPLES and SEE ALSO, which no --help holds.
  set(sections ${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m)
  set(extra --include=${sections})
  set(depends ${program} ${sections} ${PROJECT_SOURCE_DIR}/cmake/fix_man_date.py)
  if(program STREQUAL "tolvane-cli")
    set(commands ${dir}/${program}-commands.h2m)
    add_custom_command(
      OUTPUT ${commands}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${Python3_EXECUTABLE}
              ${PROJECT_SOURCE_DIR}/cmake/man_page_commands.py $<TARGET_FILE:${program}> ${commands}
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/man_page_commands.py
      VERBATIM)
    list(APPEND extra --include=${commands})
    list(APPEND depends ${commands})
  endif()
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN} --no-info --no-discard-stderr
            --version-string=${PROJECT_VERSION} --name=${description} ${extra} --output=${page}
            $<TARGET_FILE:${program}>
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/fix_man_date.py ${page} ${TOLVANE_RELEASE_DATE}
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
