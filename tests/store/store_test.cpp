// The store's entries in one process: kinds, fallbacks, deletion, exact
// round trips through the file, the dump and the data directory.
#include "platform/core/console.h"
#include "platform/store/store.h"
#include "store_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace platform;
using store_test::ScratchDir;

namespace {

// "f3", "i7": built by append, which keeps GCC 12's false overlap warning away in Release builds.
std::string key(const char* prefix, std::size_t i) {
    return std::string(prefix).append(std::to_string(i));
}

TEST(Store, ReadsGiveTheFallbackForAbsentKeysAndOtherKinds) {
    KeyValueStore store;
    store.setInt("i", 7);
    store.setFloat("f", 2.5f);
    store.setString("s", "text");

    EXPECT_EQ(store.getInt("i", -1), 7);
    EXPECT_EQ(store.getFloat("f", -1), 2.5f);
    EXPECT_EQ(store.getString("s", "none"), "text");
    EXPECT_EQ(store.getInt("absent", -1), -1);
    EXPECT_EQ(store.getFloat("absent"), 0.0f);
    EXPECT_EQ(store.getString("absent"), "");
    // Every kind read as each other kind gives the fallback.
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getInt("s", -1), -1);
    // Numbers are not converted between kinds: the stored int 7 reads as the fallback -1, not as
    // 7.0.
    EXPECT_EQ(store.getFloat("i", -1), -1.0f);
    EXPECT_EQ(store.getFloat("s", -1), -1.0f);
    EXPECT_EQ(store.getString("i", "none"), "none");
    EXPECT_EQ(store.getString("f", "none"), "none");

    // A write of another kind replaces the entry and its old value.
    store.setString("i", "now text");
    EXPECT_EQ(store.getInt("i", -1), -1);
    EXPECT_EQ(store.getString("i"), "now text");
    store.setInt("i", 3);
    // The comparison also covers the fields of the other kinds: "i" held 7, then "now text", then
    // 3, and its text has to be empty again.
    EXPECT_EQ(store.entries()[0], (StoreEntry{"f", StoreKind::Float, 0, 2.5f, ""}));
    EXPECT_EQ(store.entries()[1], (StoreEntry{"i", StoreKind::Int, 3, 0, ""}));
}

TEST(Store, RemoveAndRemoveAllDeleteEntries) {
    KeyValueStore store;
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.remove("a");
    store.remove("never there");
    EXPECT_FALSE(store.has("a"));
    EXPECT_TRUE(store.has("b"));
    store.removeAll();
    EXPECT_FALSE(store.has("b"));
    EXPECT_TRUE(store.entries().empty());
}

TEST(Store, EntriesAreSortedByKeyBytes) {
    KeyValueStore store;
    // The empty key is a legal key and sorts first. 'B' (0x42) comes before 'a' (0x61), and "a10"
    // before "a2" because '1' is less than '2'.
    for (const char* key : {"b", "a10", "B", "a2", ""}) store.setInt(key, 0);
    std::vector<std::string> keys;
    for (const auto& entry : store.entries()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a10", "a2", "b"}));
}

TEST(Store, CountsReadsAndWrites) {
    KeyValueStore store;
    // The set and the remove make 2 writes. The three lookups make 3 reads although none finds an
    // entry, so misses count too.
    store.setInt("a", 1);
    store.remove("a");
    store.getInt("a");
    store.has("a");
    store.getString("b");
    EXPECT_EQ(store.writeCount(), 2u);
    EXPECT_EQ(store.readCount(), 3u);
}

TEST(Store, CurrentIsInMemoryUntilOpened) {
    // This is the one process-wide store, not a local one, so the test relies on nothing having
    // opened or closed it differently earlier in the process.
    KeyValueStore& store = KeyValueStore::current();
    EXPECT_EQ(&store, &KeyValueStore::current());
    EXPECT_FALSE(store.persistent());
    store.setInt("current", 1);
    EXPECT_EQ(store.getInt("current"), 1);
    store.openInMemory();
    EXPECT_FALSE(store.has("current"));
}

// Keys and values that break naive SQL or C strings, through a reopen.
TEST(StoreFile, AnyBytesRoundTripThroughTheFile) {
    // Declared before the stores and so destroyed after them: the directory is deleted only once
    // no store of this test is left.
    ScratchDir dir;
    // The explicit length keeps the NUL and the "b"; built from the literal alone, the string
    // would end after "a".
    const std::string nul("a\0b", 3);
    const std::string notUtf8 = "\xff\xfe\x80";
    const std::string injection = "x'); DROP TABLE entries; --";
    const std::string megabyte(1 << 20, 'm');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"quotes", "it's \"quoted\""},
        {injection, injection},
        {nul, nul},
        {notUtf8, notUtf8},
        {"", "empty key"},
        {"empty value", ""},
        {megabyte, megabyte},
        {"utf8 \xc3\xa9", "\xe2\x82\xac"},
    };
    {
        // This store is never closed by hand. Its destructor alone has to leave the entries in the
        // file and release it, or the open below would not give Opened with all values present.
        KeyValueStore store;
        ASSERT_EQ(store.open(dir.file("store.db")), StoreOpenResult::Opened);
        for (const auto& [key, value] : cases) store.setString(key, value);
        store.setInt(std::string("n\0", 2), 5); // differs from "n" only by the NUL
        store.setInt("n", 6);
    }
    KeyValueStore store;
    ASSERT_EQ(store.open(dir.file("store.db")), StoreOpenResult::Opened);
    for (const auto& [key, value] : cases) {
        // A plain comparison inside EXPECT_TRUE, so that a failure prints the key's size instead
        // of a megabyte of text.
        EXPECT_TRUE(store.getString(key, "absent") == value) << "key of " << key.size() << " bytes";
    }
    EXPECT_EQ(store.getInt(std::string("n\0", 2)), 5);
    EXPECT_EQ(store.getInt("n"), 6);
    // The 8 cases and the two "n" keys make 10 entries; a key cut off at its NUL would merge with
    // "n" and lower the count.
    EXPECT_EQ(store.entries().size(), cases.size() + 2);

    // Deleting through the file matches keys byte for byte as well.
    store.remove(nul);
    store.remove(notUtf8);
    store.close();
    // The removals are checked through a second store, whose entries can only come from the file,
    // not from the first one's memory.
    KeyValueStore again;
    ASSERT_EQ(again.open(dir.file("store.db")), StoreOpenResult::Opened);
    EXPECT_FALSE(again.has(nul));
    EXPECT_FALSE(again.has(notUtf8));
    EXPECT_TRUE(again.has(injection));
}

