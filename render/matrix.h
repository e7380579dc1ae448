// Matrices and transforms. Column-major like OpenGL: m[12..14] translate.
#pragma once

#include <cstdint>

struct Float3 {
    float x;
    float y;
    float z;
};

struct Matrix {
    float m[16];
};

constexpr Matrix IDENTITY_MATRIX = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};

constexpr int32_t MATRIX_MODEL = 0;
constexpr int32_t MATRIX_VIEW = 1;
constexpr int32_t MATRIX_PROJECTION = 2;

extern Matrix identityMatrix;
extern Matrix workMatrix;
extern Matrix objectMatrix;
extern Matrix viewMatrix;
extern Matrix projectionMatrix;
extern Matrix inverseViewRotation;

void setIdentity(Matrix& m);
// dst becomes "dst first, then src".
void multiplyMatrix(Matrix& dst, const Matrix& src);
void invertMatrix(Matrix& dst, const Matrix& src);
void buildRotationX(float angle);
void buildRotationY(float angle);
void buildRotationZ(float angle);
void buildTranslation(float x, float y, float z);
void setModelTranslation(float x, float y, float z);
// Sends a matrix to OpenGL. The last model and view matrices are remembered;
// the modelview matrix is always view x model (the model applied first).
// MATRIX_PROJECTION leaves the projection matrix selected.
void setMatrix(int32_t kind, const Matrix& m);
void buildPerspective(Matrix& out, float fieldOfView, float horizontalScale, float nearPlane, float farPlane);
void buildLookAt(Matrix& out, Float3 eye, Float3 target, Float3 up);

// Point and direction transforms outside OpenGL.
Float3 transformPoint(const Matrix& m, Float3 p);
Float3 transformDirection(const Matrix& m, Float3 v);

// Single-precision functions widened to double.
double sinOf(float x);
double cosOf(float x);
double asinOf(float x);
double atanOf(float x);

// Matrix state back to its start (tests), including setMatrix's remembered
// parts (resetTransformState, which touches no OpenGL state).
void resetMatrixState();
void resetTransformState();
