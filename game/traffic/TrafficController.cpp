// The spawner's rules: pools by kind, the start-of-run fill, paced spawns ahead and behind the
// rider, police by difficulty, the rival racers' grid, easing for lost races, the level wrap,
// and the lane queries every vehicle decides by.
//
// Index: [Section] Lanes · Instance · Start · Reset · Spawning · Racers · Pool · Lane order ·
// Lane queries · Pacing routines
#include "game/traffic/TrafficController.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneInstance.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/traffic/AIController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// z of a lane with nothing ahead: farther than any road.
constexpr float FarAway = 1.0e9f;
constexpr int InitialFillAttempts = 1000;
constexpr float InitialFillNearest = 30.0f;    // m ahead of the rider
constexpr float InitialFillFarthest = 300.0f;  // m ahead of the rider
constexpr float TopSpeedScaleKmh = 450.0f;     // a bike this fast meets traffic at full pace
constexpr float FreeRideMobility = 0.6f;
constexpr float SpawnPaceMetres = 50.0f;  // ordinary spawns every 50 m of the rider's km/h
constexpr float SportSpawnIntervalSeconds = 30.0f;
constexpr float RacerRowSpacing = 10.0f;  // m between rows of the starting grid
constexpr int CityMinimumLevel = 3;       // City streets carry only big traffic
constexpr int MaxPoliceFromRace = 2;
constexpr int MaxPoliceFromPacing = 5;
constexpr int MaxSportFromPacing = 5;
constexpr float DensestSpawnDistance = 40.0f;

engine::SceneInstance<TrafficController> instance;

bool IsCareerRace() {
    return ApplicationController::CurrentGameType == GameType::Racing;
}

const RaceData* CurrentRace() {
    if (!IsCareerRace()) {
        return nullptr;
    }
    RacingController* racing = RacingController::Instance();
    return racing != nullptr ? &racing->currentRace : nullptr;
}

std::vector<AIController*>& PoolOf(TrafficController& spawner, AIType type) {
    switch (type) {
        case AIType::Sport:
            return spawner.usableSportAI;
        case AIType::Police:
            return spawner.usablePoliceAI;
        case AIType::Racer:
            return spawner.usableRacerAI;
        case AIType::Normal:
        case AIType::Long:
            break;
    }
    return spawner.usableTrafficAI;
}

void RemoveFrom(std::vector<AIController*>& list, const AIController& car) {
    auto found = std::find(list.begin(), list.end(), &car);
    if (found != list.end()) {
        list.erase(found);
    }
}

// Police of difficulty d are picked by level: 1, 1–2, 2, 2–3, 3 in steps of 0.2.
bool PoliceLevelFits(int level, float d) {
    if (d < 0.2f) {
        return level == 1;
    }
    if (d < 0.4f) {
        return level == 1 || level == 2;
    }
    if (d < 0.6f) {
        return level == 2;
    }
    if (d < 0.8f) {
        return level == 2 || level == 3;
    }
    return level == 3;
}

float ZOf(const AIController& car) {
    return car.transform().Position().z;
}

// Metres a lane walk's bounds reach beyond what the exact tests below them need: more than the
// rounding of a few float sums at road distances.
float WindowSlack(float at) {
    return 1.0f + 1e-5f * std::abs(at);
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// std::partition_point's answer (the first element for which `before` is false, in a range
// where it holds for a leading part only), halving the range without a branch on the
// comparison: the lane queries search every frame, and their outcomes do not predict.
template <typename Iterator, typename Before>
Iterator PartitionPoint(Iterator first, Iterator last, Before before) {
    auto length = last - first;
    if (length == 0) {
        return first;
    }
    while (length > 1) {
        const auto half = length / 2;
        first = before(first[half]) ? first + half : first;
        length -= half;
    }
    return before(*first) ? first + 1 : first;
}

}  // namespace

// [Section] Lanes

int TrafficController::LaneOf(float x) {
    for (int lane = 0; lane < LaneCount; ++lane) {
        float centre = LanePositions[static_cast<std::size_t>(lane)];
        if (x > centre - LaneHalfWidth && x < centre + LaneHalfWidth) {
            return lane;
        }
    }
    return -1;
}

// [Section] Instance

TrafficController* TrafficController::Instance() {
    return instance.Get();
}

void TrafficController::HideTraffic() {
    if (TrafficController* spawner = Instance()) {
        spawner->gameObject().SetActive(false);
    }
}

void TrafficController::ResetState() {
    instance.Reset();
    trafficReady.Clear();
}

LANESPLIT_REGISTER_RESET(TrafficController, &TrafficController::ResetState);

void TrafficController::Awake() {
    instance.Claim(*this);
}

void TrafficController::OnEnable() {
    _volumeToken =
        DataController::sfxVolumeChanged.Add([this](float volume) { ApplySirenVolume(volume); });
}

void TrafficController::OnDisable() {
    DataController::sfxVolumeChanged.Remove(_volumeToken);
    _volumeToken = {};
}

