#include "render/model_buffers.h"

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

// The context's buffer calls are fetched only where it has buffer objects
// (render/gl_features.h).
bool contextHasBuffers()
{
    return glEntry.genBuffers != nullptr;
}

void upload(ModelBuffers& entry, const Model& model)
{
    if (entry.vertexBuffer == 0)
        glEntry.genBuffers(1, &entry.vertexBuffer);
    if (entry.indexBuffer == 0)
        glEntry.genBuffers(1, &entry.indexBuffer);
    bindMeshBuffers(entry.vertexBuffer, entry.indexBuffer);
    glEntry.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.vertexCount) * sizeof(ModelVertex),
                 model.vertices.data(), GL_STATIC_DRAW);
    glEntry.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.indexCount) * sizeof(uint16_t),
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
        glEntry.deleteBuffers(1, &entry.vertexBuffer);
        glEntry.deleteBuffers(1, &entry.indexBuffer);
    }
    bindMeshBuffers(0, 0);
    forgetModelBuffers();
}

void forgetModelBuffers()
{
    held.clear();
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