TEST(StoreFile, NumbersRoundTripExactly) {
    ScratchDir dir;
    // Values that a short decimal text or a plain comparison would get wrong. 16777217 is 2^24 +
    // 1, which a float cannot hold, so the literal is already rounded to 16777216 before it is
    // stored.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            16777217.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    {
        KeyValueStore store;
        ASSERT_EQ(store.open(dir.file("store.db")), StoreOpenResult::Opened);
        for (std::size_t i = 0; i < std::size(floats); ++i) store.setFloat(key("f", i), floats[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i) store.setInt(key("i", i), ints[i]);
        // Kept out of the array because NaN gets a looser check: it only has to come back as some
        // NaN, not with the same bits.
        store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    KeyValueStore store;
    ASSERT_EQ(store.open(dir.file("store.db")), StoreOpenResult::Opened);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float back = store.getFloat(key("f", i), 99);
        // Compares bits, since == would accept 0.0 for the stored -0.0.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i];
    }
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store.getInt(key("i", i)), ints[i]);
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
}

TEST(StoreFile, CloseKeepsEntriesInMemory) {
    ScratchDir dir;
    KeyValueStore store;
    ASSERT_EQ(store.open(dir.file("store.db")), StoreOpenResult::Opened);
    EXPECT_TRUE(store.persistent());
    store.setInt("kept", 1);
    store.close();
    EXPECT_FALSE(store.persistent());
    // Written after close, so it stays in memory. The first store is still alive when the second
    // opens the file, so close itself has to release it.
    store.setInt("memory only", 2);
    EXPECT_EQ(store.getInt("kept"), 1);

    KeyValueStore reopened;
    ASSERT_EQ(reopened.open(dir.file("store.db")), StoreOpenResult::Opened);
    EXPECT_EQ(reopened.getInt("kept"), 1);
    EXPECT_FALSE(reopened.has("memory only"));
}

TEST(StoreFile, OpenCreatesTheDataDirectory) {
    ScratchDir dir;
    KeyValueStore store;
    // Neither "a" nor "a/b" exists yet, so open has to create both levels.
    EXPECT_EQ(store.open(dir.file("a/b/store.db")), StoreOpenResult::Opened);
    store.setInt("x", 1);
    EXPECT_EQ(store.getInt("x"), 1);
}

TEST(StoreDump, OneEscapedLinePerEntry) {
    KeyValueStore store;
    store.setInt("gold", -12);
    store.setFloat("ratio", 2.0f / 3.0f);
    store.setFloat("whole", 1.0f);
    store.setString("name", "tab\there\nline\\ \x01");
    store.setString(std::string("k\0ey", 4), "");
    // Lines follow key order, and tabs and newlines inside keys or values are escaped, so a raw
    // tab only separates fields and a raw newline only ends an entry. An empty string leaves
    // nothing after the second tab, and 1.0f prints without a decimal point.
    EXPECT_EQ(formatStoreDump(store), "gold\tint\t-12\n"
                                      "k\\x00ey\tstring\t\n"
                                      "name\tstring\ttab\\there\\nline\\\\ \\x01\n"
                                      "ratio\tfloat\t0.6666667\n"
                                      "whole\tfloat\t1\n");
}

// The environment belongs to the whole process, so both variables are saved before the test and
// put back after it, even when a check fails. An empty optional means the variable was unset,
// which differs from set but empty.
class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // Stores a copy, because the pointer from getenv may no longer be valid once setenv
            // changes the variable.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDirectory, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative values all fall back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/xdg", "/home/p", "/xdg/clanwood"},
        {nullptr, "/home/p", "/home/p/.local/share/clanwood"},
        {"", "/home/p", "/home/p/.local/share/clanwood"},
        {"relative/dir", "/home/p", "/home/p/.local/share/clanwood"},
    };
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(defaultDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_EQ(dataDirectory(), c.expected);
    }
    setDataDirectory("/from/flag");
    EXPECT_EQ(dataDirectory(), "/from/flag");
    EXPECT_EQ(storeFilePath(), "/from/flag/store.db");
    // An empty string drops the override, and the environment decides again. The last case left
    // XDG_DATA_HOME at "relative/dir" and HOME at "/home/p", hence the path under HOME.
    setDataDirectory("");
    EXPECT_EQ(dataDirectory(), "/home/p/.local/share/clanwood");
}

} // namespace
