#include "screens/PanelMainMenu_FetchData.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "data/AchievementDataDictionary.h"
#include "data/DataTableError.h"
#include "data/Datas.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/WeaponDataDictionary.h"
#include "platform/engine/Log.h"
#include "platform/gui/Text.h"
#include "platform/net/HttpClient.h"
#include "screens/PanelMainMenu.h"
#include "screens/ShareObject.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

using engine::Log;

// One downloadable table: its file, a new empty table of its class, the loaded one.
struct TableFile {
    const char* name;
    std::unique_ptr<BaseDataDictionary> (*make)();
    BaseDataDictionary* (*loaded)();
};

template <class T>
constexpr TableFile File(const char* name) {
    return {name, [] { return std::unique_ptr<BaseDataDictionary>(std::make_unique<T>()); },
            []() -> BaseDataDictionary* { return Datas::Get<T>(); }};
}

// In this order: each after the previous one has been read.
constexpr TableFile kFiles[] = {
    File<MonsterDataDictionary>("monsters.csv"),
    File<MapDataDictionary>("maps.csv"),
    File<WeaponDataDictionary>("weapons.csv"),
    File<AchievementDataDictionary>("achievements.csv"),
};

// The error without the table's resource path: the player knows the file by its name.
std::string WithoutPath(const DataTableError& error) {
    std::string text = error.what();
    const std::string& path = error.path();
    if (text.compare(0, path.size(), path) != 0) return text;
    text.erase(0, path.size());
    if (error.line() > 0) return "line " + text.substr(1);  // ":4: column 1 ..."
    return text.size() > 2 ? text.substr(2) : text;         // ": text asset is missing"
}

// Why a file cannot replace its table: short words for the dialog, the whole story for
// the log.
struct Problem {
    std::string shown;
    std::string logged;
    bool found() const { return !shown.empty(); }
};

Problem TransferProblem(const engine::HttpRequest& reply, double timeoutSeconds) {
    const std::string& error = reply.error();
    if (reply.responseCode() >= 400)
        return {"the server answered " + std::to_string(reply.responseCode()), error};
    if (error.find("larger than") != std::string::npos) return {"the file is too large", error};
    if (error.find("timed out") != std::string::npos) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
        return {std::string("no answer within ") + seconds + " s", error};
    }
    return {"the server could not be reached", error};
}

// A captive portal or a wrong address can answer 200 with a web page. No table starts with
// "<" (its first line names columns), so such a body is told apart before it is read as one.
bool IsWebPage(std::string_view body) {
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && body[start] == '<';
}

// Reads the reply into `table`; no problem when the table now holds its rows.
Problem ReadInto(const engine::HttpRequest& reply, BaseDataDictionary& table,
                 double timeoutSeconds) {
    if (reply.hasError()) return TransferProblem(reply, timeoutSeconds);
    if (IsWebPage(reply.text()))
        return {"it is a web page, not a table", "the server sent a web page, not a table"};
    try {
        table.InitWithContent(reply.text());
    } catch (const DataTableError& error) {
        const std::string text = WithoutPath(error);
        return {text, text};
    }
    if (table.RowCount() == 0) return {"it holds no rows", "it holds no rows"};
    return {};
}

// Text from outside goes into a rich-text label: no "<" may open a colour tag there, and a
// long line must not push the rest out of the box.
std::string Plain(std::string text) {
    constexpr std::size_t kMaxShown = 90;
    if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
    for (char& c : text)
        if (c == '<')
            c = '(';
        else if (c == '>')
            c = ')';
    return text;
}

void ShowDialog(std::string title, std::string content) {
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    if (!dialog) return;
    dialog->ShowConfirmationDialog()
        ->SetTitle(std::move(title))
        ->SetContent(std::move(content))
        ->SetConfirmText("Ok")
        // The dialog keeps actions between callers: "Ok" must not run an earlier one.
        ->SetCallback(nullptr);
}

}  // namespace

