/*
 * Runs the sign-in form and reports the outcome through the callback given to Begin. LogIn and
 * Register check the fields, mark the popup busy and send a request; a successful registration
 * continues into SendLogin, so both routes end in the same reply handler. The opening counter ties
 * each reply to the showing that sent it. Finish clears the callback as it calls it, which lets
 * success and closing both call Finish while only the first is heard.
 */
#include "screens/PopupSignIn.h"

#include <cassert>

#include "platform/gui/Button.h"
#include "platform/gui/Text.h"
#include "platform/gui/TextField.h"
#include "services/OrvoManager.h"
#include "ui/UISystem.h"

namespace lanesmith {

namespace {

// The server's refusal in the popup: its own words, after what failed.
std::string Refusal(const std::string& what, const NetworkMsg& reply) {
    // A missing error text and a transport failure both count as no answer from the server, so the
    // prefix in `what` is left out for them.
    if (reply.error.empty() || reply.error == OrvoManager::kTransportFailure)
        return PopupSignIn::kUnreachable;
    return what + ": " + reply.error;
}

}  // namespace

void PopupSignIn::Begin(Done done) {
    // A sign-in still waiting for its answer hears "no" first.
    if (done_) std::exchange(done_, nullptr)(false);
    done_ = std::move(done);
    UISystem::ShowPopup<PopupSignIn>();
}

// Example: a request sent at count 1 is stale once the popup closes (2), and stays stale after it
// reopens (3).
bool PopupSignIn::Current(const std::weak_ptr<int>& guard, int opening) const {
    const auto alive = guard.lock();
    return alive && *alive == opening;
}

void PopupSignIn::OnPostInit() {
    // The fields, the message and the buttons are used without asking: checked once, here.
    assert(field_userName && field_password && field_email &&
           "PopupSignIn: the scene must wire the name, password and e-mail fields");
    assert(text_message && btn_login && btn_register &&
           "PopupSignIn: the scene must wire the message and both buttons");
}

void PopupSignIn::OnPostShow() {
    ++*opening_;
    SetBusy(false, "");
    field_password->SetText("");
    // A name already in the field is kept; the remembered one only fills an empty field. Focus
    // then goes to the first of name and password that still needs typing.
    if (field_userName->text().empty()) field_userName->SetText(OrvoManager::Instance().UserName());
    if (field_userName->text().empty())
        field_userName->Focus();
    else
        field_password->Focus();
}

void PopupSignIn::OnPreClose() {
    // Raised before the callback runs, so a reply still on its way no longer matches. The buttons
    // stay as they are until OnPostShow enables them again.
    ++*opening_;
    busy_ = false;
    field_password->SetText("");  // a password is not kept on screen
    Finish(false);
}

bool PopupSignIn::ReadFields(std::string& name, std::string& password) {
    name = field_userName->text();
    password = field_password->text();
    if (name.empty()) {
        ShowError("Enter your user name.");
        field_userName->Focus();
        return false;
    }
    if (password.empty()) {
        ShowError("Enter your password.");
        field_password->Focus();
        return false;
    }
    return true;
}

void PopupSignIn::LogIn() {
    std::string name, password;
    // busy_ is tested first: ReadFields may call ShowError, which would clear the busy state while
    // a request is still running.
    if (busy_ || !ReadFields(name, password)) return;
    SetBusy(true, "Logging in...");
    SendLogin(std::move(name), std::move(password));
}

void PopupSignIn::Register() {
    std::string name, password;
    if (busy_ || !ReadFields(name, password)) return;
    const std::string email = field_email->text();
    if (email.empty()) {
        ShowError("Enter your e-mail address to register.");
        field_email->Focus();
        return;
    }
    // Set before sending, so that whatever the reply handler shows comes after this message.
    SetBusy(true, "Creating your account...");
    std::weak_ptr<int> guard = opening_;
    const int opening = *opening_;
    OrvoManager::Instance().Register(
        name, password, email,
        [this, guard, opening, name, password](const NetworkMsg_Register& reply) {
            if (!Current(guard, opening)) return;
            if (!reply.isSuccess) {
                ShowError(Refusal("Could not register", reply));
                return;
            }
            // The popup stays busy between the two requests. If this login is refused, the account
            // exists already and the player can use LogIn.
            SendLogin(name, password);  // the new account signs in at once
        });
}

void PopupSignIn::SendLogin(std::string name, std::string password) {
    std::weak_ptr<int> guard = opening_;
    const int opening = *opening_;
    // The name is copied, not moved, because the reply handler needs it as well; the password is
    // not kept for the handler.
    OrvoManager::Instance().Login(name, std::move(password),
                                  [this, guard, opening, name](const NetworkMsg_Login& reply) {
                                      if (!Current(guard, opening)) return;
                                      if (!reply.isSuccess) {
                                          ShowError(Refusal("Could not log in", reply));
                                          return;
                                      }
                                      // Remembered only after a successful login, to fill the name
                                      // field at a later showing.
                                      OrvoManager::Instance().SetUserName(name);
                                      // Must come before Close: OnPreClose calls Finish(false),
                                      // which would otherwise report a successful login as a
                                      // failure.
                                      Finish(true);
                                      Close();
                                  });
}

void PopupSignIn::SetBusy(bool busy, std::string message) {
    busy_ = busy;
    btn_login->SetInteractable(!busy);
    btn_register->SetInteractable(!busy);
    text_message->SetColor({0.26f, 0.15f, 0.08f, 1});
    text_message->SetText(std::move(message));
}

void PopupSignIn::ShowError(std::string message) {
    // SetBusy comes first because it resets both the colour and the text; it also lets the player
    // try again.
    SetBusy(false, "");
    text_message->SetColor({0.75f, 0.16f, 0.12f, 1});
    text_message->SetText(std::move(message));
}

void PopupSignIn::Finish(bool signedIn) {
    if (done_) std::exchange(done_, nullptr)(signedIn);
}

}  // namespace lanesmith
