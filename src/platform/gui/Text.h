#pragma once
// A GUI label with rich text: colour tags (<color=red>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// <#RRGGBBAA>, closed by </color>, nested freely; an unclosed tag colours to the end) and
// line breaks ("\n" or <br>). See RichText.h for the exact rules.
//
// The label is laid out in its rectangle: wrapped at its width unless `wrap` is off, and
// aligned by `alignment`; lines beyond its height are cut unless `overflow` is on (with a
// lower alignment the last lines are the ones kept, which suits a log). fontSize is in
// layout units. With a smallest size set, a label that would not fit its rectangle (too wide
// for a line, or more lines than it can show) is drawn at the largest size down to that one
// at which it does; a value that can grow (a gold count) stays whole that way.
//
// Drawing rasterises a label only when something that shapes its pixels has changed;
// revision() counts those changes. A change of alpha alone is applied when drawing and
// does not count, so fading a label is free.
#include <cstdint>
#include <string>
#include "platform/engine/ComponentRole.h"

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
public:
    Text() : id_(NextId()) { AddRoles(ComponentRole::kText); }

    const std::string& text() const { return text_; }
    void SetText(std::string text) {
        if (text != text_) {
            text_ = std::move(text);
            ++revision_;
        }
    }
    Color color() const { return color_; }
    void SetColor(Color color) {
        if (color.r != color_.r || color.g != color_.g || color.b != color_.b) ++revision_;
        color_ = color;
    }
    void SetAlpha(float alpha) { color_.a = alpha; }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { Change(fontSize_, size); }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { Change(alignment_, alignment); }
    bool bold() const { return bold_; }
    void SetBold(bool bold) { Change(bold_, bold); }
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap) { Change(wrap_, wrap); }
    bool overflow() const { return overflow_; }
    void SetOverflow(bool overflow) { Change(overflow_, overflow); }
    bool richText() const { return richText_; }
    void SetRichText(bool richText) { Change(richText_, richText); }
    // 0 (the default) always draws at fontSize; see the top of the file.
    int minFontSize() const { return minFontSize_; }
    void SetMinFontSize(int size) { Change(minFontSize_, size); }
    // Line height as a multiple of the font's own.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { Change(lineSpacing_, spacing); }

    // A label takes no touches unless told to.
    bool raycastTarget = false;

    // Grows whenever something that changes the rasterised label changes.
    unsigned revision() const { return revision_; }
    // Unique for the life of the process (renderers key their caches on it).
    std::uint64_t id() const { return id_; }
    // Where a renderer's cache last kept this label, so it finds it without a search. Only
    // a hint: the cache checks the slot holds id() before taking it.
    std::uint32_t cacheSlot() const { return cacheSlot_; }
    void SetCacheSlot(std::uint32_t slot) const { cacheSlot_ = slot; }

private:
    template <class T>
    void Change(T& field, T value) {
        if (field != value) {
            field = value;
            ++revision_;
        }
    }
    static std::uint64_t NextId() {
        static std::uint64_t next = 0;
        return ++next;
    }

    std::string text_;
    Color color_ = Color::White();
    int fontSize_ = 32;
    int minFontSize_ = 0;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bold_ = false;
    bool wrap_ = true;
    bool overflow_ = false;
    bool richText_ = true;
    float lineSpacing_ = 1;
    unsigned revision_ = 0;
    std::uint64_t id_;
    mutable std::uint32_t cacheSlot_ = UINT32_MAX;
};

}  // namespace lanesmith::engine
