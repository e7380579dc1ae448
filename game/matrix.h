// Matrix arithmetic and the shared matrices, without OpenGL: the simulation
// turns and moves with it, render/transform.h sends the results to OpenGL.
// Column-major like OpenGL: m[12..14] translate.
#pragma once

#include <cstdint>

#include "assets/float3.h"

struct Matrix {
    float m[16];
};

constexpr Matrix IDENTITY_MATRIX = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};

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

// The shared matrices back to their start (tests). What was last sent to
// OpenGL is reset apart, with resetTransformState.
void resetMatrixState();
