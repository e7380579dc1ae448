// Triangle-mesh collision: one model per level cell, asked ray questions only.
// The interface follows the shape of ColDet's CollisionModel3D; the
// implementation (a bounding-volume tree) is ours.
#pragma once

#include <memory>

#include "game/collision_box.h"

class CollisionModel3D {
public:
    virtual ~CollisionModel3D() = default;

    // Each pointer addresses three consecutive floats x, y, z; the corners are
    // copied and kept in the order given.
    virtual void addTriangle(const float* v1, const float* v2, const float* v3) = 0;
    // Called once after the last triangle; the model is only queried after.
    virtual void finalize() = 0;

    // True when a triangle meets origin + t * direction with
    // segmentMin < t <= segmentMax (t in lengths of `direction`); a negative
    // segmentMax reverses the direction. Both faces count. With `closest` the
    // smallest t is reported, otherwise any hit.
    virtual bool rayCollision(const float origin[3], const float direction[3], bool closest,
                              float segmentMin, float segmentMax) = 0;
    // rayCollision for a caller that already holds the segment's box,
    // segmentBox(origin, direction, segmentMin, segmentMax): the same answer,
    // without the test of that box against the model's, which such a caller
    // has made against a box of its own. Such a caller also starts fetching
    // firstRead itself, sooner than the query could.
    virtual bool rayCollisionNear(const float origin[3], const float direction[3], bool closest,
                                  float segmentMin, float segmentMax, const CollisionBox& reach) = 0;
    // Where a query starts reading, for a caller that can start fetching it
    // sooner than the query: the start of the model's tree, or null for an
    // empty model. Valid from finalize on.
    virtual const void* firstRead() const = 0;
    // The hit point of the last successful ray query.
    virtual bool getCollisionPoint(float point[3], bool modelSpace) const = 0;
    // The corners of the hit triangle of the last successful ray query, in the
    // order they were added. `other` may be null.
    virtual bool getCollidingTriangles(float triangle[9], float* other, bool modelSpace) const = 0;
};

std::unique_ptr<CollisionModel3D> newCollisionModel3D();

// Ray queries run the AVX build of their code where the processor has AVX,
// and the build for any processor otherwise; both give the same answers bit
// for bit. Tests turn AVX off to check the other build too; true restores
// the start-up choice.
void allowCollisionAvx(bool allowed);
