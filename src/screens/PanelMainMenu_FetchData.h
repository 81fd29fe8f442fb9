#pragma once
// "Update game data": downloads the four balance tables from `ip` and puts them in place of
// the loaded ones, all four or none.
//
// The files are fetched one after another, monsters.csv, maps.csv, weapons.csv and
// achievements.csv, each within the transfer limits below, and each is parsed by its own
// table's rules into a new table. Only when all four are well formed (every line read, the
// columns the table needs present, at least one row) do the loaded tables take the new rows,
// at once; the player then sees the refreshed main menu and header and "Fetching Complete"
// (after whatever dialog the refresh opened, such as the rating request, has closed). A
// failed transfer or a malformed file keeps every loaded table and shows a dialog naming the file
// and the reason. Input is off while the download runs and on again whenever it ends, also
// when the component dies half-way.
//
// The settings popup that starts it can be opened over any panel, so the component lives on
// an object of its own that stays active, and polls its own HTTP client.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

namespace engine {
class HttpClient;
class Text;
}  // namespace engine
class PanelMainMenu;

class PanelMainMenu_FetchData : public engine::Component {
public:
    // How the last download ended.
    struct Outcome {
        bool replaced = false;
        std::string file;    // the file that failed; empty on success
        std::string reason;  // why, in words a player can read
    };

    std::string ip;                        // setting: prefix the file names are appended to
    double timeoutSeconds = 15;            // setting: time limit of one file
    std::size_t maxBodyBytes = 1u << 20;   // setting: size limit of one file
    PanelMainMenu* menu = nullptr;         // authored: refreshed after a replacement
    engine::Text* text_caption = nullptr;  // authored: the button's; "Updating..." meanwhile

    // Starts the download; does nothing while one runs.
    void FetchData();
    bool IsFetching() const { return fetching_; }
    const Outcome& lastOutcome() const { return lastOutcome_; }

    PanelMainMenu_FetchData();
    ~PanelMainMenu_FetchData() override;

protected:
    void Update(float dt) override;
    void OnDisable() override;

private:
    engine::Routine Fetch();
    void Finish(Outcome outcome);
    engine::Routine ConfirmWhenDialogFree();
    void EndFetching();

    std::unique_ptr<engine::HttpClient> http_;
    bool fetching_ = false;
    std::string caption_;  // the caption to put back
    Outcome lastOutcome_;
};

}  // namespace lanesmith
