/*
 * Pins down how a typed value bound to a store key loads, saves, warns about duplicate keys and is
 * reset. Each test opens an empty store file named after itself, builds HardData objects on it,
 * and compares the object, the raw store entry and the captured console lines. Building an object
 * already touches the store: it loads an existing entry or writes the initial value, so entries
 * planted by a test must be set before the object is made.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/hard_data.h"
#include "platform/core/console.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"

using namespace KestroSDK;
using platform::Console;
using platform::KeyValueStore;
using platform::StoreKind;

namespace {
// Each test uses keys of its own: the key lists live as long as the process.
struct HardDataTest : test_support::ProcessTest {
    KeyValueStore& store = KeyValueStore::current();
    std::string file;

    void SetUp() override {
        std::string dir = ::testing::TempDir() + "hard_data_test";
        std::filesystem::create_directories(dir);
        file = dir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        // The temporary directory can still hold a file from an earlier run, and its entries would
        // win over the initial values the tests pass.
        std::filesystem::remove(file);
        ASSERT_EQ(store.open(file), platform::StoreOpenResult::Opened);
    }
    void TearDown() override {
        store.close();
        // The current store is shared by the process, so it is left open in memory instead of
        // closed or tied to this test's file.
        store.openInMemory();
    }
    // A later run: the store is read back from its file.
    void restart() {
        store.close();
        ASSERT_EQ(store.open(file), platform::StoreOpenResult::Opened);
    }
    // Scans the entries for the key. A missing key fails the test but does not stop it, and the
    // Int returned then is only a filler, so the "no entry" failure is the one to believe.
    StoreKind kindOf(const std::string& key) {
        for (auto& e : store.entries())
            if (e.key == key) return e.kind;
        ADD_FAILURE() << "no entry " << key;
        return StoreKind::Int;
    }
};
} // namespace

TEST_F(HardDataTest, BooleanKeepsItsFirstRunValueAcrossRuns) {
    {
        // The block ends this object's life before the restart, so the second run can get true
        // only from the file.
        HardData<bool> flag("HD_BOOL_RUNS", true);
        EXPECT_TRUE(flag.value());
        EXPECT_EQ(kindOf("HD_BOOL_RUNS"), StoreKind::Int);
        EXPECT_EQ(store.getInt("HD_BOOL_RUNS"), 1);
    }
    restart();
    // The next run asks with another initial value and gets the stored one.
    HardData<bool> flag("HD_BOOL_RUNS", false);
    EXPECT_TRUE(flag.value());
    EXPECT_TRUE(static_cast<bool>(flag)); // the conversion reads value
}

TEST_F(HardDataTest, AnyNonZeroIntegerReadsTrueAndIsWrittenBackAsOne) {
    store.setInt("HD_BOOL_SEVEN", 7);
    HardData<bool> flag("HD_BOOL_SEVEN", false);
    EXPECT_TRUE(flag);
    EXPECT_EQ(store.getInt("HD_BOOL_SEVEN"), 1);
    flag.value(false);
    EXPECT_EQ(store.getInt("HD_BOOL_SEVEN"), 0);
}

TEST_F(HardDataTest, EveryAssignmentWrites) {
    HardData<std::string> text("HD_WRITES", "");
    // Counted after construction, because storing the initial value is a write as well. The second
    // "x" changes nothing yet still counts, hence before + 2.
    auto before = store.writeCount();
    text.value("x");
    text.value("x");
    EXPECT_EQ(store.writeCount(), before + 2);
    EXPECT_EQ(store.getString("HD_WRITES"), "x");
}

TEST_F(HardDataTest, EachKindUsesItsStoreEncoding) {
    // First run: the initial values are written with their kinds.
    HardData<std::int32_t> i("HD_KIND_INT", -42);
    HardData<float> f("HD_KIND_FLOAT", 2.5f);
    HardData<std::string> s("HD_KIND_STRING", "hello");
    HardData<DateTime> d("HD_KIND_DATE", DateTime(638'000'000'000'000'000));
    EXPECT_EQ(kindOf("HD_KIND_INT"), StoreKind::Int);
    EXPECT_EQ(kindOf("HD_KIND_FLOAT"), StoreKind::Float);
    EXPECT_EQ(kindOf("HD_KIND_STRING"), StoreKind::String);
    EXPECT_EQ(kindOf("HD_KIND_DATE"), StoreKind::String);
    // A date-time is kept as the decimal text of its number, and negative ones work too: "-5"
    // below loads as DateTime(-5).
    EXPECT_EQ(store.getString("HD_KIND_DATE"), "638000000000000000");

    // Stored values win over the initial ones when read back.
    store.setInt("HD_KIND_INT2", 9);
    store.setFloat("HD_KIND_FLOAT2", -0.75f);
    store.setString("HD_KIND_STRING2", "stored");
    store.setString("HD_KIND_DATE2", "-5");
    EXPECT_EQ(HardData<std::int32_t>("HD_KIND_INT2", 0).value(), 9);
    EXPECT_EQ(HardData<float>("HD_KIND_FLOAT2", 0).value(), -0.75f);
    EXPECT_EQ(HardData<std::string>("HD_KIND_STRING2", "").value(), "stored");
    EXPECT_EQ(HardData<DateTime>("HD_KIND_DATE2", DateTime()).value(), DateTime(-5));
    EXPECT_TRUE(Console::captured().empty());
}

TEST_F(HardDataTest, UnreadableDateTimeKeepsTheInitialValueAndNamesTheKey) {
    // Trailing letters, a fraction, a leading space and twenty nines, which do not fit in 64 bits,
    // are all refused: the whole text has to be one number in range.
    for (const char* bad : {"", "12ab", "1.5", "99999999999999999999", " 7"}) {
        // The bad text is part of the key so that no key repeats in the loop. A repeat would add a
        // duplicate warning and break the count of one line.
        std::string key = std::string("HD_BAD_DATE_") + bad;
        store.setString(key, bad);
        Console::clearCaptured();
        HardData<DateTime> d(key, DateTime(3));
        EXPECT_EQ(d.value(), DateTime(3)) << bad;
        ASSERT_EQ(Console::captured().size(), 1u) << bad;
        EXPECT_EQ(Console::captured()[0].level, platform::LogLevel::Error);
        EXPECT_NE(Console::captured()[0].text.find(key), std::string::npos);
        // The initial value also replaces the unreadable text in the store, so a later run finds a
        // number there.
        EXPECT_EQ(store.getString(key), "3");
    }
}

TEST_F(HardDataTest, DuplicateKeysWarnAndTheResetDeletesThemHarmlessly) {
    HardData<std::int32_t> first("HD_DUP", 1);
    EXPECT_TRUE(Console::captured().empty());
    HardData<std::int32_t> second("HD_DUP", 2);
    EXPECT_EQ(Console::captured(),
              (std::vector<platform::ConsoleLine>{{platform::LogLevel::Warning, "Duplicate keys: HD_DUP!"}}));
    EXPECT_EQ(first.value(), 1);
    EXPECT_EQ(second.value(), 1); // it loaded what the first wrote
    auto& keys = HardData<std::int32_t>::registeredKeys();
    // The key is listed once for each object, so the reset below meets it twice and must cope with
    // an entry that is already gone.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "HD_DUP"), 2);
    // Another value type on the same key is not detected.
    Console::clearCaptured();
    HardData<float> other("HD_DUP", 0.5f);
    EXPECT_TRUE(Console::captured().empty());
    // Only the integer list is walked, but entries are deleted by key, so the one the float object
    // also uses disappears with it.
    HardData<std::int32_t>::ResetAllHardData();
    EXPECT_FALSE(store.has("HD_DUP"));
}

TEST_F(HardDataTest, CleanerDeletesEntriesButLeavesTheCaches) {
    HardData<bool> b("HD_CLEAN_BOOL", true);
    HardData<std::int32_t> i("HD_CLEAN_INT", 5);
    HardData<float> f("HD_CLEAN_FLOAT", 1.5f);
    HardData<std::string> s("HD_CLEAN_STRING", "kept");
    HardData<DateTime> d("HD_CLEAN_DATE", DateTime(1));
    // Written straight to the store, so no HardData list knows this key and the cleaner must not
    // touch it.
    store.setInt("NOT_REGISTERED", 1);
    HardDataCleaner::Clean();
    for (const char* key : {"HD_CLEAN_BOOL", "HD_CLEAN_INT", "HD_CLEAN_FLOAT", "HD_CLEAN_STRING"})
        EXPECT_FALSE(store.has(key)) << key;
    EXPECT_TRUE(store.has("HD_CLEAN_DATE")); // the cleaner leaves date-times alone
    EXPECT_TRUE(store.has("NOT_REGISTERED"));
    EXPECT_TRUE(b.value());
    EXPECT_EQ(s.value(), "kept");
    // Assigning the value the object already holds is enough to bring the deleted entry back.
    b.value(true);
    EXPECT_EQ(store.getInt("HD_CLEAN_BOOL"), 1);
    // A value made after the reset finds no entry and writes its initial value.
    HardData<std::int32_t> fresh("HD_CLEAN_INT", 8);
    EXPECT_EQ(fresh.value(), 8);
    EXPECT_EQ(store.getInt("HD_CLEAN_INT"), 8);
}

TEST_F(HardDataTest, OtherValueTypesLiveInMemoryAndSayWhy) {
    store.setInt("HD_UNDEFINED", 3);
    HardData<double> d("HD_UNDEFINED", 1.5);
    d.value(2.5);
    EXPECT_EQ(d.value(), 2.5);
    EXPECT_EQ(store.getInt("HD_UNDEFINED"), 3);
    // Saving is refused twice, once for the initial 1.5 and once for the assigned 2.5, while the
    // planted 3 stays in the store.
    EXPECT_EQ(Console::capturedTexts(), (std::vector<std::string>{
                                            "Undefined setting type!!!",
                                            "Pref loading not defined for this type",
                                            "Pref saving not defined for this type",
                                            "Pref saving not defined for this type",
                                        }));
}
