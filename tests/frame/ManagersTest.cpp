/*
 * Saves and loads a Managers object through the Prefs store in the harness's data folder, with one
 * small manager that records what it is given. A save gathers each manager's records into a
 * SaveDict, joins them as key and text with fixed separators, and stores the Base64 of that under
 * a single Prefs key. A load goes the other way, hands the pairs to the managers and then runs
 * their Setup. The later tests cover what happens when a step fails: an unreadable container is
 * copied to a file and the game starts from defaults, and a failed write is reported and can be
 * tried again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/Base64.h"
#include "frame/Managers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using engine::Object;
using engine::Prefs;
using testing::EngineHarness;

// Keeps one entry under its key; "bad" as a value stands for text it cannot read.
struct EntryManager : BaseManager {
    std::string key = "user_stats";
    std::string value;
    bool loaded = false, setUp = false;
    // The pairs exactly as they arrived, in container order, so a test can check the parsing apart
    // from what the manager made of it.
    std::vector<std::pair<std::string, std::string>> received;
    void LoadDataFromDicts(const SaveDict& dicts) override {
        received.assign(dicts.begin(), dicts.end());
        const std::string* v = dicts.Find(key);
        // Throws before `value` and `loaded` are touched, so a refused record leaves the earlier
        // ones standing.
        if (v && *v == "bad") throw SaveFormatError("the record cannot be read");
        value = v ? *v : "default";
        loaded = true;
    }
    void SaveDataToDicts(SaveDict& dicts) override { dicts.Add(key, value); }
    void Setup() override { setUp = true; }
};

struct ManagersTest : ::testing::Test {
    EngineHarness h;
    Managers* managers = nullptr;
    EntryManager* entry = nullptr;
    // The list is filled by hand and before Init; being a component of the same object is not what
    // the tests rely on.
    void SetUp() override {
        Object* o = Object::Create("managers");
        managers = o->AddComponent<Managers>();
        entry = o->AddComponent<EntryManager>();
        managers->managers = {entry};
        managers->Init();
    }
    using Entries = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(ManagersTest, SavingOneRecordStoresItsKeySeparatorAndText) {
    entry->value = "R";
    managers->SaveDataToLocal();
    // The value is one Base64 text, so the separators never show in the store itself.
    EXPECT_EQ(Prefs::GetString("##rivet_ore##"), Base64Encode("user_stats####key####R"));
    managers->LoadDataFromLocal();
    EXPECT_EQ(entry->received, (Entries{{"user_stats", "R"}}));
}

TEST_F(ManagersTest, ContainerTextSplitsIntoPairs) {
    struct Case {
        const char* text;
        Entries entries;
    };
    const Case cases[] = {
        {"", {}},
        {"a####key####b#####ele#####c", {{"a", "b"}}},  // the unpaired c is dropped
        {"a####key########key####b", {{"a", "b"}}},     // no empty pieces
        {"#####ele#####a####key####b#####ele#####", {{"a", "b"}}},
        {"k1####key####v1#####ele#####k2####key####v2", {{"k1", "v1"}, {"k2", "v2"}}},
    };
    for (const Case& c : cases) {
        SaveDict dict = Managers::ParseContainerText(c.text);
        EXPECT_EQ(Entries(dict.begin(), dict.end()), c.entries) << c.text;
    }
    // A key that comes twice is refused as a whole; neither b nor c is picked for a.
    EXPECT_THROW(Managers::ParseContainerText("a####key####b#####ele#####a####key####c"),
                 SaveFormatError);
}

TEST_F(ManagersTest, AnEmptyStoreGivesDefaultsAndRunsSetup) {
    managers->LoadDataFromLocal();
    EXPECT_TRUE(entry->received.empty());
    EXPECT_EQ(entry->value, "default");
    EXPECT_TRUE(entry->setUp);
    // Nothing stored is a first start, not a damaged save, though both end in defaults.
    EXPECT_FALSE(managers->saveWasUnreadable());
}

TEST_F(ManagersTest, GetFindsTheFirstManagerOfAKind) {
    EXPECT_EQ(managers->Get<EntryManager>(), entry);
    struct Other : BaseManager {};
    EXPECT_EQ(managers->Get<Other>(), nullptr);
}

TEST_F(ManagersTest, AnUnreadableSaveIsKeptBesideThePrefsAndTheGameStartsOver) {
    const std::string cases[] = {
        "not base64!",                                            // invalid Base64
        Base64Encode("user_stats####key####bad"),                 // the manager cannot read it
        Base64Encode("a####key####1#####ele#####a####key####2"),  // a repeated key
    };
    for (const std::string& stored : cases) {
        // Clears the copies of the round before, so the file read below can only hold this round's
        // value.
        for (auto& f : std::filesystem::directory_iterator(h.dataDir()))
            if (f.path().filename().string().starts_with("unreadable-save-"))
                std::filesystem::remove(f.path());
        Prefs::SetString("##rivet_ore##", stored);
        // A new Managers each round keeps an earlier round's unreadable flag from passing the
        // check. The entry is shared between rounds, which is why its setUp is reset.
        auto* m = Object::Create("m")->AddComponent<Managers>();
        m->managers = {entry};
        entry->setUp = false;
        m->LoadDataFromLocal();
        EXPECT_TRUE(m->saveWasUnreadable()) << stored;
        EXPECT_EQ(entry->value, "default");
        EXPECT_TRUE(entry->setUp);
        std::ifstream kept(m->unreadableSaveCopies().at(0));
        std::string content((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(content, stored);
        // The mask leaves only the nine permission bits, which must be exactly 0600: the copy
        // holds the player's save, so no other user may read it.
        EXPECT_EQ(std::filesystem::status(m->unreadableSaveCopies().at(0)).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Loading does not write the store: the unreadable value is still there too.
        EXPECT_EQ(Prefs::GetString("##rivet_ore##"), stored);
        // The first save writes a valid container again.
        m->SaveDataToLocal();
        EXPECT_EQ(*Base64Decode(Prefs::GetString("##rivet_ore##")), "user_stats####key####default");
    }
}

TEST_F(ManagersTest, AStoredContainerOfTheWrongTypeIsUnreadableAndKept) {
    // An integer where text belongs; the copy keeps it as its decimal digits.
    Prefs::SetInt("##rivet_ore##", 12345);
    managers->LoadDataFromLocal();
    ASSERT_TRUE(managers->saveWasUnreadable());
    EXPECT_EQ(entry->value, "default");
    std::ifstream kept(managers->unreadableSaveCopies().at(0));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "12345");
}

// A save that does not reach the disk says so, with the reason, every time; the next save
// point tries again.
TEST_F(ManagersTest, ASaveThatFailsIsReportedAndTheNextOneTriesAgain) {
    std::vector<std::string> reasons;
    managers->OnSaveFailed.Subscribe([&](const std::string& why) { reasons.push_back(why); });
    entry->value = "kept";
    // Without its folder the store has nowhere to write, which gives the system's own error text
    // as the reason.
    std::filesystem::remove_all(h.dataDir());
    EXPECT_FALSE(managers->SaveDataToLocal());
    EXPECT_FALSE(managers->SaveDataToLocal());
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[0], "No such file or directory");
    EXPECT_EQ(managers->lastSaveError(), reasons[0]);
    EXPECT_EQ(managers->failedSaves(), 2);

    std::filesystem::create_directories(h.dataDir());
    EXPECT_TRUE(managers->SaveDataToLocal());
    EXPECT_EQ(managers->lastSaveError(), "");
    // Still two: a save that succeeds raises no event, it only clears the last error.
    EXPECT_EQ(reasons.size(), 2u);
    // A second store opened on the same folder reads what reached the disk, not what Prefs holds
    // in memory.
    engine::PrefsStore reread(h.dataDir());
    ASSERT_TRUE(reread.Open());
    EXPECT_EQ(*Base64Decode(reread.GetString("##rivet_ore##")), "user_stats####key####kept");
}

TEST_F(ManagersTest, ClearAllDataResetsEveryManagerButLeavesTheStoredContainer) {
    struct Clearable : BaseManager {
        bool cleared = false;
        void ClearAllData() override { cleared = true; }
    };
    auto* c = Object::Create("c")->AddComponent<Clearable>();
    // Clearable writes no record of its own, so the container checked below holds the entry's
    // alone.
    managers->managers.push_back(c);
    entry->value = "kept";
    managers->SaveDataToLocal();
    managers->ClearAllData();
    EXPECT_TRUE(c->cleared);
    // Clearing resets the managers in memory only; the stored container changes at the next save.
    EXPECT_EQ(*Base64Decode(Prefs::GetString("##rivet_ore##")), "user_stats####key####kept");
}

}  // namespace
}  // namespace lanesmith
