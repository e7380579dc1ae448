# The desktop icons, drawn by tools/make_icons from the logo's letters into
# build/icons (outside the run folder's Data/, which they are no part of), and
# the window icon: the 64-pixel one, carried inside the game.
set(ZEPHYRO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ZEPHYRO_WINDOW_ICON ${ZEPHYRO_ICON_DIR}/hicolor/64x64/apps/${ZEPHYRO_APP_ID}.png)
add_custom_command(
  OUTPUT ${ZEPHYRO_WINDOW_ICON}
  COMMAND make_icons ${ZEPHYRO_ICON_DIR} ${ZEPHYRO_APP_ID}
  DEPENDS make_icons
  COMMENT "Drawing the icons into ${ZEPHYRO_ICON_DIR}"
  VERBATIM)
set(ZEPHYRO_WINDOW_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/window_icon_png.cpp)
add_custom_command(
  OUTPUT ${ZEPHYRO_WINDOW_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ZEPHYRO_WINDOW_ICON} -DOUTPUT=${ZEPHYRO_WINDOW_ICON_SOURCE}
          -DNAME=WINDOW_ICON_PNG -DHEADER=app/window_icon.h -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${ZEPHYRO_WINDOW_ICON} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  COMMENT "Embedding the window icon"
  VERBATIM)
target_sources(zephyro_app PRIVATE ${ZEPHYRO_WINDOW_ICON_SOURCE})