PanelMainMenu_FetchData::PanelMainMenu_FetchData() = default;
PanelMainMenu_FetchData::~PanelMainMenu_FetchData() = default;

void PanelMainMenu_FetchData::FetchData() {
    if (fetching_) return;
    engine::HttpClient::Options options;
    options.timeoutSeconds = timeoutSeconds;
    options.maxBodyBytes = maxBodyBytes;
    http_ = std::make_unique<engine::HttpClient>(options);
    fetching_ = true;
    UISystem::EnableUIInteractive(false);
    if (text_caption) {
        caption_ = text_caption->text();
        text_caption->SetText("Updating...");
    }
    StartRoutine(Fetch());
}

void PanelMainMenu_FetchData::Update(float /*dt*/) {
    if (http_) http_->Poll();
}

void PanelMainMenu_FetchData::OnDisable() {
    // The routine ends with the component; the screen must not stay locked.
    if (!fetching_) return;
    http_.reset();
    EndFetching();
}

void PanelMainMenu_FetchData::EndFetching() {
    fetching_ = false;
    if (text_caption) text_caption->SetText(caption_);
    UISystem::EnableUIInteractive(true);
}

engine::Routine PanelMainMenu_FetchData::Fetch() {
    std::vector<std::unique_ptr<BaseDataDictionary>> fresh;
    for (const TableFile& file : kFiles) {
        const std::string url = ip + file.name;
        std::shared_ptr<engine::HttpRequest> reply = http_->Get(url);
        // A named wait: g++ 12 destroys a non-trivial temporary of a co_await expression twice.
        engine::WaitFor transferDone = engine::Wait::Until([reply] { return reply->isDone(); });
        co_await transferDone;
        std::unique_ptr<BaseDataDictionary> table = file.make();
        Problem problem = ReadInto(*reply, *table, timeoutSeconds);
        if (!problem.found() && !file.loaded())
            problem = {"the game has no such table", "no such table is loaded"};
        if (problem.found()) {
            Log::Warning("Table download: " + url + ": " + problem.logged + " (every table kept)");
            Finish({false, file.name, std::move(problem.shown)});
            co_return;
        }
        fresh.push_back(std::move(table));
    }
    // Nothing below can fail: the loaded tables change together.
    for (std::size_t i = 0; i < fresh.size(); ++i) kFiles[i].loaded()->SwapRows(*fresh[i]);
    Log::Info("Table download: the four tables were replaced from " + ip);
    Finish({true, {}, {}});
}

void PanelMainMenu_FetchData::Finish(Outcome outcome) {
    lastOutcome_ = std::move(outcome);
    EndFetching();
    if (!lastOutcome_.replaced) {
        ShowDialog("Update Failed", "Could not use " + lastOutcome_.file + ":\n" +
                                        Plain(lastOutcome_.reason) +
                                        ".\nThe game data was not changed.");
        return;
    }
    // The header shows the damage of the weapon as the new table has it.
    if (ShareObject* header = ShareObject::Current()) header->OnWeaponChanged();
    if (menu) menu->RefreshPanel();
    // The refresh may have asked for a rating in the one dialog there is: the confirmation
    // waits for it to close instead of replacing it, so neither goes unseen.
    const PopupDialog* dialog = UISystem::GetPopup<PopupDialog>();
    if (dialog && dialog->isOpened())
        StartRoutine(ConfirmWhenDialogFree());
    else
        ShowDialog("Ahihi", "Fetching Complete");
}

engine::Routine PanelMainMenu_FetchData::ConfirmWhenDialogFree() {
    PopupDialog* dialog = UISystem::GetPopup<PopupDialog>();
    engine::WaitFor free = engine::Wait::Until([dialog] { return !dialog || !dialog->isOpened(); });
    co_await free;
    ShowDialog("Ahihi", "Fetching Complete");
}

}  // namespace lanesmith
