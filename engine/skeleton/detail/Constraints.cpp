// IK: one bone turns its x axis toward the target; a parent and child pair solve the
// triangle of their lengths and the target distance (law of cosines), the bend direction
// choosing which of the two elbows. Transform constraints move world (or local) values of
// their bones toward the target's by the mixes.
#include "engine/skeleton/detail/Constraints.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::detail {

namespace {

// Degrees per radian: multiplying by it turns radians into degrees, dividing turns degrees into
// radians.
constexpr float kDegrees = 180.0f / float(M_PI);
constexpr float kTiny = 1e-6f;

// Takes x before y, the reverse of atan2, and returns degrees from -180 to 180: angleOf(0, 1) is
// 90.
float angleOf(float x, float y) { return std::atan2(y, x) * kDegrees; }

// v through the inverse of the linear part of m; false when m is singular.
bool solveLinear(const AffineTransform& m, Vec2 v, Vec2& out) {
    // The columns (a, b) and (c, d) are the images of the x and y axes, so this is Cramer's rule
    // on a 2x2 system. `out` stays unwritten on failure, so callers must check the result first.
    const float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < kTiny * kTiny) return false;
    out = {(m.d * v.x - m.c * v.y) / det, (-m.b * v.x + m.a * v.y) / det};
    return true;
}

// Rebuilds the world transform from the bone's applied local values with only the rotation
// replaced.
void reapply(Bone& bone, float rotation) {
    bone.updateWorldTransform(bone.ax, bone.ay, rotation, bone.ascaleX, bone.ascaleY, bone.ashearX, bone.ashearY);
}

// Brings the world offset to the target into the frame the bone inherits, where its angle compares
// directly with the local rotation. A singular frame, or a target on the bone's own origin, gives
// no direction and leaves the bone as it is.
void aimBone(Bone& bone, Vec2 target, float mix) {
    const AffineTransform inherited = bone.inheritedTransform();
    Vec2 local;
    if (!solveLinear(inherited, target - Vec2(bone.getWorldX(), bone.getWorldY()), local)) return;
    if (std::fabs(local.x) < kTiny && std::fabs(local.y) < kTiny) return;
    float wanted = angleOf(local.x, local.y) - bone.ashearX;
    // A negative x scale points the x axis backwards, so half a turn more is needed to face the
    // target.
    if (bone.ascaleX < 0) wanted += 180;
    // Wrapping the difference makes a partial mix take the short way: from 170 to -170 the step is
    // 20, not -340, and a mix of 0.5 gives 180.
    reapply(bone, bone.arotation + wrapDegrees(wanted - bone.arotation) * mix);
}

// Turning both columns rotates the bone; turning only the y column changes its shear. Each column
// is copied first because its second line still needs the old values.
void rotateColumns(AffineTransform& m, float degrees, bool xAxis, bool yAxis) {
    const float r = degrees / kDegrees, cosR = std::cos(r), sinR = std::sin(r);
    if (xAxis) {
        const float a = m.a, b = m.b;
        m.a = cosR * a - sinR * b;
        m.b = sinR * a + cosR * b;
    }
    if (yAxis) {
        const float c = m.c, d = m.d;
        m.c = cosR * c - sinR * d;
        m.d = sinR * c + cosR * d;
    }
}

}  // namespace

// Result lies in [-180, 180], and a non-finite angle becomes 0, so no turn comes from it. fmod
// keeps the sign and stays within one turn, so a single correction is enough: 270 becomes -90.
float wrapDegrees(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

void applyIk(Skeleton& skeleton, const IkConstraint& constraint) {
    const IkConstraintData& data = *constraint.data;
    const float mix = constraint.mix;
    if (mix <= 0) return;
    auto& bones = skeleton.getBones();
    const Bone& targetBone = *bones[size_t(data.target)];
    const Vec2 target(targetBone.getWorldX(), targetBone.getWorldY());
    if (data.bones.size() == 1) {
        aimBone(*bones[size_t(data.bones[0])], target, mix);
        return;
    }
    // Any list that isn't exactly one bone is read as parent then child, so it must hold at least
    // two entries.
    Bone& parent = *bones[size_t(data.bones[0])];
    Bone& child = *bones[size_t(data.bones[1])];
    const Vec2 origin(parent.getWorldX(), parent.getWorldY());
    const Vec2 joint(child.getWorldX(), child.getWorldY());
    const AffineTransform& childWorld = child.getWorldTransform();
    const float l1 = (joint - origin).length();
    // The child's own length is stretched by the world length of its x axis, to be in the same
    // units as l1 and the target distance.
    const float l2 = child.getData().length * std::sqrt(childWorld.a * childWorld.a + childWorld.b * childWorld.b);
    const Vec2 toTarget = target - origin;
    const float distance = toTarget.length();
    if (l1 > kTiny && distance > kTiny) {
        // Outside this range no triangle exists, so the nearest reachable distance is used. With
        // lengths 3 and 2 and a target 10 away, reach is 5, the cosine is 1 and the chain lies
        // straight.
        const float reach = std::clamp(distance, std::fabs(l1 - l2), l1 + l2);
        // Lengths 3 and 4 with reach 5 give 18 / 30 = 0.6, about 53 degrees at the parent. The
        // clamp keeps rounding from pushing acos into NaN.
        const float cosine = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.0f, 1.0f);
        const AffineTransform& parentWorld = parent.getWorldTransform();
        // A negative determinant means the parent's axes are mirrored, which swaps the two elbows,
        // so the bend sign flips too.
        const bool mirrored = parentWorld.a * parentWorld.d - parentWorld.b * parentWorld.c < 0;
        const float bend = float(data.bendDirection >= 0 ? 1 : -1) * (mirrored ? -1.0f : 1.0f);
        // The parent turns away from the target line by the triangle's angle so that the
        // child turns back toward it in the bend direction.
        const float wanted = angleOf(toTarget.x, toTarget.y) - bend * std::acos(cosine) * kDegrees;
        const AffineTransform inherited = parent.inheritedTransform();
        const float w = wanted / kDegrees;
        Vec2 now, then;
        // Both the present joint direction and the wanted one go into the parent's inherited
        // frame, so their difference is a local turn. Measuring to the joint rather than along the
        // x axis also covers a child placed off that axis.
        if (solveLinear(inherited, joint - origin, now) && solveLinear(inherited, {std::cos(w), std::sin(w)}, then)) {
            const float turn = wrapDegrees(angleOf(then.x, then.y) - angleOf(now.x, now.y));
            reapply(parent, parent.arotation + turn * mix);
            // Must follow the parent's update and precede aimBone, which reads the child's world
            // position.
            reapply(child, child.arotation);
        }
    }
    // Also runs when the triangle was skipped, so the child still turns toward the target from
    // wherever it stands.
    aimBone(child, target, mix);
}

