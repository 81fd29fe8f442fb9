// The in-play HUD and the result screen, in layout units of the 720 x 1280 reference space.
#include <string>
#include <vector>

#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/gui/Widgets.h"
#include "play/BlockController.h"
#include "play/CoinController.h"
#include "play/CoinText.h"
#include "play/CoinTextFactory.h"
#include "play/CombatController.h"
#include "play/CombatText.h"
#include "play/CombatTextFactory.h"
#include "play/GameplayController.h"
#include "play/LaneKeyGate.h"
#include "play/PanelGameplay_SingleBounceElement.h"
#include "play/PopupGameResult.h"
#include "play/PopupGameplay.h"
#include "play/PopupGameplay_ButtonArrow.h"
#include "play/PopupGameplay_DoubleBounceElement.h"
#include "play/PopupGameplay_LoopPulseElement.h"
#include "scenes/GameplayTemplates.h"
#include "scenes/LabelShadow.h"
#include "scenes/UIBuild.h"
#include "ui/UISystem.h"

namespace lanesmith {

using engine::Button;
using engine::Color;
using engine::Config;
using engine::CreatePlacedChild;
using engine::CreateStretchedChild;
using engine::Image;
using engine::Object;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vector3;

namespace {

constexpr Color kInk{0.33f, 0.2f, 0.11f, 1};  // dark brown on the cream panels
constexpr Color kGold{1, 0.84f, 0.25f, 1};
constexpr Color kShadow{0.08f, 0.06f, 0.1f, 0.55f};
constexpr Color kCombo{1, 0.64f, 0.2f, 1};  // the auto-combo's warm orange

// The HUD's images take no touches unless asked; a null `sprite` is a plain rectangle.
Image* AddImage(Object* object, const char* sprite, Color color = Color::White(),
                bool raycast = false) {
    return engine::AttachImage(object, sprite ? uibuild::SpriteOf(sprite) : nullptr, color,
                               raycast);
}

Text* AddLabel(Object* object, std::string text, int size, Color color,
               TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = true) {
    // One line each, free to run past its rectangle: the HUD's numbers must never wrap.
    Text* label = engine::AttachText(object, std::move(text), size, color, alignment, bold);
    label->SetWrap(false);
    label->SetOverflow(true);
    return label;
}

// A label with a soft shadow beneath it, readable over any backdrop. Both are children
// of one object (`name`), which is the one to pulse.
Text* AddShadowedLabel(Object* parent, const char* name, float x, float y, float w, float h,
                       std::string text, int size, Color color,
                       TextAnchor alignment = TextAnchor::MiddleCenter) {
    Object* holder = CreatePlacedChild(parent, name, x, y, w, h);
    Object* shadow = CreateStretchedChild(holder, "Shadow");
    shadow->transform().SetLocalPosition({3, 3, 0});
    Text* shadowLabel = AddLabel(shadow, text, size, kShadow, alignment);
    Text* label =
        AddLabel(CreateStretchedChild(holder, "Label"), std::move(text), size, color, alignment);
    auto* follow = holder->AddComponent<LabelShadow>();
    follow->source = label;
    follow->shadow = shadowLabel;
    return label;
}

// Puts a shadow copy of `label` (a child of `holder`) beneath it and returns the label.
Text* AddShadow(Object* holder, Text* label) {
    Object* shadow = CreateStretchedChild(holder, "Shadow");
    shadow->SetAsFirstSibling();
    shadow->transform().SetLocalPosition({3, 3, 0});
    Text* shadowLabel =
        AddLabel(shadow, label->text(), label->fontSize(), kShadow, label->alignment());
    auto* follow = holder->AddComponent<LabelShadow>();
    follow->source = label;
    follow->shadow = shadowLabel;
    return label;
}

Object* MakeCombatText(Object* parent) {
    Object* object = Object::Create("CombatText", parent);
    object->SetActive(false);
    auto* rt = object->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};  // local position = layout point
    rt->sizeDelta = {280, 64};
    auto* text = object->AddComponent<CombatText>();
    text->text =
        AddShadow(object, AddLabel(CreateStretchedChild(object, "Label"), "0", 46, Color::White()));
    return object;
}

Object* MakeCoinText(Object* parent) {
    Object* object = Object::Create("CoinText", parent);
    object->SetActive(false);
    auto* rt = object->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {220, 52};
    auto* text = object->AddComponent<CoinText>();
    text->text_coin =
        AddShadow(object, AddLabel(CreateStretchedChild(object, "Label"), "+0", 34, kGold));
    return object;
}

template <class Bounce>
Bounce* AddBounce(Object* object, Vector3 vector) {
    auto* bounce = object->AddComponent<Bounce>();
    bounce->bounceVector = vector;
    return bounce;
}

// An image bar with a fill on top: returns the fill.
Image* MakeBar(Object* parent, const char* name, float x, float y, float w, float h, Color fill) {
    Object* bar = CreatePlacedChild(parent, name, x, y, w, h);
    AddImage(bar, "ui_bar_bg");
    Object* fillObject = CreateStretchedChild(bar, "Fill");
    return AddImage(fillObject, "ui_bar_fill", fill);
}

// The HUD's widgets, each under `root`, the HUD's object, in drawing order.

// The lane buttons, with their arrows and the gate that lets the keys follow them. They
// come first, so every display drawn later sits above them; none of the displays over the
// lanes takes the pointer.
void BuildLaneButtons(Object* root, PopupGameplay* hud, BlockController* blocks,
                      const Config& own) {
    // A lane takes the tap as the finger lands, wherever it slides afterwards.
    Object* left = CreatePlacedChild(root, "ButtonLeft", 0, 690, 360, 590);
    hud->button_Left = left->AddComponent<Button>();
    hud->button_Left->actsOnPress = true;
    hud->button_Left->AddClickListener([blocks] { blocks->TouchLeft(); });
    Object* right = CreatePlacedChild(root, "ButtonRight", 360, 690, 360, 590);
    hud->button_Right = right->AddComponent<Button>();
    hud->button_Right->actsOnPress = true;
    hud->button_Right->AddClickListener([blocks] { blocks->TouchRight(); });
    auto* keyGate = root->AddComponent<LaneKeyGate>();
    keyGate->hud = hud;
    blocks->keyGate = keyGate;
    Object* arrowLeft = CreatePlacedChild(left, "ArrowLeft", 14, 430, 104, 104);
    AddImage(arrowLeft, "lane_arrow_left");
    hud->buttonArr_LeftButton = arrowLeft->AddComponent<PopupGameplay_ButtonArrow>();
    Object* arrowRight = CreatePlacedChild(right, "ArrowRight", 360 - 14 - 104, 430, 104, 104);
    AddImage(arrowRight, "lane_arrow_right");
    hud->buttonArr_RightButton = arrowRight->AddComponent<PopupGameplay_ButtonArrow>();
    for (PopupGameplay_ButtonArrow* arrow :
         {hud->buttonArr_LeftButton, hud->buttonArr_RightButton}) {
        arrow->spd = own.Float("arrowSpd");
        arrow->target = uibuild::Vector3Of(own, "arrowTarget");
    }
}

// The header: the current map on the left, the next on the right, the waves between.
void BuildHeader(Object* root, PopupGameplay* hud, const Config& own) {
    const Vector3 single = uibuild::Vector3Of(own, "singleBounceVector");
    hud->sprite_wave_unlock = uibuild::SpriteOf(own.String("sprite_wave_unlock"));
    hud->sprite_wave_lock = uibuild::SpriteOf(own.String("sprite_wave_lock"));
    Object* header = CreatePlacedChild(root, "Header", 0, 0, 720, 160);
    AddImage(header, "ui_header");
    Object* previousMap = CreatePlacedChild(header, "CurrentMap", 22, 18, 116, 116);
    hud->image_previousMap = AddImage(previousMap, nullptr);
    Object* previousBadge = CreatePlacedChild(previousMap, "Number", 70, 70, 56, 56);
    AddImage(previousBadge, "ui_badge");
    hud->text_previousMap =
        AddLabel(CreateStretchedChild(previousBadge, "Text"), "1", 30, Color::White());
    hud->bounceEle_textPreviousMap =
        AddBounce<PanelGameplay_SingleBounceElement>(previousBadge, single);
    Object* nextMap = CreatePlacedChild(header, "NextMap", 596, 30, 96, 96);
    hud->image_nextMap = AddImage(nextMap, nullptr, {0.8f, 0.8f, 0.8f, 1});
    Object* nextBadge = CreatePlacedChild(nextMap, "Number", 56, 56, 48, 48);
    AddImage(nextBadge, "ui_badge", {0.55f, 0.55f, 0.6f, 1});
    hud->text_nextMap = AddLabel(CreateStretchedChild(nextBadge, "Text"), "2", 26, Color::White());
    hud->bounceEle_textNextMap = AddBounce<PanelGameplay_SingleBounceElement>(nextBadge, single);
    const int waves = own.Int("waveCount");
    const float pip = 30;
    const float gap = 10;
    const float wavesWidth = waves * pip + (waves - 1) * gap;
    for (int i = 0; i < waves; ++i) {
        Object* pipObject =
            CreatePlacedChild(header, "Wave", 360 - wavesWidth / 2 + i * (pip + gap), 42, pip, pip);
        hud->image_waves.push_back(AddImage(pipObject, nullptr));
    }
    hud->text_wave = AddLabel(CreatePlacedChild(header, "WaveText", 180, 84, 360, 48), "Wave 1/10",
                              32, Color::White());
}

// Gold on the left, the combo on the right.
void BuildGoldAndCombo(Object* root, PopupGameplay* hud, const Config& own) {
    Object* goldIcon = CreatePlacedChild(root, "GoldIcon", 22, 172, 54, 54);
    AddImage(goldIcon, "gold_icon");
    hud->bounceEle_goldIcon = AddBounce<PopupGameplay_DoubleBounceElement>(
        goldIcon, uibuild::Vector3Of(own, "doubleBounceVector"));
    hud->text_gold = AddShadowedLabel(root, "GoldText", 86, 172, 280, 54, "0", 38, kGold,
                                      TextAnchor::MiddleLeft);
    AddShadowedLabel(root, "ComboLabel", 400, 172, 150, 54, "COMBO", 26, Color::White(),
                     TextAnchor::MiddleRight);
    hud->text_percent = AddShadowedLabel(root, "ComboText", 556, 172, 142, 54, "0%", 40,
                                         Color::White(), TextAnchor::MiddleRight);
    // The percent pulses about its right edge, which keeps the HUD's side margin.
    Object* percent = hud->text_percent->gameObject().parent();
    auto* percentRect = percent->GetComponent<RectTransform>();
    percentRect->pivot = {1, 0.5f};
    percentRect->Place(556, 172, 142, 54);
    hud->bounceEle_percent = AddBounce<PanelGameplay_SingleBounceElement>(
        percent, uibuild::Vector3Of(own, "singleBounceVector"));
}

// The monster's hit points.
void BuildHpBar(Object* root, PopupGameplay* hud) {
    hud->image_hpbar = MakeBar(root, "HpBar", 110, 244, 500, 40, {1, 0.35f, 0.3f, 1});
    hud->text_hp = AddShadowedLabel(root, "HpText", 110, 240, 500, 48, "0", 30, Color::White());
}

// How to play, until the first tap.
void BuildHowToPlayButton(Object* root, PopupGameplay* hud) {
    Object* howTo = CreatePlacedChild(root, "HowToPlay", 622, 236, 76, 76);
    AddImage(howTo, "icon_tutorial", Color::White(), true);
    howTo->AddComponent<Button>()->AddClickListener([hud] { hud->HowToPlay(); });
    hud->object_buttonHowtoPlay = howTo;
}

// The countdown.
void BuildTimeBar(Object* root, PopupGameplay* hud) {
    hud->image_timebar = MakeBar(root, "TimeBar", 60, 650, 600, 32, {0.45f, 0.9f, 1, 1});
    Object* notice = CreatePlacedChild(root, "TimeBarNotice", 60, 664, 600, 4);
    hud->image_timeBarNotice = AddImage(notice, "ui_white");
}

// The auto-combo at work, between the monster and the lanes it plays by itself.
void BuildAutoComboSign(Object* root, PopupGameplay* hud, const Config& own) {
    Object* autoCombo = CreatePlacedChild(root, "AutoCombo", 220, 700, 280, 64);
    autoCombo->SetActive(false);
    AddImage(autoCombo, "ui_button");
    AddShadowedLabel(autoCombo, "Caption", 0, 0, 280, 64, "AUTO COMBO", 32, Color::White());
    auto* pulse = autoCombo->AddComponent<PopupGameplay_LoopPulseElement>();
    pulse->pulseScale = own.Float("autoComboPulseScale");
    pulse->pulseRate = own.Float("autoComboPulseRate");
    hud->object_autoCombo = autoCombo;
}

// The damage and gold numbers that float above the field and the bars: the pools of both
// kinds of text are parented here.
void BuildFloatingTexts(Object* root, GameplayController* gameplay, const Config& combatTuning) {
    Object* texts = CreateStretchedChild(root, "FloatingTexts");
    Object* spawn = Object::Create("CombatTextSpawnpoint", texts);
    const std::vector<float> at = combatTuning.Floats("combatTextSpawnpoint");
    if (at.size() != 2)
        throw engine::ConfigError(combatTuning.path() + ".combatTextSpawnpoint needs x and y");
    spawn->transform().SetLocalPosition({at[0], at[1], 0});
    CombatController* combat = gameplay->combatController;
    combat->combatTextSpawnpoint = &spawn->transform();
    combat->factory->instanceTemplate = MakeCombatText;
    combat->factory->root = texts;
    combat->combatTextColor = Color::White();
    combat->combatTextAutoComboColor = kCombo;
    CoinController* coins = gameplay->coinController;
    coins->coinTextFactory->instanceTemplate = MakeCoinText;
    coins->coinTextFactory->root = texts;
}

// The stun overlay over the lanes, with a caption that has its own fade: it must stay
// readable while the tint fades.
void BuildStunOverlay(Object* root, PopupGameplay* hud) {
    Object* freeze = CreatePlacedChild(root, "FreezeUI", 0, 690, 720, 590);
    hud->image_FreezeUI = AddImage(freeze, nullptr, {0.55f, 0.8f, 1, 0.4f});
    freeze->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    AddImage(CreatePlacedChild(freeze, "Stars", 240, 170, 240, 144), "fx_stun");
    Object* stunCaption = CreatePlacedChild(root, "StunCaption", 160, 1010, 400, 70);
    stunCaption->SetActive(false);
    stunCaption->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    AddShadowedLabel(stunCaption, "Caption", 0, 0, 400, 70, "STUNNED", 52, Color::White());
    hud->object_stunCaption = stunCaption;
}

// The end overlay, over everything.
void BuildEndOverlay(Object* root, PopupGameplay* hud) {
    Object* poison = CreateStretchedChild(root, "PoisonUI");
    hud->image_PoisonUI = AddImage(poison, nullptr, {0.12f, 0.05f, 0.16f, 0.6f});
    poison->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    hud->text_endCaption =
        AddShadowedLabel(poison, "Caption", 60, 520, 600, 120, "TIME'S UP!", 84, Color::White());
}

// The pause overlay, over everything and taking every touch while it shows.
void BuildPauseOverlay(Object* root, PopupGameplay* hud) {
    Object* paused = CreateStretchedChild(root, "Paused");
    paused->SetActive(false);
    AddImage(paused, nullptr, {0.05f, 0.04f, 0.1f, 0.55f}, true);
    Object* pausedPanel = CreatePlacedChild(paused, "Panel", 170, 530, 380, 200);
    AddImage(pausedPanel, "ui_panel");
    AddLabel(CreatePlacedChild(pausedPanel, "Title", 0, 34, 380, 80), "PAUSED", 56, kInk);
    AddLabel(CreatePlacedChild(pausedPanel, "Hint", 0, 116, 380, 44), "The run waits for you", 24,
             {0.45f, 0.4f, 0.35f, 1}, TextAnchor::MiddleCenter, false);
    hud->object_paused = paused;
}

// The result screen's widgets, each on `panel`, top to bottom.

// The rows sit on ui_row stretched to kRowWidth: its icon well spans 18 to 118 of the
// sprite's 640 units of width, and sits a little above the middle (the plate has a shadow).
// Caption and value have columns of their own and shrink to stay in them.
constexpr float kRowX = 40, kRowWidth = 520, kRowHeight = 84;
constexpr float kRowWellX = kRowWidth * 68 / 640;
constexpr float kRowWellCentre = 66.0f / 140;  // of the row's height
constexpr float kRowIcon = 52;
constexpr float kCaptionX = kRowWidth * 132 / 640;
constexpr float kValueRight = kRowWidth - 20;
constexpr float kCountWidth = 110;  // a level or a combo
constexpr float kGoldWidth = 202;   // the widest short number at its smallest size
constexpr float kGap = 8;
constexpr float kCountCaption = kValueRight - kCountWidth - kGap - kCaptionX;
constexpr float kGoldCaption = kValueRight - kGoldWidth - kGap - kCaptionX;

// A row on the art set's plate, with an icon in its well.
Object* MakeResultRow(Object* panel, const char* name, float y, float h, const char* icon) {
    Object* line = CreatePlacedChild(panel, name, kRowX, y, kRowWidth, h);
    AddImage(line, "ui_row", {1, 1, 1, 0.9f});
    const float wellCentre = h * kRowWellCentre;
    AddImage(CreatePlacedChild(line, "Icon", kRowWellX - kRowIcon / 2, wellCentre - kRowIcon / 2,
                               kRowIcon, kRowIcon),
             icon);
    return line;
}

// The caption after the icon.
Text* AddRowCaption(Object* line, const char* text, float width, float y, float h) {
    Text* label = AddLabel(CreatePlacedChild(line, "Caption", kCaptionX, y, width, h), text, 28,
                           kInk, TextAnchor::MiddleLeft);
    label->SetOverflow(false);
    label->SetMinFontSize(18);
    return label;
}

// The value at the right.
Text* AddRowValue(Object* line, float width, Color color) {
    Text* label =
        AddLabel(CreatePlacedChild(line, "Value", kValueRight - width, 0, width, kRowHeight), "0",
                 40, color, TextAnchor::MiddleRight);
    label->SetMinFontSize(20);
    return label;
}

void BuildResultHeader(Object* panel, PopupGameResult* result) {
    Object* title = CreatePlacedChild(panel, "Header", 0, 36, 600, 90);
    result->text_header = AddShadow(
        title, AddLabel(CreateStretchedChild(title, "Label"), "TIME OUT!", 52, Color::White()));
}

void BuildHighestLevelRow(Object* panel, PopupGameResult* result) {
    Object* highest = MakeResultRow(panel, "HighestLevel", 146, kRowHeight, "icon_star");
    AddRowCaption(highest, "HIGHEST LEVEL", kCountCaption, 0, kRowHeight);
    result->text_highestLevel = AddRowValue(highest, kCountWidth, kInk);
}

// Only a streak that a trap or poison ended counts: said here, so that a flawless run's 0
// does not read as a fault.
void BuildBestComboRow(Object* panel, PopupGameResult* result) {
    constexpr float kComboHeight = 104;
    Object* combo = MakeResultRow(panel, "BestCombo", 240, kComboHeight, "block_sword");
    // The note takes two lines at a size still readable in a narrow window.
    AddRowCaption(combo, "BEST COMBO", kCountCaption, 4, 40);
    Text* note = AddLabel(CreatePlacedChild(combo, "Note", kCaptionX, 44, kCountCaption, 56),
                          "counts streaks ended by a trap or poison", 22, {0.45f, 0.4f, 0.35f, 1},
                          TextAnchor::UpperLeft, false);
    note->SetWrap(true);
    note->SetOverflow(false);
    note->SetMinFontSize(20);
    result->text_bestCombo = AddRowValue(combo, kCountWidth, kInk);
    result->text_bestCombo->gameObject().GetComponent<RectTransform>()->Place(
        kValueRight - kCountWidth, 0, kCountWidth, kComboHeight * kRowWellCentre * 2);
}

// The caption gains a bonus ("GOLD EARN [200%]"), which goes to a second line; its size
// keeps "GOLD EARN" itself on one line, with a bonus or without.
void BuildGoldEarnRow(Object* panel, PopupGameResult* result) {
    Object* gold = MakeResultRow(panel, "GoldEarn", 354, kRowHeight, "gold_icon");
    result->text_goldEarnLabel = AddRowCaption(gold, "GOLD EARN", kGoldCaption, 4, kRowHeight - 16);
    result->text_goldEarnLabel->SetFontSize(25);
    result->text_goldEarnLabel->SetWrap(true);
    result->text_goldEarnLabel->SetLineSpacing(0.9f);
    result->text_goldEarn = AddRowValue(gold, kGoldWidth, kInk);
}

// The video offer, its reward, or the notice that none can be offered: one place, one of
// the three at a time.
void BuildVideoOffer(Object* panel, PopupGameResult* result) {
    Object* video = CreatePlacedChild(panel, "VideoButton", 150, 446, 300, 100);
    AddImage(video, "ui_button_green", Color::White(), true);
    video->AddComponent<Button>()->AddClickListener([result] { result->WatchVideo(); });
    AddImage(CreatePlacedChild(video, "Icon", 18, 18, 64, 64), "icon_video");
    AddLabel(CreatePlacedChild(video, "Label", 86, 0, 200, 100), "GOLD x2", 34, Color::White());
    result->object_videoButton = video;
    Object* bonus = MakeResultRow(panel, "BonusShow", 452, kRowHeight, "icon_video");
    AddRowCaption(bonus, "BONUS", kGoldCaption, 0, kRowHeight);
    result->text_bonusGold = AddRowValue(bonus, kGoldWidth, {0.2f, 0.55f, 0.15f, 1});
    result->object_bonusShow = bonus;
    Object* none = CreatePlacedChild(panel, "VideoNotAvailable", 40, 446, 520, 100);
    AddLabel(none, "No bonus video right now", 28, {0.45f, 0.4f, 0.35f, 1});
    result->object_videoNotAvailable = none;
}

void BuildCloseButton(Object* panel, PopupGameResult* result) {
    Object* close = CreatePlacedChild(panel, "Close", 150, 620, 300, 100);
    AddImage(close, "ui_button", Color::White(), true);
    result->button_close = close->AddComponent<Button>();
    result->button_close->AddClickListener([result] { result->Close(); });
    AddLabel(CreateStretchedChild(close, "Label"), "CONTINUE", 36, Color::White());
}

}  // namespace

