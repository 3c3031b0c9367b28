// Whole sessions whose streams were worked out by hand (see the comments in the .hex files).

#include "CompilerTestSupport.h"
#include "compiler/Compiler.h"

#include <gtest/gtest.h>

using namespace quorvel;

// Each fixture session is compiled with upload settings, white on or off, and compared byte for
// byte with its hand-built hex stream.
TEST(SessionStreamFixtures, MatchTheStreamsWorkedOutByHand) {
    struct Case {
        const char* session;
        bool white;
    } cases[] = {{"loops", false}, {"whiteSound", true}, {"nested", false}};
    for (const auto& c : cases) {
        const QString name = c.session;
        CompileBuffer buffer;
        QString error;
        const auto image = sessionStreamForFile(test::fixturePath(name + ".QVw"), buffer,
                                                uploadSettings(c.white, ScaleFactors{}), &error);
        ASSERT_TRUE(image) << error.toStdString();
        const QByteArray expected = test::fixtureHex(name + ".stream.hex");
        // An empty expected buffer fails the case rather than being compared.
        ASSERT_FALSE(expected.isEmpty()) << c.session;
        // Hex strings are compared so that a mismatch prints both streams byte by byte.
        EXPECT_EQ(expected.toHex(' ').toStdString(), image->bytes.toHex(' ').toStdString())
            << c.session;
    }
}
