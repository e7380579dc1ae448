// The one place matrices reach OpenGL.
#pragma once

#include <cstdint>

#include "game/matrix.h"

constexpr int32_t MATRIX_MODEL = 0;
constexpr int32_t MATRIX_VIEW = 1;
constexpr int32_t MATRIX_PROJECTION = 2;

// Sends a matrix to OpenGL. The last model and view matrices are remembered;
// the modelview matrix is always view x model (the model applied first).
// MATRIX_PROJECTION leaves the projection matrix selected.
void setMatrix(int32_t kind, const Matrix& m);
// The view and projection matrices OpenGL holds now (identity until sent).
const Matrix& sentViewMatrix();
const Matrix& sentProjectionMatrix();
// buildTranslation into workMatrix, sent as the model matrix.
void setModelTranslation(float x, float y, float z);

// Forgets the remembered matrices without calling OpenGL (tests).
void resetTransformState();
