// Draws the page's home-screen icons from the game's own shapes: a pine tree
// and a coin from the game's templates, seen from the front over a sky and a
// patch of grass, filled without a GPU. Writes icon-192.png, icon-512.png and
// icon-maskable-512.png (the whole square painted, the picture inside the
// central safe circle that launchers keep) into the folder given.
//   clanwood_icons OUTPUT_DIR
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/setup.h"
#include "platform/assets/asset_directory.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/screenshot.h"
#include "platform/render/shape.h"

namespace {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

constexpr float kPi = 3.14159265359f;
const Color kSkyTop{0.33f, 0.60f, 0.88f, 1}, kSkyLow{0.80f, 0.89f, 0.94f, 1};
const Color kGrass{0.49f, 0.733f, 0.322f, 1};

// A filled polygon in picture units (x right, y up, the picture 0..1 across), nearest last.
struct Patch {
    std::vector<Vec2> outline;
    Color color;
    float depth = 0;
};

// Points on the surface of a unit shape whose front outline is their convex hull.
std::vector<Vec3> unitOutlinePoints(platform::ShapeKind kind) {
    std::vector<Vec3> points;
    auto ring = [&](float y, float r) {
        for (int i = 0; i < 32; ++i) {
            const float a = 2 * kPi * float(i) / 32;
            points.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    };
    switch (kind) {
    case platform::ShapeKind::Cone:
        ring(-0.5f, 0.5f);
        points.push_back({0, 0.5f, 0});
        break;
    case platform::ShapeKind::Cylinder:
        ring(-0.5f, 0.5f), ring(0.5f, 0.5f);
        break;
    case platform::ShapeKind::Sphere:
    case platform::ShapeKind::Capsule:
        for (int k = -4; k <= 4; ++k) ring(0.5f * float(k) / 4, 0.5f * std::cos(kPi / 2 * float(k) / 4));
        break;
    default:
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) points.push_back({x, y, z});
    }
    return points;
}

float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Vec2> convexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// The shapes of one template, placed and scaled into the picture.
void addTemplate(platform::World& world, const char* name, Vec3 at, float scale, std::vector<Patch>& out) {
    platform::Object* object = platform::Resources::instantiate(name);
    if (!object) return;
    object->transform().setPosition(at);
    object->transform().setLocalScale(Vec3(scale));
    std::vector<platform::Shape*> shapes;
    for (platform::Shape* s : object->getComponentsInChildren<platform::Shape>()) shapes.push_back(s);
    for (platform::Shape* s : shapes) {
        std::vector<Vec2> projected;
        float depth = 0;
        for (Vec3 p : unitOutlinePoints(s->kind)) {
            const Vec3 local = s->offset + s->rotation * (p * s->size);
            const Vec3 w = s->transform().transformPoint(local);
            projected.push_back({w.x, w.y});
            depth += w.z;
        }
        out.push_back({convexHull(projected), s->color, depth / float(projected.size())});
    }
    (void)world;
}

bool inside(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The picture at `size` pixels: 4x4 samples a pixel smooth the edges. A
// maskable icon fills the square and shrinks the picture into the safe circle.
std::vector<std::uint8_t> paint(const std::vector<Patch>& patches, int size, bool maskable) {
    std::vector<std::uint8_t> pixels(std::size_t(size) * std::size_t(size) * 4);
    const float shrink = maskable ? 0.78f : 1.0f, corner = maskable ? 0.0f : 0.18f;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int s = 0; s < 16; ++s) {
                const int column = s % 4, row = s / 4; // 4 x 4 samples in the pixel
                const Vec2 u{(float(px) + (float(column) + 0.5f) / 4) / float(size),
                             (float(py) + (float(row) + 0.5f) / 4) / float(size)};
                // A rounded square: the corners outside it stay clear.
                const Vec2 c{std::max(std::abs(u.x - 0.5f) - (0.5f - corner), 0.0f),
                             std::max(std::abs(u.y - 0.5f) - (0.5f - corner), 0.0f)};
                if (corner > 0 && c.x * c.x + c.y * c.y > corner * corner) continue;
                const Vec2 p{(u.x - 0.5f) / shrink + 0.5f, (u.y - 0.5f) / shrink + 0.5f};
                Color colour = mix(kSkyLow, kSkyTop, std::clamp(u.y, 0.0f, 1.0f));
                const float ground =
                    (p.x - 0.5f) * (p.x - 0.5f) / 0.30f + (p.y - 0.2f) * (p.y - 0.2f) / 0.012f;
                if (ground < 1 || u.y < 0.2f * shrink + 0.5f - 0.5f * shrink) colour = kGrass;
                for (const Patch& patch : patches)
                    if (inside(patch.outline, p)) colour = patch.color;
                r += colour.r, g += colour.g, b += colour.b, a += 1;
            }
            std::uint8_t* out = &pixels[(std::size_t(py) * std::size_t(size) + std::size_t(px)) * 4];
            const float n = 16;
            out[0] = std::uint8_t(std::lround(255 * r / std::max(a, 1.0f)));
            out[1] = std::uint8_t(std::lround(255 * g / std::max(a, 1.0f)));
            out[2] = std::uint8_t(std::lround(255 * b / std::max(a, 1.0f)));
            out[3] = std::uint8_t(std::lround(255 * a / n));
        }
    return pixels; // bottom row first, as the screenshot writer takes them
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clanwood_icons OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    platform::World world;
    app::registerAllComponents();
    if (!platform::loadAssets(world, {app::defaultAssetDirectory(), "", {}})) return 1;
    std::vector<Patch> patches;
    addTemplate(world, "PineTree", {0.36f, 0.2f, 0}, 0.2f, patches);
    addTemplate(world, "Coin", {0.7f, 0.34f, 1}, 0.3f, patches);
    if (patches.empty()) {
        std::fprintf(stderr, "clanwood_icons: the PineTree and Coin templates have no shapes\n");
        return 1;
    }
    std::stable_sort(patches.begin(), patches.end(),
                     [](const Patch& a, const Patch& b) { return a.depth < b.depth; });
    bool ok = true;
    for (auto [file, size, maskable] :
         {std::tuple{"icon-192.png", 192, false}, std::tuple{"icon-512.png", 512, false},
          std::tuple{"icon-maskable-512.png", 512, true}})
        ok &= platform::writeScreenshotPng(dir + "/" + file, size, size, paint(patches, size, maskable));
    return ok ? 0 : 1;
}
