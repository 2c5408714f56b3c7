// Layout of the loading cover and the race card, with the star and chequer pictures it paints.
#include "content/screens/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/menus/LoadingController.h"

namespace content::ui {
namespace {

// Paints a star and a chequered band, lays out a plain cover and a race card under one canvas, and
// stores pointers to the parts in a LoadingController. BuildLoadingScreen registers the pictures
// first, because the layout asks for them by name, then creates its root switched off, fills it
// and switches it on last. RacerPanel builds the player's, the opponent's and the rivals' panels
// alike and returns their parts for the controller to keep. Both containers, the band, the
// opponent and the rivals start hidden, so an active root still shows nothing by itself.
constexpr std::string_view StarSprite = "UI/Star";
constexpr std::string_view ChequerSprite = "UI/Chequer";

constexpr glm::vec4 Cover{0.035f, 0.04f, 0.055f, 1.0f};
constexpr glm::vec4 CardShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr glm::vec4 SoftWhite{0.82f, 0.84f, 0.9f, 1.0f};
constexpr glm::vec2 Centre{0.5f, 0.5f};

// A five-pointed star, 40 px across, by its signed distance to the outline (anti-aliased).
float StarCoverage(float x, float y) {
    constexpr float Size = 40.0f;
    constexpr float Outer = 19.0f;
    constexpr float Inner = 7.6f;
    constexpr float Pi = 3.14159265f;
    // Moves the origin to the star's centre and turns y upwards. The extra 1 lowers the star by a
    // pixel, because its tip reaches 19 above the centre but its lower points only about 15.4
    // below. The tip then lands at y = 2 and the lower points near y = 36.4, which evens out the
    // margins.
    const glm::vec2 p(x - Size * 0.5f, Size * 0.5f - y + 1.0f);
    // Point-in-polygon over the ten corners, then an edge-distance fade of one pixel.
    glm::vec2 corners[10];
    // Corners run in 36 degree steps starting straight up, with even ones on the outer radius and
    // odd ones on the inner. Corner 0 is (0, 19), and corner 1 lies at 126 degrees, 7.6 from the
    // centre.
    for (int i = 0; i < 10; ++i) {
        const float angle = Pi * 0.5f + static_cast<float>(i) * Pi / 5.0f;
        const float r = i % 2 == 0 ? Outer : Inner;
        corners[i] = {std::cos(angle) * r, std::sin(angle) * r};
    }
    bool inside = false;
    float nearest = 1e9f;
    // Index j trails i by one and starts at 9, so the first pass handles the edge that closes the
    // outline between corners 9 and 0.
    for (int i = 0, j = 9; i < 10; j = i++) {
        const glm::vec2 a = corners[i];
        const glm::vec2 b = corners[j];
        // Counts the edges crossed by a ray going right from p, and an odd count means inside. The
        // first test must stay in front: it passes only when the ends lie on different sides of
        // p.y, so the division never meets a level edge with b.y equal to a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        const glm::vec2 ab = b - a;
        // Projects p on the edge and clamps to its ends, so beyond a corner the distance is
        // measured to the corner and not to the endless line. Neighbouring corners never coincide,
        // so the divisor is not zero.
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::length(p - (a + ab * t)));
    }
    // The two halves meet at 0.5 on the outline. A point 0.25 px inside gives 0.75 and one 0.25 px
    // outside gives 0.25; from half a pixel away the result is fully 1 or 0.
    return inside ? std::min(1.0f, nearest + 0.5f) : std::max(0.0f, 0.5f - nearest);
}

void RegisterLoadingSprites() {
    RegisterSprites();
    // Each picture is checked by its own name, so building the screen again does not paint or
    // register it twice.
    if (!engine::Sprites::Contains(StarSprite))
        engine::Sprites::Register(std::string(StarSprite), PaintCoverage(40, 40, StarCoverage));
    if (!engine::Sprites::Contains(ChequerSprite)) {
        // Two rows of 16 px squares: the finish-line band along the card's foot.
        engine::Sprites::Register(std::string(ChequerSprite),
                                  PaintCoverage(512, 32, [](float x, float y) {
                                      // The 512 by 32 picture holds 32 columns and 2 rows. Pixel
                                      // (20, 5) is in column 1, row 0, an odd sum, so it gets the
                                      // faint 0.12; the pixel 16 rows further down is in row 1 and
                                      // gets 1.
                                      const int column = static_cast<int>(x) / 16;
                                      const int row = static_cast<int>(y) / 16;
                                      return (column + row) % 2 == 0 ? 1.0f : 0.12f;
                                  }));
    }
}

engine::Text& Caption(engine::GameObject& parent, std::string name, std::string_view term,
                      float fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color = White) {
    engine::Text& label = Label(parent, std::move(name), "", fontSize, anchor, position, size,
                                engine::TextAnchor::MiddleCenter, color);
    // The label is created empty and takes its wording from the term, so callers pass a term's key
    // and not the text to show.
    BindTerm(label, term, true);
    return label;
}

// One racer's panel: the avatar in a ring, the flag, name, level, stars and the rating.
// `large` is the player's and the opponent's card; the rivals' are one line each.
game::RacerLoadingUI RacerPanel(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                                glm::vec2 position, bool large) {
    constexpr glm::vec4 Ink{0.12f, 0.1f, 0.05f, 1.0f};  // dark text on the yellow badge
    // Carries pointers to parts that live in the scene under `parent`. Copying the struct, as the
    // callers do, copies the pointers and not the panel.
    game::RacerLoadingUI panel;
    const glm::vec2 size = large ? glm::vec2{330.0f, 330.0f} : glm::vec2{300.0f, 64.0f};
    engine::Image& box = Picture(parent, std::move(name), BoxSprite, Panel, anchor, position, size);
    panel.container = &box.gameObject();
    engine::GameObject& root = box.gameObject();
    if (large) {
        const glm::vec2 top{0.5f, 1.0f};
        Picture(root, "ring", RingSprite, Yellow, top, {0.0f, -16.0f}, {132.0f, 132.0f});
        // The photo is 20 units smaller than the ring and hangs 10 lower, so, measured from their
        // top edges, both share a centre and a band 10 wide stays visible around the photo. Change
        // the sizes and offsets together.
        panel.photo =
            &Picture(root, "photo", CircleSprite, Gray, top, {0.0f, -26.0f}, {112.0f, 112.0f});
        panel.flag = &Picture(root, "flag", "", White, top, {62.0f, -110.0f}, {48.0f, 32.0f});
        panel.name = &Label(root, "name", "", 32.0f, top, {0.0f, -158.0f}, {300.0f, 42.0f});
        panel.level = &Label(root, "level", "", 22.0f, top, {0.0f, -200.0f}, {300.0f, 30.0f},
                             engine::TextAnchor::MiddleCenter, SoftWhite);
        panel.stars =
            &Picture(root, "stars", StarSprite, Yellow, top, {0.0f, -234.0f}, {40.0f, 40.0f});
        panel.car = &Picture(root, "car", "", White, {0.5f, 0.0f}, {0.0f, 60.0f}, {200.0f, 1.0f});
        engine::Image& badge = Picture(root, "prBadge", PillSprite, Yellow, {0.5f, 0.0f},
                                       {0.0f, 14.0f}, {150.0f, 40.0f});
        Caption(badge.gameObject(), "prLabel", "loading_pr", 18.0f, {0.0f, 0.5f}, {14.0f, 0.0f},
                {44.0f, 30.0f}, Ink)
            .shadow = false;
        panel.pr = &Label(badge.gameObject(), "pr", "", 24.0f, {1.0f, 0.5f}, {-14.0f, 0.0f},
                          {80.0f, 32.0f}, engine::TextAnchor::MiddleRight, Ink);
    } else {
        const glm::vec2 left{0.0f, 0.5f};
        const glm::vec2 right{1.0f, 0.5f};
        panel.photo =
            &Picture(root, "photo", CircleSprite, Gray, left, {8.0f, 0.0f}, {48.0f, 48.0f});
        panel.flag = &Picture(root, "flag", "", White, left, {40.0f, -16.0f}, {24.0f, 16.0f});
        panel.name = &Label(root, "name", "", 22.0f, left, {66.0f, 10.0f}, {110.0f, 28.0f},
                            engine::TextAnchor::MiddleLeft);
        // Both branches must set the same fields, since the code after them uses pr, car and flag
        // whatever the size.
        panel.level = &Label(root, "level", "", 16.0f, left, {66.0f, -14.0f}, {110.0f, 20.0f},
                             engine::TextAnchor::MiddleLeft, SoftWhite);
        panel.stars =
            &Picture(root, "stars", StarSprite, Yellow, right, {-84.0f, 0.0f}, {40.0f, 40.0f});
        panel.car = &Picture(root, "car", "", White, right, {-84.0f, 0.0f}, {1.0f, 1.0f});
        engine::Image& badge =
            Picture(root, "prBadge", PillSprite, Yellow, right, {-8.0f, 0.0f}, {68.0f, 36.0f});
        panel.pr = &Label(badge.gameObject(), "pr", "", 22.0f, Centre, {0.0f, 0.0f}, {60.0f, 30.0f},
                          engine::TextAnchor::MiddleCenter, Ink);
    }
    panel.pr->shadow = false;
    // The motorbike pictures come with the online screens' render camera.
    panel.car->SetEnabled(false);
    // The flag starts switched off like the motorbike picture, so giving it a sprite is not
    // enough: the image must be enabled too.
    panel.flag->SetEnabled(false);
    return panel;
}

}  // namespace

