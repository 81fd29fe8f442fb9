#include "screens/PanelMainMenu_FetchData.h"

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
#include "platform/net/HttpClient.h"
#include "screens/PanelMainMenu.h"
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

// Why the reply cannot replace its table, or empty when `table` now holds its rows.
std::string ReadInto(const engine::HttpRequest& reply, BaseDataDictionary& table) {
    if (reply.hasError()) return reply.error();
    try {
        table.InitWithContent(reply.text());
    } catch (const DataTableError& error) {
        return WithoutPath(error);
    }
    if (table.RowCount() == 0) return "it holds no rows";
    return {};
}

// Text from outside goes into a rich-text label: no "<" may open a colour tag there.
std::string Plain(std::string text) {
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
    StartRoutine(Fetch());
}

void PanelMainMenu_FetchData::Update(float /*dt*/) {
    if (http_) http_->Poll();
}

void PanelMainMenu_FetchData::OnDisable() {
    // The routine ends with the component; the screen must not stay locked.
    if (!fetching_) return;
    fetching_ = false;
    http_.reset();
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
        std::string problem = ReadInto(*reply, *table);
        if (problem.empty() && !file.loaded()) problem = "the game has no such table loaded";
        if (!problem.empty()) {
            Log::Warning("Table download: " + url + ": " + problem + " (every table kept)");
            Finish({false, file.name, std::move(problem)});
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
    if (lastOutcome_.replaced)
        ShowDialog("Ahihi", "Fetching Complete");
    else
        ShowDialog("Update Failed", "Could not use " + lastOutcome_.file + ":\n" +
                                        Plain(lastOutcome_.reason) +
                                        "\nThe game data was not changed.");
    fetching_ = false;
    UISystem::EnableUIInteractive(true);
    if (lastOutcome_.replaced && menu) menu->RefreshPanel();
}

}  // namespace lanesmith
