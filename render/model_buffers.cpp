/*
 * Keeps a vertex and an index buffer for each model address drawn and refills them when the
 * model's stamp changes. drawStaticModel either falls back to client arrays or finds or fills an
 * entry and passes its names to drawMeshBuffers. The held list and the cached version answer
 * belong to one context, so forgetModelBuffers drops both together.
 */
#include "render/model_buffers.h"

#include <cstdio>
#include <vector>

#include "render/gl.h"
#include "render/mesh.h"

namespace {

// Matched by the model's address; a copy elsewhere gets its own entry, even with an equal stamp.
struct ModelBuffers {
    const Model* model = nullptr;
    uint32_t stamp = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
};

// A handful of entries, one per model slot drawn this way.
std::vector<ModelBuffers> held;

bool buffersEnabled = true;

// -1 not asked yet in this context, 0 no, 1 yes.
int buffersSupported = -1;

bool contextHasBuffers()
{
    if (buffersSupported >= 0)
        return buffersSupported == 1;
    // Buffer objects are core from OpenGL 1.5 on.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // "2.1" gives 1 and "1.4" gives 0; a null or unparsable version also gives 0, kept until
    // forgetModelBuffers.
    buffersSupported = version && std::sscanf(version, "%d.%d", &major, &minor) == 2
                               && (major > 1 || (major == 1 && minor >= 5))
                           ? 1
                           : 0;
    return buffersSupported == 1;
}

void upload(ModelBuffers& entry, const Model& model)
{
    // Names are generated once per entry; a later upload reuses them, and glBufferData replaces
    // the old contents and size.
    if (entry.vertexBuffer == 0)
        glGenBuffers(1, &entry.vertexBuffer);
    if (entry.indexBuffer == 0)
        glGenBuffers(1, &entry.indexBuffer);
    // glBufferData fills whatever is bound, so this comes first.
    bindMeshBuffers(entry.vertexBuffer, entry.indexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.vertexCount) * sizeof(ModelVertex),
                 model.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.indexCount) * sizeof(uint16_t),
                 model.indices.data(), GL_STATIC_DRAW);
    entry.model = &model;
    entry.stamp = model.stamp;
}

ModelBuffers& buffersFor(const Model& model)
{
    for (ModelBuffers& entry : held) {
        if (entry.model != &model)
            continue;
        if (entry.stamp != model.stamp)
            upload(entry, model);
        return entry;
    }
    // Growth may move the entries, so a returned reference holds only until the next new model.
    held.push_back({});
    upload(held.back(), model);
    return held.back();
}

} // namespace

void drawStaticModel(const Model& model)
{
    // A stamped model's arrays are at least as long as their counts
    // (loadModel sizes them so), so the upload reads no further than them.
    if (!buffersEnabled || model.stamp == 0 || model.vertexCount == 0 || model.indexCount == 0 || !contextHasBuffers()) {
        drawModel(model);
        return;
    }
    const ModelBuffers& entry = buffersFor(model);
    drawMeshBuffers(entry.vertexBuffer, entry.indexBuffer, model.indexCount);
}

void releaseModelBuffers()
{
    for (ModelBuffers& entry : held) {
        glDeleteBuffers(1, &entry.vertexBuffer);
        glDeleteBuffers(1, &entry.indexBuffer);
    }
    bindMeshBuffers(0, 0);
    forgetModelBuffers();
}

void forgetModelBuffers()
{
    held.clear();
    buffersSupported = -1;
    forgetMeshBufferBinding();
}

void setModelBuffersEnabled(bool enabled)
{
    buffersEnabled = enabled;
}

int heldModelBuffers()
{
    return static_cast<int>(held.size());
}
