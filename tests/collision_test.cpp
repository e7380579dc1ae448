/*
 * Checks the collision model's ray queries against a slow, independent search over the same
 * triangles. Rays go through Tally::check, which first gathers the reference's hits, then compares
 * the model's answer with them, then compares the model's own code paths with each other; a Tally
 * reports its total when it goes out of scope. The plain tests use small hand-made meshes, while
 * the LevelRays fixture loads a level, pairs each cell's triangles with the model built for it and
 * draws rays from a seeded generator. The model remembers its last hit, so the point and triangle
 * have to be read before another ray is asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets/lmf.h"
#include "game/collision.h"
#include "game/level.h"
#include "modding/data_file.h"
#include "tests/level_fixture.h"

namespace {

// Corner k occupies corners[k * 3] to corners[k * 3 + 2] as x, y, z. Results are matched against
// this array byte by byte, so both the order of the corners and their exact bits matter.
struct Triangle {
    float corners[9];
};

// The segment runs from origin to origin + end * direction, and end counts lengths of the
// direction, not units: from y = 5 with direction (0, -2, 0), an end of 2.5 reaches y = 0. A
// negative end looks backwards along the direction.
struct TestRay {
    float origin[3];
    float direction[3];
    float end;
    bool closest;
};

std::string describe(const TestRay& ray)
{
    std::ostringstream text;
    // Nine significant digits are enough to restore any float exactly, so a failing ray can be
    // copied from the message into a test case and behave the same.
    text.precision(9);
    text << "origin (" << ray.origin[0] << ", " << ray.origin[1] << ", " << ray.origin[2] << ") direction ("
         << ray.direction[0] << ", " << ray.direction[1] << ", " << ray.direction[2] << ") end " << ray.end
         << (ray.closest ? " closest" : " any");
    return text.str();
}

// The reference: every triangle, in double precision, written differently
// from the model. The line crosses a triangle when d . ((p - o) x (q - o))
// has one sign (or is zero) along its three edges, not all zero; t is the
// volume of the corners relative to the origin over the sum of those three.
bool referenceHit(const Triangle& triangle, const float origin[3], const double direction[3], double& t)
{
    double rel[3][3];
    // Moving the corners so that the ray starts at zero leaves only the direction in the edge
    // tests. Each corner is widened to double before the subtraction, so float rounding doesn't
    // enter here.
    for (int corner = 0; corner < 3; ++corner)
        for (int axis = 0; axis < 3; ++axis)
            rel[corner][axis] = static_cast<double>(triangle.corners[corner * 3 + axis]) - origin[axis];
    const double* d = direction;
    // Computes d . (p x q), whose sign tells on which side of the edge p-q the line passes.
    // Swapping p and q flips the sign, so two triangles sharing an edge judge it by the same
    // quantity.
    auto edge = [d](const double* p, const double* q) {
        return d[0] * (p[1] * q[2] - p[2] * q[1]) + d[1] * (p[2] * q[0] - p[0] * q[2]) +
               d[2] * (p[0] * q[1] - p[1] * q[0]);
    };
    const double ab = edge(rel[0], rel[1]);
    const double bc = edge(rel[1], rel[2]);
    const double ca = edge(rel[2], rel[0]);
    // Accepting all-positive and all-negative makes triangles two-sided, whatever their winding.
    // Zero counts as inside, so a line through a shared edge or corner meets each triangle there
    // and leaves no gap between them.
    const bool inside = (ab >= 0.0 && bc >= 0.0 && ca >= 0.0) || (ab <= 0.0 && bc <= 0.0 && ca <= 0.0);
    // The sum equals the direction dotted with the unnormalized face normal. It is zero when the
    // ray runs parallel to the plane, when the triangle has no area or when the direction has no
    // length; returning then also keeps the division below from dividing by zero.
    const double sum = ab + bc + ca;
    if (!inside || sum == 0.0)
        return false;
    const double* a = rel[0];
    const double* b = rel[1];
    const double* c = rel[2];
    const double volume = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                          a[2] * (b[0] * c[1] - b[1] * c[0]);
    // For the floor (0,0,0), (0,0,10), (10,0,0) and a ray from (1,5,1) going (0,-1,0), the edge
    // values are -10, -80 and -10, the sum is -100 and the volume -500, so t = 5, the height of
    // the origin above the floor.
    t = volume / sum;
    return true;
}

// The triangle is an index into the list given to referenceHits, so the same list must be used to
// look it up again.
struct ReferenceHit {
    size_t triangle;
    double point[3];
};

// Every triangle the segment meets with 0 < t <= end, the nearest first.
std::vector<ReferenceHit> referenceHits(const std::vector<Triangle>& triangles, const TestRay& ray)
{
    // A negative end is turned into a forward segment by negating both it and the direction:
    // direction (0, 1, 0) with end -6 becomes (0, -1, 0) with end 6. Negative zero isn't below
    // zero, so it stays as it is and the range 0 < t <= end is empty.
    const double sign = ray.end < 0.0f ? -1.0 : 1.0;
    const double end = sign * ray.end;
    const double direction[3] = {sign * ray.direction[0], sign * ray.direction[1], sign * ray.direction[2]};
    std::vector<std::pair<double, size_t>> found;
    for (size_t i = 0; i < triangles.size(); ++i) {
        double t = 0.0;
        // The start is strict, so a ray leaving a surface doesn't hit it. The end gets a relative
        // slack of 1e-9 for rounding in t; at an end of 5 that is 5e-9, far too little to turn an
        // end of 4.9999 into a hit at 5.
        if (referenceHit(triangles[i], ray.origin, direction, t) && t > 0.0 && t <= end * (1.0 + 1e-9))
            found.emplace_back(t, i);
    }
    // Pairs sort by t first and by index on ties, so front() is a nearest hit. Tied triangles all
    // stay in the list, which lets the comparison accept whichever of them the model reports.
    std::sort(found.begin(), found.end());
    std::vector<ReferenceHit> hits;
    for (const auto& [t, index] : found) {
        ReferenceHit hit{index, {}};
        for (int axis = 0; axis < 3; ++axis)
            hit.point[axis] = ray.origin[axis] + t * direction[axis];
        hits.push_back(hit);
    }
    return hits;
}

double distance(const float a[3], const double b[3])
{
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        sum += (a[axis] - b[axis]) * (a[axis] - b[axis]);
    return std::sqrt(sum);
}

// Applies to points only, because the model returns them as floats while the reference computes in
// double. Corners get no tolerance.
constexpr double POINT_TOLERANCE = 1e-4;

// Empty when the model answers `ray` as the reference does: the same hit or
// miss; the reported triangle one that the segment meets, corners as added,
// the point on it; with `closest`, the point of the nearest hit. The
// reference may be asked about an exact form of the same segment.
std::string compareWithReference(CollisionModel3D& model, const std::vector<Triangle>& triangles, const TestRay& ray,
                                 const std::vector<ReferenceHit>& expected)
{
    const bool hit = model.rayCollision(ray.origin, ray.direction, ray.closest, 0.0f, ray.end);
    // Hit or miss must agree before anything else is looked at, since the checks further down use
    // expected.front() and need at least one reference hit.
    if (hit != !expected.empty())
        return describe(ray) + (hit ? ": the model hits, the reference misses" : ": the model misses, the reference hits");
    if (!hit)
        return {};
    float point[3];
    float corners[9];
    // Both getters describe the model's latest hit, so no other ray may be asked of this model
    // between the query above and these calls.
    if (!model.getCollisionPoint(point, true) || !model.getCollidingTriangles(corners, nullptr, true))
        return describe(ray) + ": no point or triangle after a hit";
    // A ray through a shared edge or corner has several correct answers, and any of them passes.
    // Corners and point must match the same candidate, though, so a triangle from one hit paired
    // with the point of another is refused.
    bool onReportedTriangle = false;
    for (const ReferenceHit& candidate : expected)
        if (std::memcmp(triangles[candidate.triangle].corners, corners, sizeof corners) == 0 &&
            distance(point, candidate.point) <= POINT_TOLERANCE)
            onReportedTriangle = true;
    if (!onReportedTriangle)
        return describe(ray) + ": the point or triangle is not one of the segment's hits";
    // Only the point is compared here, not the triangle: where neighbours meet, two or more
    // triangles can be equally near and either may be reported.
    if (ray.closest && distance(point, expected.front().point) > POINT_TOLERANCE)
        return describe(ray) + ": not the nearest hit";
    return {};
}

// Empty when the query's code built for any processor answers `ray` bit for
// bit as the AVX build does (the same build twice on a processor without AVX),
// and so does rayCollisionNear handed the segment's box, whether or not that
// box meets the model's.
std::string compareWithOtherPaths(CollisionModel3D& model, const TestRay& ray)
{
    // The zero defaults matter: a miss leaves point and corners untouched, so two misses compare
    // equal byte for byte.
    struct Answer {
        bool hit = false;
        float point[3] = {};
        float corners[9] = {};
    };
    Answer answers[3];
    // Path 0 asks rayCollision with AVX allowed and is the yardstick, path 1 asks it with AVX
    // switched off, and path 2 asks rayCollisionNear with AVX allowed again.
    for (int path = 0; path < 3; ++path) {
        allowCollisionAvx(path != 1);
        Answer& answer = answers[path];
        if (path == 2) {
            const CollisionBox reach = segmentBox(ray.origin, ray.direction, 0.0f, ray.end);
            answer.hit = model.rayCollisionNear(ray.origin, ray.direction, ray.closest, 0.0f, ray.end, reach);
        } else {
            answer.hit = model.rayCollision(ray.origin, ray.direction, ray.closest, 0.0f, ray.end);
        }
        // The getters are skipped on a miss because the model would still hand out the point and
        // triangle of an earlier hit, which would make equal misses look different.
        if (answer.hit) {
            model.getCollisionPoint(answer.point, true);
            model.getCollidingTriangles(answer.corners, nullptr, true);
        }
    }
    // The switch isn't tied to this model, so it is put back before the comparisons can return
    // early; otherwise later queries could run with the setting of a finished check.
    allowCollisionAvx(true);
    // memcmp compares bits, so it also tells 0.0 from -0.0, which == would treat as equal. That is
    // the strictness wanted between builds of the same code.
    auto same = [](const Answer& a, const Answer& b) {
        return a.hit == b.hit && std::memcmp(a.point, b.point, sizeof a.point) == 0 &&
               std::memcmp(a.corners, b.corners, sizeof a.corners) == 0;
    };
    if (!same(answers[0], answers[1]))
        return describe(ray) + ": the baseline build answers differently from the AVX build";
    if (!same(answers[0], answers[2]))
        return describe(ray) + ": rayCollisionNear answers differently from rayCollision";
    return {};
}

// Counts disagreements, printing the first few.
class Tally {
public:
    explicit Tally(const char* category) : category_(category) {}
    ~Tally()
    {
        // Reporting in the destructor means that a test fails by letting its tally go out of
        // scope, with the full count even though only the first few rays were printed.
        EXPECT_EQ(failures_, 0) << category_ << ": " << failures_ << " of " << rays_ << " rays disagree";
    }
    // The model always gets `ray`, while the reference judges `exactRay` when one is given. This
    // lets a rounded form of a segment be held to the answer of the segment it was rounded from.
    void check(CollisionModel3D& model, const std::vector<Triangle>& triangles, const TestRay& ray,
               const TestRay* exactRay = nullptr)
    {
        ++rays_;
        const std::vector<ReferenceHit> expected = referenceHits(triangles, exactRay ? *exactRay : ray);
        // Counts the reference's hits, not the model's. Tests put a lower bound on it so that
        // agreement can't come merely from rays that meet nothing.
        hits_ += !expected.empty();
        std::string fault = compareWithReference(model, triangles, ray, expected);
        // The paths are compared only once the answer itself is right, so a ray adds at most one
        // failure to the count.
        if (fault.empty())
            fault = compareWithOtherPaths(model, ray);
        if (fault.empty())
            return;
        if (++failures_ <= 5)
            ADD_FAILURE() << category_ << ": " << fault;
    }
    int rays() const { return rays_; }
    int hits() const { return hits_; }

private:
    const char* category_;
    int rays_ = 0;
    int hits_ = 0;
    int failures_ = 0;
};

std::unique_ptr<CollisionModel3D> buildModel(const std::vector<Triangle>& triangles)
{
    // Triangles go in first, finalize() follows once, and only then may rays be asked. The caller
    // owns the result.
    std::unique_ptr<CollisionModel3D> model = newCollisionModel3D();
    for (const Triangle& triangle : triangles)
        model->addTriangle(triangle.corners, triangle.corners + 3, triangle.corners + 6);
    model->finalize();
    return model;
}

Triangle makeTriangle(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz)
{
    return Triangle{{ax, ay, az, bx, by, bz, cx, cy, cz}};
}

// Triangles whose corners share one coordinate: on `axis`, at `value`.
struct AlignedTriangle {
    // Points into the vector given to alignedTriangles, so that vector must outlive the entry and
    // must not be resized or reordered meanwhile.
    const Triangle* triangle;
    int axis;
    float value;
};

std::vector<AlignedTriangle> alignedTriangles(const std::vector<Triangle>& triangles)
{
    std::vector<AlignedTriangle> found;
    // Equality is exact on purpose: tests place ray origins on `value` and rely on lying in the
    // plane to the last bit. A triangle whose corners agree on two axes is listed once for each.
    for (const Triangle& triangle : triangles)
        for (int axis = 0; axis < 3; ++axis)
            if (triangle.corners[axis] == triangle.corners[3 + axis] && triangle.corners[axis] == triangle.corners[6 + axis])
                found.push_back({&triangle, axis, triangle.corners[axis]});
    return found;
}

// The upward unit normal of a triangle (y >= 0).
void upNormal(const Triangle& triangle, double out[3])
{
    const float* c = triangle.corners;
    const double e[3] = {c[3] - static_cast<double>(c[0]), c[4] - static_cast<double>(c[1]), c[5] - static_cast<double>(c[2])};
    const double f[3] = {c[6] - static_cast<double>(c[0]), c[7] - static_cast<double>(c[1]), c[8] - static_cast<double>(c[2])};
    double n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Makes the result independent of winding by turning a downward normal over. A triangle
    // without area gets a zero normal instead of a division by zero, and sharedPlaces then drops
    // it because its y is below the limit.
    const double sign = n[1] < 0.0 ? -1.0 : 1.0;
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = length > 0.0 ? sign * n[axis] / length : 0.0;
}

using Position = std::array<float, 3>;

Position cornerOf(const Triangle& triangle, int corner)
{
    return {triangle.corners[corner * 3], triangle.corners[corner * 3 + 1], triangle.corners[corner * 3 + 2]};
}

// Places where a ray can pass exactly through shared geometry: corners whose
// triangles surround them seen from above, and exact midpoints of edges shared
// by two such triangles lying on both sides of the edge. Each comes with the
// normals of the triangles that meet there.
struct SharedPlace {
    Position point;
    std::vector<std::array<double, 3>> normals;
};

std::vector<SharedPlace> sharedPlaces(const std::vector<Triangle>& triangles)
{
    // A y of 0.2 corresponds to a slope of about 78 degrees. Near-vertical faces shrink to almost
    // nothing seen from above, where the tests for surrounding triangles are made.
    constexpr double STEEPEST = 0.2; // normal y of the steepest triangle used
    // Keys are compared by value without tolerance, so triangles count as sharing a corner or edge
    // only when their coordinates are equal.
    std::map<Position, std::vector<size_t>> byCorner;
    std::map<std::pair<Position, Position>, std::vector<size_t>> byEdge;
    for (size_t i = 0; i < triangles.size(); ++i)
        for (int corner = 0; corner < 3; ++corner) {
            byCorner[cornerOf(triangles[i], corner)].push_back(i);
            Position p = cornerOf(triangles[i], corner);
            Position q = cornerOf(triangles[i], (corner + 1) % 3);
            // Neighbouring triangles may run along an edge in opposite directions; putting the
            // smaller end first gives both the same key. minmax returns references, so p and q
            // have to be named variables that live until the key is copied.
            byEdge[std::minmax(p, q)].push_back(i);
        }
    // Stops with false at the first face that is too steep, possibly leaving some normals already
    // added. The callers then discard the whole place, so the partial list is never used.
    auto normalsOf = [&](const std::vector<size_t>& around, std::vector<std::array<double, 3>>& normals) {
        for (size_t index : around) {
            std::array<double, 3> n;
            upNormal(triangles[index], n.data());
            if (n[1] < STEEPEST)
                return false;
            normals.push_back(n);
        }
        return true;
    };

    std::vector<SharedPlace> places;
    for (const auto& [point, around] : byCorner) {
        // Seen from above, the corner angles add up to a full turn only when
        // the triangles close around the point.
        double turn = 0.0;
        for (size_t index : around) {
            int corner = 0;
            // Finds which corner of the triangle is this point. The search ends because byCorner
            // lists a triangle under a point only if one of its corners is there.
            while (cornerOf(triangles[index], corner) != point)
                ++corner;
            const Position q = cornerOf(triangles[index], (corner + 1) % 3);
            const Position r = cornerOf(triangles[index], (corner + 2) % 3);
            const double ax = q[0] - static_cast<double>(point[0]);
            const double az = q[2] - static_cast<double>(point[2]);
            const double bx = r[0] - static_cast<double>(point[0]);
            const double bz = r[2] - static_cast<double>(point[2]);
            // Adds the unsigned angle between the two sides that leave the point, in the x-z
            // plane. Four right angles add up to 2 pi and pass; at a straight border two right
            // angles give only pi, and the point is left out.
            turn += std::fabs(std::atan2(ax * bz - az * bx, ax * bx + az * bz));
        }
        SharedPlace place{point, {}};
        if (std::fabs(turn - 2.0 * std::numbers::pi) < 1e-6 && normalsOf(around, place.normals))
            places.push_back(place);
    }
    for (const auto& [edge, around] : byEdge) {
        // One triangle means a border of the surface, and with three or more there is no single
        // pair of opposite sides to test.
        if (around.size() != 2)
            continue;
        const auto& [p, q] = edge;
        Position middle;
        bool exact = true;
        for (int axis = 0; axis < 3; ++axis) {
            middle[axis] = (p[axis] + q[axis]) * 0.5f;
            // Doubling the float midpoint must give back the sum taken in double, otherwise it was
            // rounded off the edge. For 1 and 1 + 2^-23 the midpoint rounds to 1, twice which
            // isn't the sum, so such an edge is skipped.
            exact = exact && static_cast<double>(middle[axis]) * 2.0 == static_cast<double>(p[axis]) + q[axis];
        }
        if (!exact)
            continue;
        // The third corners must lie on opposite sides of the edge.
        double side[2];
        for (int k = 0; k < 2; ++k) {
            const Triangle& triangle = triangles[around[k]];
            int corner = 0;
            while (cornerOf(triangle, corner) == p || cornerOf(triangle, corner) == q)
                ++corner;
            const Position r = cornerOf(triangle, corner);
            // A 2D cross product in the x-z plane whose sign tells on which side of p-q the third
            // corner lies. The product of both sides is negative only for opposite signs, so an
            // edge with both triangles on one side, like a fold, is dropped, as is a triangle seen
            // edge-on.
            side[k] = (q[0] - static_cast<double>(p[0])) * (r[2] - static_cast<double>(p[2])) -
                      (q[2] - static_cast<double>(p[2])) * (r[0] - static_cast<double>(p[0]));
        }
        SharedPlace place{middle, {}};
        if (side[0] * side[1] < 0.0 && normalsOf(around, place.normals))
            places.push_back(place);
    }
    return places;
}

// One cell of the level: its triangles as the file holds them, layer 0 first,
// and the model the level loader built for it.
struct Cell {
    std::vector<Triangle> triangles;
    // Borrowed from collisionGrid and not owned by the cell.
    CollisionModel3D* model = nullptr;
    float lo[3] = {};
    float hi[3] = {};
    // Found on first use.
    bool surveyed = false;
    // These entries point into `triangles` above, so once the cell is surveyed that list must stay
    // unchanged. Tests that need a different mix of triangles work on a copy.
    std::vector<AlignedTriangle> flats;
    std::vector<SharedPlace> places;
};

// Run on the shipped level (a few triangles a cell, most cells one leaf) and
// on a dense generated one (about 136 a cell, a tree in every cell, slopes,
// flat valleys and ledges hanging over the ground).
class LevelRays : public ::testing::TestWithParam<const char*> {
protected:
    // Builds the level's models with buildLevel, then gathers the triangles again straight from
    // the level data. The reference thus never depends on what a model stored. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override
    {
        // The parameter is a const char*, so it is wrapped in a string to compare text rather than
        // addresses.
        if (std::string(GetParam()) == "dense") {
            file_ = denseLevel(8);
        } else {
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(readDataFile(generatedLevelPath().c_str(), bytes, error)) << error;
            ASSERT_TRUE(readLmf(bytes.data(), bytes.size(), "Act1.lmf", file_, error)) << error;
        }
        buildLevel(file_);
        for (int row = 0; row < file_.cellsZ; ++row) {
            for (int column = 0; column < file_.cellsX; ++column) {
                Cell cell;
                for (int layer = 0; layer < file_.layerCount; ++layer) {
                    const LmfMesh& mesh = levelRecord(file_, row, column, layer);
                    // Takes whole triples only; an empty mesh or one or two leftover indices add
                    // nothing.
                    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
                        Triangle triangle;
                        for (int corner = 0; corner < 3; ++corner)
                            std::memcpy(&triangle.corners[corner * 3], mesh.vertices[mesh.indices[k + corner]].position,
                                        3 * sizeof(float));
                        cell.triangles.push_back(triangle);
                    }
                }
                // Skipping empty cells lets the bounds start from triangles[0] and guarantees that
                // randomCell() hands out cells with at least one triangle to pick.
                if (cell.triangles.empty())
                    continue;
                cell.model = &collisionGrid.cell(row, column);
                for (int axis = 0; axis < 3; ++axis) {
                    cell.lo[axis] = cell.triangles[0].corners[axis];
                    cell.hi[axis] = cell.triangles[0].corners[axis];
                    for (const Triangle& triangle : cell.triangles)
                        for (int corner = 0; corner < 3; ++corner) {
                            cell.lo[axis] = std::min(cell.lo[axis], triangle.corners[corner * 3 + axis]);
                            cell.hi[axis] = std::max(cell.hi[axis], triangle.corners[corner * 3 + axis]);
                        }
                }
                cells_.push_back(std::move(cell));
            }
        }
        // Catches a level that loads without error but is nearly empty, on which the ray tests
        // would prove little.
        ASSERT_GT(cells_.size(), 50u);
    }
    void TearDown() override { resetLevel(); }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    // Returns 0 to count - 1, so count must be at least 1; callers check a list that may be empty
    // before picking from it.
    int pick(size_t count) { return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    // The search for flat triangles and shared places is done once per cell and only for cells
    // that get picked. The reference stays valid because cells_ no longer grows after SetUp.
    Cell& randomCell()
    {
        Cell& cell = cells_[pick(cells_.size())];
        if (!cell.surveyed) {
            cell.flats = alignedTriangles(cell.triangles);
            cell.places = sharedPlaces(cell.triangles);
            cell.surveyed = true;
        }
        return cell;
    }

    void randomUnit(float out[3])
    {
        // Three independent normal values give directions spread evenly over the sphere, unlike a
        // normalized point from a cube, which favours the diagonals. Very short vectors are drawn
        // again, as dividing by their length would magnify rounding.
        std::normal_distribution<float> normal;
        float length = 0.0f;
        do {
            for (int axis = 0; axis < 3; ++axis)
                out[axis] = normal(random_);
            length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        } while (length < 1e-3f);
        for (int axis = 0; axis < 3; ++axis)
            out[axis] /= length;
    }

    // A point of the triangle from barycentric weights in [lo, hi].
    void pointOn(const Triangle& triangle, float out[3], float lo = 0.0f, float hi = 1.0f)
    {
        float u = uniform(lo, hi);
        float v = uniform(lo, hi);
        // Folds the far half of the parallelogram back onto the triangle: u = 0.8, v = 0.7 becomes
        // 0.2 and 0.3. With a negative lo the fold is skipped, since the caller then wants points
        // outside the triangle too.
        if (lo >= 0.0f && u + v > 1.0f) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        // Rounding can leave the point slightly off the plane, which is why callers that need it
        // exactly on an aligned triangle overwrite that coordinate afterwards.
        for (int axis = 0; axis < 3; ++axis)
            out[axis] = triangle.corners[axis] + u * (triangle.corners[3 + axis] - triangle.corners[axis]) +
                        v * (triangle.corners[6 + axis] - triangle.corners[axis]);
    }

    // A random direction crossing every one of these surfaces from the same
    // side, at least 17 degrees away from grazing.
    bool crossingDirection(const std::vector<std::array<double, 3>>& normals, float unit[3])
    {
        // Draws until one direction suits all the normals, and gives up after 50 tries so that a
        // place with badly differing slopes can't hang the test; the caller then picks again.
        // Cosines of 0.5 and -0.5 fail, because the ray would cross one face from above and the
        // other from below.
        for (int attempt = 0; attempt < 50; ++attempt) {
            randomUnit(unit);
            bool above = true;
            bool below = true;
            for (const auto& n : normals) {
                const double cosine = unit[0] * n[0] + unit[1] * n[1] + unit[2] * n[2];
                above = above && cosine > 0.3;
                below = below && cosine < -0.3;
            }
            if (above || below)
                return true;
        }
        return false;
    }

    // A ray whose origin + direction is exactly `target`: the direction is
    // `unit` scaled and cut to a binary fraction, so the subtraction is exact.
    bool approach(const float target[3], const float unit[3], float scale, TestRay& ray)
    {
        bool exact = true;
        for (int axis = 0; axis < 3; ++axis) {
            // For a unit component of 0.6 and a scale of 100 this gives 60 / 64 = 0.9375. Scales
            // from 16 up keep the largest component from rounding to zero, so the direction always
            // has a length.
            ray.direction[axis] = std::round(unit[axis] * scale) / 64.0f;
            ray.origin[axis] = target[axis] - ray.direction[axis];
            // Adding back in double reveals whether the float subtraction rounded. If it did on
            // any axis, the ray no longer reaches the target exactly at t = 1 and the caller must
            // drop it.
            exact = exact && static_cast<double>(ray.origin[axis]) + ray.direction[axis] == target[axis];
        }
        return exact;
    }

    // A short ray through one of the cell's shared corners or edges, from a
    // direction that crosses every face meeting there.
    bool aimAtSharedPlace(const Cell& cell, TestRay& ray)
    {
        const SharedPlace& place = cell.places[pick(cell.places.size())];
        float unit[3];
        if (!crossingDirection(place.normals, unit) || !approach(place.point.data(), unit, uniform(16.0f, 1024.0f), ray))
            return false;
        // The target lies at t = 1, so the segment always runs clearly past it and its end can't
        // decide the outcome.
        ray.end = uniform(1.25f, 3.0f);
        ray.closest = chance(0.75);
        return true;
    }

    float randomEnd()
    {
        // Two fifths of the segments are short, two fifths medium and one fifth long, so that
        // short reaches get as much weight as medium ones instead of being swamped by a single
        // wide range.
        const double kind = uniform(0.0f, 1.0f);
        if (kind < 0.4)
            return uniform(0.5f, 8.0f);
        if (kind < 0.8)
            return uniform(8.0f, 80.0f);
        return uniform(80.0f, 400.0f);
    }

    LmfLevel file_;
    std::vector<Cell> cells_;
    // The fixture is created anew for each test, so each one starts from this seed and repeats its
    // rays. Adding, removing or reordering a draw changes all the rays after it.
    std::mt19937 random_{20240611};
};

} // namespace

TEST(CollisionModel, SegmentLimitsFacesAndParallelRays)
{
    // A floor triangle at y = 0 and a tilted one whose corners are exact in
    // float, so that "exactly on the surface" is exact.
    const std::vector<Triangle> triangles = {makeTriangle(0, 0, 0, 0, 0, 10, 10, 0, 0),
                                             makeTriangle(20, 0, 0, 24, 4, 0, 20, 0, 4)};
    const std::unique_ptr<CollisionModel3D> model = buildModel(triangles);
    // `point` is read only when `hit` is true, so misses leave it empty.
    struct Case {
        const char* what;
        TestRay ray;
        bool hit;
        float point[3];
    };
    // The floor covers x + z <= 10, so (5, 5) lies on its slanted edge and (8, 8) outside. The
    // tilted triangle lies in the plane x - y = 20: directions (4, 4, 0) and (1, 1, 0) run
    // parallel to it, and (22, 6, -2) + (2, -2, 2) lands on its corner (24, 4, 0) at t = 1.
    const Case cases[] = {
        {"down onto the top face", {{1, 5, 1}, {0, -1, 0}, 10, true}, true, {1, 0, 1}},
        {"up onto the bottom face", {{1, -3, 1}, {0, 1, 0}, 10, true}, true, {1, 0, 1}},
        {"ends exactly on the surface", {{1, 5, 1}, {0, -1, 0}, 5, true}, true, {1, 0, 1}},
        {"ends just short of it", {{1, 5, 1}, {0, -1, 0}, 4.9999f, true}, false, {}},
        {"t counts lengths of the direction", {{1, 5, 1}, {0, -2, 0}, 2.5f, true}, true, {1, 0, 1}},
        {"starts on the surface going down", {{1, 0, 1}, {0, -1, 0}, 5, true}, false, {}},
        {"starts on the surface going up", {{1, 0, 1}, {0, 1, 0}, 5, true}, false, {}},
        {"starts on the surface going sideways", {{1, 0, 1}, {0.6f, -0.8f, 0}, 5, false}, false, {}},
        {"a negative end looks backwards", {{1, 5, 1}, {0, 1, 0}, -6, true}, true, {1, 0, 1}},
        {"a negative end ending on the surface", {{1, 5, 1}, {0, 1, 0}, -5, false}, true, {1, 0, 1}},
        {"a negative end too short", {{1, 5, 1}, {0, 1, 0}, -4.9999f, true}, false, {}},
        {"pointing away", {{1, 5, 1}, {0, 1, 0}, 10, true}, false, {}},
        {"parallel, in the plane", {{-1, 0, 1}, {1, 0, 0}, 20, true}, false, {}},
        {"parallel, above the plane", {{-1, 1, 1}, {1, 0, 0}, 20, true}, false, {}},
        {"beside the triangle", {{8, 5, 8}, {0, -1, 0}, 10, true}, false, {}},
        {"through a corner", {{0, 5, 0}, {0, -1, 0}, 10, true}, true, {0, 0, 0}},
        {"through an edge", {{5, 5, 5}, {0, -1, 0}, 10, true}, true, {5, 0, 5}},
        {"tilted: ends exactly on its corner", {{22, 6, -2}, {2, -2, 2}, 1, true}, true, {24, 4, 0}},
        {"tilted: starts on its corner", {{24, 4, 0}, {-1, -1, 1}, 5, true}, false, {}},
        {"tilted: along its edge, in its plane", {{20, 0, 0}, {4, 4, 0}, 0.75f, true}, false, {}},
        {"tilted: parallel to its plane", {{21, 3, 1}, {1, 1, 0}, 10, true}, false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The hand-written answer and the reference are checked separately, so an error in either
        // the table or the reference shows up too. The comparison repeats this same query, so the
        // point read below still belongs to this ray.
        EXPECT_EQ(model->rayCollision(test.ray.origin, test.ray.direction, test.ray.closest, 0.0f, test.ray.end), test.hit);
        EXPECT_EQ(compareWithReference(*model, triangles, test.ray, referenceHits(triangles, test.ray)), "");
        float point[3];
        if (test.hit && model->getCollisionPoint(point, true)) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(point[axis], test.point[axis], 1e-5f);
        }
    }
}

TEST(CollisionModel, ClosestPicksTheNearestHitAndKeepsCornerOrder)
{
    // Three stacked floors, added out of height order, corners in an order
    // the tree must not change.
    const std::vector<Triangle> triangles = {makeTriangle(0, 2, 0, 10, 2, 0, 0, 2, 10),
                                             makeTriangle(0, 4, 10, 0, 4, 0, 10, 4, 0),
                                             makeTriangle(10, 0, 0, 0, 0, 10, 0, 0, 0)};
    const std::unique_ptr<CollisionModel3D> model = buildModel(triangles);
    const float down[3] = {0, -1, 0};
    const float up[3] = {0, 1, 0};
    const float above[3] = {1, 10, 1};
    const float below[3] = {1, -10, 1};
    float point[3];
    float corners[9];

    ASSERT_TRUE(model->rayCollision(above, down, true, 0.0f, 20.0f));
    model->getCollisionPoint(point, true);
    model->getCollidingTriangles(corners, nullptr, true);
    // Looking down from y = 10, the floor at 4 comes first although it was added second. Looking
    // up from y = -10, the floor at 0 comes first although it was added last, so the order of
    // adding can't explain the right answer.
    EXPECT_EQ(point[1], 4.0f);
    EXPECT_EQ(std::memcmp(corners, triangles[1].corners, sizeof corners), 0);

    ASSERT_TRUE(model->rayCollision(below, up, true, 0.0f, 20.0f));
    model->getCollisionPoint(point, true);
    model->getCollidingTriangles(corners, nullptr, true);
    EXPECT_EQ(point[1], 0.0f);
    EXPECT_EQ(std::memcmp(corners, triangles[2].corners, sizeof corners), 0);

    // Without closest any floor may answer, but point and triangle agree.
    ASSERT_TRUE(model->rayCollision(above, down, false, 0.0f, 20.0f));
    model->getCollisionPoint(point, true);
    model->getCollidingTriangles(corners, nullptr, true);
    EXPECT_EQ(point[1], corners[1]);

    // A miss leaves the last hit's answers in place.
    EXPECT_FALSE(model->rayCollision(above, up, true, 0.0f, 20.0f));
    // The corners aren't read again after the miss, so they still hold the previous hit's
    // triangle, and the point read now has to match it.
    model->getCollisionPoint(point, true);
    EXPECT_EQ(point[1], corners[1]);
}

TEST(CollisionModel, EmptyModelNeverHits)
{
    const std::unique_ptr<CollisionModel3D> model = newCollisionModel3D();
    model->finalize();
    const float origin[3] = {0, 0, 0};
    const float direction[3] = {0.0f, -1.0f, 0.0f};
    EXPECT_FALSE(model->rayCollision(origin, direction, true, 0.0f, 1e30f));
    EXPECT_FALSE(model->rayCollision(origin, direction, false, 0.0f, -1e30f));
    float point[3];
    float corners[9];
    // With no hit so far there is nothing to report, and the getters say so by returning false.
    EXPECT_FALSE(model->getCollisionPoint(point, true));
    EXPECT_FALSE(model->getCollidingTriangles(corners, nullptr, true));
}

TEST(CollisionModel, BrokenCornersDoNotDisturbTheOtherTriangles)
{
    // A modded level can carry NaN or infinite positions; the tree must still
    // build, those triangles never hit, and the others answer as before.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Triangle> triangles;
    // Lays 40 sound floor triangles on an 8 by 5 grid with a spacing of 10, each followed by three
    // broken ones, so the broken outnumber the sound three to one and are spread through the whole
    // list.
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 8) * 10.0f;
        const float z = static_cast<float>(i / 8) * 10.0f;
        triangles.push_back(makeTriangle(x, 0, z, x, 0, z + 10, x + 10, 0, z));
        triangles.push_back(makeTriangle(nan, 1, z, x, nan, z, x, 1, nan));
        triangles.push_back(makeTriangle(-inf, 2, z, inf, 2, z, x, 2, inf));
        triangles.push_back(makeTriangle(nan, nan, nan, nan, nan, nan, nan, nan, nan));
    }
    const std::unique_ptr<CollisionModel3D> model = buildModel(triangles);
    const float down[3] = {0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 40; ++i) {
        // Two units in from the right-angled corner on both axes is well inside a triangle with
        // sides of 10. For i = 9 the origin is (12, 5, 12).
        const float origin[3] = {static_cast<float>(i % 8) * 10.0f + 2.0f, 5.0f, static_cast<float>(i / 8) * 10.0f + 2.0f};
        float point[3];
        ASSERT_TRUE(model->rayCollision(origin, down, true, 0.0f, 10.0f));
        model->getCollisionPoint(point, true);
        EXPECT_EQ(point[1], 0.0f);
    }
    const float nowhere[3] = {nan, 5.0f, 0.0f};
    EXPECT_FALSE(model->rayCollision(nowhere, down, true, 0.0f, 10.0f));
    const float sideways[3] = {1.0f, 0.0f, 0.0f};
    // Runs along y = 2, the plane of the triangles with infinite corners, from a huge distance and
    // without an end. Neither the infinite reach nor the infinite corners may produce a hit.
    const float low[3] = {-1e30f, 2.0f, 5.0f};
    EXPECT_FALSE(model->rayCollision(low, sideways, false, 0.0f, inf));
}

TEST(CollisionModel, RaysThroughTheCornersAndEdgesOfAClosedSurfaceNeverSlipThrough)
{
    // A closed, lumpy ball of 2048 triangles with float corners; every ray
    // from inside must leave through some triangle, and the rays aim at its
    // corners and edge midpoints, where a non-watertight test lets rays out.
    std::vector<std::array<double, 3>> corners = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::array<int, 3>> faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                             {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    // Each round splits every face into four, so the 8 faces of the octahedron become 8 * 4^4 =
    // 2048.
    for (int round = 0; round < 4; ++round) {
        // Both faces at an edge must get the same midpoint. With one midpoint each, the random
        // radii chosen later would pull them apart and open cracks in the surface.
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            // The key holds references to the lambda's own parameters, which is fine because it
            // isn't used after the lambda returns; the map stores copies.
            const auto key = std::minmax(a, b);
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            // The midpoint is computed in full before push_back, which may move the vector's
            // storage.
            std::array<double, 3> m;
            for (int axis = 0; axis < 3; ++axis)
                m[axis] = (corners[a][axis] + corners[b][axis]) * 0.5;
            corners.push_back(m);
            return middles[key] = static_cast<int>(corners.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& face : faces) {
            const int ab = middle(face[0], face[1]);
            const int bc = middle(face[1], face[2]);
            const int ca = middle(face[2], face[0]);
            finer.push_back({face[0], ab, ca});
            finer.push_back({ab, face[1], bc});
            finer.push_back({ca, bc, face[2]});
            finer.push_back({ab, bc, ca});
        }
        faces.swap(finer);
    }
    std::mt19937 random(7);
    // Each corner gets one radius along its own direction from the centre (3.3, -1.7, 0.9). The
    // origins below stay within 5 of that centre on each axis, far inside radii of 37 to 41.
    std::uniform_real_distribution<double> lump(37.0, 41.0);
    std::vector<std::array<float, 3>> points;
    for (const auto& corner : corners) {
        const double length = std::sqrt(corner[0] * corner[0] + corner[1] * corner[1] + corner[2] * corner[2]);
        const double radius = lump(random);
        points.push_back({static_cast<float>(corner[0] / length * radius + 3.3),
                          static_cast<float>(corner[1] / length * radius - 1.7),
                          static_cast<float>(corner[2] / length * radius + 0.9)});
    }
    std::vector<Triangle> triangles;
    for (const auto& face : faces) {
        Triangle triangle;
        for (int corner = 0; corner < 3; ++corner)
            std::memcpy(&triangle.corners[corner * 3], points[face[corner]].data(), 3 * sizeof(float));
        triangles.push_back(triangle);
    }
    const std::unique_ptr<CollisionModel3D> model = buildModel(triangles);

    std::uniform_real_distribution<float> offset(-5.0f, 5.0f);
    int slipped = 0;
    int rays = 0;
    // The first round asks for the closest hit and the second for any hit. Together they make 2 *
    // 2048 * 3 * 2 = 24576 rays.
    for (int round = 0; round < 2; ++round) {
        for (const auto& face : faces) {
            for (int corner = 0; corner < 3; ++corner) {
                const auto& p = points[face[corner]];
                const auto& q = points[face[(corner + 1) % 3]];
                const float origin[3] = {3.3f + offset(random), -1.7f + offset(random), 0.9f + offset(random)};
                // At the corner itself, then at the edge's midpoint.
                for (int target = 0; target < 2; ++target) {
                    float direction[3];
                    for (int axis = 0; axis < 3; ++axis) {
                        const float aim = target == 0 ? p[axis] : (p[axis] + q[axis]) * 0.5f;
                        // Left unnormalized, the direction reaches its target at about t = 1, so
                        // an end of 2 carries the ray well beyond the surface.
                        direction[axis] = aim - origin[axis];
                    }
                    ++rays;
                    if (!model->rayCollision(origin, direction, round == 0, 0.0f, 2.0f))
                        ++slipped;
                }
            }
        }
    }
    EXPECT_EQ(slipped, 0) << "of " << rays << " rays";
}

TEST_P(LevelRays, RandomRaysMatchTheReference)
{
    // Each cell's own model, as the probes ask them, and one model holding
    // the whole level for a deeper tree.
    std::vector<Triangle> everything;
    for (const Cell& cell : cells_)
        everything.insert(everything.end(), cell.triangles.begin(), cell.triangles.end());
    const std::unique_ptr<CollisionModel3D> whole = buildModel(everything);

    Tally tally("random rays");
    Tally wholeTally("random rays, whole level");
    for (int i = 0; i < 50000; ++i) {
        const Cell& cell = randomCell();
        TestRay ray;
        for (int axis = 0; axis < 3; ++axis)
            ray.origin[axis] = uniform(cell.lo[axis] - 10.0f, cell.hi[axis] + 10.0f);
        // Half the rays go in random directions and may meet nothing; the other half aim at a
        // triangle and stop at 0.5 to 1.5 times its distance, so they end on both sides of it.
        if (chance(0.5)) {
            randomUnit(ray.direction);
            ray.end = randomEnd();
        } else {
            // Aimed at a point of one of the cell's triangles, ending around it.
            float target[3];
            pointOn(cell.triangles[pick(cell.triangles.size())], target);
            float length = 0.0f;
            for (int axis = 0; axis < 3; ++axis) {
                ray.direction[axis] = target[axis] - ray.origin[axis];
                length += ray.direction[axis] * ray.direction[axis];
            }
            length = std::sqrt(length);
            if (length < 1e-3f)
                continue;
            for (float& component : ray.direction)
                component /= length;
            ray.end = length * uniform(0.5f, 1.5f);
        }
        // Negating both direction and end describes the same segment, so this exercises negative
        // ends without changing the expected answer.
        if (chance(0.25)) {
            for (float& component : ray.direction)
                component = -component;
            ray.end = -ray.end;
        }
        ray.closest = chance(0.75);
        // One ray in ten goes to the whole level, because the reference walks through its entire
        // triangle list for each ray.
        if (i % 10 == 0)
            wholeTally.check(*whole, everything, ray);
        else
            tally.check(*cell.model, cell.triangles, ray);
    }
    // About 45000 rays go to the cells, less the few skipped for aiming too close to their origin.
    // The two limits below require at least a fifth of the rays to hit, so the test can't pass on
    // misses alone.
    EXPECT_GT(tally.rays(), 44000);
    EXPECT_GT(tally.hits(), tally.rays() / 5);
    EXPECT_GT(wholeTally.hits(), wholeTally.rays() / 5);
}

TEST_P(LevelRays, RaysStartingExactlyOnASurfaceDoNotHitIt)
{
    // Corners of the level and points of axis-aligned triangles lie exactly
    // on their surface.
    Tally tally("starting on a surface");
    int aligned = 0;
    for (int i = 0; i < 4000; ++i) {
        Cell& cell = randomCell();
        TestRay ray;
        if (!cell.flats.empty() && chance(0.5)) {
            const AlignedTriangle& flat = cell.flats[pick(cell.flats.size())];
            pointOn(*flat.triangle, ray.origin);
            // Puts the origin back into the plane to the last bit after the rounding in pointOn.
            // The ray may still hit other triangles, so the full comparison is used rather than
            // expecting a miss.
            ray.origin[flat.axis] = flat.value;
            ++aligned;
        } else {
            const Triangle& triangle = cell.triangles[pick(cell.triangles.size())];
            std::memcpy(ray.origin, &triangle.corners[pick(3) * 3], sizeof ray.origin);
        }
        randomUnit(ray.direction);
        ray.end = randomEnd();
        ray.closest = chance(0.75);
        tally.check(*cell.model, cell.triangles, ray);
    }
    EXPECT_GT(aligned, 1000);
}

TEST_P(LevelRays, RaysEndingExactlyOnASurfaceHitIt)
{
    // The end is a point inside an axis-aligned triangle or a shared corner
    // or edge midpoint, reached exactly; then the same segment as a probe
    // asks it, with a rounded unit direction and the rounded length as end.
    Tally tally("ending on a surface");
    Tally probeTally("ending on a surface, unit direction");
    int missed = 0;
    // Attempts can fail for want of a suitable cell, direction or exact origin, so the loop runs
    // until 4000 rays were checked. The cap of 40000 keeps it finite, and the count checked at the
    // end fails if the cap was reached first.
    for (int i = 0; tally.rays() < 4000 && i < 40000; ++i) {
        Cell& cell = randomCell();
        float target[3];
        std::vector<std::array<double, 3>> normals;
        if (!cell.flats.empty() && (cell.places.empty() || chance(0.5))) {
            const AlignedTriangle& flat = cell.flats[pick(cell.flats.size())];
            // Well inside, away from the edges.
            const float* c = flat.triangle->corners;
            // Keeps all three corner weights at 0.05 or more: with u = 0.6, v goes up to 0.35 and
            // leaves 0.05 for the first corner.
            const float u = uniform(0.05f, 0.9f);
            const float v = uniform(0.05f, 0.95f - u);
            for (int axis = 0; axis < 3; ++axis)
                target[axis] = c[axis] + u * (c[3 + axis] - c[axis]) + v * (c[6 + axis] - c[axis]);
            target[flat.axis] = flat.value;
            // The sign of this normal doesn't matter, since crossingDirection accepts a ray from
            // either side.
            std::array<double, 3> n = {0.0, 0.0, 0.0};
            n[flat.axis] = 1.0;
            normals.push_back(n);
        } else if (!cell.places.empty()) {
            const SharedPlace& place = cell.places[pick(cell.places.size())];
            std::memcpy(target, place.point.data(), sizeof target);
            normals = place.normals;
        } else {
            continue;
        }
        float unit[3];
        TestRay ray;
        if (!crossingDirection(normals, unit) || !approach(target, unit, uniform(16.0f, 512.0f), ray))
            continue;
        ray.end = 1.0f;
        if (chance(0.5)) {
            for (float& component : ray.direction)
                component = -component;
            ray.end = -1.0f;
        }
        ray.closest = chance(0.75);
        tally.check(*cell.model, cell.triangles, ray);
        // The tally only proves agreement with the reference. Here a hit is known to be right by
        // construction, so misses are also counted on their own.
        missed += !cell.model->rayCollision(ray.origin, ray.direction, ray.closest, 0.0f, ray.end);

        TestRay probeRay = ray;
        const float* d = ray.direction;
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Float rounding of the direction and length can leave the end a little short of the
        // surface or past it. The model must still report the hit, so the reference is given the
        // exact ray instead of this one.
        for (int axis = 0; axis < 3; ++axis)
            probeRay.direction[axis] = d[axis] / length;
        probeRay.end = ray.end * length;
        probeTally.check(*cell.model, cell.triangles, probeRay, &ray);
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(tally.rays(), 4000);
}

TEST_P(LevelRays, RaysAimedAtSharedCornersAndEdgesNeverSlipThrough)
{
    Tally tally("aimed at shared corners and edges");
    int missed = 0;
    for (int i = 0; tally.rays() < 4000 && i < 40000; ++i) {
        Cell& cell = randomCell();
        if (cell.places.empty())
            continue;
        TestRay ray;
        if (!aimAtSharedPlace(cell, ray))
            continue;
        tally.check(*cell.model, cell.triangles, ray);
        // Asked again apart from the tally, because the segment passes through the surface by
        // construction and a miss would be wrong even if the reference agreed with it.
        missed += !cell.model->rayCollision(ray.origin, ray.direction, ray.closest, 0.0f, ray.end);
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(tally.rays(), 4000);
}

TEST_P(LevelRays, RaysLyingInATrianglesPlaneMissIt)
{
    Tally tally("in a triangle's plane");
    int onPlane = 0;
    for (int i = 0; tally.rays() < 4000 && i < 40000; ++i) {
        Cell& cell = randomCell();
        if (cell.flats.empty())
            continue;
        const AlignedTriangle& flat = cell.flats[pick(cell.flats.size())];
        TestRay ray;
        // Weights from -0.3 to 1.3 start the ray inside the triangle or beside it, so it may run
        // through the triangle within its plane or begin within it.
        pointOn(*flat.triangle, ray.origin, -0.3f, 1.3f);
        ray.origin[flat.axis] = flat.value;
        randomUnit(ray.direction);
        // Without this component the ray never leaves the plane. The direction is then no longer
        // of unit length, which does no harm because end counts its lengths.
        ray.direction[flat.axis] = 0.0f;
        ray.end = uniform(1.0f, 80.0f);
        ray.closest = chance(0.75);
        tally.check(*cell.model, cell.triangles, ray);
        // Whatever it meets is not a triangle of that plane.
        float corners[9];
        // The tally has already run several queries, so the ray is asked once more to read the
        // triangle that belongs to it. Hits on triangles crossing the plane are fine; only one
        // lying wholly in it counts as a fault.
        if (cell.model->rayCollision(ray.origin, ray.direction, ray.closest, 0.0f, ray.end) &&
            cell.model->getCollidingTriangles(corners, nullptr, true))
            onPlane += corners[flat.axis] == flat.value && corners[3 + flat.axis] == flat.value &&
                       corners[6 + flat.axis] == flat.value;
    }
    EXPECT_EQ(onPlane, 0);
    EXPECT_EQ(tally.rays(), 4000);
}


TEST_P(LevelRays, SliversAndEmptySegmentsAnswerLikeTheReference)
{
    // A cell's triangles with slivers mixed in, made from its own corners: a
    // corner repeated, three corners on a line, one point three times. They
    // have no plane and never answer; the rest answer as before, also at the
    // shared corners and edges that the slivers lie on. A segment of no
    // length, or a direction of no length, meets nothing.
    Tally tally("slivers and empty segments");
    Tally sharedTally("slivers, aimed at shared corners and edges");
    int missed = 0;
    for (int round = 0; round < 24; ++round) {
        Cell& cell = randomCell();
        std::vector<Triangle> triangles = cell.triangles;
        // Every second triangle contributes a sliver with a repeated corner, one with all corners
        // equal and, where the midpoint is exact, one with three corners on a line. A rounded
        // midpoint could give that last one a tiny area and thus a plane of its own.
        for (size_t i = 0; i < cell.triangles.size(); i += 2) {
            const Position a = cornerOf(cell.triangles[i], 0);
            const Position b = cornerOf(cell.triangles[i], 1);
            const Position c = cornerOf(cell.triangles[i], 2);
            triangles.push_back(makeTriangle(a[0], a[1], a[2], b[0], b[1], b[2], a[0], a[1], a[2]));
            triangles.push_back(makeTriangle(c[0], c[1], c[2], c[0], c[1], c[2], c[0], c[1], c[2]));
            Position middle;
            bool exact = true;
            for (int axis = 0; axis < 3; ++axis) {
                middle[axis] = (a[axis] + b[axis]) * 0.5f;
                exact = exact && static_cast<double>(middle[axis]) * 2.0 == static_cast<double>(a[axis]) + b[axis];
            }
            if (exact)
                triangles.push_back(makeTriangle(a[0], a[1], a[2], middle[0], middle[1], middle[2], b[0], b[1], b[2]));
        }
        // Spreads the slivers among the real triangles so that they aren't all added last. The
        // shuffled list is a copy, so the cell's own survey stays valid.
        std::shuffle(triangles.begin(), triangles.end(), random_);
        const std::unique_ptr<CollisionModel3D> model = buildModel(triangles);
        for (int i = 0; i < 500; ++i) {
            TestRay ray;
            for (int axis = 0; axis < 3; ++axis)
                ray.origin[axis] = uniform(cell.lo[axis] - 10.0f, cell.hi[axis] + 10.0f);
            float target[3];
            pointOn(cell.triangles[pick(cell.triangles.size())], target);
            for (int axis = 0; axis < 3; ++axis)
                ray.direction[axis] = target[axis] - ray.origin[axis];
            ray.end = uniform(0.5f, 2.0f);
            // Out of each ten rays, one gets a zero end, alternating between 0.0 and -0.0, and
            // another gets a zero direction; these must miss whatever lies around them.
            const bool none = i % 10 == 0 || i % 10 == 5;
            if (i % 10 == 0)
                ray.end = i % 20 == 0 ? 0.0f : -0.0f;
            if (i % 10 == 5)
                ray.direction[0] = ray.direction[1] = ray.direction[2] = 0.0f;
            ray.closest = chance(0.75);
            tally.check(*model, triangles, ray);
            if (none) {
                EXPECT_FALSE(model->rayCollision(ray.origin, ray.direction, ray.closest, 0.0f, ray.end));
            }
        }
        // Uses places surveyed on the cell without slivers. The added slivers lie on the same
        // corners and edges, so they must neither block these hits nor answer in their stead.
        for (int i = 0; i < 100 && !cell.places.empty(); ++i) {
            TestRay ray;
            if (!aimAtSharedPlace(cell, ray))
                continue;
            sharedTally.check(*model, triangles, ray);
            missed += !model->rayCollision(ray.origin, ray.direction, ray.closest, 0.0f, ray.end);
        }
    }
    // One ray in five can't hit at all. The rest reach t = 1 for about two thirds of the ends
    // between 0.5 and 2, which alone gives about 53 percent, and triangles on the way add more.
    EXPECT_GT(tally.hits(), tally.rays() / 2);
    EXPECT_GT(sharedTally.rays(), 200);
    EXPECT_EQ(missed, 0);
}

// The value doubles as the test's name suffix, so it must be unique and made of characters allowed
// in test names. SetUp treats any value other than "dense" as the shipped level, so a new kind of
// level needs its own branch there.
INSTANTIATE_TEST_SUITE_P(Levels, LevelRays, ::testing::Values("shipped", "dense"),
                         [](const ::testing::TestParamInfo<const char*>& which) { return std::string(which.param); });
