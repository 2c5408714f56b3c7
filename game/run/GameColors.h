// The interface colours that menus and the HUD use by name (RGBA, each 0 to 1), so a tint is
// tuned in one place for every screen.
#pragma once

#include <glm/vec4.hpp>

namespace game {

// Groups fixed colours as class-wide constants, so callers read them through the type and need no
// object. Being inline, each constant is one shared definition however many sources include the
// header. Several entries hold the same numbers, such as avatarSelectedColor and coinColor, yet
// stay separate so that one can be retuned without moving the other.
struct GameColors {
    static inline const glm::vec4 avatarSelectedColor{1.0f, 0.77f, 0.0f, 1.0f};
    static inline const glm::vec4 coinColor{1.0f, 0.77f, 0.0f, 1.0f};
    static inline const glm::vec4 ticketColor{0.224f, 0.706f, 0.29f, 1.0f};
    static inline const glm::vec4 levelColor{0.0f, 0.729f, 1.0f, 1.0f};
    static inline const glm::vec4 valueIncreaseColor{0.21f, 0.7f, 0.15f, 1.0f};
    static inline const glm::vec4 valueDecreaseColor{0.76f, 0.03f, 0.0f, 1.0f};
    static inline const glm::vec4 racePointCurrent{1.0f, 0.5f, 0.13f, 1.0f};
    static inline const glm::vec4 racePointActive{0.92f, 0.6f, 0.13f, 1.0f};
    static inline const glm::vec4 racePointDone{0.5f, 0.3f, 0.0f, 1.0f};
    static inline const glm::vec4 racePointLocked{0.5f, 0.5f, 0.5f, 1.0f};
    // Shares the grey of racePointLocked and differs only in its alpha of 0.5, which lets half of
    // the background through under ordinary alpha blending.
    static inline const glm::vec4 racePointLine{0.5f, 0.5f, 0.5f, 0.5f};
    static inline const glm::vec4 onlinePointActive{0.431f, 0.706f, 0.165f, 1.0f};
    static inline const glm::vec4 onlinePointLocked{0.431f, 0.549f, 0.314f, 1.0f};
    static inline const glm::vec4 onlinePointLine{0.5f, 0.5f, 0.5f, 0.5f};
    static inline const glm::vec4 racerBgEmpty{0.215f, 0.24f, 0.259f, 1.0f};
    static inline const glm::vec4 racePlayerColor{1.0f, 0.7f, 0.0f, 1.0f};
    static inline const glm::vec4 raceEliminatedColor{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const glm::vec4 racerWinnerColors{1.0f, 0.7f, 0.0f, 1.0f};
    static inline const glm::vec4 racerLoserColors{0.8f, 0.8f, 0.8f, 1.0f};
    static inline const glm::vec4 grayColor{0.65f, 0.65f, 0.65f, 1.0f};
    static inline const glm::vec4 popupButtonYellow{0.26f, 0.19f, 0.0f, 1.0f};
    static inline const glm::vec4 popupButtonGray{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace game
