#pragma once
// Tutorial pages, each shown at most once per player record unless asked for explicitly.
// The popup shows itself on top (it never becomes the popup system's current popup) and is
// closed by its own close control or, as the popup on top, by the back key. The loading
// curtain is kept above it, so a page asked for while the curtain fades out appears
// beneath it.
#include <string>
#include <string_view>
#include <vector>

#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Button;
class Object;
}  // namespace engine

class PopupTutorial : public Popup {
public:
    struct PopupUnit {
        std::string id;                 // the tutorial key, e.g. "intro_forge"
        engine::Object* obj = nullptr;  // the page
        // Its "n / N" counter (may be null): shown only while the pages are browsed.
        engine::Object* pageNumber = nullptr;
    };
    std::vector<PopupUnit> tutorials;  // authored
    // The page arrows (authored, may be null): each is greyed out and ignores clicks when
    // there is no page its way. A page shown once for its key stands alone: no arrows and
    // no counter, so a first page never looks like the last of a skipped series.
    engine::Button* button_previous = nullptr;
    engine::Button* button_next = nullptr;

    // Shows the page for `key` unless the record lists it already (then, or when no page
    // has that key, the popup is closed and false returned). A page shown is recorded.
    bool CheckShowTutorial(std::string_view key);
    // Shows the page for `key` whatever the record says, with the arrows and counter to
    // browse the others; the record is not touched.
    void ShowTutorialAbsolutely(std::string_view key);
    // The page `step` places after the one shown, held at the first and the last (the page
    // arrows); the record is not touched.
    void BrowsePage(int step);
    // Index in `tutorials` of the page shown, or -1.
    int ShownPage() const;

private:
    // Shows the pages whose id is `key` (exactly), hides the others; whether any matched.
    // `browsable` shows the arrows and page counters.
    bool ShowTutorial(std::string_view key, bool browsable);
    void CloseTutorial();
    void ShowOnTop();
};

}  // namespace lanesmith
