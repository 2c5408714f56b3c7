// The windowed ride loop: SDL window and input, the GL renderer as the frame's render hook,
// real frame times, screenshots at ride times and frame statistics.
//
// Index: [Statistics] [Loop] [Runs]
#include "app/WindowedRun.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "app/DesktopCalls.h"
#include "app/PngFile.h"
#include "backend/sdl/GlRenderer.h"
#include "backend/sdl/SdlInput.h"
#include "backend/sdl/SdlWindow.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/input/ScopedPollHook.h"
#include "engine/services/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "game/data/DataController.h"

namespace app {
namespace {

// Frames whose times are kept for the statistics: ten minutes at 60 fps, reserved up front so
// the frame allocates nothing; later frames are counted but not kept.
constexpr std::size_t KeptFrames = 36000;
// The slowest frames the statistics name, with what each of them did.
constexpr std::size_t NamedSlowFrames = 10;
// Frames are judged for hitches from this far into the run on: the first second loads and
// uploads what the scene shows.
constexpr double SettledAfterMs = 1000.0;

// What one drawn frame did besides drawing, so a slow frame can be explained.
struct FrameNote {
    int frame = 0;
    double startMs = 0.0;  // wall time from the loop's first frame
    double ms = 0.0;       // from this frame's start to the next one's
    bool sceneLoaded = false;
    bool atlasRebuilt = false;  // the glyph atlas was full and started again
    bool glyphsAdded = false;   // letters joined the glyph atlas (uploaded again)
    int textureUploads = 0;
    long long textureUploadBytes = 0;
    int meshUploads = 0;
    int renderTargetsMade = 0;
    int shaderFirstDraws = 0;
};

// CPU time of the whole process (the software renderer's threads included), in ms: on a machine
// shared with other work it shows the frame's own cost where the wall clock also shows waiting.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

nlohmann::json Describe(const FrameNote& note) {
    nlohmann::json did = nlohmann::json::array();
    if (note.sceneLoaded)
        did.push_back("scene load");
    if (note.atlasRebuilt)
        did.push_back("glyph atlas rebuild");
    else if (note.glyphsAdded)
        did.push_back("glyphs added to the atlas");
    if (note.textureUploads > 0)
        did.push_back(fmt::format("{} texture upload{} ({:.1f} MB)", note.textureUploads,
                                  note.textureUploads == 1 ? "" : "s",
                                  static_cast<double>(note.textureUploadBytes) / 1.0e6));
    if (note.meshUploads > 0)
        did.push_back(
            fmt::format("{} mesh upload{}", note.meshUploads, note.meshUploads == 1 ? "" : "s"));
    if (note.shaderFirstDraws > 0)
        did.push_back(fmt::format("{} shader variant{} first drawn", note.shaderFirstDraws,
                                  note.shaderFirstDraws == 1 ? "" : "s"));
    if (note.renderTargetsMade > 0)
        did.push_back(fmt::format("{} render texture{} made", note.renderTargetsMade,
                                  note.renderTargetsMade == 1 ? "" : "s"));
    return {{"frame", note.frame},
            {"atSeconds", std::lround(note.startMs) / 1000.0},
            {"ms", std::lround(note.ms * 1000.0) / 1000.0},
            {"did", did}};
}

// [Statistics]
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(std::min(static_cast<double>(values.size() - 1),
                                          fraction * static_cast<double>(values.size() - 1) + 0.5));
    return values[index];
}

nlohmann::json Summary(const std::vector<double>& values) {
    double sum = 0.0, most = 0.0;
    for (double v : values) {
        sum += v;
        most = std::max(most, v);
    }
    const auto round3 = [](double v) {
        return static_cast<double>(std::lround(v * 1000.0)) / 1000.0;
    };
    return {{"median", round3(Percentile(values, 0.5))},
            {"p99", round3(Percentile(values, 0.99))},
            {"mean", round3(values.empty() ? 0.0 : sum / static_cast<double>(values.size()))},
            {"max", round3(most)}};
}

// [Loop] The game's one window loop, for a ride and for the game from its first scene: it goes on
// across scene loads (menu, race, menu) until the window closes or the run's limit is reached.
class WindowLoop final : public RideLoop {
public:
    WindowLoop(backend::SdlWindow& window, backend::SdlInput& input, const WindowedOptions& options)
        : _window(window), _input(input), _options(options) {}

