// Reset of the online records the race scene reads and the garage writes.
#include "game/online/MultiplayerConnection.h"

#include "engine/core/Process.h"

namespace game {

void MultiplayerConnection::ResetState() {
    CurrentGame = GameData{};
    SelectedRoomType = MultiPlayerGameType{};
    CarData = MultiPlayerCarData{};
}

LANESPLIT_REGISTER_RESET(MultiplayerConnection, &MultiplayerConnection::ResetState);

}  // namespace game
