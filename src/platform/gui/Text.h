#pragma once
// A GUI label with rich text (colour tags and line breaks).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) {
        if (text != text_) {
            text_ = std::move(text);
            ++revision_;
        }
    }
    Color color() const { return color_; }
    void SetColor(Color color) {
        if (!(color == color_)) {
            color_ = color;
            ++revision_;
        }
    }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) {
        if (size != fontSize_) {
            fontSize_ = size;
            ++revision_;
        }
    }
    // Grows whenever something that changes the rasterised label changes.
    unsigned revision() const { return revision_; }

private:
    std::string text_;
    Color color_ = Color::White();
    int fontSize_ = 32;
    unsigned revision_ = 0;
};

}  // namespace lanesmith::engine