void TrafficController::ApplySirenVolume(float volume) {
    for (AIController* car : _allVehicles) {
        if (car->type == AIType::Police) {
            car->SetSirenSoundOn(volume > 0.0f);
        }
    }
}

// [Section] Start

void TrafficController::Start() {
    instance.Claim(*this);
    if (_carController == nullptr) {
        _carController = GameController::PlayerCar.Get();
    }
    if (_carController == nullptr) {
        engine::Log::Warning("traffic: no player motorbike at start; placing around z = 0");
    }
    CreateVehicles();
    ResetTraffic();
}

void TrafficController::CreateVehicles() {
    if (_vehiclesCreated) {
        return;
    }
    _vehiclesCreated = true;
    usableTrafficAI.clear();
    usablePoliceAI.clear();
    usableSportAI.clear();
    std::size_t total = 0;
    for (const TrafficCar& row : trafficCars) {
        if (row.type != AIType::Racer) {
            total += static_cast<std::size_t>(std::max(0, row.count));
        }
    }
    // Room for every vehicle in every list, so placing and returning never allocates.
    _allVehicles.reserve(total + MaxRacers);
    for (auto* list : {&activeAI, &usableTrafficAI, &usableSportAI, &usablePoliceAI}) {
        list->reserve(total + MaxRacers);
    }
    for (std::vector<LaneEntry>& lane : _laneOrder) {
        lane.reserve(total + MaxRacers);
    }
    usableRacerAI.reserve(MaxRacers);
    _racers.reserve(MaxRacers);

    bool sirenSound = DataController::SfxVolume() > 0.0f;
    for (const TrafficCar& row : trafficCars) {
        if (row.type == AIType::Racer) {
            continue;
        }
        std::string path = "Traffic/" + row.name;
        for (int copy = 0; copy < row.count; ++copy) {
            engine::GameObject* object = engine::Resources::Instantiate(path, gameObject());
            if (object == nullptr) {
                break;  // Resources has logged the unknown path once per try; one is enough
            }
            auto* car = object->GetComponent<AIController>();
            if (car == nullptr) {
                engine::Log::Error("traffic: template {} has no AIController; skipped", path);
                break;
            }
            object->transform().SetLocalPosition(glm::vec3(0.0f));
            car->type = row.type;
            if (car->type == AIType::Police) {
                car->SetSirenSoundOn(sirenSound);
            }
            PoolOf(*this, car->type).push_back(car);
            _allVehicles.push_back(car);
            car->trafficController = this;
            car->Setup();
            car->ResetAI();
        }
    }
}

// [Section] Reset

TrafficController::RaceSettings TrafficController::EaseForLosses(const RaceSettings& race,
                                                                 int lossCount) {
    if (lossCount < 2) {
        return race;
    }
    float n = static_cast<float>(lossCount);
    RaceSettings eased;
    eased.difficulty = race.difficulty * (1.0f - std::min(0.06f * n, 0.5f));
    eased.trafficRate = race.trafficRate * (1.0f - std::min(0.04f * n, 0.5f));
    eased.trafficMobility = race.trafficMobility * (1.0f - std::min(0.05f * n, 0.5f));
    eased.policeDifficulty = race.policeDifficulty * (1.0f - std::min(0.05f * n, 0.5f));
    return eased;
}

TrafficController::RaceSettings TrafficController::CalculatedRaceSettings() const {
    return {_calculatedRaceDifficulty, _calculatedRaceTrafficRate, _calculatedRaceTrafficMobility,
            _calculatedRacePoliceDifficulty};
}

