/*
 * Builds a "+" label from a gold amount and floats it up from a point in the world. SetValue only
 * writes the text, while Spawn shows the object, places it and starts the Rise inherited from
 * FloatingText, which hides it again at the end.
 */
#include "play/CoinText.h"

#include "data/BigNumbConversion.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Camera.h"
#include "platform/render/Letterbox.h"

namespace lanesmith {

void CoinText::SetValue(double value) {
    std::string label = "+";
    label += BigNumbConversion::ConvertToString(value);
    text_coin->SetText(std::move(label));
}

void CoinText::Spawn(engine::Vector3 position) {
    // ResetInstance does not activate the object, so the label is shown here before it is placed
    // and starts to rise.
    gameObject().SetActive(true);
    // World point -> layout point -> the offset that puts the label's pivot there within
    // its parent's rectangle and space.
    const engine::Vector2 layout = engine::CameraView::Current().WorldToLayout(position);
    engine::Rect parentRect{0, 0, engine::Letterbox::kLayoutWidth,
                            engine::Letterbox::kLayoutHeight};
    engine::GuiLayout::Space parentSpace;
    if (const engine::Object* parent = gameObject().parent())
        engine::GuiLayout::ResolveChain(*parent, parentRect, parentSpace);
    const engine::Vector2 local = parentSpace.Invert(layout);
    // Without a RectTransform the parent's centre is the origin: a 200 x 100 parent at 0,0 gives
    // (100, 50).
    engine::Vector2 pivot{parentRect.x + parentRect.width * 0.5f,
                          parentRect.y + parentRect.height * 0.5f};
    if (const auto* rt = gameObject().GetComponent<engine::RectTransform>()) {
        const engine::Rect own = rt->RectIn(parentRect);
        pivot = {own.x + own.width * rt->pivot.x, own.y + own.height * rt->pivot.y};
    }
    // The local position is an offset from the pivot: a target x of 300 with the pivot at 360
    // gives -60.
    transform().SetLocalPosition({local.x - pivot.x, local.y - pivot.y, 0});
    StartRoutine(Rise(flySpeed, lifeTime));
}

void CoinText::ResetInstance() {
    transform().SetLocalScale(engine::Vector3::One());
}

}  // namespace lanesmith
