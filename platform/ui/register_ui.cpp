/*
 * Fills the component registry with the interface and camera types, each under the name it is
 * registered by.
 */
#include "platform/ui/register_ui.h"

#include "platform/core/component_registry.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/turn_upright_card.h"
#include "platform/ui/vertical_stack.h"

namespace platform {

void registerUiComponents() {
    ComponentRegistry::add<Camera>("Camera");
    ComponentRegistry::add<Canvas>("Canvas");
    ComponentRegistry::add<RectTransform>("RectTransform");
    ComponentRegistry::add<Label>("Text"); // an alias; the name it reports is "Label"
    ComponentRegistry::add<Label>("Label");
    ComponentRegistry::add<Image>("Image");
    // Selectable, the base of Button and Toggle, gets no entry of its own: its click is pure
    // virtual, so no instance of it can be made.
    ComponentRegistry::add<Button>("Button");
    ComponentRegistry::add<Toggle>("Toggle");
    ComponentRegistry::add<VerticalStack>("VerticalStack");
    ComponentRegistry::add<TurnUprightCard>("TurnUprightCard");
}

} // namespace platform