void TrafficController::ResetTraffic() {
    // 1. On again after HideTraffic; the career race's settings after the easing.
    if (!gameObject().ActiveSelf()) {
        gameObject().SetActive(true);
    }
    if (_carController == nullptr) {
        _carController = GameController::PlayerCar.Get();
    }
    const RaceData* race = CurrentRace();
    if (race != nullptr) {
        RaceSettings own{race->difficulty, race->trafficRate, race->trafficMobility,
                         race->policeRate};
        int losses = DataController::GetLoseRaceCountForRace(ApplicationController::CurrentMapType,
                                                             race->id);
        RaceSettings eased = EaseForLosses(own, losses);
        _calculatedRaceDifficulty = eased.difficulty;
        _calculatedRaceTrafficRate = eased.trafficRate;
        _calculatedRaceTrafficMobility = eased.trafficMobility;
        _calculatedRacePoliceDifficulty = eased.policeDifficulty;
    }

    // 2. Defaults, and nothing pending.
    _currentSpawnDistance = SpawnDistance;
    _nextAISpawnTime = 0.0f;
    _activePoliceCount = 0;
    _maxPoliceCount = 0;
    _trafficMobility = 0.5f;
    _trafficSpeed = 1.0f;
    _nextPoliceSpawnTime = 1.0f;
    StopAllRoutines();
    CancelAllInvokes();

    // 3. Police of a career race.
    auto armRacePolice = [this, race] {
        if (race != nullptr && _calculatedRacePoliceDifficulty > 0.0f) {
            _policeActive = true;
            policeDifficulty = _calculatedRacePoliceDifficulty;
            _maxPoliceCount = std::clamp(static_cast<int>(std::floor(policeDifficulty * 10.0f)), 0,
                                         MaxPoliceFromRace);
            return true;
        }
        return false;
    };
    armRacePolice();

    // 4. Pace by the rider's upgraded top speed.
    if (_carController != nullptr) {
        _trafficSpeed = std::clamp(
            _carController->GetCachedCarData().upgradedMaxSpeed / TopSpeedScaleKmh, 0.1f, 1.0f);
    }
    _trafficMobility = FreeRideMobility;

    // 5. Everything back to the pools.
    while (!activeAI.empty()) {
        MakeReusable(*activeAI.back());
    }

    // 6. Density of a career race.
    if (race != nullptr) {
        if (race->raceMode == RaceMode::NoTraffic) {
            _currentSpawnDistance = 0.0f;
        } else {
            _trafficMobility = _calculatedRaceTrafficMobility;
            _currentSpawnDistance = (1.3f - _calculatedRaceTrafficRate) * SpawnDistance;
        }
    }

    // 7. A police spawn is due at once in a race that has police.
    if (armRacePolice()) {
        _nextPoliceSpawnTime = 1.0f;
    }

    // 8. Fisher–Yates on the ordinary pool.
    engine::Random& random = engine::Random::Shared();
    for (int k = static_cast<int>(usableTrafficAI.size()) - 1; k >= 1; --k) {
        int other = random.Range(0, k + 1);
        std::swap(usableTrafficAI[static_cast<std::size_t>(k)],
                  usableTrafficAI[static_cast<std::size_t>(other)]);
    }

    // 9. The start-of-run fill.
    if (_currentSpawnDistance > 0.0f && spawnTraffic) {
        bool city = ApplicationController::CurrentMapType == MapType::City;
        for (int attempt = 0; attempt < InitialFillAttempts && !usableTrafficAI.empty();
             ++attempt) {
            int lane = random.Range(0, LaneCount);
            AIController& car = *usableTrafficAI[static_cast<std::size_t>(
                random.Range(0, static_cast<int>(usableTrafficAI.size())))];
            if (city && car.level < CityMinimumLevel) {
                continue;
            }
            float distance = random.Range(InitialFillNearest, InitialFillFarthest);
            if (IsPositionSuitable(lane, PlayerZ() + distance, car)) {
                PlaceCar(car, lane, distance);
            }
        }
    }

    // 10. The starting grid of a career race.
    if (race != nullptr) {
        PlaceRacers(*race);
    }

    // 11.
    trafficReady.Raise();
}

// [Section] Spawning

float TrafficController::PlayerZ() const {
    return _carController != nullptr ? _carController->transform().Position().z : 0.0f;
}

float TrafficController::PlayerSpeed() const {
    return _carController != nullptr ? _carController->CurrentSpeed : 0.0f;
}

bool TrafficController::IsPositionSuitable(int lane, float z, const AIController& car) {
    engine::Random& random = engine::Random::Shared();
    const float s = _currentSpawnDistance;
    const float sameLane = random.Range(0.7f * s, 1.3f * s);
    const float neighbour = random.Range(0.35f * s, 0.65f * s);
    const float back = z - car.halfLength;
    const float front = z + car.halfLength;
    // Whether anything listed in `otherLane` comes within `clearance` of the new vehicle.
    auto taken = [&](int otherLane, float clearance) {
        const float reach = _longestHalfLength + clearance;
        const float last = front + reach + WindowSlack(front);
        for (const LaneEntry& e : LaneFrom(otherLane, back - reach - WindowSlack(back))) {
            if (e.z > last) {
                break;
            }
            const float otherHalfLength = e.car->halfLength;
            if (e.z - otherHalfLength - clearance < front &&
                e.z + otherHalfLength + clearance > back) {
                return true;
            }
        }
        return false;
    };
    if (taken(lane, sameLane)) {
        return false;
    }
    if (taken(lane - 1, neighbour) && taken(lane + 1, neighbour)) {
        return random.value() <= 0.5f;
    }
    return true;
}

void TrafficController::Update() {
    CheckLaneOrder();
    if (GameController::Status != GameStatus::InGame || !spawnTraffic) {
        return;
    }
    SpawnOrdinary();
    SpawnSport();
    SpawnPolice();
}

void TrafficController::SpawnOrdinary() {
    const float now = engine::Time::time();
    if (usableTrafficAI.empty() || now <= _nextAISpawnTime || _currentSpawnDistance <= 0.0f) {
        return;
    }
    engine::Random& random = engine::Random::Shared();
    int lane = random.Range(0, LaneCount);
    AIController& car = *usableTrafficAI[static_cast<std::size_t>(
        random.Range(0, static_cast<int>(usableTrafficAI.size())))];
    if (ApplicationController::CurrentMapType == MapType::City && car.level < CityMinimumLevel) {
        return;
    }
    const float playerSpeed = PlayerSpeed();
    float distance = car.topSpeed < playerSpeed ? FrontSpawnDistance : BackSpawnDistance;
    if (!IsPositionSuitable(lane, PlayerZ() + distance, car)) {
        return;
    }
    if (playerSpeed == 0.0f || _trafficSpeed == 0.0f) {
        _nextAISpawnTime = now + 1.0f;
    } else {
        _nextAISpawnTime = now + std::clamp(SpawnPaceMetres / playerSpeed, 0.05f, 0.5f);
    }
    PlaceCar(car, lane, distance);
}

