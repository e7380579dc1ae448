// Buffer-object copies of the models that never change between loads (ring,
// spring, ball, logo, dome): drawn from memory the driver owns instead of
// being read again from the client arrays on every draw. The posed character
// is rewritten every frame and stays with drawModel.
#pragma once

#include "game/model.h"

// Draws `model` exactly as drawModel does, from buffer objects refreshed
// whenever the model's stamp differs from the one they were filled with (a
// model loaded again, by a mod or a level change, is uploaded again before it
// is drawn). A model with stamp 0, or a context without buffer objects, is
// drawn by drawModel from its client arrays.
void drawStaticModel(const Model& model);

// Deletes every buffer object held; needs the context that made them.
void releaseModelBuffers();
// Forgets the buffers without calling OpenGL: for a new context, where the
// old one's names mean nothing.
void forgetModelBuffers();
// Off, every model is drawn by drawModel from its client arrays; on (the
// start value) buffers are used where they can be. Tests draw both ways.
void setModelBuffersEnabled(bool enabled);
// The number of models with buffers held now (tests).
int heldModelBuffers();
