# Runs the layer check on small trees of one file each and expects it to
# refuse or pass each one:
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_cases.cmake
cmake_minimum_required(VERSION 3.25)

# file | the header it includes | pass or refuse
set(cases
  "title/title_step.cpp|render/gl_state.h|refuse"
  "title/menu_list.cpp|render/mesh.h|refuse"
  "title/debug_menu.cpp|title/title_screen.h|pass"
  "title/menu_files.cpp|game/animation.h|pass"
  "title/title_screen.h|render/present.h|refuse"
  "title/title_screen.cpp|render/gl_state.h|pass"
  "title/title_screen.cpp|title/title_screen.h|pass"
  "game/player.cpp|title/title_screen.h|refuse"
  "game/camera.cpp|render/scene.h|refuse"
  "render/scene.cpp|title/title_screen.h|refuse")

set(faults "")
set(index 0)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  set(tree ${WORK}/case${index})
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${file} "#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(expected STREQUAL "refuse" AND (status EQUAL 0 OR NOT error MATCHES "${file} \\([a-z_]+\\) includes ${header}"))
    list(APPEND faults "${file} including ${header} was not refused")
  elseif(expected STREQUAL "pass" AND NOT status EQUAL 0)
    list(APPEND faults "${file} including ${header} was refused: ${error}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "The layer check judged wrongly:\n  ${faults}")
endif()
