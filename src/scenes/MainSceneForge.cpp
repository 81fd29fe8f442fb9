// The forge panel's content and its forging animation. The panel's frame (backdrop,
// shades, title) comes from the panel builder; the result popup is built with the popups.
#include <string>

#include "forge/AlchemyAnimation.h"
#include "forge/PanelAlchemy.h"
#include "forge/PanelAlchemy_RandomTips.h"
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/UIBuild.h"
#include "scenes/UITemplates.h"

namespace lanesmith {

using namespace uibuild::shorthand;

namespace {

// Where the weapon stands on the panel; the animation starts from the same rectangle.
constexpr float kWeaponX = 230, kWeaponY = 300, kWeaponSize = 260;

// The forge button: a plate with the anvil and its caption. Both buttons sit in the same
// place; only the one for the weapon's next step is shown. While the player cannot pay, a
// grey plate with a dimmed anvil and caption covers it (the panel shows it), and the green
// or red plate underneath goes clear so its colour does not show at the rounded edges.
engine::Button* ForgeButton(Object* panel, const char* name, const char* sprite,
                            const char* caption, PanelAlchemy* forge, Object** greyed) {
    engine::Button* button = uibuild::ButtonBox(panel, name, sprite, 180, 902, 360, 108, "",
                                                [forge] { forge->PressForgeButton(); });
    button->disabledColor = engine::Color::White().WithAlpha(0);
    Object* object = &button->gameObject();
    ImageBox(object, "Icon", "icon_forge", 26, 14, 76, 76);
    const engine::Color white = engine::Color::White();
    Label(object, "Label", 100, 0, 236, 100, caption,
          {40, TextAnchor::MiddleCenter, white, true, true});

    Object* cover = Box(object, "Greyed", 0, 0, 360, 108);
    uibuild::AddImage(cover, "ui_button_gray")->raycastTarget = false;
    ImageBox(cover, "Icon", "icon_forge", 26, 14, 76, 76, {0.55f, 0.55f, 0.58f, 0.7f})
        ->raycastTarget = false;
    Label(cover, "Label", 100, 0, 236, 100, caption,
          {40, TextAnchor::MiddleCenter, {0.5f, 0.5f, 0.54f, 1}, true});
    cover->SetActive(false);
    *greyed = cover;
    return button;
}

void BuildStats(Object* panel, PanelAlchemy* forge) {
    Object* card = Box(panel, "Stats", 100, 660, 520, 232);
    uibuild::AddImage(card, "ui_panel")->raycastTarget = false;
    Label(card, "DamageCaption", 36, 10, 448, 34, "Base Damage",
          {24, TextAnchor::MiddleCenter, {0.26f, 0.15f, 0.08f, 0.75f}, true});
    forge->text_damage = Label(card, "Damage", 24, 40, 472, 44, "",
                               {32, TextAnchor::MiddleCenter, {0.7f, 0.16f, 0.1f, 1}, true});
    ImageBox(card, "Rule", "ui_white", 36, 88, 448, 3, {0.26f, 0.15f, 0.08f, 0.25f});
    forge->text_chance = Label(card, "Chance", 36, 94, 448, 46, "",
                               {30, TextAnchor::MiddleCenter, {0.16f, 0.42f, 0.2f, 1}, true});
    Object* price = Box(card, "Price", 100, 146, 320, 70);
    forge->obj_price = price;
    uibuild::AddImage(price, "ui_bar_bg")->raycastTarget = false;
    ImageBox(price, "GoldIcon", "gold_icon", -8, -6, 82, 82);
    forge->text_gold = Label(price, "Gold", 76, 0, 232, 66, "",
                             {40, TextAnchor::MiddleCenter, uibuild::kCream, true, true});
}

void BuildMaxLevel(Object* panel, PanelAlchemy* forge) {
    Object* marker = Box(panel, "MaxLevel", 150, 902, 420, 108);
    uibuild::AddImage(marker, "ui_button_gray")->raycastTarget = false;
    ImageBox(marker, "StarLeft", "icon_star", 22, 20, 68, 68);
    ImageBox(marker, "StarRight", "icon_star", 330, 20, 68, 68);
    // Three stars where the price plate stood on the card above: nothing is for sale.
    ImageBox(marker, "CardStarLeft", "icon_star", 88, -118, 62, 62);
    ImageBox(marker, "CardStarMiddle", "icon_star", 166, -132, 88, 88);
    ImageBox(marker, "CardStarRight", "icon_star", 270, -118, 62, 62);
    Label(marker, "Label", 90, 0, 240, 100, "MAX LEVEL",
          {38, TextAnchor::MiddleCenter, uibuild::kInk, true});
    forge->obj_maxLevel = marker;
}

void BuildTips(Object* panel, const engine::Config& tuning) {
    const engine::Config own = tuning.Child("PanelAlchemy_RandomTips");
    // Tall enough for a tip of three lines inside the plate's rim; a longer one shrinks.
    Object* box = Box(panel, "Tips", 40, 1016, 640, 106);
    uibuild::AddImage(box, "ui_bar_bg", {1, 1, 1, 0.9f})->raycastTarget = false;
    ImageBox(box, "Icon", "icon_tutorial", 12, 23, 60, 60);
    auto* tips = panel->AddComponent<PanelAlchemy_RandomTips>();
    tips->text_tip =
        Label(box, "Tip", 86, 10, 540, 86, "", {23, TextAnchor::MiddleLeft, uibuild::kCream});
    tips->text_tip->SetMinFontSize(18);
    tips->tips = own.Strings("tips");
    if (tips->tips.empty()) throw engine::ConfigError(own.path() + ".tips must hold a tip");
    tips->updateRate = own.Float("updateRate");
    tips->cooldown = own.Float("cooldown");
}

// Over the panel, under the header: it darkens the panel and takes every touch while it
// plays, so no second press can reach the buttons.
AlchemyAnimation* BuildAnimation(Object* panel, const engine::Config& tuning) {
    const engine::Config own = tuning.Child("AlchemyAnimation");
    Object* object = uibuild::Fill(panel, "AlchemyAnimation");
    auto* animation = object->AddComponent<AlchemyAnimation>();
    animation->sr_background = uibuild::AddImage(uibuild::Fill(object, "Background"), "ui_white",
                                                 engine::Color::Black().WithAlpha(0));

    // The node that moves and shakes carries the heat of the anvil behind the blade.
    Object* weapon = Box(object, "Weapon", kWeaponX, kWeaponY, kWeaponSize, kWeaponSize);
    animation->wpTf = weapon;
    ImageBox(weapon, "Heat", "fx_glow", -70, -70, kWeaponSize + 140, kWeaponSize + 140,
             {1, 0.5f, 0.12f, 0.85f});
    animation->sr_weapon = ImageBox(weapon, "Blade", "weapon_01", 0, 0, kWeaponSize, kWeaponSize);
    animation->sr_weapon->preserveAspect = true;

    const engine::Vector3 target = uibuild::Vector3Of(own, "position_target");
    Object* sparks =
        Box(object, "Sparks", kWeaponX + target.x, kWeaponY + target.y, kWeaponSize, kWeaponSize);
    auto* emitter = sparks->AddComponent<engine::ParticleEmitter>();
    emitter->drawInGui = true;
    emitter->sprite = uibuild::SpriteOf("fx_spark");
    emitter->maxParticles = 160;
    emitter->emissionRate = own.Float("sparkRate");
    const std::vector<float> lifetime = own.Floats("sparkLifetime");
    const std::vector<float> speed = own.Floats("sparkSpeed");
    const std::vector<float> size = own.Floats("sparkSize");
    if (lifetime.size() != 2 || speed.size() != 2 || size.size() != 2)
        throw engine::ConfigError(own.path() + ": spark ranges hold two numbers each");
    emitter->lifetimeMin = lifetime[0];
    emitter->lifetimeMax = lifetime[1];
    emitter->speedMin = speed[0];
    emitter->speedMax = speed[1];
    emitter->startSize = size[0];
    emitter->endSize = size[1];
    emitter->gravity = {0, own.Float("sparkGravity")};
    emitter->startColor = {1, 0.95f, 0.6f, 1};
    emitter->endColor = {1, 0.4f, 0.08f, 0};
    animation->shake_Particle = emitter;

    animation->sr_foreground = uibuild::AddImage(uibuild::Fill(object, "Foreground"), "ui_white",
                                                 engine::Color::White().WithAlpha(0));

    animation->scale_original = uibuild::Vector3Of(own, "scale_original");
    animation->scale_target = uibuild::Vector3Of(own, "scale_target");
    animation->position_original = uibuild::Vector3Of(own, "position_original");
    animation->position_target = target;
    animation->move_time = own.Float("move_time");
    animation->shake_delay = own.Float("shake_delay");
    animation->shake_time = own.Float("shake_time");
    animation->shake_random_val_original = own.Float("shake_random_val_original");
    animation->shake_random_val_target = own.Float("shake_random_val_target");
    animation->wp_flash_time = own.Float("wp_flash_time");
    animation->fg_flash_time_in = own.Float("fg_flash_time_in");
    animation->fg_flash_time_out = own.Float("fg_flash_time_out");
    animation->final_delay = own.Float("final_delay");
    return animation;
}

// A clear cover over the whole screen, beside the panels: while the forging plays it is
// lifted above the header, so a tap on the navigation bar only skips the forging.
Object* BuildInputShield(Object* panelRoot) {
    Object* shield = uibuild::Fill(panelRoot, "ForgeInputShield");
    uibuild::AddImage(shield, "ui_white", engine::Color::White().WithAlpha(0));
    shield->SetActive(false);
    return shield;
}

}  // namespace

void BuildForge(PanelAlchemy* forge, const engine::Config& tuning) {
    Object* panel = &forge->gameObject();
    forge->rearmDelay = tuning.Child("PanelAlchemy").Float("rearmDelay");
    ImageBox(panel, "WeaponStage", "ui_circle", 205, 275, 310, 310, {0.1f, 0.05f, 0.03f, 0.55f});
    ImageBox(panel, "WeaponGlow", "fx_glow", 170, 250, 380, 360, {1, 0.72f, 0.35f, 0.95f});
    forge->sword_sr =
        ImageBox(panel, "Weapon", "weapon_01", kWeaponX, kWeaponY, kWeaponSize, kWeaponSize);
    forge->sword_sr->preserveAspect = true;

    Object* ribbon = Box(panel, "WeaponRibbon", 150, 574, 420, 80);
    uibuild::AddImage(ribbon, "ui_tab_active")->raycastTarget = false;
    forge->text_weaponName = Label(ribbon, "WeaponName", 0, 0, 420, 76, "",
                                   {34, TextAnchor::MiddleCenter, uibuild::kInk, true});

    BuildStats(panel, forge);
    forge->btn_enhance = ForgeButton(panel, "ButtonEnhance", "ui_button_green", "ENHANCE", forge,
                                     &forge->obj_enhance_greyed);
    forge->obj_button_enhance = &forge->btn_enhance->gameObject();
    forge->btn_upgrade = ForgeButton(panel, "ButtonUpgrade", "ui_button_red", "UPGRADE", forge,
                                     &forge->obj_upgrade_greyed);
    forge->obj_button_upgrade = &forge->btn_upgrade->gameObject();
    BuildMaxLevel(panel, forge);
    BuildTips(panel, tuning);
    forge->alchemyAnimation = BuildAnimation(panel, tuning);
    forge->alchemyAnimation->obj_inputShield = BuildInputShield(panel->parent());
}

}  // namespace lanesmith
