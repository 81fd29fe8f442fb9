/*
 * Checks a kept, flat list of the objects that hold wanted components, together with their
 * ancestors, in hierarchy order. Update brings the list in line with the world and rebuilds it
 * only when needed; ForEachShown then walks it and reads visibility at that moment. The tests turn
 * a list into text and compare it with a literal or with a list built from nothing, while the
 * rebuild counter shows whether an update did the full work.
 */
#include "platform/engine/FlatHierarchy.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/ComponentRole.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;
namespace role = ComponentRole;

// A component the list looks for, one it lists without looking for, and one it ignores.
struct Drawn : Component {
    // The list filters by role and not by C++ type, so the constructor has to set one.
    Drawn() { AddRoles(role::kImage); }
};
struct Posed : Component {
    Posed() { AddRoles(role::kAnimator); }
};
struct Plain : Component {};

FlatHierarchy MakeList() {
    // The first mask decides which objects earn an entry, the second which of their components are
    // listed. The image role is in both, as an image does both.
    return FlatHierarchy(role::kImage, role::kImage | role::kAnimator);
}

// The list as text, "name<parent:end>components" per entry (D drawn, P posed, ! another
// object's), for readable failures.
std::string Describe(const FlatHierarchy& list) {
    std::string out;
    const auto& entries = list.entries();
    for (const auto& e : entries) {
        // The parent is an index into the same entries, negative for a root. The end is the index
        // just past the entry's last descendant.
        out += e.object->name() + "<" +
               (e.parent < 0 ? std::string("-") : entries[e.parent].object->name()) + ":" +
               std::to_string(e.end) + ">";
        // A '!' would show that an entry's range of components reaches into another object's.
        // Plain has no role, so whatever is not Drawn here is Posed.
        for (const Component* c : list.ComponentsOf(e))
            out += &c->gameObject() != e.object ? '!' : dynamic_cast<const Drawn*>(c) ? 'D' : 'P';
        out += ' ';
    }
    return out;
}

// What a list built from nothing says of `world` now.
std::string Fresh(const World& world) {
    FlatHierarchy fresh = MakeList();
    // A new list has nothing to reuse, so this update builds it in full.
    fresh.Update(world);
    return Describe(fresh);
}

TEST(FlatHierarchy, KeepsWhatHoldsAWantedComponentAndItsAncestorsInHierarchyOrder) {
    EngineHarness h;
    Object* canvas = Object::Create("canvas");
    // Posed alone earns no entry; canvas is listed because of the icon and label below it, and
    // then shows its P.
    canvas->AddComponent<Posed>();
    Object* panel = Object::Create("panel", canvas);
    Object::Create("icon", panel)->AddComponent<Drawn>();
    Object* empty = Object::Create("empty", canvas);  // nothing wanted below: left out
    Object::Create("deeper", empty)->AddComponent<Posed>();
    Object* label = Object::Create("label", canvas);
    label->AddComponent<Plain>();
    label->AddComponent<Drawn>();
    label->AddComponent<Posed>();
    Object::Create("sound");  // a root with nothing drawn
    FlatHierarchy list = MakeList();
    list.Update(h.world());
    // The indices are canvas 0, panel 1, icon 2 and label 3. The panel ends at 3, just past the
    // icon, and the canvas at 4, past them all. The label lists D before P, in the order they were
    // attached.
    EXPECT_EQ(Describe(list), "canvas<-:4>P panel<canvas:3> icon<panel:3>D label<canvas:4>DP ");
}

