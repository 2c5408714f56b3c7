// The profile editor: the fields it shows, what OK and cancel store, the player's racer record
// and the country lookup on the game server.
//
// Index: [Section] Static interface · The editor · Storing · Country lookup
#include "game/menus/ProfileEditorController.h"

#include <nlohmann/json.hpp>

#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Process.h"
#include "engine/net/HttpClient.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputField.h"
#include "game/audio/MenuSoundController.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/MenuController.h"
#include "game/menus/TrainerController.h"
#include "game/run/ApplicationController.h"

namespace game {
namespace {

constexpr std::string_view GeneratedNamePrefix = "Rider ";

void PlayClick() {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(AudioType::UI_CLICK);
    }
}

// The player's row of the career catalogue, made when the catalogue has none yet.
RacerData* PlayerRacer(RacingController& racing) {
    for (RacerData& racer : racing.racers) {
        if (racer.label == RacerLabels::Player) {
            return &racer;
        }
    }
    racing.racers.push_back(RacerData{});
    return &racing.racers.back();
}

// Reads the server's reply; false with the parser's message when it is no such object.
bool ParseCountryReply(std::string_view body, IpApiData& data, std::string& error) {
    auto parsed = engine::ParseJson(body, "");
    if (!parsed) {
        error = parsed.Error();
        return false;
    }
    const nlohmann::json document = std::move(parsed).Value();
    if (!document.is_object()) {
        error = "the reply is not a JSON object";
        return false;
    }
    const auto country = document.find("country");
    if (country == document.end() || country->is_null()) {
        data.country.clear();
        return true;
    }
    if (!country->is_string()) {
        error = "country is not a text";
        return false;
    }
    data.country = country->get<std::string>();
    return true;
}

// The game's web client, set up from the deployment settings on first use: only the settings'
// CA bundle is trusted, and certificates are always checked.
engine::HttpClient& Client() {
    if (!engine::HttpClient::IsConfigured()) {
        engine::HttpClientConfig config;
        config.caBundle = engine::Settings::Current().GetString("net.ca_bundle", "");
        engine::HttpClient::Configure(config);
    }
    engine::HttpClient::EnsurePolled();
    return engine::HttpClient::Current();
}

std::string LookupUrl() {
    std::string host = engine::Settings::Current().GetString("net.host", "");
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    return host + std::string(ProfileEditorController::CountryLookupPath);
}

}  // namespace

// [Section] Static interface

void ProfileEditorController::Display() {
    if (ProfileEditorController* editor = Instance()) {
        editor->DisplayHere();
    }
}

void ProfileEditorController::Hide() {
    if (ProfileEditorController* editor = Instance()) {
        editor->HideHere();
    }
}

bool ProfileEditorController::IsOpen() {
    const ProfileEditorController* editor = Instance();
    return editor != nullptr && editor->container != nullptr &&
           editor->container->ActiveInHierarchy();
}

void ProfileEditorController::ButtonOkClicked() {
    PlayClick();
    ApplyChanges();
    HideHere();
}

void ProfileEditorController::ButtonCancelClicked() {
    PlayClick();
    // A first start leaves with a name even when the player backs out.
    if (DataController::PlayerName().empty()) {
        ApplyChanges();
    }
    HideHere();
}

// [Section] The editor

void ProfileEditorController::Awake() {
    _instance.Claim(*this);
    _names.InitState(std::random_device{}());
    if (container != nullptr) {
        container->SetActive(false);
    }
    StartCountryLookup();
}

void ProfileEditorController::Start() {
    _enteredName = DataController::PlayerName();
    _selectedCountry = DataController::PlayerCountry();
    // So the racer record carries the stored name and flag from the menu's first frame on.
    ApplyChanges();
}

void ProfileEditorController::NameChanged(const std::string& name) {
    _enteredName = name;
}

void ProfileEditorController::CountryChanged(const std::string& code) {
    _selectedCountry = code;
}

void ProfileEditorController::DisplayHere() {
    _opening.Request(*this, [this] { ShowNow(); });
}

