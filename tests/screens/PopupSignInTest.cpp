/*
 * Runs the sign-in popup against a fake leaderboard server and checks its messages, its open
 * state, the answers it reports and the stored token. SignInScreen points the service
 * configuration at a server url and builds the popup's fields and buttons. Open then starts a
 * sign-in, Fill sets the fields, and LogIn or Register sends the form. Replies arrive while frames
 * are being pumped, so a test waits with Settled or PumpUntil before it reads a result. The server
 * is created before the screen, which needs its url.
 */
#include "screens/PopupSignIn.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/gui/TextField.h"
#include "screens/ScreensTestSupport.h"
#include "services/FakeLeaderboardServer.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"
#include "services/ServiceTestSupport.h"

namespace lanesmith {
namespace {

using engine::Object;

// Image and TextField share the box, while the Text sits on a stretched child that the field
// reaches through textComponent. Boxes are 84 high and callers place them 150 apart (300, 450,
// 600), so they do not overlap.
engine::TextField* MakeField(Object* parent, const char* name, float y) {
    Object* box = Object::Create(name, parent);
    box->AddComponent<engine::RectTransform>()->Place(100, y, 480, 84);
    box->AddComponent<engine::Image>();
    auto* field = box->AddComponent<engine::TextField>();
    Object* label = Object::Create("Text", box);
    label->AddComponent<engine::RectTransform>()->Stretch();
    field->textComponent = label->AddComponent<engine::Text>();
    return field;
}

// Both buttons get the same small rectangle, which does no harm because the tests call LogIn and
// Register directly and only read whether a button is interactable.
engine::Button* MakeButton(Object* parent, const char* name) {
    Object* object = Object::Create(name, parent);
    object->AddComponent<engine::RectTransform>()->Place(0, 0, 10, 10);
    object->AddComponent<engine::Image>();
    return object->AddComponent<engine::Button>();
}

struct SignInScreen : testing::ScreensFixture {
    explicit SignInScreen(const std::string& url) {
        // The base fixture is complete by now, so the engine runs before the service is
        // configured. The url has to be in place before the first request.
        OrvoGameConfiguration::SetInstance({url, "orvo/ping", "lanesmith"});
        OrvoManager::Instance().SetRequestTimeout(5);
        Object* object = Object::Create("PopupSignIn", popupRoot);
        popup = object->AddComponent<PopupSignIn>();
        popup->field_userName = MakeField(object, "UserName", 300);
        popup->field_password = MakeField(object, "Password", 450);
        popup->field_password->contentType = engine::TextField::ContentType::Password;
        // Enter in the password field reaches LogIn only through this listener, and the keyboard
        // test depends on it.
        popup->field_password->AddSubmitListener([this] { popup->LogIn(); });
        popup->field_email = MakeField(object, "Email", 600);
        popup->text_message = Object::Create("Message", object)->AddComponent<engine::Text>();
        popup->btn_login = MakeButton(object, "LogIn");
        popup->btn_register = MakeButton(object, "Register");
        popup->Init();
        h.Step();
    }
    // The configuration is a shared instance that would otherwise outlive this screen. This body
    // runs before the base destructor, while the engine is still up.
    ~SignInScreen() { OrvoGameConfiguration::ResetInstance(); }

    void Open() {
        // Answers are appended rather than overwritten, so a popup that reported twice would show
        // up as a longer vector.
        popup->Begin([this](bool signedIn) { answers.push_back(signedIn); });
        h.Step();
    }
    void Fill(const std::string& name, const std::string& password,
              const std::string& email = "") {
        popup->field_userName->SetText(name);
        popup->field_password->SetText(password);
        popup->field_email->SetText(email);
    }
    // Returns false if the popup is still busy when the pump gives up, which is why callers assert
    // on it before they read the message.
    bool Settled() {
        return testing::PumpUntil(h, [this] { return !popup->isBusy(); });
    }
    std::string Message() const { return popup->text_message->text(); }