void TrafficController::SpawnSport() {
    const float now = engine::Time::time();
    if (_activeSportAICount >= _maxSportAICount || usableSportAI.empty() ||
        now <= _nextSportAISpawnTime) {
        return;
    }
    engine::Random& random = engine::Random::Shared();
    int lane = random.Range(0, LaneCount);
    AIController& car = *usableSportAI[static_cast<std::size_t>(
        random.Range(0, static_cast<int>(usableSportAI.size())))];
    float distance = random.value() > 0.8f ? FrontSpawnDistance : BackSpawnDistance;
    if (!IsPositionSuitable(lane, PlayerZ() + distance, car)) {
        return;
    }
    ++_activeSportAICount;
    _nextSportAISpawnTime = now + SportSpawnIntervalSeconds;
    PlaceCar(car, lane, distance);
}

void TrafficController::SpawnPolice() {
    const float now = engine::Time::time();
    if (!_policeActive || _nextPoliceSpawnTime <= 0.0f || now <= _nextPoliceSpawnTime ||
        _activePoliceCount >= _maxPoliceCount || usablePoliceAI.empty()) {
        return;
    }
    engine::Random& random = engine::Random::Shared();
    int lane = random.Range(0, LaneCount);
    AIController& car = *usablePoliceAI[static_cast<std::size_t>(
        random.Range(0, static_cast<int>(usablePoliceAI.size())))];
    const float d = policeDifficulty;
    if (!PoliceLevelFits(car.level, d)) {
        return;
    }
    float distance = FrontSpawnDistance;
    if (_activePoliceCount > 0 && car.speed >= PlayerSpeed()) {
        distance = BackSpawnDistance;
    }
    if (!IsPositionSuitable(lane, PlayerZ() + distance, car)) {
        return;
    }
    _nextPoliceSpawnTime = IsCareerRace() ? now + (1.0f - d) * 5.0f : 0.0f;
    ++_activePoliceCount;
    car.actionMode = true;
    car.actionDifficulty = d;
    PlaceCar(car, lane, distance);
}

void TrafficController::PlaceCar(AIController& car, int lane, float distance) {
    RemoveFrom(PoolOf(*this, car.type), car);
    activeAI.push_back(&car);
    car.currentLaneIndex = lane;
    car.targetLaneIndex = lane;

    float x = LanePositions[static_cast<std::size_t>(lane)];
    if (car.level >= 3) {
        x += engine::Random::Shared().Range(-0.4f, 0.4f);
    }
    float z = PlayerZ() + distance;
    car.transform().SetPosition({x, 0.0f, z});
    car.positionZ = z;

    if (car.type == AIType::Sport) {
        car.trafficSpeed = std::clamp(_trafficSpeed, 0.7f, 1.0f);
        car.trafficMobility = std::clamp(2.0f * _trafficMobility, 0.0f, 1.0f);
    } else {
        car.trafficSpeed = _trafficSpeed;
        car.trafficMobility = _trafficMobility;
    }
    car.SetProperties();
    car.PrepareForPlacement();
    ListVehicle(car);
}

AIController* TrafficController::PlaceTraffic(std::string_view name, float x, float z,
                                              float speedKmh) {
    for (AIController* car : _allVehicles) {
        if (car->isActive || car->gameObject().Name() != name) {
            continue;
        }
        int lane = LaneOf(x);
        PlaceCar(*car, lane >= 0 ? lane : 0, z - PlayerZ());
        car->transform().SetPosition({x, 0.0f, z});
        car->positionZ = z;
        if (lane < 0) {
            // Between bands: the lane stays the nearest centre's until it drives into one.
            int nearest = 0;
            for (int i = 1; i < LaneCount; ++i) {
                if (std::abs(x - LanePositions[static_cast<std::size_t>(i)]) <
                    std::abs(x - LanePositions[static_cast<std::size_t>(nearest)])) {
                    nearest = i;
                }
            }
            car->currentLaneIndex = nearest;
            car->targetLaneIndex = nearest;
        }
        car->topSpeed = speedKmh;
        car->targetSpeed = speedKmh;
        car->speed = speedKmh;
        UpdateLaneOrder(*car);
        return car;
    }
    return nullptr;
}

// [Section] Racers

