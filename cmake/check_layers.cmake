# Fails when a file includes a header of a layer it may not use. Run by the
# build (the check_layers target) before anything is compiled:
#   cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
#
# A file's layer is its folder, except four modules of the application core
# that make no SDL call and serve the layers below it from app/: the INI
# document (a format), the settings file (the mod lookup reads it), the
# keyboard buttons (the simulation reads them) and the mixer (no SDL; the
# application feeds the device from it). The title screen is two layers: its
# stepping (the state machine, menus and list scroll, with the headers both
# halves share) draws nothing, as game/ does not, and its painting draws what
# the step left.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository> -P check_layers.cmake")
endif()

# Which layers each layer may include, its own always allowed. Keep this list
# and the one in the README's notes for developers the same.
# The formats read the buttons' table (a replay names the buttons), which
# itself includes nothing.
set(ALLOWED_formats "buttons")
set(ALLOWED_settings "formats")
set(ALLOWED_buttons "")
set(ALLOWED_mixer "formats")
set(ALLOWED_modding "formats;settings")
set(ALLOWED_game "formats;settings;buttons;modding")
set(ALLOWED_render "formats;settings;buttons;modding;game")
set(ALLOWED_title_step "formats;settings;buttons;modding;game")
set(ALLOWED_title "formats;settings;buttons;modding;game;render;title_step")
set(ALLOWED_app "formats;settings;buttons;mixer;modding;game;render;title_step;title")
# Tools never reach GL or SDL; the ones that convert data link the formats
# only (their CMake links say so).
set(ALLOWED_tools "formats;settings;buttons;modding;game")

function(layer_of path out)
  if(path MATCHES "^app/ini\\.")
    set(${out} formats PARENT_SCOPE)
  elseif(path MATCHES "^app/settings\\.")
    set(${out} settings PARENT_SCOPE)
  elseif(path MATCHES "^app/buttons\\.")
    set(${out} buttons PARENT_SCOPE)
  elseif(path MATCHES "^app/audio_mix\\.")
    set(${out} mixer PARENT_SCOPE)
  elseif(path MATCHES "^title/(debug_menu|menu_files|menu_list|title_step)\\.cpp$" OR path MATCHES "^title/.*\\.h$")
    set(${out} title_step PARENT_SCOPE)
  elseif(path MATCHES "^assets/")
    set(${out} formats PARENT_SCOPE)
  elseif(path MATCHES "^(modding|game|render|title|app|tools)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h
  ${SOURCE_DIR}/assets/*.cpp ${SOURCE_DIR}/assets/*.h
  ${SOURCE_DIR}/modding/*.cpp ${SOURCE_DIR}/modding/*.h
  ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/game/*.h
  ${SOURCE_DIR}/render/*.cpp ${SOURCE_DIR}/render/*.h
  ${SOURCE_DIR}/title/*.cpp ${SOURCE_DIR}/title/*.h
  ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h)

set(faults "")
foreach(file ${files})
  layer_of(${file} from)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    layer_of(${header} to)
    # Headers inside tools/ (the data generator's own) and outside the
    # layers are not checked.
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    if(from STREQUAL "tools" AND header MATCHES "^tools/")
      continue()
    endif()
    if(to IN_LIST ALLOWED_${from})
      continue()
    endif()
    list(APPEND faults "${file} (${from}) includes ${header} (${to})")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "Includes across the layers the wrong way:\n  ${faults}\n"
    "Allowed: see cmake/check_layers.cmake and the README's notes for developers.")
endif()