Object* MakePopupGameplay(Object* popupRoot, GameplayController* gameplay, const Config& tuning) {
    const Config own = tuning.Child("PopupGameplay");
    Object* root = CreateStretchedChild(popupRoot, "PopupGameplay");
    auto* hud = root->AddComponent<PopupGameplay>();
    hud->gameplay = gameplay;
    hud->stunCaptionHoldShare = own.Float("stunCaptionHoldShare");
    hud->resumeDelay = own.Float("resumeDelay");

    BuildLaneButtons(root, hud, gameplay->blockController, own);
    BuildHeader(root, hud, own);
    BuildGoldAndCombo(root, hud, own);
    BuildHpBar(root, hud);
    BuildHowToPlayButton(root, hud);
    BuildTimeBar(root, hud);
    BuildAutoComboSign(root, hud, own);
    BuildFloatingTexts(root, gameplay, tuning.Child("CombatController"));
    BuildStunOverlay(root, hud);
    BuildEndOverlay(root, hud);
    BuildPauseOverlay(root, hud);
    return root;
}

void BuildPopupGameResult(Object* popupRoot, const Config& tuning) {
    const Config own = tuning.Child("PopupGameResult");
    Object* root = CreateStretchedChild(popupRoot, "PopupGameResult");
    auto* result = root->AddComponent<PopupGameResult>();
    result->animTime = own.Float("animTime");
    result->animDelay = own.Float("animDelay");
    result->minTimeToShowAds = own.Double("minTimeToShowAds");

    AddImage(root, nullptr, {0, 0, 0, 0.62f}, true);  // dims and blocks what lies beneath
    Object* panel = CreatePlacedChild(root, "Panel", 60, 230, 600, 800);
    AddImage(panel, "ui_popup");
    BuildResultHeader(panel, result);
    BuildHighestLevelRow(panel, result);
    BuildBestComboRow(panel, result);
    BuildGoldEarnRow(panel, result);
    BuildVideoOffer(panel, result);
    BuildCloseButton(panel, result);
}

void BuildPopupGameplay(Object* popupRoot, const Config& tuning) {
    MakePopupGameplay(popupRoot, MakePlayField(nullptr, tuning), tuning);
}

}  // namespace lanesmith
