// Binds a label to a localization term: the label shows the term's text in the current
// language and follows every language change, including those made while it was hidden.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class Text;
}

namespace game {

class Localize : public engine::Behaviour {
public:
    // The label's binding, added when it has none.
    static Localize& On(engine::Text& label);

    // The label it writes; the text on the same object when left empty.
    engine::Text* target = nullptr;
    // Shows the text in capitals (button captions): the letters a to z and the accented
    // Latin ones (ä ö ü é ...).
    bool upperCase = false;

    [[nodiscard]] const std::string& Term() const { return _term; }
    // Shows the term's text at once; an empty term unbinds the label and leaves its text alone.
    void SetTerm(std::string term);
    // Writes the term's text again (after a language change).
    void OnLocalize();

protected:
    void OnEnable() override;

private:
    std::string _term;
};

}  // namespace game