    engine::Result<void> Begin() override {
        if (const auto initialized = _renderer.Initialize(); !initialized) {
            return engine::Fail("renderer: " + initialized.Error());
        }
        _renderer.SetQuality(game::DataController::QualityLevel());
        // A quality picked in the settings takes effect on the next drawn frame.
        _qualityToken = game::DataController::qualityChanged.Add([this](int level) {
            _renderer.SetQuality(level);
            Prepare();
        });
        // What a scene shows goes up to the GPU as it loads, and again once its behaviours have
        // started (what they make at their start), not in the frames of the ride.
        Prepare();
        _prepareInFrames = 1;
        _sceneToken = engine::SceneManager::SceneLoaded().Add([this](engine::Scene&) {
            Prepare();
            _prepareInFrames = 2;
        });
        _frameMs.reserve(KeptFrames);
        _workMs.reserve(KeptFrames);
        _cpuMs.reserve(KeptFrames);
        _drawCalls.reserve(KeptFrames);
        _objects.reserve(KeptFrames);
        _triangles.reserve(KeptFrames);
        _particles.reserve(KeptFrames);
        _interfaceDrawCalls.reserve(KeptFrames);
        _interfaceQuads.reserve(KeptFrames);
        _slowest.reserve(NamedSlowFrames);
        engine::Frame::SetRenderHook([this] { Render(); });
        // The launch settings: the screen never dims or sleeps while the game is open (the frame
        // rate is the window's limiter, 60 by default, and the quality is the save's, above).
        SDL_DisableScreenSaver();
        _desktopCalls.emplace(_window);
        _window.MeasureFrameSeconds();
        _loopStart = engine::Time::unscaledTime();
        return {};
    }

    void PollDevices() override {
        _window.PumpEvents(_input);
        // The interface lays out for the drawable's pixels (resizes, high-DPI) before this
        // frame's touches are routed, so what is touched is what is drawn.
        engine::Canvas::SetScreenSize(_window.DrawableWidth(), _window.DrawableHeight());
        _input.SetDrawableSize(_window.DrawableWidth(), _window.DrawableHeight());
        const int windowHeight = std::max(1, _window.WindowHeight());
        _input.Update(
            engine::Time::unscaledDeltaTime(), windowHeight,
            static_cast<float>(_window.DrawableHeight()) / static_cast<float>(windowHeight));
    }

    std::optional<float> NextFrame() override {
        if (_window.CloseRequested() || !_error.empty())
            return std::nullopt;
        if (_options.finished && _options.finished())
            return std::nullopt;
        const float rideSeconds = LoopSeconds();
        if (_options.frames > 0 && _framesDone >= _options.frames)
            return std::nullopt;
        if (_options.seconds && rideSeconds >= *_options.seconds)
            return std::nullopt;
        if (!_options.seconds && _options.frames == 0 && !_options.screenshotTimes.empty() &&
            _nextShot >= _options.screenshotTimes.size())
            return std::nullopt;
        // The first frame follows the scene's build: count it as one ordinary frame.
        const float measured = _window.MeasureFrameSeconds();
        const float step =
            _framesDone == 0 || _options.fixedStep ? engine::Frame::HeadlessStepSeconds : measured;
        const double cpuMs = ProcessCpuMs();
        if (_framesDone > 0) {
            const double ms = static_cast<double>(measured) * 1000.0;
            if (_frameMs.size() < KeptFrames) {
                _frameMs.push_back(ms);
                _cpuMs.push_back(cpuMs - _cpuMsBefore);
            }
            NoteFrameTime(ms);
        }
        _cpuMsBefore = cpuMs;
        _note = {};
        _note.frame = _framesDone;
        _note.startMs = _wallMs;
        _loadsBefore = engine::SceneManager::LoadCount();
        _atlasGenerationBefore = engine::Font::AtlasGeneration();
        _atlasVersionBefore = AtlasVersion();
        _frameStartTicks = SDL_GetPerformanceCounter();
        return step;
    }

