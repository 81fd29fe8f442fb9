#pragma once
// The sign-in screen of the leaderboards: the player's account on the game server, a user
// name and a password (masked), logged in or registered (a new account also needs an
// e-mail address; logging in ignores that field). It is shown by the leaderboard
// service's interactive sign-in and reports back to it exactly once: signed in (the access
// token is stored) or not (closed, or the back key).
//
// The server's refusals are shown in the popup in plain words; nothing typed is logged.
#include <functional>
#include <memory>
#include <string>

#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Button;
class Text;
class TextField;
}  // namespace engine

class PopupSignIn : public Popup {
public:
    using Done = std::function<void(bool signedIn)>;

    static constexpr const char* kUnreachable =
        "The server cannot be reached. Check your connection and try again.";

    engine::TextField* field_userName = nullptr;  // authored
    engine::TextField* field_password = nullptr;  // authored, masked
    engine::TextField* field_email = nullptr;     // authored: for Register only
    engine::Text* text_message = nullptr;         // authored
    engine::Button* btn_login = nullptr;          // authored
    engine::Button* btn_register = nullptr;       // authored

    // Shows the popup on top; `done` hears how it ended.
    void Begin(Done done);
    void LogIn();
    void Register();
    bool isBusy() const { return busy_; }

protected:
    void OnPostInit() override;
    void OnPostShow() override;
    void OnPreClose() override;

private:
    // The typed name and password, or false (with a message) when one is missing.
    bool ReadFields(std::string& name, std::string& password);
    void SendLogin(std::string name, std::string password);
    void SetBusy(bool busy, std::string message);
    void ShowError(std::string message);
    void Finish(bool signedIn);

    Done done_;
    bool busy_ = false;
    // Counts openings and closings: replies that arrive after the popup closed (or went),
    // or for an earlier opening, are dropped.
    std::shared_ptr<int> opening_ = std::make_shared<int>(0);
    bool Current(const std::weak_ptr<int>& guard, int opening) const;
};

}  // namespace lanesmith
