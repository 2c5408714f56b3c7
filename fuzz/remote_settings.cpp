// Fuzzes the remote settings source: the bytes are the source file, fetched and activated by
// the remote-configuration service as a game start does, then read back through every
// conversion the game uses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/DataDirectory.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/RemoteConfigService.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::unique_ptr<engine::RemoteConfigService> service;

void Run(const std::function<void(engine::RemoteConfigService::Completion)>& step) {
    bool done = false;
    step([&](const std::string&) { done = true; });
    while (!done) {
        service->WaitIdle();
        engine::MainThreadDispatcher::RunPending();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    engine::DataDirectory::Set(fuzz::Scratch());
    engine::RemoteConfigConfig config;
    config.latencySeconds = 0.0;
    service = std::make_unique<engine::RemoteConfigService>(config);
    // Every fetch reads the source again.
    Run([](auto done) { service->SetConfigSettings(60000, 0, std::move(done)); });
    Run([](auto done) {
        service->SetDefaults(
            {{"interstitial_interval", 60.0}, {"rewarded_coins", std::int64_t{5000}}},
            std::move(done));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile(fuzz::Scratch() / "remote_config.json", data, size);
    Run([](auto done) { service->FetchAndActivate(std::move(done)); });
    for (const char* key : {"interstitial_delay", "interstitial_interval", "rewarded_coins",
                            "rewarded_coins_enabled", "fb_coins", "watch_and_multiply"}) {
        if (const auto value = service->Value(key)) {
            (void)engine::RemoteAsDouble(*value);
            (void)engine::RemoteAsInt(*value);
            (void)engine::RemoteAsBool(*value);
        }
    }
    return 0;
}