void TrafficController::PlaceRacers(const RaceData& race) {
    RacingController* racing = RacingController::Instance();
    if (!_racersCreated) {
        _racersCreated = true;
        for (RacerLabels label : race.racers) {
            const RacerData* racer =
                racing != nullptr ? racing->GetRacerDataFromName(label) : nullptr;
            if (racer == nullptr || _racers.size() >= MaxRacers) {
                engine::Log::Warning("traffic: racer {} has no rider record; left out",
                                     ToString(label));
                continue;
            }
            std::string path = "Traffic/" + racer->vehicleName;
            engine::GameObject* object = engine::Resources::Instantiate(path, gameObject());
            auto* car = object != nullptr ? object->GetComponent<AIController>() : nullptr;
            if (car == nullptr) {
                engine::Log::Error("traffic: racer vehicle {} cannot be made; left out", path);
                continue;
            }
            object->SetName(racer->vehicleName);
            car->type = AIType::Racer;
            _racers.push_back(car);
            _allVehicles.push_back(car);
            car->trafficController = this;
            car->Setup();
            car->ResetAI();
        }
    }
    // Later resets reuse the racers in the order they were made.
    usableRacerAI.assign(_racers.begin(), _racers.end());
    for (AIController* car : usableRacerAI) {
        car->actionMode = true;
        car->raceDistance = race.distance;
        car->actionDifficulty = _calculatedRaceDifficulty;
        car->speed = PlayerSpeed();
        car->trafficController = this;
        car->Setup();
    }

    // Rows from the last racer to the first: lanes 0, 1, 3 beside the rider (who starts in
    // lane 2), or lane 1 alone for a single racer; then full rows 10 m apart behind.
    static constexpr int FirstRow[] = {0, 1, 3};
    const bool single = usableRacerAI.size() == 1;
    int slot = 0;
    for (int i = static_cast<int>(usableRacerAI.size()) - 1; i >= 0; --i, ++slot) {
        AIController& car = *usableRacerAI[static_cast<std::size_t>(i)];
        int lane = 0;
        float distance = 0.0f;
        if (single) {
            lane = 1;
        } else if (slot < 3) {
            lane = FirstRow[slot];
        } else {
            int behind = slot - 3;
            lane = behind % LaneCount;
            distance = -RacerRowSpacing * static_cast<float>(1 + behind / LaneCount);
        }
        PlaceCar(car, lane, distance);
    }
}

// [Section] Pool

void TrafficController::MakeReusable(AIController& ai) {
    // Off the lane order first, so the reset's move to the origin is not listed on the way out.
    ai._inActiveList = false;
    ai.ResetAI();
    auto found = std::find(activeAI.begin(), activeAI.end(), &ai);
    if (found == activeAI.end()) {
        return;  // already idle
    }
    activeAI.erase(found);
    PoolOf(*this, ai.type).push_back(&ai);
    // A reset zeroes the counts before it returns the vehicles; never go below none.
    if (ai.type == AIType::Sport) {
        _activeSportAICount = std::max(0, _activeSportAICount - 1);
    } else if (ai.type == AIType::Police) {
        _activePoliceCount = std::max(0, _activePoliceCount - 1);
    }
}

void TrafficController::ResetAllPoliceAIs() {
    for (int i = static_cast<int>(activeAI.size()) - 1; i >= 0; --i) {
        AIController& car = *activeAI[static_cast<std::size_t>(i)];
        if (car.type == AIType::Police) {
            MakeReusable(car);
        }
    }
    _activePoliceCount = 0;
}

void TrafficController::MoveToStart() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) {
        return;
    }
    const float length = level->levelLength;
    for (int i = static_cast<int>(activeAI.size()) - 1; i >= 0; --i) {
        AIController& car = *activeAI[static_cast<std::size_t>(i)];
        car.totalDistance += length;
        glm::vec3 position = car.transform().Position();
        position.z -= length;
        car.transform().SetPosition(position);
        car.positionZ -= length;
    }
    // Every z moved at once: equal shifts keep the order, but rounding may make neighbours equal.
    RelistAll();
}

// [Section] Lane order

bool TrafficController::Precedes(const LaneEntry& a, const LaneEntry& b) {
    return a.z < b.z || (a.z == b.z && a.placement < b.placement);
}

std::span<const TrafficController::LaneEntry> TrafficController::LaneEntries(int lane) const {
    if (lane < 0 || lane >= LaneCount) {
        return {};
    }
    return _laneOrder[static_cast<std::size_t>(lane)];
}

std::span<const TrafficController::LaneEntry> TrafficController::LaneFrom(int lane, float z) const {
    const std::span<const LaneEntry> entries = LaneEntries(lane);
    auto first =
        PartitionPoint(entries.begin(), entries.end(), [z](const LaneEntry& e) { return e.z < z; });
    return entries.subspan(static_cast<std::size_t>(first - entries.begin()));
}

std::span<const TrafficController::LaneEntry> TrafficController::LaneFrom(
    int lane, float z, const AIController& asking) const {
    static_assert(std::tuple_size_v<decltype(asking._laneSearchHints)> == LaneCount);
    const std::span<const LaneEntry> entries = LaneEntries(lane);
    if (entries.empty()) {
        return entries;
    }
    // The entries below z are a leading run (the lane is in order of z), so stepping from any
    // start to where the run ends finds the one answer a search would.
    std::size_t& hint = asking._laneSearchHints[static_cast<std::size_t>(lane)];
    std::size_t first = std::min(hint, entries.size());
    while (first > 0 && !(entries[first - 1].z < z)) {
        --first;
    }
    while (first < entries.size() && entries[first].z < z) {
        ++first;
    }
    hint = first;
    return entries.subspan(first);
}

