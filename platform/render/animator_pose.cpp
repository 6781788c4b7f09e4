#include "platform/render/animator_pose.h"

#include "platform/core/object.h"

namespace platform {

bool animatorPoseFor(Object&, PoseKind&, float&) { return false; }

} // namespace platform
