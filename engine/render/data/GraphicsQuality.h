#pragma once
// The player's "Graphics" choice and what each level of it draws: render scale, contact shadows,
// multisampling, fog and draw distance. "auto" starts from the kind of renderer (a software one,
// on the CPU, starts low) and lets the render scale follow the frame rate.

#include <optional>
#include <string_view>

namespace engine {

enum class GraphicsQuality { Auto, Low, Medium, High };

// "auto", "low", "medium" or "high" (the stored words); nothing for any other text.
std::optional<GraphicsQuality> parseGraphicsQuality(std::string_view text);
const char* graphicsQualityName(GraphicsQuality quality);

struct GraphicsPreset {
    GraphicsQuality quality = GraphicsQuality::High;  // what "auto" became, or the choice itself
    float renderScale = 1.f;                          // of the window's size, for the 3D scene (the HUD stays sharp)
    bool shadows = true;                              // contact shadows under animals and trees
    bool multisample = true;                          // where the window has samples
    bool pixelFog = true;                             // fog worked out per pixel; else per vertex, cheaper
    bool pixelSky = true;                             // the sky per pixel; else on a screen grid, cheaper
    bool smoothUpscale = true;                        // the scaled scene filtered up; else each pixel widened (cheaper)
    float drawDistance = 1.f;                         // of the camera's far clip, for models
    bool dynamicResolution = false;                   // the render scale follows the frame rate ("auto")
};

GraphicsPreset graphicsPreset(GraphicsQuality chosen, bool softwareRenderer);

// A renderer that rasterises on the CPU, by its GL_RENDERER text: Mesa's llvmpipe, softpipe and
// swrast, SwiftShader, and a browser's WebGL that hides the renderer ("WebKit WebGL").
bool isSoftwareRenderer(std::string_view renderer);

}  // namespace engine