void TrafficController::ListVehicle(AIController& car) {
    Unlist(car);
    car._inActiveList = true;
    car._placement = _nextPlacement++;
    _longestHalfLength = std::max(_longestHalfLength, car.halfLength);
    UpdateLaneOrder(car);
}

std::vector<TrafficController::LaneEntry>::iterator TrafficController::ListedEntry(
    AIController& car) {
    std::vector<LaneEntry>& entries = _laneOrder[static_cast<std::size_t>(car._listedLane)];
    // A vehicle is listed once, so the entry its hint names is the one a search would find.
    if (car._listedSlot < entries.size() && entries[car._listedSlot].car == &car) {
        return entries.begin() + static_cast<std::ptrdiff_t>(car._listedSlot);
    }
    const LaneEntry key{car._listedZ, car._placement, &car};
    auto found = std::lower_bound(entries.begin(), entries.end(), key, Precedes);
    assert(found != entries.end() && found->car == &car && "traffic: lane order lost a vehicle");
    car._listedSlot = static_cast<std::size_t>(found - entries.begin());
    return found;
}

void TrafficController::Unlist(AIController& car) {
    if (car._listedLane < 0) {
        return;
    }
    std::vector<LaneEntry>& entries = _laneOrder[static_cast<std::size_t>(car._listedLane)];
    entries.erase(ListedEntry(car));
    car._listedLane = -1;
}

void TrafficController::UpdateLaneOrder(AIController& car) {
    const int lane = car._inActiveList ? car.currentLaneIndex : -1;
    const bool listable = lane >= 0 && lane < LaneCount;
    const float z = listable ? ZOf(car) : 0.0f;
    if (!listable || std::isnan(z)) {
        // Nothing in no lane, and nothing at no z, can answer a query: left out.
        Unlist(car);
        return;
    }
    if (car._listedLane == lane && SameBits(car._listedZ, z)) {
        return;
    }
    std::vector<LaneEntry>& entries = _laneOrder[static_cast<std::size_t>(lane)];
    if (car._listedLane != lane) {
        Unlist(car);
        const LaneEntry entry{z, car._placement, &car};
        auto at = entries.insert(std::lower_bound(entries.begin(), entries.end(), entry, Precedes),
                                 entry);
        car._listedSlot = static_cast<std::size_t>(at - entries.begin());
    } else {
        // Same lane, a step along it: the entry moves past the few it overtook, and each one
        // passed learns its new slot.
        auto at = ListedEntry(car);
        at->z = z;
        const auto settle = [&entries](auto from, auto to) {
            std::iter_swap(from, to);
            from->car->_listedSlot = static_cast<std::size_t>(from - entries.begin());
        };
        while (at != entries.begin() && Precedes(*at, *(at - 1))) {
            settle(at, at - 1);
            --at;
        }
        while (at + 1 != entries.end() && Precedes(*(at + 1), *at)) {
            settle(at, at + 1);
            ++at;
        }
        car._listedSlot = static_cast<std::size_t>(at - entries.begin());
    }
    car._listedLane = lane;
    car._listedZ = z;
}

void TrafficController::RelistAll() {
    for (std::vector<LaneEntry>& entries : _laneOrder) {
        for (const LaneEntry& e : entries) {
            e.car->_listedLane = -1;
        }
        entries.clear();
    }
    for (AIController* car : _allVehicles) {
        car->_inActiveList = false;
    }
    _longestHalfLength = 0.0f;
    for (AIController* car : activeAI) {
        if (car->_inActiveList) {
            continue;  // listed twice in activeAI: its first place orders it
        }
        car->_inActiveList = true;
        car->_placement = _nextPlacement++;
        _longestHalfLength = std::max(_longestHalfLength, car->halfLength);
        const int lane = car->currentLaneIndex;
        const float z = ZOf(*car);
        if (lane < 0 || lane >= LaneCount || std::isnan(z)) {
            continue;
        }
        _laneOrder[static_cast<std::size_t>(lane)].push_back({z, car->_placement, car});
        car->_listedLane = lane;
        car->_listedZ = z;
    }
    for (std::vector<LaneEntry>& entries : _laneOrder) {
        std::sort(entries.begin(), entries.end(), Precedes);
        for (std::size_t slot = 0; slot < entries.size(); ++slot) {
            entries[slot].car->_listedSlot = slot;
        }
    }
}

