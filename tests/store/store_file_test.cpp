// The store file across processes and when it goes wrong: restarts, a killed
// writer, unreadable files, a second instance, a read-only directory, a disk
// that fills up, and rows a designer edited by hand.
#include "platform/core/console.h"
#include "platform/store/store.h"
#include "store_fixture.h"

#include "tests/support/fresh_process.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sqlite3.h>
#include <sstream>

using namespace platform;
using namespace store_test;
namespace fs = std::filesystem;

namespace {

// Runs SQL on a file directly, as a designer or a broken tool would.
void execSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class StoreFiles : public test_support::ProcessTest {
protected:
    std::string db() const { return dir.file("store.db"); }
    ScratchDir dir;
};

TEST_F(StoreFiles, EntriesSurviveARestartOfTheProcess) {
    const ProbeRun writer = runProbe({db(), "int:gold=12", "float:ratio=0.1", "string:name=Ann 'A'",
                                      "int:gone=1", "remove:gone", "status"});
    EXPECT_EQ(writer.out, "result Opened\npersistent 1\n");

    const ProbeRun reader = runProbe({db(), "dump"});
    EXPECT_EQ(reader.out, "result Opened\ngold\tint\t12\nname\tstring\tAnn 'A'\nratio\tfloat\t0.1\n");

    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    EXPECT_EQ(store.getFloat("ratio"), 0.1f);
    EXPECT_TRUE(Console::captured().empty());
}

TEST_F(StoreFiles, AWriteSurvivesSigkillRightAfterIt) {
    const ProbeRun killed = runProbe({db(), "int:before=1", "string:last=written", "kill"});
    ASSERT_TRUE(killed.killed);

    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    EXPECT_EQ(store.getInt("before"), 1);
    EXPECT_EQ(store.getString("last"), "written");
    EXPECT_TRUE(Console::captured().empty());
}

// Files that are not a readable store: each is reported, kept byte for byte
// under a new name, and an empty, working store takes its place.
TEST_F(StoreFiles, UnreadableFilesAreMovedAsideAndAnEmptyStoreUsed) {
    std::string sound;
    {
        KeyValueStore store;
        ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
        for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'v'));
        store.close();
        sound = readBytes(db());
        ASSERT_GT(sound.size(), 4 * 4096u);
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", [](const std::string& p) { writeBytes(p, "this is not a store\n"); },
         "file is not a database"},
        {"truncated", [&](const std::string& p) { writeBytes(p, sound.substr(0, 4096 + 1000)); }, nullptr},
        {"other table",
         [](const std::string& p) { execSql(p, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
         "no entries table"},
        {"other columns", [](const std::string& p) { execSql(p, "CREATE TABLE entries(key TEXT, value)"); },
         "the entries table has other columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir caseDir;
        const std::string path = caseDir.file("store.db");
        c.make(path);
        const std::string original = readBytes(path);
        Console::clearCaptured();

        KeyValueStore store;
        ASSERT_EQ(store.open(path), StoreOpenResult::Recovered);
        ASSERT_EQ(Console::captured().size(), 1u);
        const ConsoleLine& line = Console::captured()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        const std::regex shape("Store file \"" + path +
                               "\" is not a readable store \\((.+)\\); moved it to \"(" + path +
                               "\\.corrupt-[0-9]{8}-[0-9]{6})\" and started an empty store");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line.text, match, shape)) << line.text;
        if (c.reason) {
            EXPECT_EQ(match[1], c.reason);
        }
        EXPECT_TRUE(readBytes(match[2]) == original) << "the moved file has other bytes";

        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(store.persistent());
        store.setInt("fresh", 1);
        store.close();
        KeyValueStore reopened;
        EXPECT_EQ(reopened.open(path), StoreOpenResult::Opened);
        EXPECT_EQ(reopened.getInt("fresh"), 1);
    }
}

