// CPU particles: emission by rate, the live cap, ageing, bursts and clears.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleShape.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ParticleSystem.h"

namespace {

// Runs the CPU particle simulation in steps of 1/60 s and looks at what is alive afterwards. The
// ParticleSystem component holds the settings and takes Play, Stop and Clear; the simulation is
// handed that system, and a ParticleShape or null, at each step, so the tests step once more
// before they check what such a call did. Make ties a simulation to the fixture's system with a
// fixed capacity, and Run repeats the step over a span of seconds.
constexpr float Step = 1.0f / 60.0f;

class ParticleSimulationTest : public ::testing::Test {
protected:
    engine::GameObject& object = engine::GameObject::Create("Rain");
    engine::ParticleSystem& system = object.AddComponent<engine::ParticleSystem>();

    engine::ParticleSimulation Make(int capacity) {
        return engine::ParticleSimulation(system.Handle(), capacity);
    }

    static void Run(engine::ParticleSimulation& simulation, const engine::ParticleSystem& system,
                    const engine::ParticleShape* shape, float seconds, int budget) {
        // The small margin keeps rounding in the summed t from adding a step: one second is 60
        // steps, not 61.
        for (float t = 0.0f; t < seconds - 1e-4f; t += Step) {
            simulation.Step(system, shape, Step, budget);
        }
    }
};

TEST_F(ParticleSimulationTest, PlayingSystemEmitsAtItsRateUpToTheBudget) {
    struct Case {
        float rate;
        int budget;
        std::size_t expected;
    };
    // The long lifetime keeps every particle alive, so the count is what was emitted: 120 a second
    // gives 120, while 500 a second stops at the budget of 100.
    const Case cases[] = {{120.0f, 1000, 120}, {500.0f, 100, 100}, {0.0f, 1000, 0}};
    for (const Case& c : cases) {
        system.emissionRate = c.rate;
        system.startLifetime = 10.0f;
        system.Play();
        auto simulation = Make(1000);
        Run(simulation, system, nullptr, 1.0f, c.budget);
        EXPECT_NEAR(static_cast<double>(simulation.Alive().size()), static_cast<double>(c.expected),
                    2.0)
            << "rate " << c.rate << " budget " << c.budget;
    }
}

TEST_F(ParticleSimulationTest, ParticlesDieAtTheEndOfTheirLifetime) {
    system.emissionRate = 60.0f;
    system.startLifetime = 0.5f;
    system.Play();
    auto simulation = Make(256);
    Run(simulation, system, nullptr, 2.0f, 256);
    // A steady stream: about rate × lifetime alive, never more.
    EXPECT_NEAR(static_cast<double>(simulation.Alive().size()), 30.0, 2.0);
    system.Stop();
    // A little longer than a lifetime, so the last particle born before Stop() is gone too.
    Run(simulation, system, nullptr, 0.6f, 256);
    EXPECT_TRUE(simulation.Alive().empty());
}

TEST_F(ParticleSimulationTest, StartVelocityFollowsTheObjectsForwardAndGravityBendsIt) {
    object.transform().SetRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // forward = +x
    auto& shape = object.AddComponent<engine::ParticleShape>();
    shape.spreadDegrees = 0.0f;
    shape.gravity = {0.0f, -10.0f, 0.0f};
    system.startSpeed = -20.0f;  // rain streams backwards toward the camera
    system.emissionRate = 60.0f;
    system.startLifetime = 5.0f;
    system.Play();
    auto simulation = Make(64);
    simulation.Step(system, &shape, Step, 64);
    ASSERT_FALSE(simulation.Alive().empty());
    const engine::Particle& first = simulation.Alive().front();
    // Without spread the direction is exactly forward, and the negative speed turns +x into -x.
    EXPECT_NEAR(first.velocity.x, -20.0f, 0.2f);
    EXPECT_NEAR(first.velocity.z, 0.0f, 1e-3f);
    Run(simulation, system, &shape, 0.5f, 64);
    // Half a second at -10 gives about -5; -4 leaves room for the step size.
    EXPECT_LT(simulation.Alive().front().velocity.y, -4.0f);
}

TEST_F(ParticleSimulationTest, NonLoopingSystemBurstsOnPlayAndStopsAfterItsDuration) {
    auto& shape = object.AddComponent<engine::ParticleShape>();
    shape.burstCount = 20;
    shape.duration = 0.5f;
    system.loop = false;
    system.emissionRate = 60.0f;
    system.startLifetime = 10.0f;
    auto simulation = Make(256);
    Run(simulation, system, &shape, 0.5f, 256);
    EXPECT_TRUE(simulation.Alive().empty()) << "nothing before Play";
    system.Play();
    simulation.Step(system, &shape, Step, 256);
    EXPECT_GE(simulation.Alive().size(), 20u);
    // Two seconds run well past the duration of 0.5 s; emission that went on would give about 140.
    Run(simulation, system, &shape, 2.0f, 256);
    // 20 burst + about 0.5 s × 60.
    EXPECT_NEAR(static_cast<double>(simulation.Alive().size()), 50.0, 3.0);
}

TEST_F(ParticleSimulationTest, ClearForgetsTheLiveParticles) {
    system.emissionRate = 60.0f;
    system.startLifetime = 10.0f;
    system.Play();
    auto simulation = Make(256);
    Run(simulation, system, nullptr, 1.0f, 256);
    ASSERT_GT(simulation.Alive().size(), 50u);
    system.Clear();
    // Without Stop() the step below, which comes before the check, could emit a new particle.
    system.Stop();
    simulation.Step(system, nullptr, Step, 256);
    EXPECT_TRUE(simulation.Alive().empty());
}

TEST_F(ParticleSimulationTest, LongStallDoesNotDumpAWholeSecondAtOnce) {
    system.emissionRate = 1000.0f;
    system.startLifetime = 10.0f;
    system.Play();
    auto simulation = Make(4096);
    simulation.Step(system, nullptr, 2.0f, 4096);
    // At 1000 a second the full 2 s would give 2000; the bound allows 0.1 s of emission, 100, and
    // one more.
    EXPECT_LE(simulation.Alive().size(), 101u);
}

TEST_F(ParticleSimulationTest, SizeAndAlphaFadeOverALife) {
    engine::ParticleShape* shape = &object.AddComponent<engine::ParticleShape>();
    shape->endSizeFactor = 3.0f;
    shape->endAlpha = 0.0f;
    engine::Particle particle;
    particle.startSize = 1.0f;
    particle.lifetime = 2.0f;
    particle.age = 1.0f;
    // Age 1 of 2 is halfway: size 1 + (3 - 1) × 0.5 = 2, and alpha is halfway down to 0. Without a
    // shape the start size stays.
    EXPECT_FLOAT_EQ(engine::ParticleSimulation::SizeOf(particle, shape), 2.0f);
    EXPECT_FLOAT_EQ(engine::ParticleSimulation::ColorOf(particle, shape).a, 0.5f);
    EXPECT_FLOAT_EQ(engine::ParticleSimulation::SizeOf(particle, nullptr), 1.0f);
}

}  // namespace
