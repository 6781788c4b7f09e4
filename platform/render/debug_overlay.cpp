/*
 * Draws the overlay anew each visible frame from live world state, keeping only the selection, the
 * smoothed frame time and the console history between frames. A click in the object tree sets
 * selected_, which the inspector resolves again on its next draw and walks with ValueVisitor, a
 * visitor that recurses through lists and records. The console section reads lines from the
 * process context, where a listener puts them, so it has nothing to show until
 * keepConsoleHistory() has run.
 */
#include "platform/render/debug_overlay.h"

#include <cstdio>
#include <deque>
#include <imgui.h>

#include "platform/core/component_registry.h"
#include "platform/core/debug_commands.h"
#include "platform/core/fields.h"
#include "platform/core/format.h"
#include "platform/core/process_context.h"
#include "platform/core/world.h"

namespace platform {

namespace {

constexpr std::size_t kConsoleLines = 300;

ImVec4 toImGui(Color c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}

// Shows each field's value; lists and records open as tree nodes.
class ValueVisitor : public FieldVisitor {
public:
    void visit(const char* name, FieldRef f) override {
        // Masking must come before the dispatch, because the string overload prints its text in
        // full. List elements come back through visit(), so each meets this test with its own
        // flag.
        if (f.secret && f.kind == FieldKind::String)
            return text(name, maskSecret(*static_cast<const std::string*>(f.ptr)).c_str());
        // The value's type picks the overload. The deleted template catches the rest at compile
        // time: without it a raw pointer, say, would convert to bool and show as True.
        f.dispatch([&](auto&& value) { show(name, value); });
    }

private:
    // The value goes in as an argument, so a percent sign inside it is printed and not read as a
    // format.
    static void text(const char* name, const char* value) { ImGui::Text("%s: %s", name, value); }
    template <class... A> static void print(const char* name, const char* format, A... values) {
        // snprintf cuts longer output to 159 characters and still terminates it.
        char buf[160];
        std::snprintf(buf, sizeof buf, format, values...);
        text(name, buf);
    }

