/*
 * Finds which interface elements lie under a screen point and passes clicks to the controls that
 * own them. Root canvases are put in draw order, each is walked for its graphics, and the point,
 * converted to that canvas's units, is tested against their rectangles. Picking, clicking and the
 * over-interface test all go through raycastUi, so they agree on what is on top.
 */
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

// The search starts at the parent so that the canvas does not find itself. Nested canvases are
// left out because collect() already reaches their graphics from the root; listing them too would
// give the same graphic twice.
bool isRootCanvas(Canvas* c) {
    Transform* p = c->object().transform().parent();
    return !p || !p->object().getComponentInParent<Canvas>();
}

void collect(Object& o, std::vector<Graphic*>& out) {
    // An inactive object ends the walk for its whole subtree.
    if (!o.activeInHierarchy()) return;
    for (auto& comp : o.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get());
            g && g->isActiveAndEnabled() && !g->isMarkedForDestroy())
            out.push_back(g);
    // Children come after the object's own graphics and so lie above them.
    for (Transform* child : o.transform().children()) collect(child->object(), out);
}

// The point in the canvas's units, or false when it misses the canvas plane.
// `ray` is the screen point through the main camera (null: there is none).
bool toCanvas(const Canvas& c, Vec2 screenPoint, const Ray* ray, Vec2& out) {
    if (c.mode == CanvasMode::ScreenSpace) {
        out = c.screenToCanvas(screenPoint);
        return true;
    }
    return ray && c.rayToCanvasPlane(*ray, out);
}

// An element's own rectangle comes first; a graphic without one fills the canvas on its object, if
// there is one, and otherwise gets an empty rectangle.
UiRect rectOf(const Graphic& g) {
    if (auto* r = g.object().getComponent<RectTransform>()) return r->canvasRect();
    if (auto* c = g.object().getComponent<Canvas>()) return c->area();
    return {};
}

} // namespace

std::vector<Canvas*> canvasesInDrawOrder(World& world) {
    auto* views = world.findSystem<ViewRegistry>();
    if (!views) return {};
    // World-space canvases are part of the scene, under the screen overlay;
    // among them the farther from the main camera are below the nearer.
    Camera* cam = Camera::main(world);
    // Without a camera the origin only fills in: the comparison below then ignores the distances.
    Vec3 eye = cam ? cam->transform().position() : Vec3(0, 0, 0);
    struct Placed {
        Canvas* canvas;
        float distance2;
    };
    std::vector<Placed> worldSpace;
    std::vector<Canvas*> screenSpace;
    for (Canvas* c : views->canvasesInSceneOrder()) {
        if (!isRootCanvas(c)) continue;
        if (c->mode != CanvasMode::WorldSpace) {
            screenSpace.push_back(c);
            continue;
        }
        Vec3 d = c->transform().position() - eye;
        // The squared distance gives the same order as the distance and saves the root.
        worldSpace.push_back({c, glm::dot(d, d)});
    }
    // With equal sortOrder, canvases 5 and 2 units away compare as 25 and 4, so the farther comes
    // first and the nearer is drawn over it. The sort is stable, so full ties, and equal orders
    // when there is no camera, keep scene order.
    std::stable_sort(worldSpace.begin(), worldSpace.end(), [&](const Placed& a, const Placed& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return cam && a.distance2 > b.distance2;
    });
    std::stable_sort(screenSpace.begin(), screenSpace.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Canvas*> out;
    out.reserve(worldSpace.size() + screenSpace.size());
    for (const Placed& p : worldSpace) out.push_back(p.canvas);
    out.insert(out.end(), screenSpace.begin(), screenSpace.end());
    return out;
}

std::vector<Graphic*> graphicsInDrawOrder(Canvas& canvas) {
    std::vector<Graphic*> out;
    collect(canvas.object(), out);
    return out;
}

std::vector<Graphic*> raycastUi(World& world, Vec2 screenPoint) {
    std::vector<Graphic*> hits;
    Camera* cam = Camera::main(world);
    // The empty ray is never used: without a camera toCanvas gets null, and world-space canvases
    // are missed.
    Ray ray = cam ? cam->screenPointToRay(screenPoint) : Ray{};
    for (Canvas* c : canvasesInDrawOrder(world)) {
        Vec2 p;
        if (!toCanvas(*c, screenPoint, cam ? &ray : nullptr, p)) continue;
        for (Graphic* g : graphicsInDrawOrder(*c))
            if (g->raycastTarget && rectOf(*g).contains(p)) hits.push_back(g);
    }
    // Hits were gathered bottom-most first. Graphics a1 and a2 on a lower canvas and b1 on an
    // upper one come out as b1, a2, a1.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Selectable* controlAt(World& world, Vec2 screenPoint) {
    auto hits = raycastUi(world, screenPoint);
    if (hits.empty()) return nullptr;
    // Only the top-most hit counts. A hit-target graphic with no control in its parent chain
    // therefore blocks the controls beneath it, and the result is null.
    return hits.front()->object().getComponentInParent<Selectable>();
}

bool isOverUi(World& world, Vec2 screenPoint) {
    return !raycastUi(world, screenPoint).empty();
}

bool clickAt(World& world, Vec2 screenPoint) {
    Selectable* s = controlAt(world, screenPoint);
    return s && s->click();
}

// Leaves `screenPoint` untouched when it returns false. True does not promise that a click there
// reaches this control, as another graphic may cover the point.
bool screenCenterOf(const Selectable& control, Vec2& screenPoint) {
    auto* rect = control.object().getComponent<RectTransform>();
    Canvas* canvas = control.object().getComponentInParent<Canvas>();
    if (!canvas) return false;
    // A control without a rectangle is taken to fill its canvas.
    Vec2 centre = rect ? rect->canvasRect().center() : canvas->area().center();
    if (canvas->mode == CanvasMode::ScreenSpace) {
        screenPoint = canvas->canvasToScreen(centre);
        return true;
    }
    Camera* cam = Camera::main(control.object().world());
    if (!cam) return false;
    Vec3 s = cam->worldToScreenPoint(canvas->canvasToWorld(centre));
    // The point is not in front of the camera, so its x and y are of no use for a click.
    if (s.z <= 0) return false;
    screenPoint = {s.x, s.y};
    return true;
}

} // namespace platform