TEST_F(StoreFiles, ASecondCorruptFileDoesNotReplaceTheFirst) {
    for (const char* bytes : {"first garbage", "second garbage"}) {
        writeBytes(db(), bytes);
        KeyValueStore store;
        ASSERT_EQ(store.open(db()), StoreOpenResult::Recovered);
        store.close();
        fs::remove(db());
    }
    std::vector<std::string> kept;
    for (const auto& name : dir.names()) {
        if (name.find(".corrupt-") != std::string::npos) kept.push_back(readBytes(dir.file(name)));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(StoreFiles, ALockedFileIsNeitherOpenedNorMoved) {
    KeyValueStore first;
    ASSERT_EQ(first.open(db()), StoreOpenResult::Opened);
    first.setInt("gold", 5);

    // Another process, and a second store in this process.
    EXPECT_EQ(runProbe({db(), "status"}).out, "result Locked\npersistent 0\n");
    KeyValueStore second;
    EXPECT_EQ(second.open(db()), StoreOpenResult::Locked);
    EXPECT_FALSE(second.persistent());
    EXPECT_FALSE(second.has("gold"));
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"store.db", "store.db-shm", "store.db-wal", "store.db.lock"}));

    // The holder is unaffected, and the lock goes with it.
    first.setInt("gold", 6);
    first.close();
    EXPECT_EQ(second.open(db()), StoreOpenResult::Opened);
    EXPECT_EQ(second.getInt("gold"), 6);
    EXPECT_TRUE(Console::captured().empty());
}

TEST_F(StoreFiles, AKilledHolderLeavesNoLockBehind) {
    ASSERT_TRUE(runProbe({db(), "int:gold=3", "kill"}).killed);
    EXPECT_EQ(runProbe({db(), "dump"}).out, "result Opened\ngold\tint\t3\n");
}

// Read-only directory: the entries already stored are read, the game goes on
// in memory, one error line says so, and the file is left as it was.
TEST_F(StoreFiles, AReadOnlyDirectoryGoesOnInMemory) {
    ASSERT_EQ(runProbe({db(), "int:gold=9", "string:name=kept"}).out, "result Opened\n");
    const std::string before = readBytes(db());
    for (const auto& name : dir.names())
        fs::permissions(dir.file(name),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const ProbeRun run = runProbe({"--as-nobody", db(), "int:gold=10", "status", "dump"});
    const std::regex shape(
        "result InMemory\n"
        "error: Store file \"" +
        db() +
        "\" cannot be written \\([^\n]+\\); progress is kept in memory for this session only\n"
        "persistent 0\n"
        "gold\tint\t10\nname\tstring\tkept\n");
    EXPECT_TRUE(std::regex_match(run.out, shape)) << run.out;
    EXPECT_EQ(readBytes(db()), before);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"store.db", "store.db.lock"}));
}

TEST_F(StoreFiles, AStoreFileThatIsADirectoryIsNotMoved) {
    fs::create_directory(db());
    KeyValueStore store;
    EXPECT_EQ(store.open(db()), StoreOpenResult::InMemory);
    EXPECT_EQ(Console::captured().size(), 1u);
    EXPECT_TRUE(fs::is_directory(db()));
    store.setInt("memory", 1);
    EXPECT_EQ(store.getInt("memory"), 1);
}

// A write that fails later (here: the file size limit, as a full disk would)
// is reported once; the value and every later one stay readable in memory.
TEST_F(StoreFiles, AFailingWriteSwitchesToMemoryWithOneError) {
    const ProbeRun run = runProbe({db(), "int:small=1", "limit:200000", "big:huge=1000000", "status",
                                   "int:after=2", "string:more=x", "dump"});
    const std::string head = "result Opened\nerror: Store file \"" + db() + "\": a write failed (";
    const std::string tail = "); progress is kept in memory only from now on\n"
                             "persistent 0\n"
                             "after\tint\t2\nhuge\tstring\t" +
                             std::string(1000000, 'x') + "\nmore\tstring\tx\nsmall\tint\t1\n";
    const std::size_t reasonEnd = run.out.find(')', head.size());
    EXPECT_EQ(run.out.substr(0, head.size()), head);
    ASSERT_NE(reasonEnd, std::string::npos);
    EXPECT_TRUE(run.out.substr(reasonEnd) == tail) << run.out.substr(0, 300);

    // What was committed before the failure is still in the file.
    EXPECT_EQ(runProbe({db(), "dump"}).out, "result Opened\nsmall\tint\t1\n");
}

