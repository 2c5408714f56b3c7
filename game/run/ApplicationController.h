// The one application-wide state object: created in the start-up scene, it survives every scene
// load and carries the catalogues (motorbikes, online rooms, countries) and the player's choice
// of mode, map and time of day from the menu to the race scene and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "game/run/CountryData.h"
#include "game/run/Enums.h"
#include "game/vehicle/CarData.h"

namespace game {

// [Section] Stand-ins until the renderer and the online records exist

// A picture owned by the renderer; zero is none.
struct TextureHandle {
    std::uint32_t id = 0;
    [[nodiscard]] bool IsNull() const { return id == 0; }
};

// One online room type (the matchmaking client fills the rest of its use).
struct MultiPlayerGameType {
    std::int32_t RoomID = 0;
    std::string Name;
    MapType Level = MapType::Village;
    std::int32_t TargetPoint = 0;     // not used by the game
    std::int32_t TargetDistance = 0;  // km; the finish line exists only above 0
    std::int32_t Bet = 0;             // coins won by the winner
    std::int32_t Online = 0;          // shown player count
};

// The online rooms on offer, in display order.
struct SyncedData {
    std::vector<MultiPlayerGameType> gameTypes;
};

class ApplicationController : public engine::Behaviour {
public:
    // [Section] Class-wide values; a new process starts with the first value of each
    // enumeration and no forward request.
    static inline GameType CurrentGameType = GameType::Racing;
    static inline MapType CurrentMapType = MapType::Village;
    static inline TimeOfDay CurrentTimeOfDay = TimeOfDay::Day;
    // Made by the loading screen before an online race; the maker frees the previous picture
    // before it stores a new one.
    static inline TextureHandle PlayerCarPhoto;
    // One-shot requests to the menu scene, read and cleared at its start.
    static inline bool ShouldForwardToGarage = false;
    static inline bool ShouldForwardToRaces = false;
    static inline bool ShouldForwardToMultiplayer = false;
    static inline bool ShouldForwardToRooms = false;

    // The live instance, or nullptr before the start-up scene made one.
    [[nodiscard]] static ApplicationController* Instance() { return _instance.Get(); }

    // [Section] Catalogues, set by the start-up scene's builder; neither list may be empty.
    std::vector<CarData> cars;  // position = catalogue index
    SyncedData syncedData;
    std::vector<CountryData> countries;

    // The first motorbike whose model is exactly `model`, else the first of the catalogue (a
    // stale saved selection still rides something).
    static CarData& GetCarWithModel(std::string_view model);
    // The first country with exactly this code, else "US", else the first of the list.
    [[nodiscard]] const CountryData& GetCountryFromCode(std::string_view code) const;

    // Back to a new process's values (run by engine::Process::Reset).
    static void ResetState();

protected:
    void Awake() override;
    void Start() override;

private:
    // Once per process, at the first start of the first instance.
    void Init();

    static inline engine::SceneInstance<ApplicationController> _instance;
    static inline bool _didInitExecute = false;
};

}  // namespace game
