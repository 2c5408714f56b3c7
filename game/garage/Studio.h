// The two preview scenes' hosts: one catalogue motorbike (Studio) or one tire (TireStudio) at a
// time on a plain stage, the right arrow showing the next, space asking for a picture of the
// view. With captureAll each one is shown in turn and pictured once, then the scene is done.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class Studio : public engine::Behaviour {
public:
    // Frames each item stands before its picture when every one is pictured in turn (the
    // renderer has uploaded its meshes and pictures by then).
    static constexpr int FramesPerPicture = 6;

    std::vector<std::string> cars;  // the names shown, in order
    int current = 0;
    engine::GameObject* carPos = nullptr;  // where the shown object stands
    bool captureAll = false;

    // The picture asked for since the last call (the shown item's name), or empty; the window
    // writes it.
    static std::string TakeCaptureRequest();
    // captureAll: every item was pictured.
    [[nodiscard]] static bool Finished() { return _finished; }
    [[nodiscard]] engine::GameObject* Shown() const { return _shown; }

    void ShowNext();
    static void ResetState();

protected:
    void Start() override;
    void Update() override;
    // Places the object of `name` under carPos; nullptr when there is no such template.
    virtual engine::GameObject* Place(const std::string& name);

private:
    void Show();

    engine::GameObject* _shown = nullptr;
    int _framesShown = 0;
    int _pictured = 0;
    static inline std::string _captureRequest;
    static inline bool _finished = false;
};

class TireStudio : public Studio {
protected:
    engine::GameObject* Place(const std::string& name) override;
};

}  // namespace game