void ProfileEditorController::ShowNow() {
    if (container != nullptr) {
        container->SetActive(true);
    }
    // A fresh look at the save: what was typed and not confirmed last time is gone.
    _generatedName.clear();
    RefreshFields();
}

void ProfileEditorController::HideHere() {
    _opening.Cancel(*this);
    if (container != nullptr) {
        container->SetActive(false);
    }
    if (countrySelectBox != nullptr) {
        countrySelectBox->close();
    }
    // The tutorial begins once the new rider has named themselves.
    if (DataController::ShouldDisplayTrainerForScenario()) {
        TrainerController::Display(TrainingTypes::Scenario, nullptr,
                                   MenuController::ScenarioStepRadius, true, 0.0f);
    }
}

void ProfileEditorController::RefreshFields() {
    const std::string stored = DataController::PlayerName();
    if (!stored.empty()) {
        _enteredName = stored;
        _generatedName.clear();
    } else if (_generatedName.empty() || _enteredName == _generatedName) {
        // While the shown name is still a generated one, a refresh draws a new one; a name the
        // player is typing stays.
        _generatedName = GenerateName();
        _enteredName = _generatedName;
    }
    _selectedCountry = DataController::PlayerCountry();
    if (nameInput != nullptr) {
        nameInput->SetTextWithoutNotify(_enteredName);
    }
    if (countrySelectBox != nullptr) {
        countrySelectBox->setValue(_selectedCountry);
    }
}

std::string ProfileEditorController::GenerateName() {
    // Random::Range excludes its upper end.
    const int number = _names.Range(GeneratedNumberMin, GeneratedNumberMax + 1);
    return std::string(GeneratedNamePrefix) + std::to_string(number);
}

// [Section] Storing

void ProfileEditorController::ApplyChanges() {
    DataController::SetPlayerName(_enteredName);
    DataController::SetPlayerCountry(_selectedCountry);
    RacingController* racing = RacingController::Instance();
    if (racing == nullptr) {
        return;  // no career catalogue in this run: nobody shows the record
    }
    RacerData& player = *PlayerRacer(*racing);
    player.avatar.name = DataController::PlayerName();
    player.country = DataController::PlayerCountry();
    const ApplicationController* app = ApplicationController::Instance();
    if (app != nullptr && !app->countries.empty()) {
        player.avatar.flag = app->GetCountryFromCode(DataController::PlayerCountry()).flag;
    }
}

// [Section] Country lookup

void ProfileEditorController::StartCountryLookup() {
    if (!DataController::PlayerCountry().empty()) {
        return;
    }
    const auto timeoutMs = static_cast<std::int64_t>(lookupTimeoutSeconds * 1000.0);
    const engine::Ref<ProfileEditorController> self(this);
    Client().Get(LookupUrl(), timeoutMs, [self](const engine::HttpResponse& response) {
        // An editor gone with its scene leaves the reply unread; the next menu load asks again.
        if (ProfileEditorController* editor = self.Get()) {
            editor->CountryLookupDone(response);
        }
    });
}

void ProfileEditorController::CountryLookupDone(const engine::HttpResponse& response) {
    if (!response.Ok()) {
        const std::string error = !response.error.empty()
                                      ? response.error
                                      : "HTTP status " + std::to_string(response.status);
        engine::Log::Warning("Failed to get country from IP: {}", error);
        return;
    }
    IpApiData data;
    std::string error;
    if (!ParseCountryReply(response.body, data, error)) {
        engine::Log::Warning("Failed to parse country data: {}", error);
        return;
    }
    if (data.country.empty()) {
        engine::Log::Warning("Received empty country code from API");
        return;
    }
    _ipCountryCode = data.country;
    if (DataController::PlayerCountry().empty()) {
        DataController::SetPlayerCountry(_ipCountryCode);
    }
    RefreshFields();
}

void ProfileEditorController::ResetState() {
    _instance.Reset();
    lookupTimeoutSeconds = DefaultLookupTimeoutSeconds;
}

LANESPLIT_REGISTER_RESET(ProfileEditorController, &ProfileEditorController::ResetState);

}  // namespace game
