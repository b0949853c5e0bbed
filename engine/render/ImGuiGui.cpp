/*
 * Draws each button in a borderless ImGui window placed exactly on its rectangle. Windows are
 * named by a running count that beginPass() resets, so call it before each pass: the same button
 * then keeps its name, and ImGui its press state, between frames.
 */
#include "engine/render/ImGuiGui.h"

#include <string>

#include <imgui.h>

namespace engine {

bool ImGuiGui::button(const GuiRect& rect, const std::string& label) {
    const int id = count_++;
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.f, 0.f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    const std::string window = "##gui" + std::to_string(id);
    bool pressed = false;
    if (ImGui::Begin(window.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                         ImGuiWindowFlags_NoNav)) {
        // ImGui hides what follows "##", so the player sees the label alone.
        pressed = ImGui::Button((label + "##b").c_str(), ImVec2(rect.width, rect.height));
    }
    // ImGui requires End() even when Begin() returned false.
    ImGui::End();
    ImGui::PopStyleVar(2);
    return pressed;
}

}  // namespace engine
