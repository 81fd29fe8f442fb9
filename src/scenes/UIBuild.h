#pragma once
// Small builders for the authored screens of the main scene: rectangles, images, labels
// and buttons in layout units (720 x 1280, y down, measured from the parent's top-left).
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/gui/Text.h"

namespace lanesmith {

namespace engine {
class Button;
class Config;
class Image;
struct Sprite;
}  // namespace engine

namespace uibuild {

// Colours of the art set.
inline constexpr engine::Color kInk{0.26f, 0.15f, 0.08f, 1};   // text on paper
inline constexpr engine::Color kCream{1.0f, 0.96f, 0.86f, 1};  // text on wood
inline constexpr engine::Color kGold{0.97f, 0.76f, 0.08f, 1};
inline constexpr engine::Color kShade{0.04f, 0.03f, 0.02f, 0.6f};

// The sprite of that id; a missing one logs a warning and draws a plain rectangle.
const engine::Sprite* SpriteOf(std::string_view id);

// The three numbers under `key` of an authored tuning object; a ConfigError otherwise.
engine::Vector3 Vector3Of(const engine::Config& config, std::string_view key);

// An object whose rectangle fills its parent.
engine::Object* Fill(engine::Object* parent, std::string name);
// An object with a fixed rectangle.
engine::Object* Box(engine::Object* parent, std::string name, float x, float y, float w, float h);
engine::Image* AddImage(engine::Object* object, std::string_view sprite,
                        engine::Color color = engine::Color::White());
engine::Image* ImageBox(engine::Object* parent, std::string name, std::string_view sprite, float x,
                        float y, float w, float h, engine::Color color = engine::Color::White());

struct LabelStyle {
    int size = 32;
    engine::TextAnchor align = engine::TextAnchor::MiddleCenter;
    engine::Color color = kInk;
    bool bold = false;
    bool shadow = false;  // a dark copy a few units lower, for text over artwork
};
engine::Text* Label(engine::Object* parent, std::string name, float x, float y, float w, float h,
                    std::string text, LabelStyle style);

// A button with a sprite and an optional label; a click plays the UI click sound, then
// runs `onClick`.
engine::Button* ButtonBox(engine::Object* parent, std::string name, std::string_view sprite,
                          float x, float y, float w, float h, std::string label,
                          std::function<void()> onClick, int labelSize = 34);
// A popup's object under the popup root: full screen, with a dimmed backdrop that keeps
// touches from the panels; `T` is the popup's class.
template <class T>
T* PopupFrame(engine::Object* popupRoot, const char* name);
// The backdrop of PopupFrame.
void AddPopupBackdrop(engine::Object* popup);
// A window of the art set centred on the screen, with its title in the red band; the band
// of ui_popup spans 24 to 120 of its 700 units of height.
engine::Object* Window(engine::Object* parent, const char* name, float w, float h,
                       engine::Text** title);

// The click sound alone, for buttons made otherwise.
void AddClickSound(engine::Button* button);
// Sets the click sound from the tuning object "UISounds".
void ConfigureClickSound(std::string sound, float volume);

template <class T>
T* PopupFrame(engine::Object* popupRoot, const char* name) {
    engine::Object* object = Fill(popupRoot, name);
    auto* popup = object->template AddComponent<T>();
    AddPopupBackdrop(object);
    return popup;
}

// The short names the screen builders write with. A builder source opts in with
// `using namespace uibuild::shorthand;` inside namespace lanesmith; other includers keep
// their own names.
namespace shorthand {
using engine::Object;
using engine::TextAnchor;
using uibuild::Box;
using uibuild::ImageBox;
using uibuild::Label;
}  // namespace shorthand

}  // namespace uibuild
}  // namespace lanesmith
