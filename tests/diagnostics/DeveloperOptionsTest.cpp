// The keyword box: which keys build a keyword, the seven actions and their status texts, and the
// keyword texts taken from the keyword file.

#include "diagnostics/DeveloperOptions.h"

#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class DeveloperOptionsTest : public ::testing::Test {
  protected:
    ScriptedHost host;
    bool enhancedOn = false;
    bool locked = false;
    SessionState session;
    Settings settings;
    DeveloperOptions options{DeveloperContext{host, enhancedOn, locked, session, settings},
                             KeywordTexts::defaults()};
    int readouts = 0;
    int dumps = 0;
    int levelChanges = 0;

    void SetUp() override {
        options.hooks.openReadout = [this] { ++readouts; };
        options.hooks.startCodeDump = [this] { ++dumps; };
        options.hooks.levelChanged = [this] { ++levelChanges; };
    }
    void type(const QString& keys) {
        for (QChar c : keys)
            options.keyReleased(c);
    }
    QStringList statusTexts() const { return host.statusLines(); }
};

// The actions the keys set off, one key at a time.
std::vector<KeywordAction> typeKeys(KeywordBuffer& buffer, const QString& keys) {
    std::vector<KeywordAction> actions;
    for (QChar key : keys)
        if (const auto action = buffer.take(key)) actions.push_back(*action);
    return actions;
}

} // namespace

TEST_F(DeveloperOptionsTest, TheDeveloperLevelNeedsTheEnhancedOptionsFirst) {
    type("TJTLGEXAEQ");
    EXPECT_FALSE(session.fineFrequency);
    EXPECT_TRUE(host.statusTexts.empty());

    type("booster"); // typed in lower case, taken in upper case
    EXPECT_TRUE(enhancedOn);
    EXPECT_FALSE(session.fineFrequency);
    type("tjtlgexaeq");
    EXPECT_TRUE(session.fineFrequency);
    EXPECT_FLOAT_EQ(FineMinFreq, session.minFrequency);
    EXPECT_EQ(statusTexts(),
              (QStringList{"Enhanced options are active.", "Vorezi Ruza mode is active."}));
    EXPECT_EQ(KeywordStatusSeconds, host.statusTexts[0].seconds);
    EXPECT_EQ(2, levelChanges);

    // Typed again while enhanced, the enhanced keyword does nothing more.
    type("BOOSTER");
    EXPECT_EQ(2, host.statusTexts.size());
}

TEST_F(DeveloperOptionsTest, AWrongCharacterEmptiesTheBufferAndTheKeywordStartsAgain) {
    type("BOO");
    EXPECT_EQ(QString("BOO"), options.buffer());
    options.keyReleased('Z'); // in no keyword
    EXPECT_EQ(QString(), options.buffer());
    type("STER"); // the rest alone is no keyword
    EXPECT_FALSE(enhancedOn);

    // A key without a character (Shift, an arrow) empties it as well.
    type("BOOS");
    options.keyReleased(QChar());
    type("TER");
    EXPECT_FALSE(enhancedOn);
}

// What a run of keys sets off: a slip with a letter of another keyword, before a keyword or in
// the middle of one, never keeps the keyword typed after it from working.
TEST(KeywordBuffer, TheKeysTypedLastAreMatched) {
    using A = KeywordAction;
    const struct {
        const char* typed;
        std::vector<KeywordAction> actions;
    } cases[] = {
        {"BOOSTER", {A::Enhance}},
        {"BOOTBOOSTER", {A::Enhance}},     // "T" is a keyword letter: the slip is passed over
        {"BOOXSTER", {}},                  // a keyword letter in the middle breaks the keyword
        {"BOOXSTERBOOSTER", {A::Enhance}}, // ... and the keyword typed again works
        {"DROBOLT", {A::Lock}},            // the start of one keyword, then another
        {"TJTLGEXBOOSTER", {A::Enhance}},  // longer than any keyword before the one meant
        {"XXXXXXXXXXXXXXXXXXXXXXBOLT", {A::Lock}},
        {"BOO-STER", {}}, // a key of no keyword starts afresh
        {"BOO-BOOSTER", {A::Enhance}},
        {"VEILEDROPS", {A::ToggleWhiteFrame}}, // the keys after a keyword start afresh
        {"VEILEDDROPS", {A::ToggleWhiteFrame, A::Reset}},
        {"DUMPHX4PULLDK31", {A::OpenReadout}},
        {"pulldk31dumphx47", {A::OpenReadout, A::StartCodeDump}},
    };
    for (const auto& c : cases) {
        KeywordBuffer buffer;
        EXPECT_EQ(c.actions, typeKeys(buffer, c.typed)) << c.typed;
    }
}

