# Includes that still cross the layers the wrong way, each "file -> header".
# Remove an entry when its include goes; never add one.
set(KNOWN_EXCEPTIONS
  "assets/model.cpp -> app/app.h"
  "assets/model.cpp -> game/animation.h"
  "assets/model.cpp -> modding/data_file.h"
  "assets/texture.cpp -> modding/data_file.h"
  "assets/texture.cpp -> render/texture_upload.h"
  "game/animation.cpp -> app/app.h"
  "game/animation.h -> render/matrix.h"
  "game/camera.cpp -> render/matrix.h"
  "game/control.cpp -> app/buttons.h"
  "game/control.cpp -> render/matrix.h"
  "game/game_frame.cpp -> app/app.h"
  "game/game_frame.cpp -> render/scene.h"
  "game/level.cpp -> app/app.h"
  "game/player.cpp -> render/matrix.h"
  "game/player.h -> app/buttons.h"
  "title/debug_menu.cpp -> app/app.h"
  "title/title_screen.cpp -> app/app.h"
  "title/title_screen.h -> app/buttons.h"
  "tools/model_preview.cpp -> render/matrix.h"
)
