// The drop-down list of countries on the profile screen: the chosen country's name and flag
// and, on a tap, every country of the application's country list. Choosing a country, even the
// current one, raises eventListener with its code.
//
// Parts found by name under the box: "label", "flag", "bg" (the click catcher), "list", the
// contents "list/mask/contents" and the item template "list/mask/contents/item" (its first text
// shows the country's name, its child "flag" the flag).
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
class Image;
class Text;
}  // namespace engine

namespace game {

class CountrySelectBox;

// Reached with the keys and the pad while the list is open; a press picks it.
class CountrySelectBoxOption : public engine::Selectable,
                               public engine::PointerClickHandler,
                               public engine::SubmitHandler {
public:
    engine::Ref<CountrySelectBox> parentSelectBox;
    std::string value;  // the country code

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnSubmit() override;
};

class CountrySelectBoxContents : public DropDownContents {};

// A control: focused, a press opens the list with the chosen option focused; up and down move
// among the options, a press picks one, the back key closes the list.
class CountrySelectBox : public engine::Selectable,
                         public engine::PointerClickHandler,
                         public engine::SubmitHandler {
public:
    // Makes one list item under the contents, looking like the template "item".
    using ItemMaker = std::function<engine::GameObject&(engine::GameObject& contents)>;

    // [Section] Scene fields
    float maxHeight = 300.0f;  // canvas units: the open list's greatest height
    std::string value;         // the selected country code
    ItemMaker makeItem;

    CountrySelectBoxOption* currentOption = nullptr;
    // Raised with the code of every chosen country, the current one too.
    engine::Event<std::string> eventListener;

    // Selects the country with this code. An empty code, or one no item has, changes nothing.
    // Before the box is first shown the code is kept and applied when the list is built.
    void setValue(std::string_view code);
    void optionSelected(CountrySelectBoxOption& option);
    void close();
    void resizeContents();
    [[nodiscard]] bool IsListOpen() const { return _list.IsOpen(); }
    [[nodiscard]] const std::vector<engine::Ref<CountrySelectBoxOption>>& Items() const {
        return _items;
    }

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    void Refresh();

    bool _built = false;
    engine::Text* _label = nullptr;
    engine::Image* _flag = nullptr;
    engine::GameObject* _contents = nullptr;
    DropDownList _list;
    std::vector<engine::Ref<CountrySelectBoxOption>> _items;
};

}  // namespace game