    void EndFrame() override {
        if (_workMs.size() < KeptFrames) {
            _workMs.push_back(static_cast<double>(SDL_GetPerformanceCounter() - _frameStartTicks) *
                              1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
        }
        _window.Present();
        if (_prepareInFrames > 0 && --_prepareInFrames == 0)
            Prepare();
        _note.sceneLoaded = engine::SceneManager::LoadCount() != _loadsBefore;
        _note.atlasRebuilt = engine::Font::AtlasGeneration() != _atlasGenerationBefore;
        _note.glyphsAdded = AtlasVersion() != _atlasVersionBefore;
        ++_framesDone;
    }

    void End() override {
        engine::Frame::SetRenderHook({});
        _desktopCalls.reset();
        game::DataController::qualityChanged.Remove(_qualityToken);
        engine::SceneManager::SceneLoaded().Remove(_sceneToken);
        _renderer.Shutdown();
        // Screenshots the run ended before are a failure, unless the player closed the window:
        // then the run ended as asked.
        if (_error.empty() && !_window.CloseRequested() &&
            _nextShot < _options.screenshotTimes.size()) {
            _error = fmt::format("screenshot at {} s not taken: the ride ended at {:.2f} s",
                                 _options.screenshotTimes[_nextShot], LoopSeconds());
        }
        if (!_options.frameStatsPath.empty())
            WriteStats();
    }

    [[nodiscard]] bool EndsAtGameOver() const override { return false; }
    [[nodiscard]] bool ShowsAdverts() const override { return true; }

    [[nodiscard]] const std::string& Error() const { return _error; }

private:
    // Seconds on the unscaled clock since the loop's first frame (a ride's services start-up
    // before it does not count), so a ride's screenshot times are ride times.
    [[nodiscard]] float LoopSeconds() const { return engine::Time::unscaledTime() - _loopStart; }

    void Prepare() { _renderer.Prepare(_window.DrawableWidth(), _window.DrawableHeight()); }

    static unsigned AtlasVersion() {
        const engine::TexturePtr& atlas = engine::Font::Atlas();
        return atlas ? atlas->Version() : 0u;
    }

    // Keeps the slowest frames (with what they did) and the worst once the run has settled.
    void NoteFrameTime(double ms) {
        _note.ms = ms;
        _wallMs += ms;
        if (_note.startMs >= SettledAfterMs)
            _worstSettledMs = std::max(_worstSettledMs, ms);
        if (_slowest.size() < NamedSlowFrames) {
            _slowest.push_back(_note);
        } else {
            auto fastest = std::min_element(
                _slowest.begin(), _slowest.end(),
                [](const FrameNote& a, const FrameNote& b) { return a.ms < b.ms; });
            if (fastest->ms < ms)
                *fastest = _note;
        }
    }

    void Render() {
        _renderer.RenderFrame(_window.DrawableWidth(), _window.DrawableHeight());
        const engine::RenderStats stats = _renderer.LastStats();
        _note.textureUploads = stats.textureUploads;
        _note.textureUploadBytes = stats.textureUploadBytes;
        _note.meshUploads = stats.meshUploads;
        _note.renderTargetsMade = stats.renderTargetsMade;
        _note.shaderFirstDraws = stats.shaderFirstDraws;
        if (_drawCalls.size() < KeptFrames) {
            _drawCalls.push_back(stats.drawCalls);
            _objects.push_back(stats.objects);
            _triangles.push_back(stats.triangles);
            _particles.push_back(stats.particles);
            _interfaceDrawCalls.push_back(stats.interfaceDrawCalls);
            _interfaceQuads.push_back(stats.interfaceQuads);
        }
        if (_nextShot < _options.screenshotTimes.size() &&
            LoopSeconds() >= _options.screenshotTimes[_nextShot]) {
            TakeScreenshot(_options.screenshotTimes[_nextShot]);
            ++_nextShot;
            if (_nextShot < _options.screenshotCameras.size())
                game::DataController::OverrideCameraModeForRun(
                    _options.screenshotCameras[_nextShot]);
        }
        if (_options.captureOnDemand) {
            if (const std::string name = _options.captureOnDemand(); !name.empty())
                WriteScreenshot(name);
        }
    }

    void TakeScreenshot(float rideSeconds) { WriteScreenshot(ScreenshotFileName(rideSeconds)); }

    void WriteScreenshot(const std::string& fileName) {
        int width = 0, height = 0;
        if (!_renderer.ReadPixels(_pixels, width, height)) {
            _error = "screenshot: the frame could not be read back";
            return;
        }
        const std::filesystem::path path = std::filesystem::path(_options.screenshotDir) / fileName;
        if (!WritePngFile(path, _pixels, width, height)) {
            _error = "screenshot: cannot write " + path.string();
            return;
        }
        engine::Log::Info("window: screenshot {} ({}x{})", path.string(), width, height);
    }

    void WriteStats() {
        std::vector<double> calls(_drawCalls.begin(), _drawCalls.end());
        std::vector<double> objects(_objects.begin(), _objects.end());
        std::vector<double> triangles(_triangles.begin(), _triangles.end());
        std::vector<double> particles(_particles.begin(), _particles.end());
        std::vector<double> interfaceCalls(_interfaceDrawCalls.begin(), _interfaceDrawCalls.end());
        std::vector<double> interfaceQuads(_interfaceQuads.begin(), _interfaceQuads.end());
        nlohmann::json stats;
        stats["frames"] = _framesDone;
        stats["rideSeconds"] = LoopSeconds();
        stats["width"] = _window.DrawableWidth();
        stats["height"] = _window.DrawableHeight();
        stats["vsync"] = _window.VsyncActive();
        stats["frameMs"] = Summary(_frameMs);
        stats["workMs"] = Summary(_workMs);
        stats["cpuMs"] = Summary(_cpuMs);
        stats["drawCalls"] = Summary(calls);
        stats["objects"] = Summary(objects);
        stats["triangles"] = Summary(triangles);
        stats["particles"] = Summary(particles);
        stats["interfaceDrawCalls"] = Summary(interfaceCalls);
        stats["interfaceQuads"] = Summary(interfaceQuads);
        stats["quality"] = _renderer.Quality();
        // The worst frame once the first second (the scene's loads and first uploads) is over.
        stats["worstSettledMs"] = std::lround(_worstSettledMs * 1000.0) / 1000.0;
        std::vector<FrameNote> slowest = _slowest;
        std::sort(slowest.begin(), slowest.end(),
                  [](const FrameNote& a, const FrameNote& b) { return a.ms > b.ms; });
        nlohmann::json named = nlohmann::json::array();
        for (const FrameNote& note : slowest)
            named.push_back(Describe(note));
        stats["slowestFrames"] = named;
        std::ofstream out(_options.frameStatsPath, std::ios::binary | std::ios::trunc);
        out << stats.dump(2) << "\n";
        out.flush();
        if (!out && _error.empty())
            _error = "frame stats: cannot write " + _options.frameStatsPath;
    }

    backend::SdlWindow& _window;
    backend::SdlInput& _input;
    const WindowedOptions& _options;
    backend::GlRenderer _renderer;
    engine::EventToken _qualityToken;
    engine::EventToken _sceneToken;
    std::string _error;
    int _framesDone = 0;
    float _loopStart = 0.0f;
    std::optional<DesktopCalls> _desktopCalls;
    std::size_t _nextShot = 0;
    std::uint64_t _frameStartTicks = 0;
    FrameNote _note;
    double _wallMs = 0.0;
    double _cpuMsBefore = 0.0;
    int _prepareInFrames = 0;  // frames until the renderer prepares what the scene made
    double _worstSettledMs = 0.0;
    std::uint64_t _loadsBefore = 0;
    unsigned _atlasGenerationBefore = 0;
    unsigned _atlasVersionBefore = 0;
    std::vector<FrameNote> _slowest;
    std::vector<std::uint8_t> _pixels;
    std::vector<double> _frameMs;
    std::vector<double> _workMs;
    std::vector<double> _cpuMs;
    std::vector<int> _drawCalls;
    std::vector<int> _objects;
    std::vector<int> _triangles;
    std::vector<int> _particles;
    std::vector<int> _interfaceDrawCalls;
    std::vector<int> _interfaceQuads;
};

}  // namespace

WindowedOptions WindowedOptionsFrom(const GlobalOptions& options) {
    WindowedOptions window;
    window.screenshotTimes = options.screenshotAt;
    for (const std::string& view : options.screenshotCameras)
        window.screenshotCameras.push_back(*ParseCameraMode(view));
    window.screenshotDir = options.screenshotDir;
    window.frames = options.frames;
    window.frameStatsPath = options.frameStatsPath;
    window.fixedStep = options.fixedStep;
    return window;
}

std::string ScreenshotFileName(float rideSeconds) {
    return fmt::format("screenshot-{:.2f}s.png", rideSeconds);
}

namespace {

// [Runs] Opens the window, lets the run set itself up, then runs it on the window's loop.
WindowedOutcome InWindow(const WindowedOptions& options,
                         const std::function<engine::Result<nlohmann::json>(WindowLoop&)>& run) {
    WindowedOutcome outcome;
    if (!options.screenshotTimes.empty() || options.captureOnDemand) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
        if (ec) {
            outcome.error =
                "--screenshot-dir: cannot create " + options.screenshotDir + ": " + ec.message();
            return outcome;
        }
    }
    backend::SdlWindow window;
    if (const auto opened =
            window.Open(backend::WindowConfig::FromSettings(engine::Settings::Current()));
        !opened) {
        outcome.noDisplay = true;
        outcome.error = opened.Error();
        return outcome;
    }
    if (options.beforeStart) {
        if (const auto ready = options.beforeStart(); !ready) {
            outcome.setUpError = ready.Error();
            return outcome;
        }
    }
    backend::SdlInput input;
    input.Open();
    WindowLoop loop(window, input, options);
    outcome.ride = run(loop);
    outcome.error = loop.Error();
    input.Close();
    window.Close();
    return outcome;
}

// The game's frames on the loop, scene after scene, until the loop ends them.
engine::Result<nlohmann::json> RunGameLoop(WindowLoop& loop) {
    if (const auto begun = loop.Begin(); !begun)
        return engine::Fail(begun.Error());
    int frames = 0;
    {
        const engine::ScopedPollHook pollHook([&loop] { loop.PollDevices(); });
        while (const std::optional<float> step = loop.NextFrame()) {
            engine::Frame::Step(*step);
            loop.EndFrame();
            ++frames;
        }
    }
    loop.End();
    nlohmann::json summary;
    summary["mode"] = "game";
    summary["frames"] = frames;
    summary["scene"] = engine::SceneManager::ActiveScene().Name();
    return summary;
}

}  // namespace

WindowedOutcome RideInWindow(const RideScenario& scenario, const std::string& tracePath,
                             const WindowedOptions& options) {
    RideScenario ride = scenario;
    if (!options.screenshotCameras.empty())
        ride.camera = options.screenshotCameras.front();
    return InWindow(options, [&](WindowLoop& loop) { return RunRide(ride, tracePath, &loop); });
}

WindowedOutcome PlayInWindow(const WindowedOptions& options) {
    return InWindow(options, [](WindowLoop& loop) { return RunGameLoop(loop); });
}

}  // namespace app
