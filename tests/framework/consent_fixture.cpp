/*
 * Runs the consent module on a store file on disk, so one run can end and the next begin on the
 * same data. The constructor empties the directory, points the platform at it and opens the store
 * before start() builds the World; restart() destroys the World and reopens the same file before
 * calling start() again. The destructor hands the process back with an in-memory store.
 */
#include "consent_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include "app/setup.h"
#include "framework/kestro.h"
#include "platform/assets/asset_directory.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"

namespace consent_fixtures {

ConsentRun::ConsentRun(const std::string& dir) : dir_(dir) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::setDataDirectory(dir_);
    platform::ServiceEventLog::close();
    app::registerAllComponents();
    platform::KeyValueStore::current().open(dir_ + "/store.db");
    start();
}

ConsentRun::~ConsentRun() {
    // The World goes first, so components being torn down still find the values and the store.
    world_.reset();
    platform::ProcessContext::current().drop<KestroSDK::GDPRManValues>();
    platform::ProcessContext::current().drop<KestroSDK::KestroValues>();
    platform::KeyValueStore::current().close();
    platform::KeyValueStore::current().openInMemory();
    platform::ServiceEventLog::close();
    platform::Resources::setProvider(nullptr);
}

void ConsentRun::start() {
    // What the last run left in the process is dropped before the new World is built, so
    // remembered choices have to come from the store.
    platform::ProcessContext::current().drop<KestroSDK::GDPRManValues>();
    platform::ProcessContext::current().drop<KestroSDK::KestroValues>();
    world_ = std::make_unique<platform::World>();
    // A failing ASSERT returns from the enclosing function, which must be void, so these checks
    // can't stand in the constructor.
    ASSERT_TRUE(platform::loadAssets(*world_, {CLANWOOD_ASSET_DIR, "", {}}));
    ASSERT_NE(platform::Resources::instantiate("Consent"), nullptr);
    ASSERT_NE(man(), nullptr);
    ASSERT_TRUE(KestroSDK::GDPRMan::gdprCanvas);
    frames(1); // the first-frame starts bind the buttons
}

void ConsentRun::restart() {
    world_.reset();
    auto& store = platform::KeyValueStore::current();
    store.close();
    store.open(dir_ + "/store.db");
    start();
}

void ConsentRun::frames(int n) {
    for (int i = 0; i < n; ++i) world_->runFrame(1.0f / 60);
}

std::vector<ServiceCall> ConsentRun::serviceCalls() const {
    std::vector<ServiceCall> out;
    sqlite3* db = nullptr;
    // Read-only mode creates no file: with no log written yet the open fails and the list is
    // empty.
    if (sqlite3_open_v2(platform::ServiceEventLog::filePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT service, name, detail FROM events ORDER BY id", -1, &q, nullptr);
    auto text = [&](int column) {
        const unsigned char* t = sqlite3_column_text(q, column);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    while (q && sqlite3_step(q) == SQLITE_ROW) out.push_back({text(0), text(1), text(2)});
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

std::vector<bool> ConsentRun::visiblePanels() const {
    std::vector<bool> out;
    for (platform::Transform* child : flow().panelRoot->transform().children())
        out.push_back(child->object().activeSelf());
    return out;
}

} // namespace consent_fixtures
