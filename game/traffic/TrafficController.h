// Pools, places and recycles the road traffic around the player: ordinary cars, sport cars,
// police chasers and the rival racers of a career race. Also owns the lane geometry shared with
// the motorbike and answers the lane queries each vehicle's decisions rest on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/run/Enums.h"

namespace game {

class AIController;
class CarController;
struct RaceData;

// One catalogue row: `count` copies of the template "Traffic/" + `name`.
struct TrafficCar {
    std::string name;
    int count = 0;
    AIType type = AIType::Normal;
};

// Nearest vehicle ahead in one lane, as seen by FindBestLaneForSpeed.
struct FrontCarData {
    float front = 0.0f;
    float back = 0.0f;
};

class TrafficController : public engine::Behaviour {
public:
    // [Section] Lane geometry (metres, x across the road; lane 0 leftmost)
    static constexpr int LaneCount = 4;
    static constexpr std::array<float, LaneCount> LanePositions{-4.5f, -1.45f, 1.45f, 4.5f};
    static constexpr float LaneWidth = 2.9f;
    static constexpr float LaneHalfWidth = 1.45f;
    // The first lane whose band (centre ± LaneHalfWidth) strictly contains x; -1 for none
    // (the outer lanes sit 3.05 m from the inner ones, so |x| in [2.9, 3.05] is no lane).
    [[nodiscard]] static int LaneOf(float x);

    // [Section] Spawn distances (metres relative to the player's z)
    static constexpr float SpawnDistance = 200.0f;       // lane spacing at the start of a run
    static constexpr float BackSpawnDistance = -100.0f;  // faster vehicles, so they overtake
    static constexpr float FrontSpawnDistance = 300.0f;  // slower vehicles, met from behind

    // The scene's spawner (found on first use); nullptr when the scene has none.
    [[nodiscard]] static TrafficController* Instance();
    // Raised at the end of every traffic reset (the career race screen waits for it).
    static inline engine::Event<> trafficReady;
    // Switches the whole traffic object off (race end screens); ResetTraffic turns it on again.
    static void HideTraffic();

    // [Section] Content
    std::vector<TrafficCar> trafficCars;

    // [Section] State (flat lists: the lane queries walk activeAI)
    std::vector<AIController*> activeAI;
    std::vector<AIController*> usableTrafficAI;  // Normal and Long
    std::vector<AIController*> usableSportAI;
    std::vector<AIController*> usablePoliceAI;
    std::vector<AIController*> usableRacerAI;
    float policeDifficulty = 0.0f;

    // Tool switch for tests and scenarios: false keeps ordinary, sport and police traffic from
    // being filled in or spawned (placed vehicles and racers still drive). Not a game rule.
    bool spawnTraffic = true;

    // [Section] Run
    void ResetTraffic();
    void ResetAllPoliceAIs();
    // Level wrap: every active vehicle moves back by the level length.
    virtual void MoveToStart();
    // Returns a vehicle to the pool of its kind.
    virtual void MakeReusable(AIController& ai);

    // [Section] Lane queries (only active vehicles, plus the player's motorbike where said)
    // Nearest vehicle (or the motorbike) ahead of `car` in its lane: its back z, speed and
    // whether it is police (false for the motorbike). False and zeros when none.
    bool GetNextCar(const AIController& car, float& z, float& speed, bool& isPolice) const;
    // True when `lane` is free for `car` to move into; then the back z and speed of the nearest
    // vehicle ahead in that lane (z very large when none).
    bool GetAICarInArea(int lane, const AIController& car, float& speed, float& z) const;
    // False when anything in `lane` overlaps `car` along z with 1 m to spare at both ends.
    [[nodiscard]] bool CheckLaneAvailable(int lane, const AIController& car) const;
    // The lane with the most room ahead for `car` (its own lane when that has over 100 m).
    int FindBestLaneForSpeed(const AIController& car);
    // An active vehicle that moved or changed lane tells the spawner here, so the lane order the
    // queries read stays true within the frame (AIController does so after each step).
    void UpdateLaneOrder(AIController& car);

    // [Section] Placement (used by the spawner itself, and by tests and scenarios)
    // Moves a pooled vehicle to activeAI at LanePositions[lane] (+ offset for level 3 and
    // above), `distance` metres ahead of the player, and gives it its properties.
    void PlaceCar(AIController& car, int lane, float distance);
    // Places a pooled vehicle named `name` at (x, 0, z) world, driving at `speedKmh` (its top
    // speed too, so it keeps that pace). nullptr when no such vehicle is idle.
    AIController* PlaceTraffic(std::string_view name, float x, float z, float speedKmh);

    // The player's motorbike (from the run controller at start; settable for fixtures).
    [[nodiscard]] CarController* Player() const { return _carController; }
    void SetPlayer(CarController* player) { _carController = player; }

