// The interface on every screen shape the game ships for: the real executable
// writes its layout report on the game scene, and nothing may leave the screen
// or its safe area, nor may two heads-up elements overlap. Sideways, the card
// that asks for the phone to be turned is what must fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;

struct Element {
    std::string path;
    float x = 0, y = 0, w = 0, h = 0;
};

struct Shape {
    const char* name;
    int width, height;
    int left, top, right, bottom; // safe insets: a notch at the top, a home bar at the bottom
};

// Portrait 9:16, 9:19.5, 9:21, a 3:4 tablet, and a sideways phone.
constexpr Shape kShapes[] = {
    {"9:16", 1080, 1920, 0, 0, 0, 0},          {"9:19.5", 1170, 2532, 0, 141, 0, 102},
    {"9:21", 1080, 2520, 0, 120, 0, 90},       {"3:4", 1536, 2048, 0, 48, 0, 40},
    {"sideways", 2532, 1170, 141, 0, 141, 63},
};

std::vector<Element> readReport(const std::string& file) {
    std::vector<Element> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Element e;
        std::getline(fields, e.path, '\t');
        fields >> e.x >> e.y >> e.w >> e.h;
        if (!fields.fail()) out.push_back(e);
    }
    return out;
}

// An element is a group's root when no other element is its parent (a
// counter's icon sits inside the counter by design).
bool hasParentIn(const Element& e, const std::vector<Element>& all) {
    for (const Element& other : all)
        if (e.path.size() > other.path.size() &&
            e.path.compare(0, other.path.size() + 1, other.path + "/") == 0)
            return true;
    return false;
}

bool overlap(const Element& a, const Element& b) {
    constexpr float kSlack = 0.5f; // rounding to whole pixels
    return a.x + a.w > b.x + kSlack && b.x + b.w > a.x + kSlack && a.y + a.h > b.y + kSlack &&
           b.y + b.h > a.y + kSlack;
}

// The consent module's three faces: its pages open at the first start, then
// the game with the Data Settings button (a permission refused) or without it.
enum class Consent { PagesOpen, ButtonShown, ButtonHidden };

class LayoutReport : public ::testing::TestWithParam<Consent> {
public:
    void SetUp() override {
        root = fs::temp_directory_path() / ("clanwood_layout_" + std::to_string(int(GetParam())));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        if (GetParam() == Consent::PagesOpen) return;
        platform::KeyValueStore store;
        store.open((root / "data" / "store.db").string());
        store.setInt("GDPR_CHOICE_CONFIRMED", 1);
        store.setInt("GDPR_ANALYTICS_STATE", GetParam() == Consent::ButtonShown ? 0 : 1);
        store.setInt("GDPR_ADS_STATE", 1);
        store.close();
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<Element> layoutAt(const Shape& s) const {
        const std::string file =
            (root / (std::string("layout-") + std::to_string(s.width) + ".tsv")).string();
        const std::string insets = std::to_string(s.left) + "," + std::to_string(s.top) + "," +
                                   std::to_string(s.right) + "," + std::to_string(s.bottom);
        // From the splash, as a player starts: the framework brings the consent module.
        auto run = test_support::runGame({"--headless", "--seed", "3", "--frames", "300", "--data-dir",
                                          (root / "data").string(), "--screen",
                                          std::to_string(s.width) + "x" + std::to_string(s.height),
                                          "--safe-insets", insets, "--layout-report", file});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readReport(file);
    }

    fs::path root;
};

TEST_P(LayoutReport, EveryShapeKeepsTheInterfaceWholeAndApart) {
    const Consent consent = GetParam();
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const std::vector<Element> all = layoutAt(s);
        ASSERT_FALSE(all.empty());
        const bool sideways = s.width > s.height;
        bool sawButton = false, sawCard = false, sawPages = false;
        std::vector<Element> groups;
        for (const Element& e : all) {
            sawButton |= e.path.ends_with("/DataSettings");
            sawCard |= e.path.starts_with("TurnUprightCard/Card");
            sawPages |= e.path.find("/GDPRFlow/Flow/Card/Pages/") != std::string::npos;
            // A full-screen shade may cover the insets; everything else keeps clear of them.
            const bool shade = e.path.ends_with("/Shade");
            const float left = shade ? 0 : float(s.left), top = shade ? 0 : float(s.top);
            const float right = float(s.width) - (shade ? 0 : float(s.right));
            const float bottom = float(s.height) - (shade ? 0 : float(s.bottom));
            EXPECT_TRUE(e.x >= left - 0.5f && e.y >= top - 0.5f && e.x + e.w <= right + 0.5f &&
                        e.y + e.h <= bottom + 0.5f)
                << e.path << " at " << e.x << "," << e.y << " " << e.w << "x" << e.h;
            if (!hasParentIn(e, all)) groups.push_back(e);
        }
        EXPECT_EQ(sawCard, sideways);
        if (sideways) continue; // the card covers the game; it alone must fit
        EXPECT_EQ(sawButton, consent == Consent::ButtonShown);
        EXPECT_EQ(sawPages, consent == Consent::PagesOpen);
        if (sawPages) continue; // the pages cover the game, as a modal card does
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (std::size_t j = i + 1; j < groups.size(); ++j)
                EXPECT_FALSE(overlap(groups[i], groups[j]))
                    << groups[i].path << " overlaps " << groups[j].path;
    }
}

std::string consentName(const ::testing::TestParamInfo<Consent>& info) {
    constexpr const char* kNames[] = {"PagesOpen", "ButtonShown", "ButtonHidden"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Consent, LayoutReport,
                         ::testing::Values(Consent::PagesOpen, Consent::ButtonShown, Consent::ButtonHidden),
                         consentName);

} // namespace
