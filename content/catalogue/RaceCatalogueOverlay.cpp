// Reads the race catalogue overlay and merges it into the built-in catalogue.
#include "content/catalogue/RaceCatalogueOverlay.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/services/Settings.h"

namespace content {

// Merges a second race catalogue into the first. ApplyRaceOverlay reads and parses the file and
// comes here only once both have worked, so a failure leaves base untouched. The overlay goes
// through RaceCatalogue::Parse by itself and must therefore be complete, with its own Player row.
// A matching map or rider is replaced whole, not field by field, and one without a match is
// appended.
void LayRaceOverlay(RaceCatalogueData& base, RaceCatalogueData overlay) {
    for (game::Maps& map : overlay.maps) {
        auto same = std::find_if(base.maps.begin(), base.maps.end(),
                                 [&](const game::Maps& m) { return m.mapType == map.mapType; });
        if (same != base.maps.end()) {
            *same = std::move(map);
        } else {
            base.maps.push_back(std::move(map));
        }
    }
    for (game::RacerData& racer : overlay.racers) {
        auto same = std::find_if(base.racers.begin(), base.racers.end(),
                                 [&](const game::RacerData& r) { return r.label == racer.label; });
        if (same != base.racers.end()) {
            *same = std::move(racer);
        } else {
            base.racers.push_back(std::move(racer));
        }
    }
    // The longer list wins so that the largest race of either catalogue still has enough pictures:
    // six against four stays six.
    if (overlay.positionPictures.size() > base.positionPictures.size()) {
        base.positionPictures = std::move(overlay.positionPictures);
    }
    base.racerRows = std::max(base.racerRows, overlay.racerRows);
}

engine::Result<void> ApplyRaceOverlay(RaceCatalogueData& base,
                                      const std::vector<TrafficKind>& traffic) {
    const std::string path = engine::Settings::Current().GetString(RaceOverlaySetting, "");
    // A setting that is absent or empty counts as success.
    if (path.empty()) {
        return {};
    }
    const auto text = engine::ReadTextFile(path);
    if (!text) {
        return engine::Fail(std::string(RaceOverlaySetting) + ": " + text.Error());
    }
    auto overlay = RaceCatalogue::Parse(text.Value(), path, traffic);
    if (!overlay) {
        return engine::Fail(overlay.Error());
    }
    engine::Log::Info("races: {} laid over the built-in catalogue", path);
    LayRaceOverlay(base, std::move(overlay).Value());
    return {};
}

}  // namespace content