    PopupSignIn* popup = nullptr;
    std::vector<bool> answers;
};

TEST(PopupSignInTest, RefusalsAndMissingFieldsAreSaidInPlainWords) {
    testing::FakeLeaderboardServer server;
    server.AddAccount("ann", "right");
    SignInScreen screen(server.url());
    struct Case {
        const char* name;
        const char* password;
        const char* email;
        bool registering;
        std::string message;
    };
    // Each row gets one step further than a simpler form would. The third has no e-mail and still
    // reaches the server, so only registering needs one; the last is complete and fails because
    // ann already has an account.
    const Case cases[] = {
        {"", "x", "", false, "Enter your user name."},
        {"ann", "", "", false, "Enter your password."},
        {"ann", "wrong", "", false, "Could not log in: wrong username or password"},
        {"ann", "x", "", true, "Enter your e-mail address to register."},
        {"ann", "x", "a@b", true, "Could not register: username already taken"},
    };
    screen.Open();
    // The cases share one open popup, so each also shows that the refusal before it left the form
    // usable and replaced the old message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        screen.Fill(c.name, c.password, c.email);
        c.registering ? screen.popup->Register() : screen.popup->LogIn();
        ASSERT_TRUE(screen.Settled());
        EXPECT_EQ(screen.Message(), c.message);
        EXPECT_TRUE(screen.popup->isOpened());
        EXPECT_TRUE(screen.popup->btn_login->interactable());
    }
    EXPECT_TRUE(screen.answers.empty());  // still open: nothing reported yet
    EXPECT_FALSE(OrvoManager::Instance().IsTokenLoaded());
}

TEST(PopupSignInTest, AServerThatCannotBeReachedIsSaidSo) {
    // Nothing is expected to listen on port 1 of the local machine, so the request fails without
    // any server in the test.
    SignInScreen screen("http://127.0.0.1:1");
    screen.Open();
    screen.Fill("ann", "pw");
    screen.popup->LogIn();
    ASSERT_TRUE(screen.Settled());
    EXPECT_EQ(screen.Message(), PopupSignIn::kUnreachable);
}

TEST(PopupSignInTest, TypingTheAccountAndEnterSignsInAndClosesWithTheTokenStored) {
    testing::FakeLeaderboardServer server;
    server.AddAccount("ann", "s3cret");
    SignInScreen screen(server.url());
    screen.Open();
    EXPECT_TRUE(screen.popup->field_userName->isFocused());
    // All four inputs are queued before a single step, so their order matters: the name goes to
    // the field focused on opening, Tab moves on to the password, and Enter submits it.
    engine::Input::InjectText("ann");
    engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Tab});
    engine::Input::InjectText("s3cret");
    engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Enter});
    screen.h.Step();
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return !screen.answers.empty(); }));
    // Comparing the whole vector checks both the value and that there was exactly one answer.
    EXPECT_EQ(screen.answers, std::vector<bool>{true});
    EXPECT_FALSE(screen.popup->isOpened());
    EXPECT_TRUE(OrvoManager::Instance().IsTokenLoaded());
    EXPECT_EQ(OrvoManager::Instance().UserName(), "ann");
    EXPECT_EQ(screen.popup->field_password->text(), "");  // a password is not kept

    // The next opening offers the name again and waits in the password field.
    screen.Open();
    EXPECT_EQ(screen.popup->field_userName->text(), "ann");
    EXPECT_TRUE(screen.popup->field_password->isFocused());
}

TEST(PopupSignInTest, ClosingReportsNoOnceAndAReplyAfterItIsDropped) {
    testing::FakeLeaderboardServer server;
    server.AddAccount("ann", "pw");
    SignInScreen screen(server.url());
    screen.Open();
    screen.Fill("ann", "pw");
    screen.popup->LogIn();  // the answer comes after the player closed the popup
    screen.popup->Close();
    screen.h.Step();
    EXPECT_EQ(screen.answers, std::vector<bool>{false});
    // The condition is never true, so this pumps for the full half second and gives the late reply
    // time to arrive. Its result has no meaning here; a reply that got through would add a true to
    // the answers.
    testing::PumpUntil(
        screen.h, [] { return false; }, 0.5);
    EXPECT_EQ(screen.answers, std::vector<bool>{false});
    EXPECT_FALSE(screen.popup->isOpened());
}

}  // namespace
}  // namespace lanesmith
