#include "platform/ui/ui_raycast.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/view_registry.h"

namespace platform {
namespace {

bool isRootCanvas(Canvas* c) {
    Transform* p = c->object().transform().parent();
    return !p || !p->object().getComponentInParent<Canvas>();
}

void collect(Object& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& comp : o.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get());
            g && g->isActiveAndEnabled() && !g->isMarkedForDestroy())
            out.push_back(g);
    for (Transform* child : o.transform().children()) collect(child->object(), out);
}

// The point in the canvas's units, or false when it misses the canvas plane.
bool toCanvas(const Canvas& c, Vec2 screenPoint, Vec2& out) {
    if (c.mode == CanvasMode::ScreenSpace) {
        out = c.screenToCanvas(screenPoint);
        return true;
    }
    return c.screenToCanvasPlane(screenPoint, out);
}

UiRect rectOf(const Graphic& g) {
    if (auto* r = g.object().getComponent<RectTransform>()) return r->canvasRect();
    if (auto* c = g.object().getComponent<Canvas>()) return c->area();
    return {};
}

} // namespace

std::vector<Canvas*> canvasesInDrawOrder(World& world) {
    std::vector<Canvas*> worldSpace, screenSpace;
    auto* views = world.findSystem<ViewRegistry>();
    if (!views) return {};
    for (Canvas* c : views->canvasesInSceneOrder())
        if (isRootCanvas(c)) (c->mode == CanvasMode::WorldSpace ? worldSpace : screenSpace).push_back(c);
    // World-space canvases are part of the scene, under the screen overlay;
    // among them the farther from the main camera are below the nearer.
    Camera* cam = Camera::main(world);
    Vec3 eye = cam ? cam->transform().position() : Vec3(0, 0, 0);
    auto distance2 = [&](Canvas* c) {
        Vec3 d = c->transform().position() - eye;
        return glm::dot(d, d);
    };
    std::stable_sort(worldSpace.begin(), worldSpace.end(), [&](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return cam && distance2(a) > distance2(b);
    });
    std::stable_sort(screenSpace.begin(), screenSpace.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    worldSpace.insert(worldSpace.end(), screenSpace.begin(), screenSpace.end());
    return worldSpace;
}

std::vector<Graphic*> graphicsInDrawOrder(Canvas& canvas) {
    std::vector<Graphic*> out;
    collect(canvas.object(), out);
    return out;
}

std::vector<Graphic*> raycastUi(World& world, Vec2 screenPoint) {
    std::vector<Graphic*> hits;
    for (Canvas* c : canvasesInDrawOrder(world)) {
        Vec2 p;
        if (!toCanvas(*c, screenPoint, p)) continue;
        for (Graphic* g : graphicsInDrawOrder(*c))
            if (g->raycastTarget && rectOf(*g).contains(p)) hits.push_back(g);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Selectable* controlAt(World& world, Vec2 screenPoint) {
    auto hits = raycastUi(world, screenPoint);
    if (hits.empty()) return nullptr;
    return hits.front()->object().getComponentInParent<Selectable>();
}

bool isOverUi(World& world, Vec2 screenPoint) {
    return !raycastUi(world, screenPoint).empty();
}

bool clickAt(World& world, Vec2 screenPoint) {
    Selectable* s = controlAt(world, screenPoint);
    return s && s->click();
}

bool screenCenterOf(const Selectable& control, Vec2& screenPoint) {
    auto* rect = control.object().getComponent<RectTransform>();
    Canvas* canvas = control.object().getComponentInParent<Canvas>();
    if (!canvas) return false;
    Vec2 centre = rect ? rect->canvasRect().center() : canvas->area().center();
    if (canvas->mode == CanvasMode::ScreenSpace) {
        screenPoint = canvas->canvasToScreen(centre);
        return true;
    }
    Camera* cam = Camera::main(control.object().world());
    if (!cam) return false;
    Vec3 s = cam->worldToScreenPoint(canvas->canvasToWorld(centre));
    if (s.z <= 0) return false;
    screenPoint = {s.x, s.y};
    return true;
}

} // namespace platform
