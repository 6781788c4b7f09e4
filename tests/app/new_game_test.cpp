// --new-game moves the saved game and its journal aside, never over an
// earlier one, and only a clear yes on the terminal agrees.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/new_game.h"

namespace fs = std::filesystem;

namespace {

fs::path freshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void touch(const fs::path& p, const char* text) {
    std::ofstream(p) << text;
}

bool answers(const char* typed) {
    std::FILE* in = fmemopen(const_cast<char*>(typed), std::char_traits<char>::length(typed), "r");
    std::FILE* out = std::tmpfile();
    bool yes = app::confirmNewGame("store.db", in, out);
    std::fclose(in);
    std::fclose(out);
    return yes;
}

} // namespace

TEST(NewGame, MovesTheStoreAndItsJournalAside) {
    fs::path dir = freshDir("clanwood_new_game");
    std::string store = (dir / "store.db").string();
    touch(store, "saved");
    touch(store + "-wal", "journal");
    std::string movedTo, error;
    ASSERT_TRUE(app::moveSavedGameAside(store, "20260101-120000", movedTo, error)) << error;
    EXPECT_EQ(movedTo, store + ".20260101-120000.old");
    EXPECT_FALSE(fs::exists(store));
    EXPECT_FALSE(fs::exists(store + "-wal"));
    EXPECT_TRUE(fs::exists(movedTo));
    EXPECT_TRUE(fs::exists(movedTo + "-wal"));

    // Nothing saved: nothing to move, and that is fine.
    ASSERT_TRUE(app::moveSavedGameAside(store, "20260101-120001", movedTo, error));
    EXPECT_TRUE(movedTo.empty());

    // An earlier game under the same name is never overwritten.
    touch(store, "second");
    EXPECT_FALSE(app::moveSavedGameAside(store, "20260101-120000", movedTo, error));
    EXPECT_NE(error.find("already there"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(store));
    fs::remove_all(dir);
}

TEST(NewGame, OnlyAClearYesAgrees) {
    EXPECT_TRUE(answers("y\n"));
    EXPECT_TRUE(answers("Yes\n"));
    EXPECT_FALSE(answers("\n"));
    EXPECT_FALSE(answers("no\n"));
    EXPECT_FALSE(answers("yep\n"));
    EXPECT_FALSE(answers("")); // end of input
}
