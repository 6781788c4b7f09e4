#include "framework/kestro_splash.h"

#include <cstring>

#include "platform/core/console.h"

namespace KestroSDK {

platform::Ref<KestroSplash> KestroSplash::Instance;

namespace {
// Writes a float field by name through the component's field declaration.
class FloatFieldWriter : public platform::FieldVisitor {
public:
    FloatFieldWriter(const char* name, float value) : name_(name), value_(value) {}
    void visit(const char* name, platform::FieldRef field) override {
        if (field.kind == platform::FieldKind::Float && std::strcmp(name, name_) == 0) {
            *static_cast<float*>(field.ptr) = value_;
            written = true;
        }
    }
    bool written = false;

private:
    const char* name_;
    float value_;
};
} // namespace

void KestroSplash::SetProgress(float progress) {
    platform::Component* image = progressImage.get();
    if (!image) return;
    FloatFieldWriter writer("fillAmount", progress);
    image->visitFields(writer);
}

void KestroSplash::awake() {
    Instance = this;
    platform::Console::info("splash script test");
}

void KestroSplash::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("progressImage", progressImage);
}

} // namespace KestroSDK