game::LoadingController& BuildLoadingScreen(engine::GameObject& parent) {
    RegisterLoadingSprites();
    auto& root = engine::GameObject::Create("LoadingScreen", parent);
    // Woken once every field is set.
    root.SetActive(false);
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = LoadingSortingOrder;
    auto& loading = root.AddComponent<game::LoadingController>();
    loading.star = engine::Sprites::Get(StarSprite);

    // [Section] The plain cover
    engine::GameObject& plain = Filler(root, "loadingContainer").gameObject();
    plain.AddComponent<engine::Image>().color = Cover;  // and it takes every touch
    // The position and size passed here are only fillers, as Stretch replaces them. The last inset
    // keeps the glow 360 units away from the top, so it rises from the foot only.
    Picture(plain, "glow", ShadeSprite, {0.16f, 0.1f, 0.02f, 0.9f}, {0.5f, 0.0f}, {0.0f, 0.0f},
            {10.0f, 10.0f})
        .rectTransform()
        .Stretch(0.0f, 0.0f, 0.0f, 360.0f);
    engine::Text& name = Label(plain, "title", "LANESPLIT", 84.0f, Centre, {0.0f, 40.0f},
                               {900.0f, 110.0f}, engine::TextAnchor::MiddleCenter, Yellow);
    name.minFontSize = 40.0f;
    Caption(plain, "loading", "loading", 28.0f, Centre, {0.0f, -50.0f}, {600.0f, 40.0f}, SoftWhite);
    Picture(plain, "spinner", RingSprite, {1.0f, 1.0f, 1.0f, 0.35f}, {1.0f, 0.0f}, {-40.0f, 48.0f},
            {60.0f, 60.0f});
    plain.SetActive(false);
    loading.loadingContainer = &plain;

    // [Section] The race card
    engine::GameObject& card = Filler(root, "racingContainer").gameObject();
    card.AddComponent<engine::Image>().color = Cover;
    Picture(card, "shade", ShadeSprite, CardShade, {0.5f, 0.0f}, {0.0f, 0.0f}, {10.0f, 10.0f})
        .rectTransform()
        .Stretch();
    loading.title = &Label(card, "title", "", 46.0f, {0.5f, 1.0f}, {0.0f, -36.0f}, {760.0f, 60.0f},
                           engine::TextAnchor::MiddleCenter, Yellow);
    loading.comment = &Label(card, "comment", "", 24.0f, {0.5f, 1.0f}, {0.0f, -96.0f},
                             {760.0f, 34.0f}, engine::TextAnchor::MiddleCenter, SoftWhite);
    loading.comment->font = "Sans";
    Caption(card, "prizeCaption", "race_prize", 18.0f, {1.0f, 1.0f}, {-40.0f, -30.0f},
            {220.0f, 26.0f}, SoftWhite);
    loading.prize = &Label(card, "prize", "", 36.0f, {1.0f, 1.0f}, {-40.0f, -58.0f},
                           {220.0f, 44.0f}, engine::TextAnchor::MiddleCenter, Yellow);

    loading.player = RacerPanel(card, "player", Centre, {-430.0f, -30.0f}, true);
    engine::GameObject& versus =
        Element(card, "vsContainer", Centre, {-165.0f, -30.0f}, {120.0f, 120.0f}).gameObject();
    Picture(versus, "disc", CircleSprite, Red, Centre, {0.0f, 0.0f}, {110.0f, 110.0f});
    Caption(versus, "vs", "loading_vs", 46.0f, Centre, {0.0f, 0.0f}, {110.0f, 60.0f});
    loading.vsContainer = &versus;
    loading.opponent = RacerPanel(card, "opponent", Centre, {100.0f, -30.0f}, true);
    // The opponent's panel and the rivals' grid cover overlapping areas of the card, so both start
    // hidden. Showing them together would draw one over the other.
    loading.opponent.container->SetActive(false);
    // Two columns of rival panels right of the versus block.
    engine::GameObject& rivals =
        Element(card, "racers", Centre, {300.0f, -30.0f}, {612.0f, 6 * 70.0f}).gameObject();
    for (int i = 0; i < LoadingRivalPanels; ++i) {
        // Fills the first column from the top before starting the second. Index 7 gives column 1,
        // row 1, at (312, -70). The steps leave 12 units between the 300 wide columns and 6
        // between the 64 high rows, and two columns fill the 612 wide area exactly, so a
        // thirteenth panel would start a third column outside it.
        const float column = static_cast<float>(i / 6);
        const float row = static_cast<float>(i % 6);
        game::RacerLoadingUI panel =
            RacerPanel(rivals, "racer " + std::to_string(i + 1), {0.0f, 1.0f},
                       {312.0f * column, -70.0f * row}, false);
        panel.container->SetActive(false);
        // Panels are stored in building order, so racers[0] is the object named "racer 1".
        loading.racers.push_back(panel);
    }
    card.SetActive(false);
    loading.racingContainer = &card;

    // [Section] The chequered band along the foot, shown with either
    engine::Image& band = Picture(root, "flagContainer", ChequerSprite, {1.0f, 1.0f, 1.0f, 0.18f},
                                  {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 24.0f});
    // With the anchors at both bottom corners, the width of 0 counts as a difference from the
    // parent's width. The band therefore spans the whole root at any screen width and stays 24
    // high.
    band.rectTransform().SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    // The band lies over the covers, so it lets touches through to them.
    band.raycastTarget = false;
    band.gameObject().SetActive(false);
    loading.flagContainer = &band.gameObject();

    // Must stay last, since switching the root on wakes the controller, which by now has its
    // containers, labels and panels.
    root.SetActive(true);
    return loading;
}

}  // namespace content::ui
