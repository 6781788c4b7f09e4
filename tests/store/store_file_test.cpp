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
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace store_test;
namespace fs = std::filesystem;

namespace {

// Runs SQL on a file directly, as a designer or a broken tool would.
void execSql(const std::string& path, const std::string& sql) {
    // Each call opens and closes its own connection, so nothing stays open on the file when a
    // KeyValueStore opens it next.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by sqlite3_exec and has to be released with sqlite3_free, which
    // accepts the null left by a success.
    sqlite3_free(error);
    sqlite3_close(db);
}

class StoreFiles : public test_support::ProcessTest {
protected:
    // One path for the whole test, so that probe processes, stores in this process and direct SQL
    // all meet on the same file.
    std::string db() const { return dir.file("store.db"); }
    ScratchDir dir;
};

TEST_F(StoreFiles, EntriesSurviveARestartOfTheProcess) {
    // The probe is a separate process that carries out its arguments in order. "gone" is written
    // and removed again, so it must be missing from the dump of the second process.
    const ProbeRun writer = runProbe({db(), "int:gold=12", "float:ratio=0.1", "string:name=Ann 'A'",
                                      "int:gone=1", "remove:gone", "status"});
    EXPECT_EQ(writer.out, "result Opened\npersistent 1\n");

    const ProbeRun reader = runProbe({db(), "dump"});
    // The dump is in key order, not in the order of writing: gold, name, ratio.
    EXPECT_EQ(reader.out, "result Opened\ngold\tint\t12\nname\tstring\tAnn 'A'\nratio\tfloat\t0.1\n");

    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    // Compared exactly: the float has to come back from the file as the same value, not just a
    // close one.
    EXPECT_EQ(store.getFloat("ratio"), 0.1f);
    EXPECT_TRUE(Console::captured().empty());
}

TEST_F(StoreFiles, AWriteSurvivesSigkillRightAfterIt) {
    // A killed process gets no chance to close the store, so each write must already be in the
    // file, or in its WAL, when the call returns.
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
    // The bytes of a healthy store, from which the truncated case cuts its file.
    std::string sound;
    {
        KeyValueStore store;
        ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
        // 200 values of 100 bytes are at least 20000 bytes, which puts the file over the 16384
        // checked below and leaves plenty to cut off.
        for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'v'));
        // Closed before the bytes are read, so that the entries are in the main file and not still
        // in the WAL.
        store.close();
        sound = readBytes(db());
        ASSERT_GT(sound.size(), 4 * 4096u);
    }
    // A null reason means that the wording is not checked, only that some reason is given.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    // The cases run from bytes that SQLite rejects to sound databases with the wrong tables. The
    // truncated file keeps the first 5096 bytes, so it still begins like a real store and the
    // damage shows only further in.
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
        // Read before the store opens, because opening moves the file away.
        const std::string original = readBytes(path);
        // Drops the lines of the previous case, so that the single line expected below belongs to
        // this one.
        Console::clearCaptured();

        KeyValueStore store;
        ASSERT_EQ(store.open(path), StoreOpenResult::Recovered);
        ASSERT_EQ(Console::captured().size(), 1u);
        const ConsoleLine& line = Console::captured()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        // The first group captures the reason and the second the new name, which is then used to
        // find the moved file.
        const std::regex shape("Store file \"" + path +
                               "\" is not a readable store \\((.+)\\); moved it to \"(" + path +
                               "\\.corrupt-[0-9]{8}-[0-9]{6})\" and started an empty store");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line.text, match, shape)) << line.text;
        if (c.reason) {
            EXPECT_EQ(match[1], c.reason);
        }
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not thousands
        // of raw bytes.
        EXPECT_TRUE(readBytes(match[2]) == original) << "the moved file has other bytes";

        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(store.persistent());
        store.setInt("fresh", 1);
        // Releases the file; a store still open would make the next open return Locked.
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
        // Clears the new empty store away so that the second garbage can take the same path. The
        // file moved aside in the first pass stays in the directory.
        fs::remove(db());
    }
    std::vector<std::string> kept;
    for (const auto& name : dir.names()) {
        if (name.find(".corrupt-") != std::string::npos) kept.push_back(readBytes(dir.file(name)));
    }
    // The names do not say which garbage came first, so the contents are sorted before they are
    // compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(StoreFiles, ALockedFileIsNeitherOpenedNorMoved) {
    KeyValueStore first;
    ASSERT_EQ(first.open(db()), StoreOpenResult::Opened);
    first.setInt("gold", 5);

    // Another process, and a second store in this process.
    EXPECT_EQ(runProbe({db(), "status"}).out, "result Locked\npersistent 0\n");
    // A lock owned by the process as a whole, as fcntl record locks are, would not stop this
    // second store, so the case is checked apart from the probe.
    KeyValueStore second;
    EXPECT_EQ(second.open(db()), StoreOpenResult::Locked);
    EXPECT_FALSE(second.persistent());
    EXPECT_FALSE(second.has("gold"));
    // There is no ".corrupt-" file: a locked store must not be mistaken for a damaged one and
    // moved from under its holder.
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"store.db", "store.db-shm", "store.db-wal", "store.db.lock"}));

    // The holder is unaffected, and the lock goes with it.
    first.setInt("gold", 6);
    first.close();
    // The same object that was refused can open the file once the holder has closed it, and it
    // sees the holder's last write.
    EXPECT_EQ(second.open(db()), StoreOpenResult::Opened);
    EXPECT_EQ(second.getInt("gold"), 6);
    EXPECT_TRUE(Console::captured().empty());
}

