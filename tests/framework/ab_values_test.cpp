/*
 * Checks how an A/B value is chosen, stored, read as a type and logged. On first use the module
 * settles a value for each enabled definition from the store and the remote variable; typed reads
 * then parse the stored text. A key that is not volatile keeps a stored value, while a volatile
 * one takes the server's answer, even an empty one. Several tests clear the log lines just before
 * the step they check.
 */
#include <gtest/gtest.h>

#include "ab_fixture.h"
#include "framework/abtest/ab_man.h"
#include "platform/store/store.h"

using namespace KestroSDK;
using namespace ab_fixtures;

namespace {
using Lines = std::vector<std::string>;
}

// A stored "2" wins over a remote "3" unless the key is volatile. An empty stored text counts as
// no value, so "emptyStored" takes the 5. When the server is silent, a volatile key loses its 2
// and a fresh key gets an empty entry, not a missing one, for which stored() would give
// "<absent>".
TEST_F(ABTest, TheRemoteAnswerReachesAValueThatKeepsNothing) {
    struct Case {
        const char* name;
        bool isVolatile;
        const char* storedBefore; // nullptr: no entry
        const char* remote;       // nullptr: the server is silent
        LogLevel level;
        std::string storedAfter;
        Lines lines;
    } cases[] = {
        {"kept", false, "2", "3", LogLevel::All, "2", {colored("[AB test] kept id has retrieved value: 3")}},
        {"keptQuiet", false, "2", "3", LogLevel::Important, "2", {}},
        {"volatile",
         true,
         "2",
         "3",
         LogLevel::Important,
         "3",
         {colored("[AB test] volatile key value set: 3 from 2")}},
        {"volatileSilent",
         true,
         "2",
         nullptr,
         LogLevel::All,
         "",
         {colored("[AB test] volatileSilent key value set:  from 2")}},
        {"fresh",
         false,
         nullptr,
         "7",
         LogLevel::Important,
         "7",
         {colored("[AB test] fresh key value set: 7 from ")}},
        {"freshSilent", false, nullptr, nullptr, LogLevel::Critical, "", {}},
        {"emptyStored", false, "", "5", LogLevel::None, "5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Store and settings carry over between the cases, which do not disturb each other because
        // each has its own title.
        newWorld();
        // A null pointer leaves the entry out, whereas "" writes an empty one.
        if (c.storedBefore) setStored(c.name, c.storedBefore);
        if (c.remote) setRemote(c.name, c.remote);
        ABMan& ab = makeModule({definition(c.name, 1, c.isVolatile)}, c.level);
        clearLines();
        // This first call is what makes the module assign the value, so the store and the lines
        // can be checked only after it.
        ASSERT_EQ(ab.allSettings().size(), 1u);
        EXPECT_EQ(stored(c.name), c.storedAfter);
        EXPECT_EQ(infoLines(), c.lines);
        // Lookup by key and the definition's own hardAB give the same object.
        EXPECT_EQ(ab.AB_entries[0].hardAB.get(), ABMan::GetABAccess(key(1)));
    }
}

TEST_F(ABTest, AVolatileKeyEmptiedByTheServerDefaultsAtTheNextRead) {
    setStored("lives", "2");
    makeModule({definition("lives", 4, true)}, LogLevel::Critical);
    // The silent server first turns the stored "2" into empty text. The read finds nothing to
    // parse, returns 0 and writes "0" back, so the second read parses that and logs nothing.
    EXPECT_EQ(ABMan::GetValue_Int(key(4)), 0);
    EXPECT_EQ(stored("lives"), "0");
    EXPECT_EQ(infoLines(), Lines{colored("[AB test] lives key value was defaulted to 0")});
    clearLines();
    EXPECT_EQ(ABMan::GetValue_Int(key(4)), 0); // read back without a line
    EXPECT_TRUE(infoLines().empty());
}

// Blanks around a number or a boolean are ignored and letter case does not matter for booleans,
// but the stored text stays as it was. Only empty text is replaced by a default, and not for
// strings. Text that does not parse gives the default plus an error: 2147483648 is one more than a
// 32-bit int can hold, and "inf" is refused as a float.
TEST_F(ABTest, TypedReadsParseDefaultOrReportTheStoredText) {
    enum Kind { Int, Float, Bool, String };
    struct Case {
        Kind kind;
        std::string storedBefore;
        std::string result; // the read's value as text
        std::string storedAfter;
        Lines info, errors;
    } cases[] = {
        {Int, "", "0", "0", {colored("[AB test] k key value was defaulted to 0")}, {}},
        {Int, " -12 ", "-12", " -12 ", {}, {}},
        {Int, "+7", "7", "+7", {}, {}},
        {Int, "abc", "0", "abc", {}, {"k key was miscast as integer! using 0 as result value..."}},
        {Int,
         "2147483648",
         "0",
         "2147483648",
         {},
         {"k key was miscast as integer! using 0 as result value..."}},
        {Int, "1.5", "0", "1.5", {}, {"k key was miscast as integer! using 0 as result value..."}},
        {Float, "", "0", "0", {colored("[AB test] k key value was defaulted to 0")}, {}},
        {Float, " 2.25 ", "2.25", " 2.25 ", {}, {}},
        {Float, "-1e3", "-1000", "-1e3", {}, {}},
        {Float, "abc", "0", "abc", {}, {"k key was miscast as float! using 0 as result value..."}},
        {Float, "inf", "0", "inf", {}, {"k key was miscast as float! using 0 as result value..."}},
        {Bool, "", "False", "False", {colored("[AB test] k key value was defaulted to False")}, {}},
        {Bool, "TRUE", "True", "TRUE", {}, {}},
        {Bool, " false ", "False", " false ", {}, {}},
        {Bool, "1", "False", "1", {}, {"k key was miscast as boolean! using False as result value..."}},
        {String, "", "", "", {colored("[AB test] k key's value has returned empty string")}, {}},
        {String, " x ", " x ", " x ", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " stored \"" << c.storedBefore << "\"");
        newWorld();
        // The same title is used for each case, so this overwrites what the previous case left
        // behind.
        setStored("k", c.storedBefore);
        makeModule({definition("k", 9)}, LogLevel::Important);
        // Builds the value before the lines are cleared, which leaves only the lines of the read
        // itself.
        man->allSettings();
        clearLines();
        std::string result;
        switch (c.kind) {
        case Int:
            result = std::to_string(ABMan::GetValue_Int(key(9)));
            break;
        case Float: {
            std::ostringstream text;
            // A stream prints -1000 where std::to_string would give -1000.000000.
            text << ABMan::GetValue_Float(key(9));
            result = text.str();
            break;
        }
        case Bool:
            result = ABMan::GetValue_Bool(key(9)) ? "True" : "False";
            break;
        case String:
            result = ABMan::GetValue_String(key(9));
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(stored("k"), c.storedAfter);
        EXPECT_EQ(infoLines(), c.info);
        EXPECT_EQ(errorLines(), c.errors);
    }
}

TEST_F(ABTest, LinesFollowTheModulesLevelButMiscastsAlwaysShow) {
    setStored("k", "");
    setStored("m", "zz");
    makeModule({definition("k", 1), definition("m", 2)}, LogLevel::None);
    clearLines();
    EXPECT_FALSE(ABMan::GetValue_Bool(key(1)));
    EXPECT_EQ(stored("k"), "False"); // defaulted, silently
    EXPECT_EQ(ABMan::GetValue_Int(key(2)), 0);
    EXPECT_TRUE(infoLines().empty());
    EXPECT_EQ(errorLines(), Lines{"m key was miscast as integer! using 0 as result value..."});
    EXPECT_EQ(HardAB::logColorCode, "22AA22");
}

TEST_F(ABTest, WithoutTheModuleEveryReadReportsAndGivesTheDefault) {
    EXPECT_EQ(ABMan::GetABAccess(key(1)), nullptr);
    EXPECT_EQ(ABMan::GetValue_Int(key(1)), 0);
    EXPECT_EQ(ABMan::GetValue_Float(key(1)), 0.0f);
    EXPECT_FALSE(ABMan::GetValue_Bool(key(1)));
    EXPECT_EQ(ABMan::GetValue_String(key(1)), "");
    // Lines(4, text) repeats the text four times, so the five calls above together leave exactly
    // four error lines.
    EXPECT_EQ(errorLines(), Lines(4, "AB testing instance not found"));
    EXPECT_TRUE(infoLines().empty());
}

TEST_F(ABTest, DisabledAndDuplicateDefinitionsGetNoValue) {
    ABKeep off = definition("off", 1);
    // The Android flag alone is enough to switch the definition off in this run, though the iOS
    // flag is clear.
    off.disable_Android = true;
    off.disable_iOS = false;
    setRemote("off", "9");
    setRemote("twin", "2");
    // All three share type 1. "off" is disabled and does not claim it, "on" takes it, and "twin"
    // comes too late, so the order of the entries decides.
    ABMan& ab = makeModule({off, definition("on", 1), definition("twin", 1)});
    clearLines();
    const auto& settings = ab.allSettings();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.at(key(1))->key, "on");
    EXPECT_FALSE(ab.AB_entries[0].hardAB);
    EXPECT_FALSE(ab.AB_entries[2].hardAB);
    EXPECT_FALSE(hasStored("off"));
    EXPECT_FALSE(hasStored("twin"));
    EXPECT_EQ(
        errorLines(),
        Lines{"[AB test] twin: A/B type 1 already belongs to an enabled definition; this one is skipped"});
    // An unknown key reports and reads as the default.
    EXPECT_EQ(ABMan::GetValue_Int(key(5)), 0);
    // back() is used because the error about "twin" is still in the list.
    EXPECT_EQ(errorLines().back(), "[AB test] no enabled A/B definition has type 5");
}

TEST_F(ABTest, TheModuleReportsReadyAtOnceAndAssignsNothingUntilFirstUse) {
    setRemote("late", "4");
    ABMan& ab = makeModule({definition("late", 3)});
    EXPECT_EQ(ABMan::Instance.get(), &ab);
    std::vector<IKestroInitiatable*> reports;
    // The callback runs inside this call, which is why the local vector can be captured by
    // reference and checked right after it.
    ab.InitializeSuperEarly(true, [&](IKestroInitiatable* m) {
        EXPECT_FALSE(m->IsReady()); // the report comes first
        reports.push_back(m);
    });
    EXPECT_EQ(reports, std::vector<IKestroInitiatable*>{&ab});
    EXPECT_TRUE(ab.IsReady());
    EXPECT_FALSE(hasStored("late"));
    EXPECT_EQ(ab.LogColorCode(), "22AA22");
    ab.ForceDisableLogs();
    EXPECT_EQ(ab.loglevel, LogLevel::None);

    // The first read triggers the assignment, so only now does the remote 4 reach the store.
    EXPECT_EQ(ABMan::GetValue_Int(key(3)), 4);
    EXPECT_EQ(stored("late"), "4");
}

TEST_F(ABTest, AnAssignedValueOutlivesARestartAndTheServersNextAnswer) {
    setRemote("price", "10");
    makeModule({definition("price", 2)});
    EXPECT_EQ(ABMan::GetValue_Int(key(2)), 10);
    // The store survives, so the 10 from the first run is found again and the server's 20 is not
    // used.
    newWorld(); // a new run on the same store
    setRemote("price", "20");
    makeModule({definition("price", 2)});
    EXPECT_EQ(ABMan::GetValue_Int(key(2)), 10);
    // hardAB exists only once the values are built, which the read above has done. The forced
    // value is stored as well as returned by later reads.
    man->AB_entries[0].hardAB->ForceSetValue("30");
    EXPECT_EQ(ABMan::GetValue_Int(key(2)), 30);
    EXPECT_EQ(stored("price"), "30");
}
