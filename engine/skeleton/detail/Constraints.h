// Solving the constraints of a posed skeleton: each call adjusts the world transforms of
// the constrained bones (their children are the caller's to follow).
#pragma once

namespace engine {

class Skeleton;
struct IkConstraint;
struct TransformConstraint;

namespace detail {

float wrapDegrees(float degrees);
void applyIk(Skeleton& skeleton, const IkConstraint& constraint);
void applyTransform(Skeleton& skeleton, const TransformConstraint& constraint);

}  // namespace detail
}  // namespace engine
