// What an online race scene reads of the matchmaking client: the room the player picked, the
// game record the service answered with (the opponent's profile and bike, the start sides) and
// the player's own bike record that the garage keeps up to date. The search itself, the byte
// streams and the replay come with the online work; for now tests and the headless runner fill
// the game record directly.
#pragma once

#include <string>
#include <utility>

#include "game/run/ApplicationController.h"
#include "game/run/Enums.h"

namespace game {

// A bike as online races describe it: the model, its rating, the chosen items by index and the
// upgraded stats. Made whole at once, so no record goes out half filled in.
struct MultiPlayerCarData {
    MultiPlayerCarData() = default;
    MultiPlayerCarData(std::string carModel, int carPR, int colorID, int decalID, int tireID,
                       float maxSpeed, float braking, float handling, float acceleration,
                       float nitro)
        : CarModel(std::move(carModel)),
          CarPR(carPR),
          ColorID(colorID),
          DecalID(decalID),
          TireID(tireID),
          MaxSpeed(maxSpeed),
          Braking(braking),
          Handling(handling),
          Acceleration(acceleration),
          Nitro(nitro) {}

    friend bool operator==(const MultiPlayerCarData&, const MultiPlayerCarData&) = default;

    std::string CarModel;
    int CarPR = 0;
    int ColorID = 0;
    int DecalID = 0;
    int TireID = 0;
    float MaxSpeed = 0.0f;
    float Braking = 0.0f;
    float Handling = 0.0f;
    float Acceleration = 0.0f;
    float Nitro = 0.0f;
};

struct GameUserData {
    std::string Name;
    std::string Country;
    int Level = 0;
    MultiPlayerCarData CarData;
};

struct GameData {
    int GameID = 0;         // non-zero: the opponent's distance follows the player's road wrap
    bool IsPlayer1 = true;  // player at x = +1.75, opponent at -1.75; the opposite when false
    GameUserData Opponent;
    int Seed = 0;
    float Speed = 0.0f;
    bool SelfFinished = false;  // set by the game when the player crosses the finish
};

class MultiplayerConnection {
public:
    // The game record of the last search (the game's `GameData`, renamed: it shares the
    // record type's name).
    static inline GameData CurrentGame;
    static inline MultiPlayerGameType SelectedRoomType;
    // The player's bike as online races send it; the garage rebuilds it on every change of the
    // chosen motorbike or of anything on it.
    static inline MultiPlayerCarData CarData;

    static const MultiPlayerCarData& OpponentCarData() { return CurrentGame.Opponent.CarData; }

    static void ResetState();
};

}  // namespace game
