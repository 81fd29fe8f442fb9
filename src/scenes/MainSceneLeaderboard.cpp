/*
 * Builds the leaderboard popup, the sign-in popup and the service object behind them. The two
 * popup builders lay out the windows, hand each popup pointers to the labels, fields and areas it
 * works with, and bind the buttons to the popup's methods. The service reaches the sign-in window
 * only through a callback that looks the popup up when it runs, so the service can be built before
 * the popups exist. When the sign-in ends, that callback passes the result on and brings the
 * boards back to the front if they are still open.
 */
#include <string>

#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "platform/gui/TextField.h"
#include "scenes/UIBuild.h"
#include "scenes/UITemplates.h"
#include "screens/PopupLeaderboard.h"
#include "screens/PopupLeaderboard_LeaderboardUnit.h"
#include "screens/PopupSignIn.h"
#include "services/GameLeaderboard.h"
#include "ui/UISystem.h"

namespace lanesmith {

using namespace uibuild::shorthand;

namespace {

constexpr engine::Color kMuted{0.45f, 0.3f, 0.18f, 1};
constexpr engine::Color kRowLabel{0.32f, 0.2f, 0.1f, 1};
// The place discs of the podium: gold, silver, bronze; the others plain.
constexpr engine::Color kPodium[] = {
    uibuild::kGold, {0.76f, 0.78f, 0.82f, 1}, {0.8f, 0.5f, 0.24f, 1}};
constexpr engine::Color kPlainPlace{0.78f, 0.66f, 0.5f, 1};

// The sign-in window covers the boards' exactly, close button included.
constexpr float kWindowWidth = 640, kWindowHeight = 980;

// A row of the board: its place in a badge, the name, the score.
PopupLeaderboard_LeaderboardUnit* Row(Object* window, int place, float y) {
    Object* row = Box(window, "Row" + std::to_string(place), 40, y, 560, 100);
    auto* unit = row->AddComponent<PopupLeaderboard_LeaderboardUnit>();
    ImageBox(row, "Background", "ui_row", 0, 0, 560, 100);
    // Places count from 1, so place 1 takes kPodium[0] and place 3 takes kPodium[2]. From place 4
    // on the plain colour is used and the array is not indexed.
    const bool podium = place <= 3;
    // The disc sits inside the row's square plate.
    ImageBox(row, "PlaceBadge", "ui_circle", 30, 18, 58, 58,
             podium ? kPodium[place - 1] : kPlainPlace);
    Label(
        row, "Place", 30, 18, 58, 56, std::to_string(place),
        {30, TextAnchor::MiddleCenter, podium ? engine::Color::White() : kRowLabel, true, podium});
    // A row the board has no record for says so, instead of a bare number.
    unit->obj_vacant = &Label(row, "Vacant", 110, 0, 224, 96, "\u2014",
                              {32, TextAnchor::MiddleLeft, {0.62f, 0.5f, 0.38f, 1}, true})
                            ->gameObject();
    // The name and score share one node, while the dash for a vacant row is outside it at the
    // name's position. The row can therefore show the record or the dash; with both active they
    // would overprint.
    Object* content = uibuild::Fill(row, "Content");
    unit->obj_content = content;
    // The name and the score share the row without overlapping: a long name shrinks,
    // then is cut to its label (the widest short number fits the score's).
    unit->text_name = Label(content, "Name", 110, 0, 224, 96, "",
                            {32, TextAnchor::MiddleLeft, uibuild::kInk, true});
    unit->text_name->SetRichText(false);  // names come from other players
    unit->text_name->SetWrap(false);
    unit->text_name->SetMinFontSize(24);
    // The name ends at 110 + 224 = 334 and the score starts at 344, so the two never touch. The
    // score ends at 540, 20 short of the row's edge.
    unit->text_score = Label(content, "Score", 344, 0, 196, 96, "",
                             {32, TextAnchor::MiddleRight, {0.72f, 0.42f, 0.02f, 1}, true});
    unit->text_score->SetWrap(false);
    unit->text_score->SetMinFontSize(24);
    return unit;
}

// A labelled entry field of the sign-in window.
engine::TextField* Field(Object* window, const char* name, const char* caption, float y,
                         const char* placeholder, engine::TextField::ContentType type) {
    // Centres the 480-wide box in the window: (640 - 480) / 2 = 80 on each side. Caption and box
    // together take 44 + 84 = 128 in height, which sets the least distance between two fields.
    constexpr float kLeft = (kWindowWidth - 480) / 2;
    Label(window, std::string(name) + "Caption", kLeft + 10, y, 460, 40, caption,
          {28, TextAnchor::MiddleLeft, kRowLabel, true});
    Object* box = Box(window, name, kLeft, y + 44, 480, 84);
    uibuild::AddImage(box, "ui_white", {1, 0.98f, 0.93f, 1});
    // A line along the bottom of the box, covering the last 4 of its 84 units.
    ImageBox(box, "Edge", "ui_white", 0, 80, 480, 4, {0.55f, 0.38f, 0.2f, 1});
    auto* field = box->AddComponent<engine::TextField>();
    field->textComponent =
        Label(box, "Text", 20, 0, 440, 84, "", {32, TextAnchor::MiddleLeft, uibuild::kInk});
    field->placeholder = Label(box, "Placeholder", 20, 0, 440, 84, placeholder,
                               {30, TextAnchor::MiddleLeft, {0.6f, 0.52f, 0.44f, 1}});
    field->caret = ImageBox(box, "Caret", "ui_white", 20, 14, 3, 56, uibuild::kInk);
    field->contentType = type;
    // A starting limit chosen by type. BuildPopupSignIn replaces it for the user name and the
    // e-mail, while the password keeps 64.
    field->characterLimit = type == engine::TextField::ContentType::Password ? 64 : 32;
    return field;
}

engine::Button* WideButton(Object* window, const char* name, const char* sprite, float x, float y,
                           const char* label, std::function<void()> onClick) {
    // The callback was taken by value, so it can be moved on without another copy.
    return uibuild::ButtonBox(window, name, sprite, x, y, 220, 92, label, std::move(onClick), 34);
}

}  // namespace

void BuildPopupLeaderboard(Object* popupRoot, const engine::Config& tuning) {
    auto* popup = uibuild::PopupFrame<PopupLeaderboard>(popupRoot, "PopupLeaderboard");
    const std::vector<std::string> headers = tuning.Child("PopupLeaderboard").Strings("headers");
    // Copies only as many headers as both sides hold. Extra ones in the tuning are ignored, and if
    // there are too few, the popup's remaining headers keep the values they had.
    for (std::size_t i = 0; i < popup->headers.size() && i < headers.size(); ++i)
        popup->headers[i] = headers[i];

    constexpr float kWidth = kWindowWidth, kHeight = kWindowHeight;
    Object* window =
        uibuild::Window(&popup->gameObject(), "Window", kWidth, kHeight, &popup->text_header);
    // The button callbacks hold a bare pointer to the popup. The window that carries the buttons
    // is built under the popup's own object, so they belong to the same tree.
    uibuild::ButtonBox(window, "Previous", "icon_arrow_left", 36, 44, 84, 84, "",
                       [popup] { popup->PreviousLB(); });
    uibuild::ButtonBox(window, "Next", "icon_arrow_right", kWidth - 120, 44, 84, 84, "",
                       [popup] { popup->NextLB(); });
    // Sits over the window's corner: it starts at 640 - 74 = 566 and ends at 652, 12 past the
    // right edge, and rises 18 above the top.
    uibuild::ButtonBox(window, "Close", "icon_close", kWidth - 74, -18, 86, 86, "",
                       [popup] { popup->Close(); });
    // Below the inner plate's top edge, not on it.
    Label(window, "Caption", 40, 196, kWidth - 80, 36, "Top players",
          {26, TextAnchor::MiddleCenter, kMuted, true});
    // Rows are 100 high and 106 apart, starting just below the caption, which ends at 232. Five
    // rows end at 234 + 4 * 106 + 100 = 758, above the footer at 780; a sixth would end at 864 and
    // run into it.
    for (int i = 0; i < static_cast<int>(popup->units.size()); ++i)
        popup->units[static_cast<std::size_t>(i)] =
            Row(window, i + 1, 234 + static_cast<float>(i) * 106);
    // This note and the next one share one rectangle, over the rows. Shown together they would
    // overprint, so at most one of them may be active at a time.
    popup->obj_empty = &Label(window, "Empty", 60, 400, kWidth - 120, 200,
                              "No scores yet.\nPlay a run and be the first!",
                              {32, TextAnchor::MiddleCenter, kMuted, true})
                            ->gameObject();
    popup->obj_unreachable =
        &Label(window, "Unreachable", 60, 400, kWidth - 120, 200,
               "The boards cannot be reached right now.\nPlease try again later.",
               {32, TextAnchor::MiddleCenter, kMuted, true})
             ->gameObject();

    // Top of the footer, where the signed-in and signed-out areas occupy the same rectangle; only
    // one of them can be readable at a time. Children are placed relative to their area, so the
    // sign-out button's y of 194 - 780 = -586 puts it at 194 in the window.
    constexpr float kFooter = 780;
    Object* login = Box(window, "SignedIn", 40, kFooter, kWidth - 80, 150);
    uibuild::AddImage(login, "ui_panel")->raycastTarget = false;
    // The texts keep off the scroll's rolled edges.
    Label(login, "Caption", 48, 14, 280, 44, "Your best",
          {28, TextAnchor::MiddleLeft, kRowLabel, true});
    // The score takes 48 to 278 and the place 282 to 512, which leaves only 4 between them. That
    // is why both stay on one line and shrink instead of growing wider.
    popup->text_myScore = Label(login, "MyScore", 48, 58, 230, 76, "0",
                                {48, TextAnchor::MiddleLeft, {0.72f, 0.42f, 0.02f, 1}, true});
    popup->text_myScore->SetWrap(false);
    popup->text_myScore->SetMinFontSize(30);
    Label(login, "PlaceCaption", 282, 14, 230, 44, "Your place",
          {28, TextAnchor::MiddleRight, kRowLabel, true});
    popup->text_myPlace = Label(login, "MyPlace", 282, 58, 230, 76, "",
                                {40, TextAnchor::MiddleRight, uibuild::kInk, true});
    popup->text_myPlace->SetWrap(false);
    popup->text_myPlace->SetMinFontSize(26);
    // Ends the session here and for the next start. It belongs to the signed-in area, so it
    // shows only with it, but stands at the right of "Top players", clear of the figures.
    uibuild::ButtonBox(
        login, "ButtonSignOut", "ui_button_gray", kWidth - 80 - 136, 194 - kFooter, 132, 40,
        "Sign out", [popup] { popup->Logout(); }, 20);
    popup->obj_login = login;

    Object* notLogin = Box(window, "SignedOut", 40, kFooter, kWidth - 80, 150);
    // Inside the window's rim; a longer line (the expired session) takes two lines.
    popup->text_notLogin =
        Label(notLogin, "Line", 30, -4, kWidth - 140, 62, PopupLeaderboard::kSignInPrompt,
              {26, TextAnchor::MiddleCenter, kRowLabel, true});
    popup->text_notLogin->SetMinFontSize(20);
    // Centred in the 560-wide area: (640 - 80 - 280) / 2 = 140 on each side. The line above ends
    // at -4 + 62 = 58, exactly where the button begins.
    uibuild::ButtonBox(
        notLogin, "ButtonSignIn", "ui_button_green", (kWidth - 80 - 280) / 2.0f, 58, 280, 88,
        "Sign in", [popup] { popup->Login(); }, 36);
    popup->obj_notLogin = notLogin;
}

// The tuning is not used here; the parameter gives this builder the same signature as
// BuildPopupLeaderboard.
void BuildPopupSignIn(Object* popupRoot, const engine::Config& /*tuning*/) {
    auto* popup = uibuild::PopupFrame<PopupSignIn>(popupRoot, "PopupSignIn");
    constexpr float kWidth = kWindowWidth, kHeight = kWindowHeight;
    // The title is set once and never changed here, so its label is kept in a local instead of
    // being handed to the popup.
    engine::Text* title = nullptr;
    Object* window = uibuild::Window(&popup->gameObject(), "Window", kWidth, kHeight, &title);
    title->SetText("Sign in");
    uibuild::ButtonBox(window, "Close", "icon_close", kWidth - 74, -18, 86, 86, "",
                       [popup] { popup->Close(); });

    using Type = engine::TextField::ContentType;
    // The fields are 136 apart and each takes 128, leaving a gap of 8. The last one ends at 464 +
    // 128 = 592, above the message at 610.
    popup->field_userName =
        Field(window, "UserName", "User name", 192, "your name", Type::Standard);
    popup->field_password =
        Field(window, "Password", "Password", 328, "your password", Type::Password);
    popup->field_email =
        Field(window, "Email", "E-mail (to register)", 464, "you@example.org", Type::Email);
    popup->field_userName->characterLimit = 24;
    popup->field_email->characterLimit = 254;
    // Submitting a field does the same as one of the two buttons below: the user name and the
    // password log in, the e-mail registers.
    popup->field_userName->AddSubmitListener([popup] { popup->LogIn(); });
    popup->field_password->AddSubmitListener([popup] { popup->LogIn(); });
    popup->field_email->AddSubmitListener([popup] { popup->Register(); });

    popup->text_message = Label(window, "Message", 60, 610, kWidth - 120, 130, "",
                                {27, TextAnchor::MiddleCenter, uibuild::kInk, true});
    popup->text_message->SetRichText(false);  // the server's words, shown as written
    popup->text_message->SetLineSpacing(1.05f);

    // The two buttons line up with the fields' outer edges: this one runs from 80 to 300 and the
    // other from 340 to 560.
    popup->btn_login = WideButton(window, "ButtonLogIn", "ui_button_green", 80, 770, "Log in",
                                  [popup] { popup->LogIn(); });
    popup->btn_register = WideButton(window, "ButtonRegister", "ui_button", kWidth - 300, 770,
                                     "Register", [popup] { popup->Register(); });
}

void BuildGameLeaderboard(Object* scene) {
    // These values come from the settings file, not from the tuning that the popup builders are
    // given.
    const engine::Config settings =
        engine::Resources::LoadConfig("settings").Child("GameLeaderboard");
    auto* leaderboard = Object::Create("GameLeaderboard", scene)->AddComponent<GameLeaderboard>();
    leaderboard->updateFrequency = settings.Float("updateFrequency");
    leaderboard->databaseURL = settings.String("databaseURL");
    leaderboard->signInTimeoutSeconds = settings.Double("signInTimeoutSeconds");
    leaderboard->requestTimeoutSeconds = settings.Double("requestTimeoutSeconds");
    leaderboard->reconnectFirstSeconds = settings.Double("reconnectFirstSeconds");
    leaderboard->reconnectMaxSeconds = settings.Double("reconnectMaxSeconds");
    // Must answer through `done` on either path, since that is how the service learns the outcome.
    // With no sign-in popup to show, it reports failure at once.
    leaderboard->interactiveSignIn = [](std::function<void(bool)> done) {
        PopupSignIn* popup = UISystem::GetPopup<PopupSignIn>();
        if (!popup) return done(false);
        // `done` is moved into the inner callback so that it stays alive until the popup reports,
        // even if this function has already returned.
        popup->Begin([done = std::move(done)](bool signedIn) {
            done(signedIn);
            // The back key goes to the popup shown last: give it back to the boards.
            PopupLeaderboard* boards = UISystem::GetPopup<PopupLeaderboard>();
            // Only boards that are still open are shown again; without this check, signing in
            // would open a board that had been closed.
            if (boards && boards->isOpened()) UISystem::ShowPopup<PopupLeaderboard>();
        });
    };
}

}  // namespace lanesmith
