// The base-colour texture of each material of an outside file: an external
// image in any format the image library reads, or one embedded in the file.
// Decoded in the reading child (the library's readers of other formats than
// PNG are not safe on every file); the game reads PNG with power-of-two
// sides.
#pragma once

#include <string>
#include <vector>

#include "assets/image_decode.h"
#include "outside_scene.h"

struct aiScene;

// Fills each material's texture (or, when it names one that cannot be had,
// its textureFault). `path` is the model file, external images are looked
// for beside it.
void loadSceneTextures(const aiScene& scene, const std::string& path, std::vector<SceneMaterial>& materials);

// Writes the material's texture as the PNG `png` (resized to powers of two
// when needed) and returns the summary line: the material, its texture and
// where it went, or why it did not. False when the PNG cannot be written.
bool writeMaterialTexture(const SceneMaterial& material, const std::string& png, std::string& line,
                          std::string& error);

// The one texture a model shows, NAME.png beside the model NAME.tmf at
// `model`: the first of `materials` that has one. Prints a line for every
// material, a warning for each texture left out. `png` gets the PNG's path
// when one was written (for removal when the model cannot be), else "".
// False when the PNG cannot be written.
bool writeModelTexture(const std::vector<SceneMaterial>& materials, const std::string& model, std::string& png,
                       std::string& error);

// Resizes the image to the nearest power of two on each side (at most
// TEXTURE_SIDE_MAX), by bilinear sampling; false when it already was one.
bool powerOfTwoImage(RgbaImage& image);
