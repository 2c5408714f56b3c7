// Cost of one steady frame: 1,000 behaviours with Update and LateUpdate, and
// 200 routines looping on waits (half on game seconds, half on the next
// frame). Prints the median frame time and the heap allocations per frame,
// which must be 0 once the scene is running.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"

namespace {

constexpr int BehaviourCount = 1000;
constexpr int RoutineCount = 200;
constexpr int WarmUpFrames = 120;

// A traffic-like behaviour: moves along z each frame and reads its world
// position after all updates, as contact checks do.
class Mover : public engine::Behaviour {
public:
    float speed = 20.0f;
    float lastZ = 0.0f;

protected:
    void Update() override {
        glm::vec3 position = transform().LocalPosition();
        position.z += speed * engine::Time::deltaTime();
        transform().SetLocalPosition(position);
    }
    void LateUpdate() override { lastZ = transform().Position().z; }
};

// Hosts routines that never end.
class Blinker : public engine::Behaviour {
public:
    int ticks = 0;

    engine::Routine EverySeconds(float seconds) {
        for (;;) {
            co_await engine::WaitSeconds(seconds);
            ++ticks;
        }
    }
    engine::Routine EveryFrame() {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    }
};

void BuildScene() {
    engine::GameObject& road = engine::GameObject::Create("Road");
    for (int i = 0; i < BehaviourCount; ++i) {
        engine::GameObject& car = engine::GameObject::Create("Car", road);
        car.transform().SetLocalPosition({static_cast<float>(i % 4), 0.0f, static_cast<float>(i)});
        car.AddComponent<Mover>().speed = 10.0f + static_cast<float>(i % 7);
    }
    auto& blinker = engine::GameObject::Create("Blinkers").AddComponent<Blinker>();
    for (int i = 0; i < RoutineCount; ++i) {
        if (i % 2 == 0) {
            // 0.05 s to 0.5 s: some resume every few frames, most wait.
            blinker.StartRoutine(blinker.EverySeconds(0.05f * static_cast<float>(1 + i % 10)));
        } else {
            blinker.StartRoutine(blinker.EveryFrame());
        }
    }
}

void BM_SteadyFrame(benchmark::State& state) {
    engine::Process::Reset();
    BuildScene();
    for (int i = 0; i < WarmUpFrames; ++i) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }

    const std::uint64_t allocationsBefore = benchsupport::AllocationCount();
    for (auto _ : state) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }
    const std::uint64_t allocations = benchsupport::AllocationCount() - allocationsBefore;

    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["behaviours"] = BehaviourCount;
    state.counters["routines"] = RoutineCount;
    engine::Process::Reset();
}
BENCHMARK(BM_SteadyFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// World positions read through a 4-deep hierarchy after the root moves each
// frame: the cost of the transform cache's refresh.
void BM_TransformChainReads(benchmark::State& state) {
    engine::Process::Reset();
    engine::GameObject& root = engine::GameObject::Create("Road");
    std::vector<engine::Transform*> leaves;
    for (int i = 0; i < BehaviourCount; ++i) {
        engine::GameObject* parent = &engine::GameObject::Create("Tile", root);
        for (int depth = 0; depth < 3; ++depth) {
            parent = &engine::GameObject::Create("Part", *parent);
            parent->transform().SetLocalPosition({0.0f, 0.1f, 1.0f});
        }
        leaves.push_back(&parent->transform());
    }
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.5f;
        root.transform().SetLocalPosition({0.0f, 0.0f, z});
        float sum = 0.0f;
        for (const engine::Transform* leaf : leaves) {
            sum += leaf->Position().z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reads_per_iteration"] = BehaviourCount;
    engine::Process::Reset();
}
BENCHMARK(BM_TransformChainReads)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
