// Fuzzes the deployment settings: the bytes up to the first NUL are the settings file, each
// NUL-separated part after it one --set value; then every setting the game reads is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Settings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    const std::size_t fileEnd = std::min(bytes.find('\0'), bytes.size());
    engine::Settings& settings = engine::Settings::Current();
    settings.Clear();
    (void)settings.LoadString(bytes.substr(0, fileEnd), "lanesplit.toml");
    for (std::size_t start = fileEnd + 1; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        (void)settings.Override(bytes.substr(start, end - start));
        start = end + 1;
    }
    (void)settings.GetString("net.host", "");
    (void)settings.GetStringList("ads.test_device_ids");
    (void)settings.GetInt("window.width", 1280);
    (void)settings.GetBool("window.vsync", true);
    (void)settings.GetDouble("window.scale", 1.0);
    (void)settings.Has("net");
    (void)engine::AdServiceConfig::FromSettings();
    (void)engine::ConsentConfig::FromSettings();
    (void)engine::RemoteConfigConfig::FromSettings();
    return 0;
}
