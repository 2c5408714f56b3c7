// Test fixture: a behaviour that writes "<name>.<callback>" to a shared log for
// every lifecycle callback, with optional actions to run inside them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace coretest {

using CallLog = std::vector<std::string>;

class Recorder : public engine::Behaviour {
public:
    Recorder(CallLog& log, std::string name) : _log(&log), _name(std::move(name)) {}

    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onLateUpdate;
    std::function<void(Recorder&)> onDestroy;

    void Write(const std::string& what) { _log->push_back(_name + "." + what); }

protected:
    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Record("Start", onStart); }
    void Update() override { Record("Update", onUpdate); }
    void LateUpdate() override { Record("LateUpdate", onLateUpdate); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }

private:
    void Record(const char* what, const std::function<void(Recorder&)>& action) {
        Write(what);
        if (action) {
            action(*this);
        }
    }

    CallLog* _log;
    std::string _name;
};

// Frames of 1/16 s: an exact binary fraction, so clock sums and due times
// compare without rounding.
inline constexpr float StepSeconds = 1.0f / 16.0f;

}  // namespace coretest
