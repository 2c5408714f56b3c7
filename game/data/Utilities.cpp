// Time stamps, default control mode, the device quality estimate and template children.
#include "game/data/Utilities.h"

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/services/PlatformFacts.h"
#include "engine/services/TrustedClock.h"

namespace game {
namespace {

// Each fact a device passes scores one point.
constexpr int ManyCoresAbove = 3;
constexpr int ShaderLevelModern = 30;    // shader model 3.0
constexpr int ShaderLevelAdvanced = 34;  // above it: 3.5 and later
constexpr int GraphicsMemoryEnoughMb = 220;
constexpr int SystemMemoryLowAboveMb = 512;
constexpr int SystemMemoryHighAboveMb = 1024;
constexpr int ScreenWidthHdPx = 1280;
constexpr int ScreenWidthFullHdPx = 1920;

// A score runs from 0 to 8, one point per passed check. Only a device that passes all eight gets
// level 3; 6 or 7 points give 2, 4 or 5 give 1, and fewer give 0.
int QualityLevelForScore(int score) {
    if (score >= 8) {
        return 3;
    }
    if (score >= 6) {
        return 2;
    }
    if (score >= 4) {
        return 1;
    }
    return 0;
}

}  // namespace

std::int32_t Utilities::CurrentTimestamp() {
    return static_cast<std::int32_t>(engine::TrustedClock::NowLocal().SecondsSinceEpoch());
}

std::int32_t Utilities::DeviceUtcTimestamp() {
    using namespace std::chrono;
    return static_cast<std::int32_t>(
        duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

ControlMode Utilities::DefaultControlMode() {
    return engine::PlatformFacts::Current().HasAccelerometer ? ControlMode::GYRO
                                                             : ControlMode::JOYSTICK;
}

// Shader level, system memory and screen width are each tested against two steps, so a strong
// value there earns two points. For example, 4 processors, shader level 30, 512 MB of graphics
// memory, 1024 MB of system memory and a 1280 px screen score 5, which is level 1.
int Utilities::CalculateDeviceQualityLevel() {
    const auto& facts = engine::PlatformFacts::Current();
    int score = 0;
    score += facts.ProcessorCount > ManyCoresAbove ? 1 : 0;
    score += facts.GraphicsShaderLevel >= ShaderLevelModern ? 1 : 0;
    score += facts.GraphicsMemoryMb >= GraphicsMemoryEnoughMb ? 1 : 0;
    // Both memory steps are strict: exactly 512 MB earns nothing here, and exactly 1024 MB earns
    // this point but not the next.
    score += facts.SystemMemoryMb > SystemMemoryLowAboveMb ? 1 : 0;
    score += facts.SystemMemoryMb > SystemMemoryHighAboveMb ? 1 : 0;
    score += facts.GraphicsShaderLevel > ShaderLevelAdvanced ? 1 : 0;
    score += facts.ScreenWidthPx >= ScreenWidthHdPx ? 1 : 0;
    score += facts.ScreenWidthPx >= ScreenWidthFullHdPx ? 1 : 0;
    return QualityLevelForScore(score);
}

engine::GameObject* Utilities::AddChild(engine::GameObject* parent, std::string_view templatePath) {
    // Without a parent there is no layer to copy and no origin to snap to, so the template's own
    // placement stays.
    if (parent == nullptr) {
        return engine::Resources::Instantiate(templatePath);
    }
    engine::GameObject* child = engine::Resources::Instantiate(templatePath, *parent);
    if (child == nullptr) {
        return nullptr;
    }
    child->transform().SetLocalPosition(glm::vec3{0.0f});
    child->transform().SetLocalScale(glm::vec3{1.0f});
    child->SetLayer(parent->Layer());
    return child;
}

std::string Utilities::FormatThousands(std::int64_t value) {
    const bool negative = value < 0;
    // Through unsigned, so the most negative value does not overflow.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    // Room for the digits, the commas and a sign: six digits reserve 6 + 2 + 1 = 9, and "-123,456"
    // needs 8.
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) {
        out.push_back('-');
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to write are a multiple of three: "12345" gets one
        // at i = 2, with three left. The i > 0 test stops "123456" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace game