void TrafficController::CheckLaneOrder() {
    bool consistent = true;
    std::size_t listed = 0;
    std::uint64_t lastPlacement = 0;
    float longest = 0.0f;
    for (const AIController* car : activeAI) {
        if (!car->_inActiveList || car->_placement <= lastPlacement) {
            consistent = false;
            break;
        }
        lastPlacement = car->_placement;
        longest = std::max(longest, car->halfLength);
        const int lane = car->currentLaneIndex;
        const float z = ZOf(*car);
        if (lane < 0 || lane >= LaneCount || std::isnan(z)) {
            consistent = consistent && car->_listedLane < 0;
        } else {
            ++listed;
            consistent = consistent && car->_listedLane == lane && SameBits(car->_listedZ, z);
        }
        if (!consistent) {
            break;
        }
    }
    std::size_t entries = 0;
    for (const std::vector<LaneEntry>& lane : _laneOrder) {
        entries += lane.size();
    }
    if (!consistent || entries != listed) {
        RelistAll();
        return;
    }
    _longestHalfLength = longest;
}

// [Section] Lane queries
// Each reads only its lane's stretch around the asking vehicle from the lane order; the exact
// tests on each vehicle are the ones a walk over every active vehicle would make.

bool TrafficController::GetNextCar(const AIController& car, float& z, float& speed,
                                   bool& isPolice) const {
    const int lane = car.currentLaneIndex;
    const float ownZ = car.positionZ;
    const AIController* nearest = nullptr;
    float nearestZ = FarAway;
    // The first listed strictly ahead is the nearest; at equal z, the earliest placed. A car
    // listed at its own z in this lane has everything before its entry at or below that z, so
    // the walk ahead starts from it.
    const std::span<const LaneEntry> entries = LaneEntries(lane);
    const bool listedHere = car._listedLane == lane && car._listedSlot < entries.size() &&
                            entries[car._listedSlot].car == &car &&
                            entries[car._listedSlot].z == ownZ;
    auto ahead = entries.begin();
    if (listedHere) {
        ahead += static_cast<std::ptrdiff_t>(car._listedSlot);
        while (ahead != entries.end() && !(ahead->z > ownZ)) {
            ++ahead;
        }
    } else {
        ahead = PartitionPoint(entries.begin(), entries.end(),
                               [ownZ](const LaneEntry& e) { return !(e.z > ownZ); });
    }
    for (; ahead != entries.end(); ++ahead) {
        if (ahead->car == &car) {
            continue;
        }
        if (ahead->z < nearestZ) {
            nearest = ahead->car;
            nearestZ = ahead->z;
        }
        break;
    }
    if (_carController != nullptr && _carController->CurrentLaneIndex == lane) {
        float bikeZ = _carController->transform().Position().z;
        if (bikeZ > ownZ && bikeZ < nearestZ) {
            z = bikeZ - _carController->HalfLength;
            speed = _carController->CurrentSpeed;
            isPolice = false;
            return true;
        }
    }
    if (nearest == nullptr) {
        z = 0.0f;
        speed = 0.0f;
        isPolice = false;
        return false;
    }
    z = nearestZ - nearest->halfLength;
    speed = nearest->speed;
    isPolice = nearest->type == AIType::Police;
    return true;
}

bool TrafficController::GetAICarInArea(int lane, const AIController& car, float& speed,
                                       float& z) const {
    const float front = car.positionZ + car.halfLength;
    const float back = car.positionZ - car.halfLength - 1.0f;
    // Faster traffic from behind blocks by its closing speed in metres, slower traffic ahead
    // likewise: the margin grows with the speed difference, up to 200.
    auto blocks = [&](float otherZ, float otherHalfLength, float otherSpeed) {
        float otherFront = otherZ + otherHalfLength;
        float otherBack = otherZ - otherHalfLength;
        return otherFront >= back - std::clamp(otherSpeed - car.speed, 0.0f, 200.0f) &&
               otherBack <= front + 1.0f + std::clamp(car.speed - otherSpeed, 0.0f, 200.0f);
    };
    // Only chasing police ask, and the margins span most of a lane: the whole lane is read.
    float nearestBack = FarAway;
    float nearestSpeed = 0.0f;
    std::uint64_t nearestPlacement = 0;
    for (const LaneEntry& e : LaneEntries(lane)) {
        const AIController* other = e.car;
        if (other == &car) {
            continue;
        }
        if (blocks(e.z, other->halfLength, other->speed)) {
            return false;
        }
        float otherBack = e.z - other->halfLength;
        if (otherBack > front && (otherBack < nearestBack ||
                                  (otherBack == nearestBack && e.placement < nearestPlacement))) {
            nearestBack = otherBack;
            nearestSpeed = other->speed;
            nearestPlacement = e.placement;
        }
    }
    if (_carController != nullptr && _carController->CurrentLaneIndex == lane) {
        float bikeZ = _carController->transform().Position().z;
        if (car.type != AIType::Police &&
            blocks(bikeZ, _carController->HalfLength, _carController->CurrentSpeed)) {
            return false;
        }
        float bikeBack = bikeZ - _carController->HalfLength;
        if (bikeBack > front && bikeBack < nearestBack) {
            nearestBack = bikeBack;
            nearestSpeed = _carController->CurrentSpeed;
        }
    }
    z = nearestBack;
    speed = nearestSpeed;
    return true;
}

