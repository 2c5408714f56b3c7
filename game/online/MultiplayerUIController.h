// The online race screens as the run uses them. For now a stand-in whose race end shows nothing;
// the rider markers, finish handling and result screens come with the online work.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace game {

class MultiplayerUIController : public engine::Behaviour {
public:
    static MultiplayerUIController* Instance();
    // The outcome of the last online race (the results screen pays the stake on a win).
    static inline bool IsWin = false;

    void DisplayRaceEnd();

    static void ResetState();

protected:
    void Awake() override;

private:
    static inline engine::SceneInstance<MultiplayerUIController> _instance;
};

}  // namespace game