TEST(FlatHierarchy, RebuildsOnlyWhenWhatItListsChanges) {
    EngineHarness h;
    Object* root = Object::Create("root");
    Object* a = Object::Create("a", root);
    Drawn* aDrawn = a->AddComponent<Drawn>();
    Object* b = Object::Create("b", root);
    b->AddComponent<Drawn>();
    Object* c = Object::Create("c", root);
    c->AddComponent<Drawn>();
    Object* other = Object::Create("other");
    other->AddComponent<Drawn>();
    Object* sound = Object::Create("sound");
    sound->AddComponent<Plain>();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool rebuilds;
    };
    // The cases run in order on one world, each starting from what the last one left. That is why
    // the second move of a to the end changes nothing: it is already there.
    const std::vector<Case> cases = {
        {"hide an object", [&] { b->SetActive(false); }, false},
        {"show it again", [&] { b->SetActive(true); }, false},
        {"disable a component", [&] { aDrawn->SetEnabled(false); }, false},
        {"bring a child to the front", [&] { a->SetAsLastSibling(); }, false},
        {"move a child to where it is", [&] { a->SetAsLastSibling(); }, false},
        {"create an empty object", [&] { Object::Create("new", root); }, false},
        {"attach a plain component", [&] { sound->AddComponent<Plain>(); }, false},
        {"destroy what draws nothing",
         [&] {
             // Destroy marks the object and the commit removes it. Nothing of it is listed, so
             // neither step calls for a rebuild; for b, further down, each of the two does.
             Object::Destroy(sound);
             h.world().CommitDestruction();
         },
         false},
        {"attach a wanted component", [&] { root->AddComponent<Drawn>(); }, true},
        {"move an object to another parent", [&] { c->SetParent(other); }, true},
        {"reorder the roots", [&] { other->SetAsFirstSibling(); }, true},
        {"destroy what draws", [&] { Object::Destroy(b); }, true},
        {"commit that", [&] { h.world().CommitDestruction(); }, true},
    };
    FlatHierarchy list = MakeList();
    list.Update(h.world());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = list.rebuilds();
        c.change();
        list.Update(h.world());
        EXPECT_EQ(list.rebuilds() - before, c.rebuilds ? 1 : 0);
        // Checked even where no rebuild is due. Bringing a child to the front changes the order,
        // so the list has to be corrected without one.
        EXPECT_EQ(Describe(list), Fresh(h.world()));
    }
}

TEST(FlatHierarchy, AWalkSkipsWhatIsHiddenNowWhateverItWasWhenTheListWasBuilt) {
    EngineHarness h;
    Object* panel = Object::Create("panel");
    Object* row = Object::Create("row", panel);
    Object::Create("icon", row)->AddComponent<Drawn>();
    Object::Create("label", panel)->AddComponent<Drawn>();
    Object* destroyed = Object::Create("destroyed");
    destroyed->AddComponent<Drawn>();
    FlatHierarchy list = MakeList();
    list.Update(h.world());
    // Walks the list without updating it, so each difference below comes from the objects' present
    // state.
    auto shown = [&list] {
        std::string names;
        list.ForEachShown([&names](std::size_t, const FlatHierarchy::Entry& e) {
            names += e.object->name() + " ";
        });
        return names;
    };
    EXPECT_EQ(shown(), "panel row icon label destroyed ");
    // Hiding the row takes the icon with it, as the walk leaves out the whole branch.
    row->SetActive(false);
    Object::Destroy(destroyed);  // out of the walk before the list is rebuilt
    EXPECT_EQ(shown(), "panel label ");
    row->SetActive(true);
    panel->SetActive(false);
    EXPECT_EQ(shown(), "");
    panel->SetActive(true);
    // The row was shown again while its panel was still hidden, so both return together. The
    // destroyed object stays out although the list has not been updated.
    EXPECT_EQ(shown(), "panel row icon label ");
}

TEST(FlatHierarchy, MoreReordersThanTheWorldLogsRebuildTheWholeList) {
    EngineHarness h;
    Object* root = Object::Create("root");
    std::vector<Object*> children;
    for (int i = 0; i < 5; ++i) {
        children.push_back(Object::Create("child" + std::to_string(i), root));
        children.back()->AddComponent<Drawn>();
    }
    FlatHierarchy list = MakeList();
    list.Update(h.world());
    // Moving the first child to the end rotates the five by one place. After 102 moves they stand
    // two places on, as 2, 3, 4, 0, 1, so a list left as it was could not match.
    for (int i = 0; i < 102; ++i) root->GetChild(0)->SetAsLastSibling();  // each one moves
    const int before = list.rebuilds();
    list.Update(h.world());
    // However many moves were made, one update does one rebuild.
    EXPECT_EQ(list.rebuilds(), before + 1);
    EXPECT_EQ(Describe(list), Fresh(h.world()));
}

