#include "preview/WavFile.h"

#include "CompilerTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(WavFile, HeaderSaysSixteenBitStereoPcm) {
    EXPECT_EQ(test::hex("52494646 4c000000 57415645"  // "RIFF", 36 + 40, "WAVE"
                        "666d7420 10000000 0100 0200" // "fmt ", 16, PCM, two channels
                        "80bb0000 00ee0200 0400 1000" // 48000 Hz, 192000 bytes/s, 4, 16 bits
                        "64617461 28000000"),         // "data", 40 bytes
              wavHeader(48000, 10));
    EXPECT_EQ(WavHeaderSize, wavHeader(8000, 0).size());
}

TEST(WavFile, RefusesMoreThanTheSizeFieldsHold) {
    EXPECT_TRUE(fitsInWav((0xFFFFFFFFLL - 36) / 4));
    EXPECT_FALSE(fitsInWav((0xFFFFFFFFLL - 36) / 4 + 1));
    EXPECT_FALSE(fitsInWav(-1));
}

TEST(WavFile, SamplesAreRoundedAndClipped) {
    const float left[] = {0.0f, 1.0f, 0.5f, 2.0f, std::nanf("")};
    const float right[] = {-1.0f, -0.5f, -2.0f, 1.0f / 32767, 0.0f};
    QByteArray out;
    appendWavFrames(out, left, right, 5);
    EXPECT_EQ(test::hex("0000 0180"   // 0, -32767
                        "ff7f 00c0"   // 32767, -16384 (-16383.5 away from zero)
                        "0040 0180"   // 16384, clipped to -32767
                        "ff7f 0100"   // clipped to 32767, 1
                        "0000 0000"), // a sample that is no number is silence
              out);
}
