// The view and model parts are kept apart so that either can change without
// the caller knowing the other.
#include "render/transform.h"

#include "render/gl.h"

namespace {
// OpenGL holds just the product of view and model, so both factors are kept here to rebuild it
// when one of them changes.
Matrix viewPart = IDENTITY_MATRIX;
Matrix modelPart = IDENTITY_MATRIX;
Matrix projectionPart = IDENTITY_MATRIX;

void loadModelView()
{
    glMatrixMode(GL_MODELVIEW);
    // Loading the view replaces the old product; the model is then multiplied on the right, so it
    // reaches the vertices first.
    glLoadMatrixf(viewPart.m);
    glMultMatrixf(modelPart.m);
}
}

void setMatrix(int32_t kind, const Matrix& m)
{
    switch (kind) {
    case MATRIX_MODEL:
        modelPart = m;
        loadModelView();
        break;
    case MATRIX_VIEW:
        viewPart = m;
        loadModelView();
        break;
    case MATRIX_PROJECTION:
        projectionPart = m;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(m.m);
        break;
    default:
        break;
    }
}

const Matrix& sentViewMatrix()
{
    return viewPart;
}

const Matrix& sentProjectionMatrix()
{
    return projectionPart;
}

void setModelTranslation(float x, float y, float z)
{
    // The result passes through the shared workMatrix, so whatever the caller had built there is
    // overwritten.
    buildTranslation(x, y, z);
    setMatrix(MATRIX_MODEL, workMatrix);
}

void resetTransformState()
{
    viewPart = IDENTITY_MATRIX;
    modelPart = IDENTITY_MATRIX;
    projectionPart = IDENTITY_MATRIX;
}
