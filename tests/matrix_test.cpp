/*
 * Checks the matrix routines numerically: builders, multiplication, projection, look-at view,
 * inversion and trigonometric helpers. The rotation and translation builders write their result to
 * the shared workMatrix, so a test must use, multiply or copy it before the next build overwrites
 * it. Products gather in a second matrix, and the tests then push points through transformPoint
 * and compare coordinates. Translation sits in elements 12 to 14. Because these matrices are
 * globals, the fixture resets the state on both sides of a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/transform.h"

namespace {
// A quarter turn in single precision, so its sine and cosine are only close to 1 and 0 and results
// need a tolerance.
constexpr float HALF_PI = 1.5707963f;

// The tolerance is absolute. The default suits coordinates around 1 to 10; near 133 neighbouring
// floats already lie about 1.5e-5 apart, so callers with larger distances pass a wider one.
void expectNear(Float3 actual, Float3 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The rotation rows of a view matrix, read as OpenGL columns: s in m0/m4/m8,
// u in m1/m5/m9, f in m2/m6/m10.
void expectOrthonormalRotation(const Matrix& view)
{
    const float s[3] = {view.m[0], view.m[4], view.m[8]};
    const float u[3] = {view.m[1], view.m[5], view.m[9]};
    const float f[3] = {view.m[2], view.m[6], view.m[10]};
    // Three unit lengths and three zero dot products together mean that the transpose of the
    // rotation part is its inverse.
    EXPECT_NEAR(dot3(s, s), 1.0f, 1e-5f);
    EXPECT_NEAR(dot3(u, u), 1.0f, 1e-5f);
    EXPECT_NEAR(dot3(f, f), 1.0f, 1e-5f);
    EXPECT_NEAR(dot3(s, u), 0.0f, 1e-5f);
    EXPECT_NEAR(dot3(s, f), 0.0f, 1e-5f);
    EXPECT_NEAR(dot3(u, f), 0.0f, 1e-5f);
}

class MatrixTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetMatrixState();
        resetTransformState();
    }
    void TearDown() override
    {
        resetMatrixState();
        resetTransformState();
    }
};
}

TEST_F(MatrixTest, BuildersMoveUnitVectorsTheDocumentedWay)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; HALF_PI is a
        // constant at namespace scope.
        void (*build)();
        Float3 in;
        Float3 out;
    };
    // Two vectors per axis pin the sign of both sine terms, so a rotation in the wrong direction
    // or a transposed matrix fails. The translation row adds up as (1, 1, 1) + (1, -2, 3) = (2,
    // -1, 4).
    const Case cases[] = {
        {"X turns +y toward +z", [] { buildRotationX(HALF_PI); }, {0, 1, 0}, {0, 0, 1}},
        {"X turns +z toward -y", [] { buildRotationX(HALF_PI); }, {0, 0, 1}, {0, -1, 0}},
        {"Y turns +z toward +x", [] { buildRotationY(HALF_PI); }, {0, 0, 1}, {1, 0, 0}},
        {"Y turns +x toward -z", [] { buildRotationY(HALF_PI); }, {1, 0, 0}, {0, 0, -1}},
        {"Z turns +x toward +y", [] { buildRotationZ(HALF_PI); }, {1, 0, 0}, {0, 1, 0}},
        {"Z turns +y toward -x", [] { buildRotationZ(HALF_PI); }, {0, 1, 0}, {-1, 0, 0}},
        {"Y by a quarter turn back", [] { buildRotationY(-HALF_PI); }, {0, 0, 1}, {-1, 0, 0}},
        {"translation moves points", [] { buildTranslation(1, -2, 3); }, {1, 1, 1}, {2, -1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A builder overwrites the whole scratch matrix, whatever it held.
        for (float& value : workMatrix.m)
            value = 7.0f;
        c.build();
        expectNear(transformPoint(workMatrix, c.in), c.out);
        // A transformed point shows just three coordinates, so two elements of the fourth column
        // are read directly. If a builder skipped them they would still hold the 7 from the fill.
        EXPECT_FLOAT_EQ(workMatrix.m[15], 1.0f);
        EXPECT_FLOAT_EQ(workMatrix.m[3], 0.0f);
    }
}

TEST_F(MatrixTest, DirectionsIgnoreTheTranslation)
{
    buildTranslation(10, 20, 30);
    // A direction uses the rotation part alone and comes back unchanged, while the same triple
    // taken as a point gains (10, 20, 30).
    expectNear(transformDirection(workMatrix, {0, 1, 0}), {0, 1, 0});
    expectNear(transformPoint(workMatrix, {0, 1, 0}), {10, 21, 30});
}

TEST_F(MatrixTest, AppendedStepsApplyInTheOrderTheyAreAppended)
{
    // Turn first, then move: the vertex on +z swings to +x and moves on to x = 6.
    setIdentity(objectMatrix);
    buildRotationY(HALF_PI);
    // The product replaces the first argument, and the second matrix takes effect after what the
    // first already holds. It has to happen before buildTranslation reuses workMatrix.
    multiplyMatrix(objectMatrix, workMatrix);
    buildTranslation(5, 0, 0);
    multiplyMatrix(objectMatrix, workMatrix);
    expectNear(transformPoint(objectMatrix, {0, 0, 1}), {6, 0, 0});

    // Move first, then swing about the origin: (5, 0, 1) turns to (1, 0, -5).
    setIdentity(objectMatrix);
    buildTranslation(5, 0, 0);
    multiplyMatrix(objectMatrix, workMatrix);
    buildRotationY(HALF_PI);
    multiplyMatrix(objectMatrix, workMatrix);
    expectNear(transformPoint(objectMatrix, {0, 0, 1}), {1, 0, -5});
}

TEST_F(MatrixTest, MultiplyMatchesApplyingEachMatrixInTurn)
{
    // Three non-commuting steps with uneven angles: the product must equal
    // transforming the point step by step.
    Matrix steps[3];
    buildRotationX(0.3f);
    // Copied by value, since the next builder overwrites workMatrix.
    steps[0] = workMatrix;
    buildRotationZ(-1.1f);
    steps[1] = workMatrix;
    buildTranslation(2, 3, -4);
    steps[2] = workMatrix;

    // Starting from the identity lets the first multiplication simply take over the first step.
    Matrix product = identityMatrix;
    Float3 point = {0.5f, -1.5f, 2.0f};
    const Float3 original = point;
    for (const Matrix& step : steps) {
        multiplyMatrix(product, step);
        point = transformPoint(step, point);
    }
    expectNear(transformPoint(product, original), point);
}

TEST_F(MatrixTest, PerspectiveWithTheGameValues)
{
    Matrix out;
    // Filled with 9 so that an element the builder fails to write stands out, including those
    // expected to be zero.
    for (float& value : out.m)
        value = 9.0f;
    buildPerspective(out, 0.7853982f, 240.0f / 320.0f, 1.0f, 1000.0f);
    // The vertical scale is 1 / tan(0.7853982 / 2) = 2.4142134, and the horizontal one is that
    // times 0.75 = 1.81066. Depth scales by 1000 / (1000 - 1) = 1.001001, and the offset is minus
    // that times the near distance of 1. The 1 in element 11 carries z into w.
    const float expected[16] = {1.8106600f, 0, 0, 0, 0, 2.4142134f, 0, 0, 0, 0, 1.001001f, 1, 0, 0, -1.001001f, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(out.m[i], expected[i], 1e-6f) << "element " << i;
}

TEST_F(MatrixTest, PerspectiveWithDegenerateInputsLeavesTheMatrixAlone)
{
    struct Case {
        const char* name;
        float fieldOfView;
        float nearPlane;
        float farPlane;
    };
    // These inputs bring a divisor to zero or close to it: the depth range is 0 or about 0.005, or
    // the tangent of half the angle is 0.
    const Case cases[] = {
        {"near equal to far", 0.7853982f, 5.0f, 5.0f},
        {"near almost equal to far", 0.7853982f, 5.0f, 5.005f},
        {"zero field of view", 0.0f, 1.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix out;
        // Sixteen different values, 0.5 to 15.5, reveal even a partial write, and exact comparison
        // is right because nothing may be computed.
        for (int i = 0; i < 16; ++i)
            out.m[i] = static_cast<float>(i) + 0.5f;
        const Matrix before = out;
        buildPerspective(out, c.fieldOfView, 0.75f, c.nearPlane, c.farPlane);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out.m[i], before.m[i]);
    }
}

TEST_F(MatrixTest, LookAtAlongZIsTheIdentity)
{
    Matrix view;
    // With the eye at the origin, +z ahead and +y up, the camera axes coincide with the world
    // axes, which also fixes +z as the forward direction.
    buildLookAt(view, {0, 0, 0}, {0, 0, 10}, {0, 1, 0});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view.m[i], identityMatrix.m[i], 1e-6f) << "element " << i;
}

TEST_F(MatrixTest, LookAtPutsTheEyeAtTheOriginAndTheTargetAhead)
{
    const Float3 eye = {10, 40, -80};
    const Float3 target = {30, 20, 50};
    Matrix view;
    buildLookAt(view, eye, target, {0, 1, 0});
    expectOrthonormalRotation(view);
    expectNear(transformPoint(view, eye), {0, 0, 0}, 1e-4f);
    const Float3 ahead = transformPoint(view, target);
    // The offset from eye to target is (20, -20, 130), about 133.04 long, and the whole length
    // must end up on +z.
    const float distance = std::sqrt(20.0f * 20.0f + 20.0f * 20.0f + 130.0f * 130.0f);
    expectNear(ahead, {0, 0, distance}, 1e-3f);
    // World up stays on the screen's upper half; screen right is s = u x f,
    // which in this left-handed world is +x for a camera looking along +z.
    EXPECT_GT(view.m[5], 0.0f);
    EXPECT_GT(transformPoint(view, {eye.x + 1.0f, eye.y, eye.z}).x, 0.0f);

    // inverseViewRotation undoes the rotation alone.
    Matrix rotation = view;
    // With the translation cleared, only the rotation remains to be undone. The inverse is the
    // global that goes with the buildLookAt call above, so another view built in between would
    // spoil the comparison.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    const Float3 direction = {0.3f, -0.4f, 0.8f};
    expectNear(transformPoint(inverseViewRotation, transformPoint(rotation, direction)), direction);
    EXPECT_EQ(inverseViewRotation.m[12], 0.0f);
    EXPECT_EQ(inverseViewRotation.m[14], 0.0f);
}

TEST_F(MatrixTest, LookAtWithUpAlongTheViewFallsBackAndStaysOrthonormal)
{
    struct Case {
        const char* name;
        Float3 target;
        Float3 up;
    };
    // In the first three cases up is parallel to the view direction, and in the last it has no
    // length. Either way their cross product is zero and cannot be normalised, so another up
    // vector is needed.
    const Case cases[] = {
        {"looking straight up, up is y", {0, 10, 0}, {0, 1, 0}},
        {"looking straight down, up is y", {0, -10, 0}, {0, 1, 0}},
        {"looking along x, up is x", {10, 0, 0}, {1, 0, 0}},
        {"zero up vector", {3, 4, 5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix view;
        buildLookAt(view, {0, 0, 0}, c.target, c.up);
        // Dividing by a zero length would give NaN or infinity; asserting here stops at the cause
        // instead of reporting many failed comparisons.
        for (float value : view.m)
            ASSERT_TRUE(std::isfinite(value));
        expectOrthonormalRotation(view);
        const float length = std::sqrt(c.target.x * c.target.x + c.target.y * c.target.y + c.target.z * c.target.z);
        expectNear(transformPoint(view, c.target), {0, 0, length}, 1e-4f);
    }
}

TEST_F(MatrixTest, InvertUndoesAViewAndLeavesASingularMatrixAlone)
{
    Matrix view;
    buildLookAt(view, {5, 6, 7}, {-20, 1, 9}, {0, 1, 0});
    // If the inversion wrote nothing, the product would stay equal to the view and the check would
    // fail.
    Matrix inverse = identityMatrix;
    invertMatrix(inverse, view);
    Matrix product = view;
    multiplyMatrix(product, inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], identityMatrix.m[i], 1e-5f) << "element " << i;

    // A general (scaled, non-orthonormal) matrix inverts too.
    Matrix general = {{2, 0, 1, 0, 0, 3, 0, 0, 1, 0, 4, 0, 7, 8, 9, 1}};
    // The upper 3x3 part has determinant 3 * (2 * 4 - 1 * 1) = 21, far from singular.
    invertMatrix(inverse, general);
    multiplyMatrix(general, inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(general.m[i], identityMatrix.m[i], 1e-5f) << "element " << i;

    // A single non-zero element leaves three zero rows, so the determinant is 0 and the output
    // must keep its old contents.
    Matrix singular = {};
    singular.m[0] = 1.0f;
    Matrix untouched = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    const Matrix before = untouched;
    invertMatrix(untouched, singular);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(untouched.m[i], before.m[i]);
}

TEST_F(MatrixTest, TrigHelpersAreSinglePrecisionWidened)
{
    const float x = 0.7f;
    // The float argument selects the float overload, and widening a float to double is exact, so
    // equality can be tested without a tolerance.
    EXPECT_EQ(sinOf(x), static_cast<double>(std::sin(x)));
    EXPECT_EQ(cosOf(x), static_cast<double>(std::cos(x)));
    EXPECT_EQ(asinOf(x), static_cast<double>(std::asin(x)));
    EXPECT_EQ(atanOf(x), static_cast<double>(std::atan(x)));
    // The float result differs from the double one: the helpers must not
    // silently compute in double.
    EXPECT_NE(sinOf(x), std::sin(0.7));
}
