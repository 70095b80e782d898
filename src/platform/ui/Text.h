#pragma once
// Text: a label of the interface.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

class Text : public Behaviour {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color color = Color::white();
    int fontSize = 24;

private:
    std::string text_;
};