TEST(KeywordBuffer, WhereTwoKeywordsEndTheKeysTheLongerOneCounts) {
    KeywordTexts keywords = KeywordTexts::defaults();
    keywords.texts[0] = "LT"; // lock: the end of "BOLT", which the enhanced options now have
    keywords.texts[1] = "BOLT";
    KeywordBuffer buffer(keywords);
    EXPECT_EQ(std::vector{KeywordAction::Enhance}, typeKeys(buffer, "BOLT"));
    EXPECT_EQ(std::vector{KeywordAction::Lock}, typeKeys(buffer, "LT"));
}

TEST_F(DeveloperOptionsTest, TheLockOnlyWhileEnhanced) {
    type("BOLT");
    EXPECT_FALSE(locked);
    EXPECT_TRUE(host.statusTexts.empty());
    type("BOOSTER");
    type("BOLT");
    EXPECT_TRUE(locked);
    EXPECT_EQ(QString("Enhanced options are LOCKED."), statusTexts().last());
}

TEST_F(DeveloperOptionsTest, ResetReturnsToTheNormalLevelAndClearsTheLock) {
    int whiteChanges = 0;
    options.hooks.whiteFrameChanged = [&] { ++whiteChanges; };
    settings.selectedRow[1] = 3;
    settings.selectedRow[2] = 2;
    type("BOOSTER");
    type("TJTLGEXAEQ");
    type("BOLT");
    type("DROPS");
    EXPECT_FALSE(enhancedOn);
    EXPECT_FALSE(locked);
    EXPECT_FALSE(session.fineFrequency);
    EXPECT_FLOAT_EQ(CoarseMinFreq, session.minFrequency);
    EXPECT_FALSE(session.whiteEnabled);
    EXPECT_EQ(1, settings.selectedRow[1]);
    EXPECT_EQ(2, settings.selectedRow[2]);
    EXPECT_EQ(1, whiteChanges);
    EXPECT_EQ(QString("Enhanced options are NOT active."), statusTexts().last());

    // At the normal level it still answers, and says so.
    settings.selectedRow[1] = 0;
    type("DROPS");
    EXPECT_EQ(0, settings.selectedRow[1]);
    EXPECT_EQ(5, host.statusTexts.size());
}

TEST_F(DeveloperOptionsTest, TheOtherKeywordsWorkAtAnyLevel) {
    ASSERT_TRUE(session.whiteEnabled);
    type("VEILED");
    EXPECT_FALSE(session.whiteEnabled);
    type("VEILED");
    EXPECT_TRUE(session.whiteEnabled);
    type("PULLDK31");
    EXPECT_EQ(1, readouts);
    type("DUMPHX47");
    EXPECT_EQ(1, dumps);
    EXPECT_TRUE(host.statusTexts.empty());
    EXPECT_FALSE(enhancedOn);
}

TEST(KeywordTexts, TheFileGivesKeywordsTextsOfTheirOwn) {
    QStringList problems;
    const KeywordTexts k = KeywordTexts::fromText("# the workshop's keywords\n"
                                                  "enhance = open7\n"
                                                  "lock=BOOSTER\n" // the enhanced one's old text
                                                  "reset=drop s\n" // a blank
                                                  "colour=RED\n"   // no such keyword
                                                  "develop=DEVELOPERLEVEL1234567890123456789\n"
                                                  "whiteFrame=OPEN7\n" // taken by enhance
                                                  "codeDump=DUMP\n",
                                                  &problems);
    EXPECT_EQ(k.texts[1], "OPEN7");
    EXPECT_EQ(k.texts[0], "BOOSTER"); // free again once enhance has its own text
    EXPECT_EQ(k.texts[6], "DUMP");
    EXPECT_EQ(k.texts[3], "DROPS");
    EXPECT_EQ(k.texts[2], "TJTLGEXAEQ");
    EXPECT_EQ(k.texts[4], "VEILED");
    EXPECT_EQ(problems,
              (QStringList{"Keywords.cfg line 4: a keyword is 1 to 32 letters and digits; the line "
                           "is skipped.",
                           "Keywords.cfg line 5: no keyword of that name; the line is skipped.",
                           "Keywords.cfg line 6: a keyword is 1 to 32 letters and digits; the line "
                           "is skipped.",
                           "Keywords.cfg line 7: another keyword has that text; the line is "
                           "skipped."}));

    KeywordBuffer buffer(k);
    EXPECT_EQ(std::vector{KeywordAction::Enhance}, typeKeys(buffer, "open7"));
    EXPECT_EQ(std::vector{KeywordAction::Lock}, typeKeys(buffer, "BOOSTER"));
}

TEST(KeywordTexts, WithoutAFileTheKeywordsAreTheDefaults) {
    test::TempAppFolder dir;
    QStringList problems;
    const KeywordTexts k = KeywordTexts::load(dir.folder(), &problems);
    EXPECT_EQ(k.texts, KeywordTexts::defaults().texts);
    EXPECT_TRUE(problems.isEmpty());
    dir.write("Keywords.cfg", "reset=CALM\n");
    EXPECT_EQ(KeywordTexts::load(dir.folder()).texts[3], "CALM");
}