    [[nodiscard]] float CurrentSpawnDistance() const { return _currentSpawnDistance; }
    [[nodiscard]] int ActivePoliceCount() const { return _activePoliceCount; }
    [[nodiscard]] int MaxPoliceCount() const { return _maxPoliceCount; }
    [[nodiscard]] float TrafficSpeed() const { return _trafficSpeed; }
    [[nodiscard]] float TrafficMobility() const { return _trafficMobility; }

    // Career race settings after the easing for lost races (valid after a career reset).
    struct RaceSettings {
        float difficulty = 0.0f;
        float trafficRate = 0.0f;
        float trafficMobility = 0.0f;
        float policeDifficulty = 0.0f;
    };
    [[nodiscard]] RaceSettings CalculatedRaceSettings() const;
    // The easing rule alone: the race's own values after `lossCount` losses.
    [[nodiscard]] static RaceSettings EaseForLosses(const RaceSettings& race, int lossCount);

    // Every vehicle the spawner made (pooled or on the road), in creation order.
    [[nodiscard]] const std::vector<AIController*>& AllVehicles() const { return _allVehicles; }

    static void ResetState();

    // Most rival racers one race can field.
    static constexpr std::size_t MaxRacers = 20;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // [Section] Lane order
    // Each lane's active vehicles by z (the transform's world z, as the queries read it) and,
    // at equal z, by placement number, which follows activeAI's order: a query that walks a lane
    // meets vehicles in the order its answer needs and breaks ties as a walk of activeAI would.
    struct LaneEntry {
        float z = 0.0f;
        std::uint64_t placement = 0;
        AIController* car = nullptr;
    };
    [[nodiscard]] static bool Precedes(const LaneEntry& a, const LaneEntry& b);
    [[nodiscard]] std::span<const LaneEntry> LaneEntries(int lane) const;
    // The first entry of the lane at or beyond z (entries before it lie below z).
    [[nodiscard]] std::span<const LaneEntry> LaneFrom(int lane, float z) const;
    // The same for a vehicle's own query, starting from where its last one in that lane ended.
    [[nodiscard]] std::span<const LaneEntry> LaneFrom(int lane, float z,
                                                      const AIController& asking) const;
    // The car's entry in the lane it is listed in, found from its slot hint when that holds.
    [[nodiscard]] std::vector<LaneEntry>::iterator ListedEntry(AIController& car);
    void ListVehicle(AIController& car);
    void Unlist(AIController& car);
    // Lists every active vehicle afresh, numbered in activeAI's order.
    void RelistAll();
    // Once per frame, before any vehicle moves: relists when anything was changed from outside
    // the spawner's own steps (a tool moving a vehicle), and refreshes the longest half length.
    void CheckLaneOrder();

    void CreateVehicles();
    void PlaceRacers(const RaceData& race);
    void ApplySirenVolume(float volume);
    [[nodiscard]] float PlayerZ() const;
    [[nodiscard]] float PlayerSpeed() const;
    [[nodiscard]] bool IsPositionSuitable(int lane, float z, const AIController& car);
    void SpawnOrdinary();
    void SpawnSport();
    void SpawnPolice();
    engine::Routine DenserTrafficRoutine();
    engine::Routine SportTrafficRoutine();
    engine::Routine PoliceDifficultyRoutine();

    CarController* _carController = nullptr;
    float _currentSpawnDistance = SpawnDistance;
    float _nextAISpawnTime = 0.0f;
    float _nextSportAISpawnTime = 0.0f;
    float _nextPoliceSpawnTime = 0.0f;
    float _trafficSpeed = 1.0f;
    float _trafficMobility = 0.5f;
    bool _policeActive = false;
    int _activePoliceCount = 0;
    int _maxPoliceCount = 0;
    int _maxSportAICount = 0;
    int _activeSportAICount = 0;
    float _calculatedRaceDifficulty = 0.0f;
    float _calculatedRaceTrafficRate = 0.0f;
    float _calculatedRaceTrafficMobility = 0.0f;
    float _calculatedRacePoliceDifficulty = 0.0f;
    std::array<FrontCarData, LaneCount> _nextCarDistance{};
    std::array<std::vector<LaneEntry>, LaneCount> _laneOrder;
    std::uint64_t _nextPlacement = 1;
    // The longest half length (m) of any listed vehicle: how far past a z a lane walk must look.
    float _longestHalfLength = 0.0f;
    std::vector<AIController*> _allVehicles;
    std::vector<AIController*> _racers;  // in the order the race lists them
    bool _vehiclesCreated = false;
    bool _racersCreated = false;
    engine::EventToken _volumeToken;
};

}  // namespace game
