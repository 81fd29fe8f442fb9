// The art gallery (--gallery): every sprite of the art set in a grid with its id under
// it, and a sample of the rich text the labels understand. Tapping a sprite shows it
// large; tapping the large view closes it.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Sprite.h"
#include "scenes/Scenes.h"

namespace lanesmith {

using engine::Color;
using engine::Object;
using engine::TextAnchor;

namespace {

// Layout units, shared by every placement below. The grid may fill y 84 to 1084, which leaves 12
// units before the sample text at 1096.
constexpr float kWidth = 720;
constexpr float kGridTop = 84;
constexpr float kGridHeight = 1000;
constexpr float kSampleTop = 1096;

// The rectangle is relative to `parent`. The label is returned so that a caller can go on styling
// it, as the title does with bold and the tile ids with wrap and overflow.
engine::Text* AddLabel(Object* parent, const char* name, float x, float y, float w, float h,
                       const std::string& text, int size, TextAnchor anchor) {
    Object* object = Object::Create(name, parent);
    object->AddComponent<engine::RectTransform>()->Place(x, y, w, h);
    auto* label = object->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(anchor);
    return label;
}

// The zero `cell` lets the first candidate in FitGrid win whatever its size.
struct Grid {
    int columns = 1;
    float cell = 0;
};

// The column count that gives the largest square cells for `count` sprites.
Grid FitGrid(int count) {
    // Tries every column count and keeps the largest cell that fits both ways. For 50 sprites, 5
    // columns need 10 rows (cell 100), 6 need 9 (111.1) and 7 need 8 (102.9), so 6 wins. A count
    // of 0 still runs one pass and gives one column of 720, never zero columns.
    Grid best;
    for (int columns = 1; columns <= std::max(count, 1); ++columns) {
        // Rounds up, so a partly filled last row counts as a row.
        const int rows = (count + columns - 1) / columns;
        const float cell = std::min(kWidth / static_cast<float>(columns),
                                    kGridHeight / static_cast<float>(std::max(rows, 1)));
        // Strictly greater, so a tie keeps the smaller column count.
        if (cell > best.cell) best = {columns, cell};
    }
    return best;
}

// Plain pointers into the object tree, so each tile's listener can keep its own copy after the
// builder has returned.
struct Viewer {
    Object* root = nullptr;
    engine::Image* image = nullptr;
    engine::Text* caption = nullptr;
};

Viewer MakeViewer(Object* parent) {
    Viewer viewer;
    viewer.root = Object::Create("Viewer", parent);
    viewer.root->AddComponent<engine::RectTransform>()->Stretch();
    viewer.root->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.9f});
    Object* root = viewer.root;
    // The listener takes a copy of the pointer because the local `viewer` is gone by the time of a
    // tap.
    viewer.root->AddComponent<engine::Button>()->AddClickListener(
        [root] { root->SetActive(false); });
    Object* picture = Object::Create("Picture", viewer.root);
    picture->AddComponent<engine::RectTransform>()->Place(40, 140, 640, 900);
    viewer.image = picture->AddComponent<engine::Image>();
    viewer.image->preserveAspect = true;
    // The picture lets touches through, so a tap on it also reaches the button on the root and
    // closes the view.
    viewer.image->raycastTarget = false;
    viewer.caption =
        AddLabel(viewer.root, "Caption", 0, 1060, kWidth, 80, "", 40, TextAnchor::MiddleCenter);
    // Starts hidden; a tile's listener turns it on.
    viewer.root->SetActive(false);
    return viewer;
}

}  // namespace

