#pragma once
// A floating label with an icon that rises and fades out, then removes itself.
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {
class Label;
class Image;
} // namespace platform

namespace game {

class disuppear : public platform::Behaviour {
  public:
    platform::Ref<platform::Label> col;
    platform::Ref<platform::Image> imcol;
    float disappeardist = 1;
    float disappeartime = 1;
    platform::Vec3 initpos{0, 0, 0};
    float f = 0;

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void update() override;
};

} // namespace game
