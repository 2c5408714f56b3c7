// The profile editor: the player's name and country. What the player types or picks is kept
// until OK stores it (cancel stores it only while no name is stored yet, so a first start always
// ends with a name). A player with no country gets one from the game server, which looks up the
// country of the device's network address: asked once each time the menu scene loads, never
// blocking it, and a failure is one warning line.
//
// Index: [Section] Scene fields · Static interface · Change handlers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "game/menus/FrameEndOpening.h"

namespace engine {
class GameObject;
class InputField;
struct HttpResponse;
}  // namespace engine

namespace game {

class CountrySelectBox;

// The country lookup's reply: {"country": "DE", ...}; other members are ignored.
struct IpApiData {
    std::string country;  // a code as CountryData::code
};

class ProfileEditorController : public engine::Behaviour {
public:
    // The lookup's path on the game server (net.host).
    static constexpr std::string_view CountryLookupPath = "/cmd/ip";
    static constexpr double DefaultLookupTimeoutSeconds = 10.0;
    // Generated names are "Rider " and a whole number in this range, both ends included.
    static constexpr int GeneratedNumberMin = 1000;
    static constexpr int GeneratedNumberMax = 99999;

    // How long the lookup waits for the server; tests shorten it (back to the default at a
    // process reset).
    static inline double lookupTimeoutSeconds = DefaultLookupTimeoutSeconds;

    [[nodiscard]] static ProfileEditorController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<ProfileEditorController> _instance;

    // [Section] Scene fields (set by the screen's builder)
    engine::GameObject* container = nullptr;
    engine::InputField* nameInput = nullptr;
    CountrySelectBox* countrySelectBox = nullptr;

    // [Section] Static interface
    // At the end of this frame shows the editor with the stored name (a generated one while none
    // is stored) and country.
    static void Display();
    static void Hide();
    [[nodiscard]] static bool IsOpen();
    // OK: the click sound, the entered name and country stored, hidden.
    void ButtonOkClicked();
    // Cancel: the click sound; stores what is shown only while no name is stored; hidden.
    void ButtonCancelClicked();

    // [Section] Change handlers, bound to the name field and the country list
    void NameChanged(const std::string& name);
    void CountryChanged(const std::string& code);

    static void ResetState();

protected:
    void Awake() override;
    void Start() override;

private:
    void DisplayHere();
    void HideHere();
    void ShowNow();
    // The fields from the save: the stored name (a new generated one while none is stored, unless
    // the player has typed over the last one) and the stored country.
    void RefreshFields();
    // Stores the entered name and country and gives them to the player's racer record.
    void ApplyChanges();
    [[nodiscard]] std::string GenerateName();

    void StartCountryLookup();
    void CountryLookupDone(const engine::HttpResponse& response);

    std::string _enteredName;
    std::string _selectedCountry;
    std::string _ipCountryCode;
    // The last name drawn, to tell it from one the player typed.
    std::string _generatedName;
    FrameEndOpening _opening;
    // Names are cosmetic: their own generator, so the game's one that lays out traffic is left
    // alone; seeded per run, so new players do not all get the same name.
    engine::Random _names;
};

}  // namespace game
