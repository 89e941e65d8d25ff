/*
 * Draws the UI through an ImGui context of its own. Each draw refreshes the shared atlas, opens an
 * ImGui frame, fills the background draw list from the UI tree and passes the result to the OpenGL
 * backend. New small pictures met while the list is built are queued for the next draw's refresh.
 */
#include "engine/ui/ui_painter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>

#include "engine/core/log.h"
#include "engine/render/gl_dialect.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

namespace engine {

UiPainter::UiPainter(GpuTextureCache& textures, const std::string& fontFile)
    : textures_(textures), atlas_(fontFile, kFontPixels) {
    // The caller's current context is remembered here and put back at the end, so building a
    // painter does not redirect other ImGui code.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    font_ = atlas_.refresh(false);
    backendReady_ = ImGui_ImplOpenGL3_Init(glslVersion(currentGlDialect()));
    if (!backendReady_) Log::error("ui: the OpenGL 3 drawing backend did not start; the UI is not drawn");
    if (previous) ImGui::SetCurrentContext(previous);
}

UiPainter::~UiPainter() {
    // The backend shuts down against the current context, so this one must be current first and
    // destroyed last.
    ImGui::SetCurrentContext(context_);
    if (backendReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

int UiPainter::draw(UiSystem& ui) {
    if (!backendReady_) return 0;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    const Vec2 screen = ui.screenSize();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DeltaTime = 1.0f / 60;
    font_ = atlas_.refresh(deviceReady_);  // the first frame's NewFrame uploads the atlas itself
    ImGui_ImplOpenGL3_NewFrame();
    deviceReady_ = true;
    ImGui::NewFrame();
    buildUiDrawList(ui, *ImGui::GetBackgroundDrawList(), *font_,
                    [this, &io](const std::shared_ptr<Texture>& t, bool mayShare) -> UiTexturePlace {
                        // Uvs beyond 0..1 would reach neighbouring pictures in the atlas, so those
                        // pictures keep their own texture.
                        if (mayShare) {
                            if (const Box2* uv = atlas_.place(t)) return {io.Fonts->TexID, *uv};
                        }
                        return {reinterpret_cast<void*>(static_cast<std::uintptr_t>(textures_.get(t)))};
                    });
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    int calls = 0;
    for (int i = 0; i < data->CmdListsCount; ++i) calls += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(data);
    return calls;
}

}  // namespace engine