// Rows that are not entries are reported once and moved, bytes unchanged, to
// their own table; the next start finds a clean store and says nothing.
TEST_F(StoreFiles, RowsEditedIntoAnotherShapeAreMovedAsideOnceAndKept) {
    {
        KeyValueStore store;
        ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
        store.setInt("good", 1);
    }
    execSql(db(), "INSERT INTO entries VALUES('flag', 'bool', 1), ('big', 'int', 5000000000),"
                  "('word', 'int', 'seven'), ('typed', 'float', 3), ('blob', 'int', x'00ff')");
    auto rows = [&](const char* sql) {
        std::vector<std::string> out;
        sqlite3* db3 = nullptr;
        EXPECT_EQ(sqlite3_open(db().c_str(), &db3), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db3, sql, -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(q); ++c) {
                if (c) row += '|';
                row += reinterpret_cast<const char*>(sqlite3_column_text(q, c));
            }
            out.push_back(row);
        }
        sqlite3_finalize(q);
        sqlite3_close(db3);
        return out;
    };
    const std::string keep = "SELECT key, kind, typeof(value), quote(value) FROM %s ORDER BY key";
    auto table = [&](const char* name) {
        std::string sql = keep;
        sql.replace(sql.find("%s"), 2, name);
        return rows(sql.c_str());
    };
    const std::vector<std::string> unreadable = {"big|int|integer|5000000000", "blob|int|blob|X'00FF'",
                                                 "flag|bool|integer|1", "word|int|text|'seven'"};
    for (int start = 0; start < 2; ++start) {
        Console::clearCaptured();
        KeyValueStore store;
        ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
        std::vector<std::string> lines = Console::capturedTexts();
        std::sort(lines.begin(), lines.end());
        const std::string prefix = "Store file \"" + db() + "\": entry ";
        const std::string fate = " cannot be read; moved to the table unreadable_entries";
        const std::vector<std::string> once = {
            prefix + "\"big\": an int entry needs a 32-bit integer value" + fate,
            prefix + "\"blob\": an int entry needs a 32-bit integer value" + fate,
            prefix + "\"flag\": unknown kind \"bool\"" + fate,
            prefix + "\"word\": an int entry needs a 32-bit integer value" + fate,
        };
        EXPECT_EQ(lines, start == 0 ? once : std::vector<std::string>{}) << "start " << start;
        EXPECT_EQ(store.getInt("good"), 1);
        EXPECT_EQ(store.getFloat("typed"), 3.0f);
        EXPECT_FALSE(store.has("flag"));
        store.close();
        EXPECT_EQ(table("unreadable_entries"), unreadable);
        EXPECT_EQ(table("entries"),
                  (std::vector<std::string>{"good|int|integer|1", "typed|float|integer|3"}));
    }
}

TEST_F(StoreFiles, TheCommandLineToolReadsTheTable) {
    if (!fs::exists("/usr/bin/sqlite3")) GTEST_SKIP() << "no sqlite3 tool";
    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    store.setInt("WOOD", 12);
    store.setFloat("ratio", 0.5f);
    store.setString("name", "Ann");
    // While the game holds the file, and after.
    const std::string expected = "WOOD|int|12\nname|string|Ann\nratio|float|0.5\n";
    EXPECT_EQ(runProgram("/usr/bin/sqlite3", {db(), "select * from entries order by key"}).out, expected);
    store.close();
    EXPECT_EQ(runProgram("/usr/bin/sqlite3", {db(), "select * from entries order by key"}).out, expected);
}

} // namespace

namespace {

// The crash trials' journal: each write is announced, then confirmed once committed.
TEST_F(StoreFiles, TheWriteJournalConfirmsEachCommittedWrite) {
    const std::string journal = db() + ".journal";
    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    ASSERT_TRUE(store.journalWritesTo(journal));
    store.setInt("a\tb", 3);
    store.setFloat("f", 0.1f);
    store.setString("s", "x\ny");
    store.remove("f");
    store.remove("absent"); // nothing written, nothing journaled
    store.removeAll();
    store.close();
    store.setInt("memory", 1); // not in the file: not journaled
    std::ifstream in(journal);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "begin\ta\\tb\tint\t3\nend\n"
                          "begin\tf\tfloat\t0.1\nend\n"
                          "begin\ts\tstring\tx\\ny\nend\n"
                          "begin\tf\tremoved\t\nend\n"
                          "begin\t\tremovedAll\t\nend\n");
    EXPECT_FALSE(store.journalWritesTo(db() + "/no/such/folder/j"));
}

} // namespace
