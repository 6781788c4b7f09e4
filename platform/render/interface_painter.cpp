#include "platform/render/interface_painter.h"

#include <imgui.h>

namespace platform {

namespace {
ImFont* interfaceFont = nullptr;
}

void setInterfaceFont(ImFont* font) { interfaceFont = font; }

void paintInterface(World&, const CameraView&, int, int) {}

} // namespace platform
