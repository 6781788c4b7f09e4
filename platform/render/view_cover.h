#pragma once
// Whether a level surface fills the whole view, so the sky or a ground
// below it would be drawn only to be hidden (on a software rasteriser each
// hidden full-screen layer costs about as much as a shown one). Plain math,
// no window needed.
#include <array>
#include <optional>

#include "platform/core/math.h"

namespace platform {

// Where the view's four corner rays meet the level plane y = `height`,
// from the inverse of the view-projection; none when a corner ray does not
// reach it between the near and far planes (the view then sees past it).
// Every ray through the screen meets the plane inside these four points.
std::optional<std::array<Vec3, 4>> viewCornersOnPlane(const Mat4& inverseViewProjection, float height);

// True when the top face of the unit box (or plane) placed by `model` holds
// all four points: the face is level, at their height within `tolerance`,
// and covers them.
bool topFaceCovers(const Mat4& model, bool isPlane, const std::array<Vec3, 4>& points,
                   float tolerance = 0.01f);

} // namespace platform