TEST(FlatHierarchy, AListKeptForOneWorldIsRebuiltForAnother) {
    FlatHierarchy list = MakeList();
    {
        World first;
        first.CreateObject("first", nullptr)->AddComponent<Drawn>();
        list.Update(first);
        EXPECT_EQ(Describe(list), "first<-:1>D ");
    }
    World second;  // may well sit where the first one was
    second.CreateObject("second", nullptr)->AddComponent<Drawn>();
    // The list still has entries from a world that is gone. An equal address must not make it keep
    // them, as their objects no longer exist.
    list.Update(second);
    EXPECT_EQ(Describe(list), "second<-:1>D ");
}

// Random changes of every kind, a list kept across all of them, and after each change the
// same list as one built from nothing.
TEST(FlatHierarchy, AKeptListAlwaysMatchesOneBuiltFromNothing) {
    EngineHarness h;
    // The fixed seed repeats the same sequence on each run with the same library, so a failing
    // step can be reproduced.
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<Object*> objects;
    // Drops pointers to destroyed objects, including children that went with their parent. It
    // reads each object, so it has to run before their memory is freed.
    auto live = [&objects] { std::erase_if(objects, [](Object* o) { return o->IsDestroyed(); }); };
    // Climbs from o towards the root and also counts top as part of its own subtree.
    auto inSubtree = [](Object* o, Object* top) {
        for (; o; o = o->parent())
            if (o == top) return true;
        return false;
    };
    FlatHierarchy list = MakeList();
    int reorders = 0;
    for (int step = 0; step < 600; ++step) {
        live();
        Object* some = objects.empty() ? nullptr : objects[pick(static_cast<int>(objects.size()))];
        // With fewer than four objects it always creates one, so the other cases can rely on some
        // being set.
        switch (objects.size() < 4 ? 0 : pick(7)) {
            case 0: {
                // One time in four the object becomes a root, otherwise a child of some. Half get
                // a Drawn and a third a Posed, chosen independently, so objects with both or
                // neither occur.
                Object* o = Object::Create("o" + std::to_string(step), pick(4) ? some : nullptr);
                if (pick(2)) o->AddComponent<Drawn>();
                if (pick(3) == 0) o->AddComponent<Posed>();
                objects.push_back(o);
                break;
            }
            case 1:
                some->SetActive(!some->activeSelf());
                break;
            case 2:
                for (const auto& c : some->components()) c->SetEnabled(!c->enabled());
                break;
            case 3: {
                Object* to = objects[pick(static_cast<int>(objects.size()))];
                // Moving an object under itself or its own descendant would form a loop, so it
                // becomes a root instead.
                some->SetParent(inSubtree(to, some) ? nullptr : to);
                break;
            }
            case 4:
            case 5:
                // The index runs from 0 to 5 and can lie beyond the last sibling. Two of the seven
                // choices lead here, to make reorders frequent.
                some->SetSiblingIndex(pick(6));
                ++reorders;
                break;
            case 6:
                Object::Destroy(some);
                live();  // before the commit frees them
                // Committing only half the time means the list is also updated while destroyed
                // objects are still in the world.
                if (pick(2)) h.world().CommitDestruction();
                break;
        }
        list.Update(h.world());
        // Stops at the first mismatch, since later steps would build on a list that is already
        // wrong.
        ASSERT_EQ(Describe(list), Fresh(h.world())) << "after step " << step;
    }
    // Guards the test itself. Two choices in seven over 600 steps give about 170 reorders, so 100
    // or fewer would mean they were hardly tried.
    EXPECT_GT(reorders, 100);
}

}  // namespace
}  // namespace lanesmith::engine
