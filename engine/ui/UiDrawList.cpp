// Building the interface draw list from the walk.
#include "engine/ui/UiDrawList.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiWalk.h"

namespace engine {

// Turns the graphics of an interface walk into vertices, indices and batches. Build empties the
// lists and sends one UiDrawVisitor through WalkInterface. For each graphic it is handed, the
// visitor drops what cannot show, has the graphic fill the shared scratch mesh, moves the corners
// into pixels and appends them to the last batch or to a new one. The lists only grow during a
// walk, so their order is the drawing order.
class UiDrawVisitor final : public UiVisitor {
public:
    explicit UiDrawVisitor(UiDrawList& list) : _list(list), _scale(Canvas::ScaleFactor()) {}

    void VisitGraphic(Graphic& graphic, const UiNode& node) override {
        if (node.alpha <= 0.0f || graphic.color.a * graphic.tint.a <= 0.0f) {
            return;
        }
        if (node.clipped) {
            // Wholly outside its mask (a list item scrolled away): not drawn at all.
            const glm::vec2 low(node.toCanvas * glm::vec3(-node.rect->pivot * node.size, 1.0f));
            const glm::vec2 high(node.toCanvas *
                                 glm::vec3((glm::vec2(1.0f) - node.rect->pivot) * node.size, 1.0f));
            // A mirrored element (negative scale) swaps its two corners, so they are sorted before
            // the comparison.
            const glm::vec2 lo = glm::min(low, high);
            const glm::vec2 hi = glm::max(low, high);
            // Touching edges count as outside, and an empty clip rectangle drops everything below
            // its mask.
            if (node.clip.width <= 0.0f || node.clip.height <= 0.0f || hi.x <= node.clip.x ||
                hi.y <= node.clip.y || lo.x >= node.clip.x + node.clip.width ||
                lo.y >= node.clip.y + node.clip.height) {
                return;
            }
        }
        UiMesh& mesh = _list._scratch;
        graphic.Populate(mesh);
        // Leaving before the lists are touched keeps an empty graphic out of Drawn and stops it
        // from opening a batch with no indices.
        if (mesh.QuadCount() == 0) {
            return;
        }
        _list._drawn.push_back(&graphic);
        const Texture* texture = graphic.MainTexture();
        const bool desaturate =
            graphic.material && graphic.material->IsKeywordEnabled("_DESATURATE");
        glm::ivec4 clip{0};
        if (node.clipped) {
            clip = {static_cast<int>(std::floor(node.clip.x * _scale)),
                    static_cast<int>(std::floor(node.clip.y * _scale)),
                    static_cast<int>(std::ceil(node.clip.width * _scale)),
                    static_cast<int>(std::ceil(node.clip.height * _scale))};
        }
        auto& batches = _list._batches;
        // Only the last batch is a candidate. Textures A, B, A give three batches, because joining
        // the two A's would draw one of them out of order.
        if (batches.empty() || batches.back().texture != texture ||
            batches.back().desaturate != desaturate || batches.back().clipped != node.clipped ||
            (node.clipped && batches.back().clipPx != clip)) {
            batches.push_back({texture, desaturate, node.clipped, clip,
                               static_cast<int>(_list._indices.size()), 0});
        }
        // The group opacity scales alpha alone; the colour channels take only the tint.
        const glm::vec4 multiply = graphic.tint * glm::vec4(1.0f, 1.0f, 1.0f, node.alpha);
        const auto& corners = mesh.Corners();
        for (std::size_t q = 0; q < corners.size(); q += 4) {
            // Indices count from the start of the whole vertex list, not of the batch: a second
            // quad has base 4 and writes 4, 5, 6, 4, 6, 7.
            const auto base = static_cast<std::uint32_t>(_list._vertices.size());
            for (std::size_t k = 0; k < 4; ++k) {
                const UiCorner& c = corners[q + k];
                const glm::vec2 p(node.toCanvas * glm::vec3(c.position, 1.0f));
                _list._vertices.push_back({p * _scale, c.uv, PackColor(c.color * multiply)});
            }
            for (std::uint32_t index : {0U, 1U, 2U, 0U, 2U, 3U}) {
                _list._indices.push_back(base + index);
            }
            batches.back().indexCount += 6;
        }
    }

private:
    UiDrawList& _list;
    float _scale;
};

void UiDrawList::Build(int widthPx, int heightPx) {
    // Set before the visitor is made, since its constructor reads the canvas scale once for the
    // whole walk.
    Canvas::SetScreenSize(widthPx, heightPx);
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _drawn.clear();
    UiDrawVisitor visitor(*this);
    WalkInterface(visitor);
}

}  // namespace engine
