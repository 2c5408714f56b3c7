// What the device running the game can do: processors, graphics, memory,
// screen, sensors. The app fills it from the device at start; headless runs
// and tests get figures from the operating system and a 1280x720 screen.
#pragma once

namespace engine {

// A rectangle on the screen in pixels, origin at the bottom-left corner.
struct ScreenRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct PlatformFacts {
    int ProcessorCount = 1;
    // Shader model times ten: 30 is model 3.0, 35 is 3.5 (GLES 3.0 / GL 3.3 class).
    int GraphicsShaderLevel = 35;
    int GraphicsMemoryMb = 1024;
    int SystemMemoryMb = 0;
    int ScreenWidthPx = 1280;
    int ScreenHeightPx = 720;
    float Dpi = 96.0f;
    // The part of the screen not covered by notches or rounded corners.
    ScreenRect SafeArea{0.0f, 0.0f, 1280.0f, 720.0f};
    bool HasAccelerometer = false;

    // The facts in force: those last Set, else FromOperatingSystem().
    static const PlatformFacts& Current();
    static void Set(const PlatformFacts& facts);

    // Processor count and system memory of this machine; the rest as a
    // headless run assumes (no accelerometer, 1280x720 at 96 dpi, shader
    // level 35, 1024 MB of graphics memory).
    static PlatformFacts FromOperatingSystem();

    // Forgets what was Set (run by engine::Process::Reset).
    static void ResetState();

    friend bool operator==(const PlatformFacts&, const PlatformFacts&) = default;
};

}  // namespace engine
