/*
 * Builds the start-up messages about the save and shows them one at a time through the shared
 * dialog. StartupNotices turns what the preferences store and the manager recorded while loading
 * into a list of texts; Start queues that list, and ShowNext takes one entry off the front each
 * time the player presses Ok. A failed save later on joins the same queue, and showing_ decides
 * whether it opens at once or waits its turn. The store and the manager must have finished loading
 * before Start runs, since their reports are read there once.
 */
#include "screens/SaveProblemNotice.h"

#include <cctype>
#include <filesystem>

#include "frame/GameSystem.h"
#include "platform/engine/Prefs.h"
#include "screens/PopupLoading.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

// Both are opening tags only: each text that uses one has to add its own "</color>", or the colour
// runs on into what follows.
const char* const kRed = "<color=#C0392B>";
const char* const kBlue = "<color=#1F6FB2>";

// A reason as a sentence of its own.
std::string Sentence(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. The check keeps an empty text from having its
    // first character written.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + ".";
}

// Folder and file on lines of their own: a path has no spaces to wrap at.
std::string Where(const std::filesystem::path& file) {
    return file.parent_path().string() + "/\n" + file.filename().string();
}

// There is no default case, so a compiler can warn when a new enumerator is not handled here.
// Nothing, like a value outside the enum, reaches the last return.
std::string WhatWasLoaded(engine::PrefsOpenReport::Loaded loaded) {
    switch (loaded) {
        case engine::PrefsOpenReport::Loaded::Main:
            return "Your save was loaded.";
        case engine::PrefsOpenReport::Loaded::Backup:
            return "The copy from the save before was loaded.";
        case engine::PrefsOpenReport::Loaded::Nothing:
            break;
    }
    return "A new game has started.";
}

// Builds the text in three parts: what was wrong with the save, what was loaded instead, and where
// the unreadable files are. The last part goes behind the "Where?" button.
SaveProblemNotice::Notice UnreadableSaveNotice(const Managers& managers) {
    const auto& copies = managers.unreadableSaveCopies();
    // The save's own copy comes first; a second one is the backup's.
    const bool olderUnreadable = copies.size() > (managers.saveHeldNoGame() ? 0u : 1u);
    // The literal is wrapped in std::string because two C strings cannot be joined with +.
    std::string content =
        managers.saveHeldNoGame()
            ? std::string("Your save ") + kRed + "held no game</color>"
            : std::string("Your old save ") + kRed + "could not be read</color>";
    // The order of the tests matters: a loaded older save settles the outcome, and only the
    // branches after it may say that a new game has started.
    if (managers.loadedOlderSave())
        content += ", so the copy from the save before was loaded.";
    else if (managers.saveHeldNoGame())
        content += " and the save before it could not be read, so a new game has started.";
    else if (olderUnreadable)
        content += ", nor could the save before it, so a new game has started.";
    else
        content += ", so a new game has started.";
    // With no copies there is no path to show. The empty detailButton makes ShowNext use the
    // one-button dialog.
    if (copies.empty()) return {"Save Problem", content, "", "", ""};
    std::string kept;
    // The line break goes before each entry but the first, so two files give four lines: folder,
    // name, folder, name.
    for (const auto& file : copies) kept += (kept.empty() ? "" : "\n") + Where(file);
    content += copies.size() > 1 ? "\nNothing was deleted: both were kept."
                                 : "\nNothing was deleted: the old save was kept.";
    return {"Save Problem", content, "Where?", "Old Save",
            std::string(copies.size() > 1 ? "They are" : "It is") + " kept, untouched, in\n" +
                kBlue + kept + "</color>"};
}

}  // namespace

