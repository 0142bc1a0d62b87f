# The program's icon: one SVG, drawn into PNG sizes at build time. The PNGs go
# into a Qt resource of the given target, so the window needs no SVG plugin at
# run time, and into the desktop's icon theme together with the SVG.
include_guard(DIRECTORY)

set(TOLVANE_APP_ID org.tolvane.Tolvane)
set(TOLVANE_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/${TOLVANE_APP_ID}.svg)
set(TOLVANE_ICON_SIZES 16 32 48 64 128 256)

function(tolvane_add_app_icon target)
  find_program(RSVG_CONVERT rsvg-convert)
  if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert draws the icon's PNG sizes and was not found: "
                        "install the Debian package librsvg2-bin (scripts/setup does).")
  endif()

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  file(MAKE_DIRECTORY ${dir})
  set(pngs)
  foreach(size IN LISTS TOLVANE_ICON_SIZES)
    set(png ${dir}/tolvane-${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${TOLVANE_ICON_SVG}
      DEPENDS ${TOLVANE_ICON_SVG}
      COMMENT "Drawing the ${size} px icon"
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TOLVANE_APP_ID}.png)
  endforeach()

  set_source_files_properties(${TOLVANE_ICON_SVG} PROPERTIES QT_RESOURCE_ALIAS tolvane.svg)
  qt_add_resources(${target} "icons" PREFIX "/icons" BASE ${dir} FILES ${pngs} ${TOLVANE_ICON_SVG})
  install(FILES ${TOLVANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
