/*
 * Draws an ImGui panel that walks the world's object tree from the roots and, below it, lists the
 * values of the picked object. A click in drawNode() stores the object in picked_, and draw() asks
 * that handle again in every frame it draws, so the details follow the running scene.
 */
#include "engine/render/SceneInspector.h"

#include <string>

#include <imgui.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/data/InspectedObject.h"

namespace engine {
namespace {

// The GUI's font is the canvases' large one; the panel reads at about 16 px.
constexpr float kFontScale = 0.4f;

}  // namespace

void SceneInspector::draw(World& world) {
    if (!shown_) return;
    ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(440, 620), ImGuiCond_FirstUseEver);
    // Begin gets shown_ to clear when the user closes the panel. It returns false while the panel
    // is collapsed, and End has to be called even then.
    if (ImGui::Begin("Scene inspector (F12)", &shown_, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::SetWindowFontScale(kFontScale);
        ImGui::Text("Scene %s, %zu root objects", world.activeSceneName().c_str(), world.roots().size());
        ImGui::BeginChild("tree", ImVec2(0, 260), true);  // child windows take the panel's scale
        for (SceneObject* root : world.roots())
            if (root) drawNode(*root);
        ImGui::EndChild();
        // A handle that yields no object leads to the hint instead of the details.
        if (const SceneObject* picked = picked_.get()) drawPicked(*picked);
        else ImGui::TextDisabled("Pick an object in the tree.");
    }
    ImGui::End();
}

void SceneInspector::drawNode(SceneObject& object) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (picked_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    // Hidden objects are greyed, so the tree reads as the screen does.
    const bool hidden = !object.activeInHierarchy();
    if (hidden) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The object's address is the node's id, so siblings with the same name open and close
    // separately.
    const bool open = ImGui::TreeNodeEx(static_cast<const void*>(&object), flags, "%s", object.name().c_str());
    // Popped before the children are drawn, as each child makes its own test for grey.
    if (hidden) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node; one on the rest of the row picks the
    // object.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) picked_ = &object;
    if (!open) return;
    for (SceneObject* child : object.children())
        if (child) drawNode(*child);
    // Only an open node pushed a level, so the early return above must skip this. Leaves count as
    // open and do get here.
    ImGui::TreePop();
}

void SceneInspector::drawPicked(const SceneObject& object) {
    const InspectedObject seen = InspectedObject::of(object);
    ImGui::Separator();
    ImGui::TextWrapped("%s", seen.path.c_str());
    ImGui::Text("tag %s, layer %d, %s", seen.tag.empty() ? "-" : seen.tag.c_str(), seen.layer,
                seen.activeInHierarchy ? "shown"
                : seen.activeSelf      ? "hidden by a parent"
                                       : "hidden");
    ImGui::Text("position %.2f %.2f %.2f", seen.position.x, seen.position.y, seen.position.z);
    ImGui::Text("rotation %.1f %.1f %.1f", seen.euler.x, seen.euler.y, seen.euler.z);
    // With no size given, the list takes the rest of the panel and scrolls by itself.
    ImGui::BeginChild("components");
    for (size_t i = 0; i < seen.components.size(); ++i) {
        const auto& c = seen.components[i];
        ImGui::PushID(static_cast<int>(i));  // two components of one type are two headers
        const std::string header = c.type + (c.enabled ? "" : " (disabled)");
        if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            for (const auto& f : c.fields)
                ImGui::TextWrapped("%s (%s): %s", f.name.c_str(), f.type.c_str(), f.value.c_str());
        ImGui::PopID();
    }
    ImGui::EndChild();
}

}  // namespace engine
