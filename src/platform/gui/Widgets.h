#pragma once
// The steps every authored GUI starts from: a child with a rectangle, an image on it and a
// label on it. Callers choose their own defaults (sprite lookup, wrapping, what
// takes touches) and pass them in; nothing here is implied.
#include <string>

#include "platform/engine/Math.h"
#include "platform/gui/Text.h"

namespace lanesmith::engine {

class Image;
class Object;
struct Sprite;

// A child of `parent` whose rectangle is (x, y), `w` x `h`, measured from the parent's
// top-left in layout units.
Object* CreatePlacedChild(Object* parent, std::string name, float x, float y, float w, float h);

// A child of `parent` whose rectangle fills the parent's.
Object* CreateStretchedChild(Object* parent, std::string name);

// An image over the object's rectangle; a null `sprite` draws a plain rectangle of `color`.
// `raycast`: the image takes touches and stops them reaching what lies beneath.
Image* AttachImage(Object* object, const Sprite* sprite, Color color, bool raycast);

// A label over the object's rectangle.
Text* AttachText(Object* object, std::string text, int size, Color color, TextAnchor alignment,
                 bool bold);

}  // namespace lanesmith::engine
