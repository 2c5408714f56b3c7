// The drop-down list of texts (languages, quality levels): a label with the chosen option and,
// on a tap, a list of every option over the screen. Options are shown as they are, or, with a
// localization prefix, as the terms prefix + "_" + option. Choosing another option raises
// eventListener with its text.
//
// Parts found by name under the box: "label", "bg" (the click catcher), "list", "list/contents"
// and the item template "list/contents/item".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "game/menus/DropDownList.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class SelectBox;

// One item of the open list.
// Reached with the keys and the pad while the list is open; a press picks it.
class SelectBoxOption : public engine::Selectable,
                        public engine::PointerClickHandler,
                        public engine::SubmitHandler {
public:
    engine::Ref<SelectBox> parentSelectBox;
    std::string value;  // the option text

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnSubmit() override;
};

// On the list's contents: tells the box when they change size.
class SelectBoxContents : public DropDownContents {};

// A control: focused, a press opens the list with the chosen option focused; up and down move
// among the options, a press picks one, the back key closes the list.
class SelectBox : public engine::Selectable,
                  public engine::PointerClickHandler,
                  public engine::SubmitHandler {
public:
    // Makes one list item under the contents, looking like the template "item" (the screen's
    // builder supplies it: objects are made by code, not copied). The item's first text shows
    // the option.
    using ItemMaker = std::function<engine::GameObject&(engine::GameObject& contents)>;

    // [Section] Scene fields (set before the first use)
    std::vector<std::string> options;
    std::string localizationPrefix;  // empty: the options are shown as they are
    float maxHeight = 300.0f;        // canvas units: the open list's greatest height
    std::string value;               // the selected option's text
    ItemMaker makeItem;

    SelectBoxOption* currentOption = nullptr;
    // Raised with the option's text when another option is chosen.
    engine::Event<std::string> eventListener;

    // Selects the first option with this text; a text that matches none changes nothing.
    void setValue(std::string_view text);
    void optionSelected(SelectBoxOption& option);
    void close();
    void resizeContents();
    [[nodiscard]] bool IsListOpen() const { return _list.IsOpen(); }
    // The items made, in option order (empty before the box is built).
    [[nodiscard]] const std::vector<engine::Ref<SelectBoxOption>>& Items() const { return _items; }

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    [[nodiscard]] std::string TermOf(std::string_view option) const;

    bool _built = false;
    engine::Text* _label = nullptr;
    engine::GameObject* _contents = nullptr;
    DropDownList _list;
    std::vector<engine::Ref<SelectBoxOption>> _items;
};

}  // namespace game
