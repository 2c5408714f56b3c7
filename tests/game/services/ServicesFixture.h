// A fresh set of service stand-ins for a test: answers at once (no latency), a
// data folder of its own, and frames stepped so that every answer a service
// thread owes has reached the main thread's queue before the next frame.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/RemoteConfigService.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataDirectory::Set(dir.Path());
        ConfigureAds({});
        ConfigureConsent({});
        engine::RemoteConfigConfig remote;
        remote.latencySeconds = 0.0;
        engine::RemoteConfigService::Configure(remote);
    }

    static void ConfigureAds(engine::AdServiceConfig ads) {
        ads.latencySeconds = 0.0;
        engine::AdService::Configure(ads);
    }
    static void ConfigureConsent(engine::ConsentConfig consent) {
        consent.latencySeconds = 0.0;
        engine::ConsentService::Configure(consent);
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::AdService::Current().WaitIdle();
            engine::ConsentService::Current().WaitIdle();
            engine::RemoteConfigService::Current().WaitIdle();
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
    }
    static void StepSeconds(float seconds) {
        Step(static_cast<int>(seconds / engine::Frame::HeadlessStepSeconds + 0.5f));
    }
    static double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

    template <typename T>
    static T& Make(const char* name) {
        return engine::GameObject::Create(name).AddComponent<T>();
    }

    TempDir dir;
};

}  // namespace testsupport
