#pragma once
// Whether the on-screen controls (the action buttons and the movement stick) are drawn. A phone
// player needs them; a desktop player with keyboard and mouse only loses a third of the view to
// them. The player's choice is kept in the store under "touchControls": "auto" (hidden until the
// first touch), "always" or "never". A control that is being laid out (it carries its drag
// editor) always shows.

#include <optional>
#include <string_view>

namespace fpskit {

enum class TouchControlsMode { Auto, Always, Never };

class TouchControls {
public:
    static constexpr const char* kPrefKey = "touchControls";

    static TouchControlsMode mode();  // the stored choice; absent or unknown text reads as auto
    static void setMode(TouchControlsMode mode);
    static TouchControlsMode next(TouchControlsMode mode);  // auto → always → never → auto
    static const char* name(TouchControlsMode mode);
    static std::optional<TouchControlsMode> parse(std::string_view text);

    static bool visible(TouchControlsMode mode, bool touchSeen, bool editingLayout);

    // The window reports the first touch of a run (of the session).
    static void noteTouch();
    static bool touchSeen();
};

}  // namespace fpskit