void applyTransform(Skeleton& skeleton, const TransformConstraint& constraint) {
    const TransformConstraintData& data = *constraint.data;
    auto& bones = skeleton.getBones();
    const Bone& target = *bones[size_t(data.target)];
    const AffineTransform& t = target.getWorldTransform();
    for (int index : data.bones) {
        Bone& bone = *bones[size_t(index)];
        if (data.local) {
            float rot = bone.arotation, x = bone.ax, y = bone.ay, sx = bone.ascaleX, sy = bone.ascaleY, shy = bone.ashearY;
            if (data.relative) {
                rot += (target.arotation + data.offsetRotation) * constraint.mixRotate;
                x += (target.ax + data.offsetX) * constraint.mixX;
                y += (target.ay + data.offsetY) * constraint.mixY;
                // Scale is relative to 1: a target scale of 1.5 with no offset and a mix of 0.5
                // multiplies by 1.25.
                sx *= 1 + (target.ascaleX - 1 + data.offsetScaleX) * constraint.mixScaleX;
                sy *= 1 + (target.ascaleY - 1 + data.offsetScaleY) * constraint.mixScaleY;
                shy += (target.ashearY + data.offsetShearY) * constraint.mixShearY;
            } else {
                rot += wrapDegrees(target.arotation + data.offsetRotation - rot) * constraint.mixRotate;
                x += (target.ax + data.offsetX - x) * constraint.mixX;
                y += (target.ay + data.offsetY - y) * constraint.mixY;
                sx += (target.ascaleX + data.offsetScaleX - sx) * constraint.mixScaleX;
                sy += (target.ascaleY + data.offsetScaleY - sy) * constraint.mixScaleY;
                shy += (target.ashearY + data.offsetShearY - shy) * constraint.mixShearY;
            }
            bone.updateWorldTransform(x, y, rot, sx, sy, bone.ashearX, shy);
            continue;
        }
        // World mode edits the matrix in place and leaves the applied local values alone, unlike
        // the local branch above.
        AffineTransform& w = bone.worldTransform();
        const float targetAngle = angleOf(t.a, t.b) + data.offsetRotation;
        const float turn = data.relative ? targetAngle : wrapDegrees(targetAngle - angleOf(w.a, w.b));
        if (constraint.mixRotate != 0) rotateColumns(w, turn * constraint.mixRotate, true, true);
        if (constraint.mixX != 0 || constraint.mixY != 0) {
            // The offset is a point in the target's space, so it turns and scales with the target.
            const Vec2 p = t.apply({data.offsetX, data.offsetY});
            if (data.relative) {
                w.tx += p.x * constraint.mixX;
                w.ty += p.y * constraint.mixY;
            } else {
                w.tx += (p.x - w.tx) * constraint.mixX;
                w.ty += (p.y - w.ty) * constraint.mixY;
            }
        }
        // Changes a column's length but keeps its direction; a collapsed column has none and would
        // divide by zero. For length 2, target 1.5, no offset and mix 0.5, relative gives 2.5 and
        // absolute 1.75.
        auto rescale = [&](float& u, float& v, float targetLength, float offset, float mix) {
            const float length = std::sqrt(u * u + v * v);
            if (mix == 0 || length < kTiny) return;
            const float wanted = data.relative ? length * (1 + (targetLength - 1 + offset) * mix)
                                               : length + (targetLength + offset - length) * mix;
            u *= wanted / length;
            v *= wanted / length;
        };
        rescale(w.a, w.b, std::sqrt(t.a * t.a + t.b * t.b), data.offsetScaleX, constraint.mixScaleX);
        rescale(w.c, w.d, std::sqrt(t.c * t.c + t.d * t.d), data.offsetScaleY, constraint.mixScaleY);
        if (constraint.mixShearY != 0) {
            const float targetShear = angleOf(t.c, t.d) - angleOf(t.a, t.b) + data.offsetShearY;
            const float shear = angleOf(w.c, w.d) - angleOf(w.a, w.b);
            // Shear is measured as the angle from x axis to y axis, 90 when unsheared, hence the
            // subtraction: an unsheared target with no offset adds nothing in relative mode.
            const float change = data.relative ? targetShear - 90 : wrapDegrees(targetShear - shear);
            rotateColumns(w, change * constraint.mixShearY, false, true);
        }
    }
}

}  // namespace engine::detail