// Collects at most one notice from the store and up to two from the manager, in the order they
// will be shown. The store's cases exclude each other: when saving is off, that notice also says
// what was loaded and the open notice is left out.
std::vector<SaveProblemNotice::Notice> SaveProblemNotice::StartupNotices() {
    std::vector<Notice> notices;
    const engine::PrefsStore& store = engine::Prefs::Store();
    const engine::PrefsOpenReport& report = store.openReport();
    if (!report.savingOff.empty()) {
        notices.push_back({"Saving Is Off",
                           std::string("Your save folder ") + kRed +
                               "cannot be used</color>, so this game will not be saved.\n" +
                               WhatWasLoaded(report.loaded) +
                               "\nNothing in the folder was changed.",
                           "Why?", "Save Folder", kBlue + Sentence(report.savingOff) + "</color>"});
    } else if (!store.openNotice().empty()) {
        std::string content;
        // The store has something to tell although the main save loaded, so the message is about
        // the backup. In the other two branches the main file itself failed, and an empty
        // keptAside tells missing or empty from damaged.
        if (report.loaded == engine::PrefsOpenReport::Loaded::Main)
            content = std::string("The backup of your save ") + kRed +
                      "could not be read</color>; your save itself loaded well.";
        else if (report.keptAside.empty())
            content = "Your save file was missing or empty.\n" + WhatWasLoaded(report.loaded);
        else
            content = std::string("Your save file ") + kRed + "could not be read</color>.\n" +
                      WhatWasLoaded(report.loaded);
        // Only a file that was kept aside gives a "Where?" button, as there is no folder to point
        // to otherwise.
        if (report.keptAside.empty()) {
            notices.push_back({"Save Problem", content, "", "", ""});
        } else {
            std::string kept;
            for (const auto& file : report.keptAside)
                kept += (kept.empty() ? "" : "\n") + Where(file);
            notices.push_back(
                {"Save Problem", content + "\nNothing was deleted: the damaged file was kept.",
                 "Where?", "Damaged Save",
                 std::string("It is kept, untouched, in\n") + kBlue + kept + "</color>"});
        }
    }
    // Without a manager the store's notices are still returned; only the two that need its data
    // are skipped.
    Managers* managers = GameSystem::Manager();
    if (managers && managers->saveWasUnreadable()) notices.push_back(UnreadableSaveNotice(*managers));
    if (managers && !managers->valuesSetRight().empty()) {
        // The dialog holds a few lines; the log has every one.
        constexpr std::size_t kShown = 3;
        const auto& changes = managers->valuesSetRight();
        std::string list;
        // Five changes give three lines and "and 2 more"; three changes give three lines and no
        // tail. The tail's subtraction is unsigned, so it has to stay behind the size check.
        for (std::size_t i = 0; i < changes.size() && i < kShown; ++i) list += "\n" + changes[i];
        if (changes.size() > kShown)
            list += "\nand " + std::to_string(changes.size() - kShown) + " more";
        notices.push_back({"Save Repaired",
                           std::string("Set right ") + kRed + "in your save</color>:" + list,
                           "Where?", "Save As It Was",
                           std::string("It is kept, untouched, in\n") + kBlue +
                               Where(managers->saveBeforeRepair()) + "</color>"});
    }
    return notices;
}

// Subscribes before the early return for an empty list, so a session that started well still hears
// about a save that fails later.
void SaveProblemNotice::Start() {
    if (Managers* managers = GameSystem::Manager())
        saveFailedId_ = managers->OnSaveFailed.Subscribe(
            [this](const std::string& reason) { OnSaveFailed(reason); });
    pending_ = StartupNotices();
    if (pending_.empty()) return;
    ShowNext();
    // The curtain that reveals the menus stays above the message until it has faded.
    if (PopupLoading* loading = UISystem::GetPopup<PopupLoading>())
        loading->gameObject().SetAsLastSibling();
}

// The handler holds a bare this, so it has to be removed before the component goes away.
void SaveProblemNotice::OnDestroy() {
    if (Managers* managers = GameSystem::Manager())
        managers->OnSaveFailed.Unsubscribe(saveFailedId_);
}

// Shows the front notice, and runs again from that notice's last Ok until the queue is empty.
// showing_ is cleared first, so it stays false both when nothing is left and when no dialog could
// be had; in the second case the notice stays queued.
void SaveProblemNotice::ShowNext() {
    showing_ = false;
    if (pending_.empty()) return;
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    if (!dialog) return;
    showing_ = true;
    // Copied before the erase, because the detail button's callback needs the texts long after the
    // entry has left the queue.
    const Notice notice = pending_.front();
    pending_.erase(pending_.begin());
    auto next = [this] { ShowNext(); };
    if (notice.detailButton.empty()) {
        dialog->ShowConfirmationDialog()
            ->SetTitle(notice.title)
            ->SetContent(notice.content)
            ->SetConfirmText("Ok")
            ->SetCallback(next);
        return;
    }
    // Ok moves on to the next notice. The cancel button serves as the detail button: it opens a
    // second dialog, and only that one's Ok moves on, so showing_ stays true across both.
    dialog->ShowOptionDialog()
        ->SetTitle(notice.title)
        ->SetContent(notice.content)
        ->SetConfirmText("Ok")
        ->SetCancelText(notice.detailButton)
        ->SetConfirmCallback(next)
        ->SetCancelCallback([notice, next] {
            UISystem::ShowPopup<PopupDialog>()
                ->ShowConfirmationDialog()
                ->SetTitle(notice.detailTitle)
                ->SetContent(notice.detail)
                ->SetConfirmText("Ok")
                ->SetCallback(next);
        });
}

void SaveProblemNotice::OnSaveFailed(const std::string& reason) {
    Managers* managers = GameSystem::Manager();
    // Once per start of the game; a session that never saves was already told at start.
    if (!managers || managers->failedSaves() != 1) return;
    if (!engine::Prefs::Store().savingEnabled()) return;
    pending_.push_back({"Not Saved",
                        std::string("Your progress ") + kRed + "could not be saved</color>:\n" +
                            reason + ".\nThe game will try again at the next save.",
                        "", "", ""});
    // When a notice is already up, its Ok calls ShowNext, which finds this one in the queue.
    // Opening it here as well would take over the shared dialog.
    if (!showing_) ShowNext();
}

}  // namespace lanesmith
