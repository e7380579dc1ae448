# `cmake --install` lays the game out as a Debian game (and scripts/package.sh
# packages that): the launchers on the PATH, the executables behind them, the
# data once for every player, the desktop entry, icons, metainfo, man pages
# and the README. Every path is relative to the prefix, so an install under
# any prefix runs as well. The game itself keeps working in its run folder
# as before; the launchers give each player a run folder of their own.
set(ZEPHYRO_LIB_DEST lib/games/zephyro3d)
set(ZEPHYRO_DATA_DEST share/games/zephyro3d)

install(PROGRAMS linux/zephyro.sh DESTINATION games RENAME zephyro)
install(PROGRAMS linux/zephyro-tool.sh DESTINATION games RENAME zephyro-tool)
install(FILES linux/run-folder.sh DESTINATION ${ZEPHYRO_LIB_DEST})
# An SDL3 built into a prefix of its own (scripts/build-sdl3.sh) stays
# found from the installed game, as from the build; the system's SDL needs
# no search path. SDL3_DIR is PREFIX/lib/cmake/SDL3.
if(ZEPHYRO_HAVE_SDL3 AND NOT SDL3_DIR MATCHES "^/usr/")
  get_filename_component(ZEPHYRO_SDL_LIBRARY_DIR "${SDL3_DIR}/../.." ABSOLUTE)
  set_target_properties(zephyro PROPERTIES INSTALL_RPATH "${ZEPHYRO_SDL_LIBRARY_DIR}")
endif()
install(TARGETS zephyro zephyro-tool RUNTIME DESTINATION ${ZEPHYRO_LIB_DEST})
# Data/ as a whole, whatever folders it gains; not the build's stamp.
install(DIRECTORY ${ZEPHYRO_RUN_DIR}/Data DESTINATION ${ZEPHYRO_DATA_DEST} PATTERN .generated EXCLUDE)
# zephyro-tool validate compares a mod with the Data folder beside the tool.
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZEPHYRO_LIB_DEST}\")
  file(CREATE_LINK ../../../${ZEPHYRO_DATA_DEST}/Data
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZEPHYRO_LIB_DEST}/Data\" SYMBOLIC)")

install(FILES linux/${ZEPHYRO_APP_ID}.desktop DESTINATION share/applications)
install(FILES linux/${ZEPHYRO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${ZEPHYRO_ICON_DIR}/hicolor DESTINATION share/icons)

# The man pages, compressed as Debian has them; -n leaves the time out, so
# the same page gives the same bytes.
set(ZEPHYRO_MAN_PAGES zephyro.6 zephyro-tool.1)
set(ZEPHYRO_COMPRESSED_MAN_PAGES)
foreach(page ${ZEPHYRO_MAN_PAGES})
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/linux/${page} ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/linux/${page}
    VERBATIM)
  list(APPEND ZEPHYRO_COMPRESSED_MAN_PAGES ${compressed})
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${compressed} DESTINATION share/man/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ZEPHYRO_COMPRESSED_MAN_PAGES})

install(FILES README.md LICENSE DESTINATION share/doc/zephyro3d)
