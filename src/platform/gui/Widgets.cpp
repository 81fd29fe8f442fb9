/*
 * Small builders for GUI objects: two create a child with a rectangle, and two attach an image or
 * a label to an existing object. Each returns what it made, so a caller can go on to adjust it.
 */
#include "platform/gui/Widgets.h"

#include "platform/engine/Object.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"

namespace lanesmith::engine {

Object* CreatePlacedChild(Object* parent, std::string name, float x, float y, float w, float h) {
    Object* object = Object::Create(std::move(name), parent);
    object->AddComponent<RectTransform>()->Place(x, y, w, h);
    return object;
}

Object* CreateStretchedChild(Object* parent, std::string name) {
    Object* object = Object::Create(std::move(name), parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

Image* AttachImage(Object* object, const Sprite* sprite, Color color, bool raycast) {
    auto* image = object->AddComponent<Image>();
    // A null sprite leaves the new image's own default in place.
    if (sprite) image->SetSprite(sprite);
    image->SetColor(color);
    image->raycastTarget = raycast;
    return image;
}

Text* AttachText(Object* object, std::string text, int size, Color color, TextAnchor alignment,
                 bool bold) {
    // Wrapping, overflow and rich text keep Text's defaults, so the label wraps and reads colour
    // tags until the caller turns that off.
    auto* label = object->AddComponent<Text>();
    label->SetText(std::move(text));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetBold(bold);
    return label;
}

}  // namespace lanesmith::engine
