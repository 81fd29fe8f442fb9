/*
 * Implements the builders that screens are assembled from. The larger ones rest on the smaller: a
 * button is a box with an image, click listeners and a label, and a window is a box with an image
 * and a title label. They return pointers to what they created under the given parent, so callers
 * can wire it further. The click sound is shared state of this file, read at the moment of a
 * click.
 */
#include "scenes/UIBuild.h"

#include <set>
#include <string>
#include <vector>

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/RichText.h"
#include "platform/gui/Widgets.h"
#include "platform/render/Sprite.h"
#include "sound/SoundSystem.h"

namespace lanesmith::uibuild {

using engine::Object;

namespace {
std::string clickSound = "sfx_click";
float clickVolume = 0.6f;

// A dark copy of a label a few units lower; follows the label's text (tags stripped, so
// coloured words do not colour their shadow).
class LabelShadow : public engine::Component {
public:
    engine::Text* source = nullptr;

protected:
    void LateUpdate(float /*dt*/) override { Follow(); }

public:
    // Copies the label only when its revision has changed, so an unchanged label costs one
    // comparison a frame. The shadow keeps its own black and takes over just the alpha: a label at
    // 0.5 gives 0.55 * 0.5 = 0.275.
    void Follow() {
        if (!source || source->revision() == seen_) return;
        seen_ = source->revision();
        auto* self = gameObject().GetComponent<engine::Text>();
        self->SetText(engine::RichText::PlainText(source->text()));
        self->SetFontSize(source->fontSize());
        self->SetAlignment(source->alignment());
        self->SetBold(source->bold());
        self->SetAlpha(0.55f * source->color().a);
    }

private:
    // Starts at the largest unsigned value, so that the first Follow finds a difference and copies
    // the label.
    unsigned seen_ = ~0u;
};
}  // namespace

// Also affects buttons built earlier, since their listeners read these values on each click.
void ConfigureClickSound(std::string sound, float volume) {
    clickSound = std::move(sound);
    clickVolume = volume;
}

const engine::Sprite* SpriteOf(std::string_view id) {
    const engine::Sprite* sprite = engine::SpriteLibrary::Find(id);
    // Remembers the missing ids across calls, so each is reported once however often it is asked
    // for. The caller still gets null every time.
    static std::set<std::string, std::less<>> reported;
    if (!sprite && reported.emplace(id).second)
        engine::Log::Warning("No sprite named \"" + std::string(id) + "\" in assets/sprites");
    return sprite;
}

engine::Vector3 Vector3Of(const engine::Config& config, std::string_view key) {
    const std::vector<float> v = config.Floats(key);
    if (v.size() != 3)
        throw engine::ConfigError(config.path() + "." + std::string(key) +
                                  " must hold three numbers");
    return {v[0], v[1], v[2]};
}

Object* Fill(Object* parent, std::string name) {
    return engine::CreateStretchedChild(parent, std::move(name));
}

Object* Box(Object* parent, std::string name, float x, float y, float w, float h) {
    return engine::CreatePlacedChild(parent, std::move(name), x, y, w, h);
}

engine::Image* AddImage(Object* object, std::string_view sprite, engine::Color color) {
    // Takes touches: a button's image is what the pointer hits.
    return engine::AttachImage(object, sprite.empty() ? nullptr : SpriteOf(sprite), color, true);
}

engine::Image* ImageBox(Object* parent, std::string name, std::string_view sprite, float x, float y,
                        float w, float h, engine::Color color) {
    engine::Image* image = AddImage(Box(parent, std::move(name), x, y, w, h), sprite, color);
    // AddImage makes the image a touch target; artwork placed with this builder must let touches
    // through to what lies beneath.
    image->raycastTarget = false;
    return image;
}

engine::Text* Label(Object* parent, std::string name, float x, float y, float w, float h,
                    std::string text, LabelStyle style) {
    auto configure = [&](Object* object, engine::Color color) {
        return engine::AttachText(object, text, style.size, color, style.align, style.bold);
    };
    // The shadow is a sibling made ahead of the label, offset by 2 and 3 units. `name` has to be
    // read here, because the next statement moves it away.
    Object* shade = style.shadow ? Box(parent, name + "Shadow", x + 2, y + 3, w, h) : nullptr;
    engine::Text* label = configure(Box(parent, std::move(name), x, y, w, h), style.color);
    if (shade) {
        configure(shade, {0, 0, 0, 0.55f});
        auto* follow = shade->AddComponent<LabelShadow>();
        follow->source = label;
        // Runs once right away, as the shadow was just given the raw text and would otherwise show
        // its tags until the first LateUpdate.
        follow->Follow();
    }
    return label;
}

void AddPopupBackdrop(Object* popup) {
    AddImage(Fill(popup, "Backdrop"), "ui_white", kShade);
}

Object* Window(Object* parent, const char* name, float w, float h, engine::Text** title) {
    constexpr float kLayoutWidth = 720, kLayoutHeight = 1280;
    Object* window = Box(parent, name, (kLayoutWidth - w) / 2, (kLayoutHeight - h) / 2, w, h);
    AddImage(window, "ui_popup")->raycastTarget = true;
    // The band scales with the window's height: at h = 350 it runs from 12 to 60, so the title box
    // is 48 high.
    const float bandTop = h * 24 / 700, bandBottom = h * 120 / 700;
    engine::Text* label = Label(window, "Title", 40, bandTop, w - 80, bandBottom - bandTop, "",
                                {40, engine::TextAnchor::MiddleCenter, kCream, true, true});
    if (title) *title = label;
    return window;
}

void AddClickSound(engine::Button* button) {
    // The effects component is looked up on each click, not when the button is built, so a button
    // made without a sound system works silently.
    button->AddClickListener([] {
        if (SoundEffect* effects = SoundSystem::soundEffects())
            effects->PlaySoundEffect(clickSound, clickVolume);
    });
}

engine::Button* ButtonBox(Object* parent, std::string name, std::string_view sprite, float x,
                          float y, float w, float h, std::string label,
                          std::function<void()> onClick, int labelSize) {
    Object* object = Box(parent, name, x, y, w, h);
    AddImage(object, sprite);
    auto* button = object->AddComponent<engine::Button>();
    // Added before `onClick` so that the sound is requested first. An empty `onClick` adds no
    // listener, leaving a button that only clicks.
    AddClickSound(button);
    if (onClick) button->AddClickListener(std::move(onClick));
    if (!label.empty())
        Label(object, name + "Label", 0, 0, w, h - 8, std::move(label),
              {labelSize, engine::TextAnchor::MiddleCenter, engine::Color::White(), true, true});
    return button;
}

}  // namespace lanesmith::uibuild
