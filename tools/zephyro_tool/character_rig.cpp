/*
 * Turns the character's rig from the game's frame into glTF's and back. Going out, three angles
 * become one unit quaternion; coming in, the angles are drawn out of a matrix, which the matrix
 * helpers can build, chain and invert. The hierarchy bytes are likewise read into a parent per
 * group and written again from one, and clip names are composed and parsed. Matrices are indexed
 * m[column * 4 + row], and the functions share no state.
 */
#include "character_rig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/ani.h"

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Turns by b first and then by a, so a longer chain reads from right to left.
Quaternion product(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion aboutAxis(int axis, double angle)
{
    Quaternion q;
    const double half = angle * 0.5;
    q.w = std::cos(half);
    const double s = std::sin(half);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

} // namespace

int clipSlotOfWord(const std::string& word)
{
    if (word == "stand")
        return 0;
    if (word == "walk")
        return 2;
    if (word == "roll")
        return 4;
    if (word == "start")
        return 5;
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9')
        return word[0] - '0';
    return -1;
}

std::string clipAnimationName(int slot, const std::string& clipName)
{
    std::string name = "clip" + std::to_string(slot);
    return clipName.empty() ? name : name + ":" + clipName;
}

// Leaves slot and clipName alone when it returns false. "clip2" gives 2 and an empty name,
// "clip2:Walk" gives 2 and "Walk"; "clip12" fails because its sixth character is no colon.
bool parseClipAnimationName(const std::string& name, int& slot, std::string& clipName)
{
    if (name.size() < 5 || name.compare(0, 4, "clip") != 0 || name[4] < '0' || name[4] > '9')
        return false;
    if (name.size() > 5 && name[5] != ':')
        return false;
    slot = name[4] - '0';
    clipName = name.size() > 6 ? name.substr(6) : std::string();
    return true;
}

Quaternion outsideRotationOfGameAngles(float x, float y, float z)
{
    // Mirroring z keeps turns about Z and reverses those about X and Y; the
    // order stays X first, so outside it is Rz(z) Ry(-y) Rx(-x).
    const Quaternion q = product(aboutAxis(2, z), product(aboutAxis(1, -static_cast<double>(y)),
                                                          aboutAxis(0, -static_cast<double>(x))));
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

void gameDegreesOfOutsideRotation(const Matrix4& outside, double degrees[3])
{
    // Columns normalised, so a scaled joint still gives its turn.
    double r[3][3]; // r[row][column]
    for (int column = 0; column < 3; ++column) {
        double length = 0.0;
        for (int row = 0; row < 3; ++row)
            length += outside.m[column * 4 + row] * outside.m[column * 4 + row];
        // A column of zero length is divided by 1 and stays zero, instead of becoming NaN.
        length = length > 0.0 ? std::sqrt(length) : 1.0;
        for (int row = 0; row < 3; ++row)
            r[row][column] = outside.m[column * 4 + row] / length;
    }
    // Into the game's frame: M r M with M mirroring z.
    r[0][2] = -r[0][2];
    r[1][2] = -r[1][2];
    r[2][0] = -r[2][0];
    r[2][1] = -r[2][1];
    // r = Rz(c) Ry(b) Rx(a).
    const double sinB = std::clamp(-r[2][0], -1.0, 1.0);
    double a = 0.0, b = std::asin(sinB), c = 0.0;
    // With Y at +-90 degrees the cosine of b vanishes, and both atan2 calls would see only
    // rounding noise. X and Z then turn about the same axis, so a stays 0 and c takes the whole
    // turn: angles of 30, 90 and 10 come back as 0, 90 and -20.
    if (std::fabs(sinB) < 1.0 - 1e-12) {
        a = std::atan2(r[2][1], r[2][2]);
        c = std::atan2(r[1][0], r[0][0]);
    } else {
        c = std::atan2(-r[0][1], r[1][1]);
    }
    degrees[0] = a * DEGREES_PER_RADIAN;
    degrees[1] = b * DEGREES_PER_RADIAN;
    degrees[2] = c * DEGREES_PER_RADIAN;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            out.m[column * 4 + row] = sum;
        }
    }
    return out;
}