TEST_F(StoreFiles, AKilledHolderLeavesNoLockBehind) {
    // The killed probe never closes its store, so the lock has to end with the process. If the
    // mere presence of the lock file counted, the next open would be refused.
    ASSERT_TRUE(runProbe({db(), "int:gold=3", "kill"}).killed);
    EXPECT_EQ(runProbe({db(), "dump"}).out, "result Opened\ngold\tint\t3\n");
}

// Read-only directory: the entries already stored are read, the game goes on
// in memory, one error line says so, and the file is left as it was. The
// folder sits in the system's temporary directory, which the probe, run as
// nobody, can reach wherever the build folder is.
TEST_F(StoreFiles, AReadOnlyDirectoryGoesOnInMemory) {
    const ScratchDir shared(systemTempDirectory());
    // Hides the fixture's db() in this test, so that every path below points into the shared
    // folder.
    const std::string db = shared.file("store.db");
    // This probe ends normally, which leaves the entries in the main file and no WAL that a
    // read-only opening would need.
    ASSERT_EQ(runProbe({db, "int:gold=9", "string:name=kept"}).out, "result Opened\n");
    const std::string before = readBytes(db);
    for (const auto& name : shared.names())
        fs::permissions(shared.file(name),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The directory keeps its execute bits; without them the files inside could not be reached at
    // all, not even for reading.
    fs::permissions(shared.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);

    // Permission bits do not hold back root, so a test run as root would see no failure without
    // the change of user.
    const ProbeRun run = runProbe({"--as-nobody", db, "int:gold=10", "status", "dump"});
    // The dump shows gold as 10 from memory, while name is still the value read from the file. The
    // system's reason for the failure is matched loosely.
    const std::regex shape(
        "result InMemory\n"
        "error: Store file \"" +
        db +
        "\" cannot be written \\([^\n]+\\); progress is kept in memory for this session only\n"
        "persistent 0\n"
        "gold\tint\t10\nname\tstring\tkept\n");
    EXPECT_TRUE(std::regex_match(run.out, shape)) << run.out;
    EXPECT_EQ(readBytes(db), before);
    // The lock file is left from the first probe. No WAL and no moved copy have appeared beside
    // it.
    EXPECT_EQ(shared.names(), (std::vector<std::string>{"store.db", "store.db.lock"}));
}

// What is not a regular file is refused before SQLite opens it (a FIFO would
// block there for ever), and left as it is.
TEST_F(StoreFiles, AStoreFileThatIsNotARegularFileIsRefusedAndLeftAlone) {
    // Each case puts something other than a regular file at the store's path.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // The device is reached through a symbolic link, so the check has to look at what the path
    // leads to and not at the link itself.
    const std::vector<Case> cases = {
        {"a directory", [](const std::string& p) { fs::create_directory(p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir here;
        const std::string path = here.file("store.db");
        c.make(path);
        Console::clearCaptured();
        KeyValueStore store;
        EXPECT_EQ(store.open(path), StoreOpenResult::InMemory);
        EXPECT_EQ(Console::capturedTexts(),
                  (std::vector<std::string>{"Store file \"" + path +
                                            "\" is not a regular file; progress is kept in memory for "
                                            "this session only"}));
        EXPECT_FALSE(fs::is_regular_file(path));
        // Not even a lock file is created next to the refused path.
        EXPECT_EQ(here.names(), std::vector<std::string>{"store.db"});
        store.setInt("memory", 1);
        EXPECT_EQ(store.getInt("memory"), 1);
    }
}

// A write that fails (here: the file size limit, as a full disk would) is
// reported once; the game goes on from memory, and once the file takes
// writes again the next one brings every change since into the file.
TEST_F(StoreFiles, AFailingWriteIsReportedOnceAndTheFileCatchesUpWhenSpaceReturns) {
    // Three writes are made under the limit, beginning with a value of 1000000 bytes against a
    // limit of 200000, yet the output holds one failure line. The write after "unlimit" brings the
    // missing changes along, and the status turns from 0 to 1.
    const ProbeRun run = runProbe({db(), "int:small=1", "limit:200000", "big:huge=1000000", "status",
                                   "int:after=2", "string:more=x", "unlimit", "int:later=3", "status"});
    const std::string head = "result Opened\nerror: Store file \"" + db() + "\": a write failed (";
    const std::string tail = "); progress is kept in memory until the file can be written again\n"
                             "persistent 0\n"
                             "error: Store file \"" +
                             db() + "\": writes reach the file again\npersistent 1\n";
    // The reason comes from the system and may vary, so the output is compared up to the opening
    // bracket and again from the first closing one.
    const std::size_t reasonEnd = run.out.find(')', head.size());
    EXPECT_EQ(run.out.substr(0, head.size()), head);
    ASSERT_NE(reasonEnd, std::string::npos);
    EXPECT_EQ(run.out.substr(reasonEnd), tail);

    // Kept as a bool so that a failure does not print a million characters.
    const bool everything = runProbe({db(), "dump"}).out ==
                            "result Opened\nafter\tint\t2\nhuge\tstring\t" + std::string(1000000, 'x') +
                                "\nlater\tint\t3\nmore\tstring\tx\nsmall\tint\t1\n";
    EXPECT_TRUE(everything) << "the file lacks some of the changes made while it failed";
}

// The same on a real full disk: a small tmpfs, filled, then emptied.
TEST_F(StoreFiles, AFullDiskThenSpaceAgainLosesNothing) {
    const ScratchDir mountPoint;
    // The mount is tried only as root; where it is not possible the test is skipped rather than
    // failed.
    if (geteuid() != 0 || ::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    // Declared after mountPoint and before the stores, so it is destroyed between them: the stores
    // close first, then the tmpfs is unmounted, and only then does the scratch directory go. An
    // ASSERT that returns early keeps to the same order.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{mountPoint.path()};
    const std::string path = mountPoint.file("store.db");
    const std::string filler = mountPoint.file("filler");
    {
        KeyValueStore store;
        ASSERT_EQ(store.open(path), StoreOpenResult::Opened);
        store.setInt("before", 1);
        // 600 KiB are written to a disk of 512 KiB, so no room is left whatever the store has used
        // already.
        writeBytes(filler, std::string(600 * 1024, 'f')); // fills the disk (the write is cut short)
        // Forty writes fail for lack of space, and together they give one console line.
        for (int i = 0; i < 40; ++i) store.setString("full" + std::to_string(i), std::string(4000, 'v'));
        EXPECT_EQ(Console::captured().size(), 1u);
        fs::remove(filler);
        // The first write after space returns also has to carry the forty kept in memory; full39
        // is checked after the reopening as the last of them.
        store.setInt("after", 2);
        store.checkpoint();
        EXPECT_EQ(fs::file_size(path + "-wal"), 0u) << "the checkpoint truncates the WAL";
    }
    KeyValueStore reopened;
    ASSERT_EQ(reopened.open(path), StoreOpenResult::Opened);
    EXPECT_EQ(reopened.getInt("before"), 1);
    EXPECT_EQ(reopened.getInt("after"), 2);
    EXPECT_EQ(reopened.getString("full39"), std::string(4000, 'v'));
}

// A batch is one transaction: killed inside it, the restarted store has none
// of its writes; ended, all of them. Until it ends, other readers of the file
// see the entries as they were.
TEST_F(StoreFiles, ABatchCommitsWholeOrNotAtAll) {
    // The actions run after an entry a=1 has been stored, and "after" is the dump expected from
    // the next process.
    struct Case {
        std::vector<std::string> actions;
        std::string after;
    };
    // In the first case the kill comes with the batch still open, so a stays 1. In the last, the
    // inner commit ends nothing by itself; the outer one commits both levels, so the kill after it
    // finds a removed and b stored.
    const std::vector<Case> cases = {
        {{"batch:buy", "int:a=2", "int:b=2", "kill"}, "a\tint\t1\n"},
        {{"killin:buy=2", "batch:buy", "int:a=2", "int:b=2", "int:c=2", "commit"}, "a\tint\t1\n"},
        {{"killin:reset=1", "batch:outer", "batch:reset", "int:a=2", "commit", "commit"}, "a\tint\t1\n"},
        {{"batch:buy", "int:a=2", "batch:inner", "remove:a", "int:b=2", "commit", "commit", "kill"},
         "b\tint\t2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions[1]);
        // Starts each case from a new file, so that nothing from the case before can pass for a
        // result of this one.
        fs::remove(db());
        ASSERT_EQ(runProbe({db(), "int:a=1"}).out, "result Opened\n");
        std::vector<std::string> args = {db()};
        args.insert(args.end(), c.actions.begin(), c.actions.end());
        EXPECT_TRUE(runProbe(args).killed);
        EXPECT_EQ(runProbe({db(), "dump"}).out, "result Opened\n" + c.after);
    }

    // The file is the one left by the last case and holds the single entry b, which the counts
    // below rely on.
    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    // Looks through a connection of its own, which sees only what has been committed, whatever the
    // store holds in memory or in an open transaction.
    auto fileHolds = [&](const char* key) {
        sqlite3* reader = nullptr;
        sqlite3_open_v2(db().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(reader, "SELECT count(*) FROM entries WHERE key = ?1", -1, &q, nullptr);
        sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int(q, 0) == 1;
        sqlite3_finalize(q);
        sqlite3_close(reader);
        return found;
    };
    {
        StoreBatch batch(store, "look");
        store.setInt("seen", 1);
        EXPECT_EQ(store.getInt("seen"), 1) << "the batch reads its own writes";
        // The one entry is b from the last case. Inside the batch getInt finds "seen" but the
        // listing does not; after the batch it has two entries.
        EXPECT_EQ(store.entries().size(), 1u) << "nothing else sees them";
        EXPECT_FALSE(fileHolds("seen"));
    }
    // The batch was committed by its destructor at the end of the block, without an explicit call.
    EXPECT_TRUE(fileHolds("seen"));
    EXPECT_EQ(store.entries().size(), 2u);
}

// Rows that are not entries are reported once and moved, bytes unchanged, to
// their own table; the next start finds a clean store and says nothing.
TEST_F(StoreFiles, RowsEditedIntoAnotherShapeAreMovedAsideOnceAndKept) {
    {
        KeyValueStore store;
        ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
        store.setInt("good", 1);
    }
    // 5000000000 is above the 32-bit maximum of 2147483647, 'seven' and the blob are no integers,
    // and "bool" is no known kind. The float entry that holds the integer 3 is the one row here
    // that is still readable.
    execSql(db(), "INSERT INTO entries VALUES('flag', 'bool', 1), ('big', 'int', 5000000000),"
                  "('word', 'int', 'seven'), ('typed', 'float', 3), ('blob', 'int', x'00ff')");
    // Returns each result row as its columns joined with '|', read over a connection of its own.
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
    // typeof and quote show how a value is stored, so a row converted while it was moved would be
    // noticed; the blob, for example, reads blob and X'00FF'.
    const std::string keep = "SELECT key, kind, typeof(value), quote(value) FROM %s ORDER BY key";
    auto table = [&](const char* name) {
        // A table name cannot be bound as an SQL parameter, so it is put into the text.
        std::string sql = keep;
        sql.replace(sql.find("%s"), 2, name);
        return rows(sql.c_str());
    };
    const std::vector<std::string> unreadable = {"big|int|integer|5000000000", "blob|int|blob|X'00FF'",
                                                 "flag|bool|integer|1", "word|int|text|'seven'"};
    // The first start reports and moves the four rows. The second must find nothing to say and
    // leave both tables exactly as they were.
    for (int start = 0; start < 2; ++start) {
        Console::clearCaptured();
        KeyValueStore store;
        ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
        std::vector<std::string> lines = Console::capturedTexts();
        // Sorted so that the order in which the store meets the rows does not matter.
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
        // The integer 3 reads as 3.0 and, as the table check below shows, stays stored as an
        // integer.
        EXPECT_EQ(store.getFloat("typed"), 3.0f);
        EXPECT_FALSE(store.has("flag"));
        store.close();
        EXPECT_EQ(table("unreadable_entries"), unreadable);
        EXPECT_EQ(table("entries"),
                  (std::vector<std::string>{"good|int|integer|1", "typed|float|integer|3"}));
    }
}

TEST_F(StoreFiles, TheCommandLineToolReadsTheTable) {
    // The tool is not installed everywhere, so its absence skips the test.
    if (!fs::exists("/usr/bin/sqlite3")) GTEST_SKIP() << "no sqlite3 tool";
    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    // Upper case sorts before lower case in SQLite's default byte order, which puts WOOD first in
    // the expected text. 0.5 is exact in binary and so prints without extra digits.
    store.setInt("WOOD", 12);
    store.setFloat("ratio", 0.5f);
    store.setString("name", "Ann");
    // While the game holds the file, and after.
    const std::string expected = "WOOD|int|12\nname|string|Ann\nratio|float|0.5\n";
    // The store's lock keeps out other stores but not a plain SQLite reader, which finds the
    // newest entries while the game is running.
    EXPECT_EQ(runProgram("/usr/bin/sqlite3", {db(), "select * from entries order by key"}).out, expected);
    store.close();
    EXPECT_EQ(runProgram("/usr/bin/sqlite3", {db(), "select * from entries order by key"}).out, expected);
}

} // namespace

namespace {

// The crash trials' journal: each write is announced, then confirmed once
// committed; a batch's writes follow its name and are confirmed together.
TEST_F(StoreFiles, TheWriteJournalConfirmsEachCommittedWrite) {
    const std::string journal = db() + ".journal";
    KeyValueStore store;
    ASSERT_EQ(store.open(db()), StoreOpenResult::Opened);
    ASSERT_TRUE(store.journalWritesTo(journal));
    // The journal separates fields with tabs and records with line breaks, so a tab in a key and a
    // line break in a value have to be escaped as \t and \n to keep each record on one line.
    store.setInt("a\tb", 3);
    store.setFloat("f", 0.1f);
    store.setString("s", "x\ny");
    store.remove("f");
    store.remove("absent"); // nothing written, nothing journaled
    // Journaled as a single record with an empty key, not as one for each entry removed.
    store.removeAll();
    {
        // Gives one batch line, a begin for each of the two writes and a single end, since both
        // are committed at once. A write outside a batch has an end of its own.
        StoreBatch batch(store, "two");
        store.setInt("x", 1);
        store.setInt("y", 2);
    }
    store.close();
    store.setInt("memory", 1); // not in the file: not journaled
    std::ifstream in(journal);
    std::ostringstream text;
    text << in.rdbuf();
    // A removal has an empty value field, so its line ends in a tab. The write made after close
    // adds nothing to the end of the text.
    EXPECT_EQ(text.str(), "begin\ta\\tb\tint\t3\nend\n"
                          "begin\tf\tfloat\t0.1\nend\n"
                          "begin\ts\tstring\tx\\ny\nend\n"
                          "begin\tf\tremoved\t\nend\n"
                          "begin\t\tremovedAll\t\nend\n"
                          "batch\ttwo\nbegin\tx\tint\t1\nbegin\ty\tint\t2\nend\n");
    // The path leads through the store file as if it were a folder, so the journal cannot be
    // created there and the call returns false.
    EXPECT_FALSE(store.journalWritesTo(db() + "/no/such/folder/j"));
}

} // namespace