    void show(const char* name, bool b) { text(name, b ? "True" : "False"); }
    void show(const char* name, int i) { print(name, "%d", i); }
    void show(const char* name, float x) { print(name, "%g", double(x)); }
    void show(const char* name, const std::string& s) { text(name, s.c_str()); }
    void show(const char* name, Vec2 v) { print(name, "(%g, %g)", double(v.x), double(v.y)); }
    void show(const char* name, Vec3 v) {
        print(name, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    }
    void show(const char* name, Vec2i v) { print(name, "(%d, %d)", v.x, v.y); }
    void show(const char* name, Vec3i v) { print(name, "(%d, %d, %d)", v.x, v.y, v.z); }
    void show(const char* name, Quat q) {
        Vec3 e = eulerFromQuat(q);
        print(name, "(%g, %g, %g) deg", double(e.x), double(e.y), double(e.z));
    }
    void show(const char* name, Color c) {
        ImGui::ColorButton(name, toImGui(c), ImGuiColorEditFlags_NoTooltip, ImVec2(12, 12));
        ImGui::SameLine();
        print(name, "(%.3g, %.3g, %.3g, %.3g)", double(c.r), double(c.g), double(c.b), double(c.a));
    }
    void show(const char* name, EnumField e) {
        // An enum value without a name shows as its number. The temporary strings live until the
        // call to text() ends, so their c_str() pointers hold that long.
        std::string_view n = e.name();
        text(name, n.empty() ? std::to_string(e.get()).c_str() : std::string(n).c_str());
    }
    void show(const char* name, const Ref<Object>& r) {
        Object* o = r.get();
        text(name, o ? o->path().c_str() : "None");
    }
    void show(const char* name, ComponentRefField r) {
        Component* c = r.get();
        text(name, c ? (c->object().path() + " (" + std::string(c->typeName()) + ")").c_str() : "None");
    }
    void show(const char* name, const TemplateRef& t) { text(name, t.empty() ? "None" : t.name.c_str()); }
    void show(const char* name, ListField list) {
        std::size_t n = list.size();
        // The address serves as the node's ID, so a list stays open when the count in its label
        // changes. Elements are visited only while it is open, and TreePop may follow only a
        // TreeNode that returned true.
        if (ImGui::TreeNode(list.address(), "%s [%zu]", name, n)) {
            for (std::size_t i = 0; i < n; ++i) visit(std::to_string(i).c_str(), list.element(i));
            ImGui::TreePop();
        }
    }
    void show(const char* name, RecordField r) {
        if (ImGui::TreeNode(r.address(), "%s", name)) {
            // Nested fields come back to this same visitor, so records inside records open to
            // whatever depth they have.
            r.visitFields(*this);
            ImGui::TreePop();
        }
    }
    // Every field type has its overload above; a new one must get its own.
    template <class T> void show(const char*, const T&) = delete;
};

} // namespace

namespace {
// The overlay's slot of the process context: the console lines it shows, and
// whether it listens (the console's listeners go with the same reset).
struct ConsoleHistory {
    std::deque<ConsoleLine> lines;
    bool listening = false;
};
std::deque<ConsoleLine>& history() {
    return ProcessContext::current().slot<ConsoleHistory>().lines;
}
} // namespace

void keepConsoleHistory() {
    bool& listening = ProcessContext::current().slot<ConsoleHistory>().listening;
    // A second listener would store every line twice.
    if (listening) return;
    listening = true;
    Console::addListener([](const ConsoleLine& l) {
        // history() is looked up for each line, so the listener holds no reference to one
        // context's deque. The 301st line pushes out the oldest.
        history().push_back(l);
        if (history().size() > kConsoleLines) history().pop_front();
    });
}

void DebugOverlay::select(Object* object) {
    selected_ = Ref<Object>(object);
}

void DebugOverlay::draw(World& world, float frameSeconds) {
    // The first frame is taken whole, later ones count for 5%: at an average of 0.016 s, one frame
    // of 0.116 s moves it to 0.021 s. This runs before the visibility test so the figure is
    // current when the overlay opens.
    smoothedFrame_ = smoothedFrame_ == 0 ? frameSeconds : smoothedFrame_ * 0.95f + frameSeconds * 0.05f;
    if (!visible) return;
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(400, 780), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    // The window's close button clears `visible` through this pointer. End() below is called even
    // when Begin() returns false, as ImGui requires.
    if (ImGui::Begin("Debug (F1)", &visible)) {
        ImGui::Text("frame %.2f ms (%.0f fps)  frame %llu  objects %zu", double(smoothedFrame_ * 1000),
                    smoothedFrame_ > 0 ? double(1 / smoothedFrame_) : 0.0,
                    static_cast<unsigned long long>(world.clock().frameCount()), world.objectCount());
        if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("tree", ImVec2(0, 150), true);
            for (Object* r : world.roots()) drawTree(*r);
            ImGui::EndChild();
        }
        if (ImGui::CollapsingHeader("Inspector", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("inspector", ImVec2(0, 280), true);
            drawInspector();
            ImGui::EndChild();
        }
        if (ImGui::CollapsingHeader("Commands", ImGuiTreeNodeFlags_DefaultOpen)) drawCommands();
        if (ImGui::CollapsingHeader("Console", ImGuiTreeNodeFlags_DefaultOpen)) drawConsole();
    }
    ImGui::End();
}

void DebugOverlay::drawTree(Object& o) {
    // With OpenOnArrow a click on the label selects the object without unfolding it.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1));
    // The object's address is the ID, so siblings with equal names keep separate open states.
    bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.name().c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // IsItemClicked asks about the last item drawn, so it has to come before the children add
    // theirs.
    if (ImGui::IsItemClicked()) selected_ = Ref<Object>(&o);
    if (open) {
        for (Transform* c : o.transform().children()) drawTree(c->object());
        ImGui::TreePop();
    }
}

void DebugOverlay::drawInspector() {
    Object* o = selected_.get();
    if (!o) {
        ImGui::TextDisabled("select an object");
        return;
    }
    ImGui::Text("%s  layer %d  tag %s  %s", o->path().c_str(), o->layer(), o->tag().c_str(),
                o->activeInHierarchy() ? "active" : "inactive");
    Vec3 p = o->transform().position(), e = o->transform().eulerAngles();
    ImGui::Text("position (%g, %g, %g)  rotation (%g, %g, %g)", double(p.x), double(p.y), double(p.z),
                double(e.x), double(e.y), double(e.z));
    ValueVisitor values;
    for (auto& c : o->components()) {
        std::string_view name = c->typeName();
        std::string label = name.empty() ? std::string("(component)") : std::string(name);
        // Two components of one type have the same label; the pushed address keeps their nodes
        // apart.
        ImGui::PushID(c.get());
        if (ImGui::TreeNodeEx(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            c->visitFields(values);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

void DebugOverlay::drawCommands() {
    // The loop walks a local list of names, so a command that changes the registered commands does
    // not disturb it.
    std::vector<std::string> names = DebugCommands::names();
    if (names.empty()) ImGui::TextDisabled("no commands");
    for (const std::string& name : names)
        if (ImGui::Button(name.c_str())) DebugCommands::run(name);
}

void DebugOverlay::drawConsole() {
    ImGui::BeginChild("console", ImVec2(0, 0), true);
    for (const ConsoleLine& l : history()) {
        // The level's colour applies to runs that carry no colour tag of their own.
        ImVec4 level = l.level == LogLevel::Error     ? ImVec4(1, 0.4f, 0.4f, 1)
                       : l.level == LogLevel::Warning ? ImVec4(1, 0.85f, 0.3f, 1)
                                                      : ImGui::GetStyleColorVec4(ImGuiCol_Text);
        bool first = true;
        for (const ColoredRun& run : splitColorTags(l.text)) {
            // Zero spacing joins the runs of one line without gaps.
            if (!first) ImGui::SameLine(0, 0);
            first = false;
            ImGui::TextColored(run.colored ? toImGui(run.color) : level, "%s", run.text.c_str());
        }
        // A line that yields no runs still takes up a row.
        if (first) ImGui::TextUnformatted("");
    }
    // Follows new lines only while the view is already at the bottom, so scrolling up to read is
    // not undone.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

} // namespace platform
