// Fuzzes the catalogue documents (motorbikes, traffic, roads, countries): the same bytes go to
// each loader, so a document of one kind is read as every other kind too.
#include <cstddef>
#include <cstdint>

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/catalogue/RoadCatalogue.h"
#include "content/catalogue/TrafficCatalogue.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    (void)content::MotorbikeCatalogue::Parse(text, "motorbikes.json");
    (void)content::TrafficCatalogue::Parse(text, "traffic.json");
    (void)content::RoadCatalogue::Parse(text, "roads.json");
    (void)content::CountryCatalogue::Parse(text, "countries.json");
    return 0;
}