// Scales first, then turns, then moves. The quaternion must be of unit length, since nothing here
// normalises it.
Matrix4 matrixOf(const double translation[3], const Quaternion& q, const double scale[3])
{
    Matrix4 out;
    const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const double r[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                            {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                            {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            out.m[column * 4 + row] = r[row][column] * scale[column];
        out.m[12 + column] = translation[column];
    }
    return out;
}

Matrix4 inverseOf(const Matrix4& matrix)
{
    const double* m = matrix.m;
    // The 3x3 part by cofactors, then the translation.
    const double a00 = m[0], a01 = m[4], a02 = m[8];
    const double a10 = m[1], a11 = m[5], a12 = m[9];
    const double a20 = m[2], a21 = m[6], a22 = m[10];
    const double c00 = a11 * a22 - a12 * a21, c01 = a02 * a21 - a01 * a22, c02 = a01 * a12 - a02 * a11;
    const double c10 = a12 * a20 - a10 * a22, c11 = a00 * a22 - a02 * a20, c12 = a02 * a10 - a00 * a12;
    const double c20 = a10 * a21 - a11 * a20, c21 = a01 * a20 - a00 * a21, c22 = a00 * a11 - a01 * a10;
    const double determinant = a00 * c00 + a01 * c10 + a02 * c20;
    if (determinant == 0.0 || !std::isfinite(determinant))
        return Matrix4();
    const double inverse[3][3] = {{c00 / determinant, c01 / determinant, c02 / determinant},
                                  {c10 / determinant, c11 / determinant, c12 / determinant},
                                  {c20 / determinant, c21 / determinant, c22 / determinant}};
    Matrix4 out;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            out.m[column * 4 + row] = inverse[row][column];
        // Undoes the move after the turn: the new translation is the old one taken through the
        // inverse 3x3 part and negated.
        out.m[12 + row] = -(inverse[row][0] * m[12] + inverse[row][1] * m[13] + inverse[row][2] * m[14]);
    }
    return out;
}

// Records for each group the chain of its last entry, takes the second member as parent, then
// walks the parents up again to compare. With chain mode on, 5 3 0 gives group 5 the chain 5, 3,
// 0, group 3 the chain 3, 0 and group 0 only itself.
bool hierarchyTree(const std::vector<uint8_t>& hierarchy, size_t groupCount, std::vector<int>& parent,
                   std::vector<bool>& posed, int& fault)
{
    parent.assign(groupCount, -1);
    posed.assign(groupCount, false);
    std::vector<std::vector<int>> lastChain(groupCount);
    bool chainMode = false;
    for (size_t i = 0; i < hierarchy.size(); ++i) {
        // Markers only switch the mode: HIERARCHY_CHAIN turns chains on and a higher byte turns
        // them off.
        if (hierarchy[i] >= HIERARCHY_CHAIN) {
            chainMode = hierarchy[i] == HIERARCHY_CHAIN;
            continue;
        }
        const size_t g = hierarchy[i];
        if (g >= groupCount)
            continue; // an empty slot moves nothing
        std::vector<int> chain{static_cast<int>(g)};
        for (size_t k = i + 1; chainMode && k < hierarchy.size() && hierarchy[k] < HIERARCHY_CHAIN; ++k) {
            if (hierarchy[k] < groupCount)
                chain.push_back(hierarchy[k]);
        }
        lastChain[g] = chain;
        posed[g] = true;
    }
    for (size_t g = 0; g < groupCount; ++g) {
        if (lastChain[g].size() > 1)
            parent[g] = lastChain[g][1];
    }
    for (size_t g = 0; g < groupCount; ++g) {
        // A group no entry poses has an empty chain, which would differ from its path of one.
        if (!posed[g])
            continue;
        std::vector<int> path{static_cast<int>(g)};
        // The length bound ends the walk should the parents form a loop.
        for (int p = parent[g]; p >= 0 && path.size() <= groupCount; p = parent[static_cast<size_t>(p)])
            path.push_back(p);
        // Chain 2 1 0 followed by chain 1 fails here: group 1 ends without a parent, so group 2's
        // path is 2, 1 against the recorded 2, 1, 0.
        if (path != lastChain[g]) {
            fault = static_cast<int>(g);
            return false;
        }
    }
    return true;
}

// The parents must form no loop, or the climb would not end, and group numbers must lie below
// HIERARCHY_CHAIN, or they would read as markers. Parents -1, 0, 0, -1 give 3, then chain 1 0,
// chain 2 0 and the closing byte, which hierarchyTree reads back as the same parents.
std::vector<uint8_t> hierarchyOfTree(const std::vector<int>& parent)
{
    std::vector<bool> hasChild(parent.size(), false);
    for (int p : parent) {
        if (p >= 0)
            hasChild[static_cast<size_t>(p)] = true;
    }
    std::vector<uint8_t> singles, chains;
    for (size_t g = 0; g < parent.size(); ++g) {
        if (hasChild[g])
            continue;
        if (parent[g] < 0) {
            singles.push_back(static_cast<uint8_t>(g));
            continue;
        }
        chains.push_back(HIERARCHY_CHAIN);
        for (int k = static_cast<int>(g); k >= 0; k = parent[static_cast<size_t>(k)])
            chains.push_back(static_cast<uint8_t>(k));
    }
    if (!chains.empty())
        chains.push_back(HIERARCHY_SINGLE);
    // The lone groups go first, where the mode is still single and needs no marker.
    singles.insert(singles.end(), chains.begin(), chains.end());
    return singles;
}