void BuildGalleryScene() {
    // Must come before the sprites are counted, since the title and the grid size both depend on
    // that count.
    engine::SpriteLibrary::Load();
    const auto& sprites = engine::SpriteLibrary::All();

    Object* root = Object::Create("Gallery");
    root->AddComponent<engine::Image>()->SetColor({0.10f, 0.12f, 0.16f, 1});
    AddLabel(root, "Title", 16, 12, kWidth - 32, 60,
             "Art set: <color=yellow>" + std::to_string(sprites.size()) + "</color> sprites", 36,
             TextAnchor::MiddleLeft)
        ->SetBold(true);

    // A canvas of its own with a higher sorting order keeps the large view above the tiles,
    // although it is built before them.
    Object* overlay = Object::Create("Overlay");
    overlay->AddComponent<engine::Canvas>()->sortingOrder = 10;
    const Viewer viewer = MakeViewer(overlay);

    const Grid grid = FitGrid(static_cast<int>(sprites.size()));
    const int columns = grid.columns;
    const float cell = grid.cell;
    const float labelHeight = std::clamp(cell * 0.16f, 14.0f, 30.0f);
    // Centres the columns when height limits the cell: 6 columns of 111.1 leave 53.3 units, 26.7
    // on each side.
    const float left = (kWidth - cell * static_cast<float>(columns)) * 0.5f;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const engine::Sprite& sprite = sprites[i];
        // Fills row by row: with 6 columns, index 13 lands in column 1 of row 2.
        const float x = left + cell * static_cast<float>(i % static_cast<std::size_t>(columns));
        const float y = kGridTop + cell * static_cast<float>(i / static_cast<std::size_t>(columns));
        Object* tile = Object::Create(sprite.id, root);
        tile->AddComponent<engine::RectTransform>()->Place(x + 2, y + 2, cell - 4, cell - 4);
        // Column plus row gives a checkerboard for even column counts too, where the index alone
        // would give stripes.
        const bool odd =
            ((i % static_cast<std::size_t>(columns)) + (i / static_cast<std::size_t>(columns))) % 2;
        tile->AddComponent<engine::Image>()->SetColor(odd ? Color{0.17f, 0.19f, 0.24f, 1}
                                                          : Color{0.21f, 0.23f, 0.29f, 1});
        // Points into the library's own list, so that list must stay in place as long as the tiles
        // can be tapped.
        const engine::Sprite* shown = &sprite;
        tile->AddComponent<engine::Button>()->AddClickListener([viewer, shown] {
            viewer.image->SetSprite(shown);
            viewer.caption->SetText(shown->id + "  <color=grey>" +
                                    std::to_string(static_cast<int>(shown->size.x)) + " x " +
                                    std::to_string(static_cast<int>(shown->size.y)) + "</color>");
            viewer.root->SetActive(true);
        });
        Object* picture = Object::Create("Picture", tile);
        // The picture ends 4 units above the id's strip, which fills the bottom `labelHeight` of
        // the tile.
        picture->AddComponent<engine::RectTransform>()->Place(4, 4, cell - 12,
                                                              cell - 12 - labelHeight);
        auto* image = picture->AddComponent<engine::Image>();
        image->SetSprite(&sprite);
        image->preserveAspect = true;
        image->raycastTarget = false;
        // Long ids get a smaller font so that they stay inside their tile.
        const float fit =
            (cell - 8) / (0.6f * static_cast<float>(std::max<std::size_t>(sprite.id.size(), 1)));
        // Takes a character as 0.6 of the font size wide. In a 111.1 cell, 10 characters could
        // take 17 but the strip's height limits them to 14; 20 characters would need 8.6 and get
        // the floor of 9.
        const int size = static_cast<int>(std::max(9.0f, std::min(labelHeight * 0.8f, fit)));
        engine::Text* id = AddLabel(tile, "Id", 0, cell - 4 - labelHeight, cell - 4, labelHeight,
                                    sprite.id, size, TextAnchor::MiddleCenter);
        id->SetWrap(false);
        id->SetOverflow(true);
    }
    if (sprites.empty())
        AddLabel(root, "Empty", 0, 500, kWidth, 80,
                 "<color=orange>No sprites in assets/sprites</color>", 32,
                 TextAnchor::MiddleCenter);

    // Each piece exercises a different case: colours by name and by hex with or without `color=`,
    // nesting, alpha, a tag other than colour, an unknown name and a missing close. The unclosed
    // one stays last so that no other case follows it.
    AddLabel(root, "Sample", 16, kSampleTop, kWidth - 32, 176,
             "<color=white>[12:00:01]normal</color> <color=yellow>[12:00:02]warning</color> "
             "<color=red>[12:00:03]error - e : trace</color>\n"
             "<#F7C315FF>gold +1.2K</color>, <color=#7FD3FF>nested <color=orange>orange"
             "</color> and back</color>, <color=#FFFFFF80>half white</color>\n"
             "a <b>literal</b> tag, <color=nonsense>an unknown colour</color>, "
             "<color=lime>unclosed to the end",
             22, TextAnchor::UpperLeft);
}

void RegisterGalleryScene(engine::Engine& engine) {
    engine.RegisterScene(kGalleryScene, BuildGalleryScene);
}

}  // namespace lanesmith
