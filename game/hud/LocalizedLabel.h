// Keeps a label showing the current language's text of a term, through language changes.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class Text;
}

namespace game {

class LocalizedLabel : public engine::Behaviour {
public:
    std::string term;
    // Upper-cases the text (button captions), for the letters A to Z and the common accents.
    bool upperCase = false;

    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::EventToken _token;
};

}  // namespace game
