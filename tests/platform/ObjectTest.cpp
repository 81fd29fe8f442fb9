/*
 * Checks the life of objects and components: hook order, visibility through the hierarchy, changes
 * made during an update, sibling order, positions and scene loads. Hooks components write each
 * call to one log, reached through the journal pointer, and tests compare that log after stepping
 * the harness. Adding a component runs Awake at once, and OnEnable too if the object is active.
 * Start and the updates need a step, and destruction and scene loads wait for the end of the
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

// Points at the running test's log. It is null between tests, when Note writes nothing.
std::vector<std::string>* journal = nullptr;

struct Hooks : Component {
    std::string tag;
    explicit Hooks(std::string t) : tag(std::move(t)) {}
    void Note(const char* hook) {
        if (journal) journal->push_back(tag + ":" + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update(float) override { Note("Update"); }
    void LateUpdate(float) override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct ObjectTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { journal = &log; }
    // The harness is local to the test body and already gone here, so hooks called while it is
    // torn down still find a live log.
    void TearDown() override { journal = nullptr; }
};

TEST_F(ObjectTest, HooksRunInTheirOrder) {
    EngineHarness h;
    Object* o = Object::Create("o");
    o->AddComponent<Hooks>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    h.Step();
    Object::Destroy(o);
    EXPECT_EQ(log.size(), 5u);  // nothing runs until the end of the frame
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update",
                                             "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(ObjectTest, AComponentOnAHiddenObjectWaitsForItsFirstActiveFrameToStart) {
    EngineHarness h;
    Object* o = Object::Create("o");
    // Hidden before the component is added, so Awake runs but OnEnable does not.
    o->SetActive(false);
    o->AddComponent<Hooks>("a");
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake"}));
    o->SetActive(true);
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update",
                                             "a:LateUpdate"}));
}

TEST_F(ObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
    EngineHarness h;
    Object* root = Object::Create("root");
    Object* mid = Object::Create("mid", root);
    Object* leaf = Object::Create("leaf", mid);
    leaf->AddComponent<Hooks>("leaf");
    // Removes the Awake and OnEnable of the setup, so that the later comparison covers only the
    // changes below.
    log.clear();
    mid->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    // activeSelf is the object's own flag and ignores its ancestors.
    EXPECT_TRUE(leaf->activeSelf());
    root->SetActive(false);  // already hidden below: no second OnDisable
    mid->SetActive(true);    // still hidden by root
    root->SetActive(true);
    // Four SetActive calls give two hooks, because a hook runs only when the leaf's combined state
    // changes: on hiding mid and on showing root last.
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:OnDisable", "leaf:OnEnable"}));
}

TEST_F(ObjectTest, ReparentingUnderAHiddenParentHidesTheSubtreeAndBackShowsIt) {
    EngineHarness h;
    Object* hidden = Object::Create("hidden");
    hidden->SetActive(false);
    Object* shown = Object::Create("shown");
    Object* child = Object::Create("child", shown);
    Object* grandchild = Object::Create("grandchild", child);
    grandchild->AddComponent<Hooks>("g");
    // This step uses up the first Start, so the log below holds only updates.
    h.Step();
    log.clear();
    child->SetParent(hidden);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    h.Step();  // no Update while hidden
    child->SetParent(shown);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    h.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"g:OnDisable", "g:OnEnable", "g:Update", "g:LateUpdate"}));
    EXPECT_TRUE(Object::Create("new", hidden)->activeSelf());
    // A new child goes to the end of the list, so back() is the object just created: active by its
    // own flag, hidden by its parent.
    EXPECT_FALSE(hidden->children().back()->activeInHierarchy());
}

// Shows or hides other objects from its Update, once.
struct Toggler : Component {
    std::vector<std::pair<Object*, bool>> changes;
    void Update(float) override {
        // The list is emptied before the loop, so later updates change nothing.
        for (auto [object, active] : std::exchange(changes, {})) object->SetActive(active);
    }
};

TEST_F(ObjectTest, ObjectsShownOrHiddenDuringTheWalkAreUpdatedAsTheirPlaceInTheWalkSays) {
    EngineHarness h;
    Object* before = Object::Create("before");
    before->AddComponent<Hooks>("before");
    auto* toggler = Object::Create("toggler")->AddComponent<Toggler>();
    Object* hiddenLater = Object::Create("hiddenLater");
    hiddenLater->AddComponent<Hooks>("hiddenLater");
    Object* shownLater = Object::Create("shownLater");
    shownLater->AddComponent<Hooks>("shownLater");
    h.Step();  // everything has started
    before->SetActive(false);
    shownLater->SetActive(false);
    // The toggler is second in the walk. "before" has had its turn and misses Update,
    // "hiddenLater" is switched off before its turn, and "shownLater" is switched on in time.
    // LateUpdate is a separate walk after the updates, so "before" does take part in it.
    toggler->changes = {{before, true}, {hiddenLater, false}, {shownLater, true}};
    log.clear();
    h.Step();
    // The walk had passed "before": it waits for the next frame. "shownLater" lies ahead.
    EXPECT_EQ(log, (std::vector<std::string>{"before:OnEnable", "hiddenLater:OnDisable",
                                             "shownLater:OnEnable", "shownLater:Update",
                                             "before:LateUpdate", "shownLater:LateUpdate"}));
}

struct Spawner : Component {
    int updates = 0;
    void Update(float) override {
        // The count limits this to the first update, and the new component joins the very object
        // being walked.
        if (++updates == 1) gameObject().AddComponent<Hooks>("spawned");
    }
};

TEST_F(ObjectTest, AComponentAddedDuringUpdateStartsInTheNextFrame) {
    EngineHarness h;
    Object::Create("o")->AddComponent<Spawner>();
    h.Step();
    // Awake and OnEnable run within AddComponent, but the new component gets no Start, Update or
    // LateUpdate in this frame.
    EXPECT_EQ(log, (std::vector<std::string>{"spawned:Awake", "spawned:OnEnable"}));
    h.Step();
    EXPECT_EQ(log[2], "spawned:Start");
    EXPECT_EQ(log[3], "spawned:Update");
}

struct Killer : Component {
    Object* victim = nullptr;
    void Update(float) override {
        // The pointer is cleared as it is handed over, so later updates cannot touch the destroyed
        // object.
        if (victim) Object::Destroy(std::exchange(victim, nullptr));
    }
};

TEST_F(ObjectTest, AnObjectDestroyedDuringTheWalkIsNotUpdatedAgain) {
    EngineHarness h;
    auto* killer = Object::Create("killer")->AddComponent<Killer>();
    Object* victim = Object::Create("victim");
    victim->AddComponent<Hooks>("v");
    killer->victim = victim;
    log.clear();
    h.Step();
    // Start is logged because starts run before the update walk. The victim comes after the
    // killer, so its Update and LateUpdate are skipped, and the closing hooks follow at the end of
    // the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"v:Start", "v:OnDisable", "v:OnDestroy"}));
}

TEST_F(ObjectTest, SiblingOrderCanBeChanged) {
    EngineHarness h;
    Object* parent = Object::Create("p");
    Object* a = Object::Create("a", parent);
    Object* b = Object::Create("b", parent);
    Object* c = Object::Create("c", parent);
    a->SetAsLastSibling();
    // Starting from a, b, c, moving a to the end gives b, c, a; moving c to index 0 then gives c,
    // b, a.
    EXPECT_EQ(parent->children(), (std::vector<Object*>{b, c, a}));
    c->SetSiblingIndex(0);
    EXPECT_EQ(parent->children(), (std::vector<Object*>{c, b, a}));
    EXPECT_EQ(a->GetSiblingIndex(), 2);
}

TEST_F(ObjectTest, WorldPositionFollowsTheParentChainAndSurvivesReparenting) {
    EngineHarness h;
    Object* parent = Object::Create("p");
    parent->transform().SetLocalPosition({10, 20, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    Object* child = Object::Create("c", parent);
    child->transform().SetLocalPosition({1, 1, 0});
    // The parent's scale applies to the local position before its own position is added: 10 + 2 *
    // 1 = 12 and 20 + 2 * 1 = 22.
    EXPECT_EQ(child->transform().position(), (Vector3{12, 22, 0}));
    // With true the world position is kept, so the local one becomes (12, 22, 0) now that there is
    // no parent.
    child->SetParent(nullptr, true);
    EXPECT_EQ(child->transform().position(), (Vector3{12, 22, 0}));
    // With false the local position is kept and the world one moves: 10 + 2 * 12 = 34 and 20 + 2 *
    // 22 = 64.
    child->SetParent(parent, false);
    EXPECT_EQ(child->transform().position(), (Vector3{34, 64, 0}));
}

struct Marker : Component {};

TEST_F(ObjectTest, LoadingASceneKeepsOnlySurvivors) {
    EngineHarness h;
    int built = 0;
    h.engine().RegisterScene(1, [&] {
        ++built;
        Object::Create("fresh")->AddComponent<Marker>();
    });
    Object* keep = Object::Create("keep");
    keep->DontDestroyOnLoad();
    Object::Create("drop")->AddComponent<Hooks>("drop");
    SceneManager::LoadScene(1);
    EXPECT_EQ(built, 0);  // takes effect at the end of the frame
    h.Step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    std::vector<std::string> names;
    for (Object* root : h.world().roots()) names.push_back(root->name());
    // The survivor stays ahead of the object that the scene builds.
    EXPECT_EQ(names, (std::vector<std::string>{"keep", "fresh"}));
    // This is the last entry because the new scene's object carries a Marker, which logs nothing.
    EXPECT_EQ(log.back(), "drop:OnDestroy");
}

TEST_F(ObjectTest, FindObjectOfTypeSkipsInactiveObjectsAndMatchesDerivedKinds) {
    EngineHarness h;
    struct Base : Component {};
    struct Derived : Base {};
    Object* hidden = Object::Create("hidden");
    hidden->AddComponent<Derived>();
    hidden->SetActive(false);
    // The only match is on a hidden object, so the search returns null.
    EXPECT_EQ(Scene::FindObjectOfType<Base>(), nullptr);
    auto* shown = Object::Create("shown")->AddComponent<Derived>();
    // A search for Base finds a component added as Derived.
    EXPECT_EQ(Scene::FindObjectOfType<Base>(), shown);
}

}  // namespace
}  // namespace lanesmith::engine