bool TrafficController::CheckLaneAvailable(int lane, const AIController& car) const {
    const float front = car.positionZ + car.halfLength;
    const float back = car.positionZ - car.halfLength;
    auto overlaps = [&](float otherZ, float otherHalfLength) {
        return otherZ + otherHalfLength >= back - 1.0f && otherZ - otherHalfLength <= front + 1.0f;
    };
    const float reach = 1.0f + _longestHalfLength;
    const float last = front + reach + WindowSlack(front);
    for (const LaneEntry& e : LaneFrom(lane, back - reach - WindowSlack(back), car)) {
        if (e.z > last) {
            break;
        }
        if (e.car != &car && overlaps(e.z, e.car->halfLength)) {
            return false;
        }
    }
    if (_carController != nullptr && _carController->CurrentLaneIndex == lane &&
        overlaps(_carController->transform().Position().z, _carController->HalfLength)) {
        return false;
    }
    return true;
}

int TrafficController::FindBestLaneForSpeed(const AIController& car) {
    const float front = car.positionZ + car.halfLength;
    const float back = car.positionZ - car.halfLength;
    for (FrontCarData& data : _nextCarDistance) {
        data = {FarAway, FarAway};
    }
    auto consider = [&](int lane, float otherZ, float otherHalfLength) {
        if (lane < 0 || lane >= LaneCount) {
            return;
        }
        float otherFront = otherZ + otherHalfLength;
        float otherBack = otherZ - otherHalfLength;
        FrontCarData& data = _nextCarDistance[static_cast<std::size_t>(lane)];
        if (otherFront > back && otherBack < data.back) {
            data = {otherFront, otherBack};
        }
    };
    // In each lane, the vehicle whose back is lowest among those reaching past our back: from
    // the first that could reach it, until no later one can have a lower back.
    const float longest = _longestHalfLength;
    for (int lane = 0; lane < LaneCount; ++lane) {
        FrontCarData& data = _nextCarDistance[static_cast<std::size_t>(lane)];
        std::uint64_t placement = 0;
        for (const LaneEntry& e : LaneFrom(lane, back - longest - WindowSlack(back), car)) {
            if (e.z - longest - WindowSlack(e.z) > data.back) {
                break;
            }
            if (e.car == &car) {
                continue;
            }
            const float otherFront = e.z + e.car->halfLength;
            const float otherBack = e.z - e.car->halfLength;
            if (otherFront > back &&
                (otherBack < data.back || (otherBack == data.back && e.placement < placement))) {
                data = {otherFront, otherBack};
                placement = e.placement;
            }
        }
    }
    if (_carController != nullptr) {
        consider(_carController->CurrentLaneIndex, _carController->transform().Position().z,
                 _carController->HalfLength);
    }

    const int own = car.currentLaneIndex;
    if (_nextCarDistance[static_cast<std::size_t>(own)].back - front > 100.0f) {
        return own;
    }
    int best = 0;
    for (int lane = 1; lane < LaneCount; ++lane) {
        if (_nextCarDistance[static_cast<std::size_t>(lane)].back >
            _nextCarDistance[static_cast<std::size_t>(best)].back) {
            best = lane;
        }
    }
    if (std::abs(best - own) == 3) {
        // Crossing two lanes needs both of them clear for a stretch that grows with speed.
        const float needed = front + std::clamp(car.speed / 5.0f, 1.0f, 20.0f) * 3.0f;
        for (int lane : {1, 2}) {
            if (_nextCarDistance[static_cast<std::size_t>(lane)].back < needed) {
                return own;
            }
        }
    }
    return best;
}

// [Section] Pacing routines
// The game carries these three but does not start them: free rides keep a fixed spacing, no
// sport cars and no police. They stay here, ready for a mode that wants traffic to build up.

engine::Routine TrafficController::DenserTrafficRoutine() {
    for (;;) {
        co_await engine::WaitSeconds(1.0f);
        if (_currentSpawnDistance > DensestSpawnDistance) {
            _currentSpawnDistance = std::max(DensestSpawnDistance, _currentSpawnDistance - 1.0f);
        }
    }
}

engine::Routine TrafficController::SportTrafficRoutine() {
    for (;;) {
        co_await engine::WaitSeconds(30.0f);
        _maxSportAICount = std::min(MaxSportFromPacing, _maxSportAICount + 1);
    }
}

engine::Routine TrafficController::PoliceDifficultyRoutine() {
    for (;;) {
        co_await engine::WaitSeconds(2.0f);
        policeDifficulty = std::min(1.0f, policeDifficulty + 0.01f);
        _maxPoliceCount = std::clamp(static_cast<int>(std::floor(policeDifficulty * 10.0f)), 0,
                                     MaxPoliceFromPacing);
        if (_activePoliceCount < _maxPoliceCount && _nextPoliceSpawnTime <= 0.0f) {
            _nextPoliceSpawnTime = engine::Time::time() + (1.0f - policeDifficulty) * 5.0f;
        }
    }
}

}  // namespace game
