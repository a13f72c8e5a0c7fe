// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// xmrender's WAV headers and samples: the classic 44-byte header for 16-bit, the
// extra chunks of floating point, RF64 exactly where the plain header's sizes would
// wrap, and the samples of each depth.

#include "tools/xmrender/sound_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vz::xmrender {
namespace {

// Little-endian read. The top byte is cast first because shifting it as an int could reach the
// sign bit.
uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Low word first. The high word is widened before the shift, as a 32-bit value cannot be shifted
// by 32.
uint64_t U64(const uint8_t* p) {
  return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}
// Takes exactly four bytes, since a chunk's tag has no terminating null.
std::string Text(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p), 4);
}

// Fills the largest buffer with 0xEE before WavHeader writes, so a byte it skips shows up as
// neither zero nor a likely field. The cut to WavHeaderBytes then ties the two functions to one
// length.
std::vector<uint8_t> Header(const SoundFormat& f, bool rf64, uint64_t frames) {
  std::vector<uint8_t> h(kLargestWavHeader, 0xEE);
  WavHeader(f, rf64, frames, h.data());
  h.resize(WavHeaderBytes(f, rf64));
  return h;
}

TEST(SoundFormatTest, SixteenBitHeaderIsTheClassicOne) {
  SoundFormat f;
  f.frame_rate = 44100;
  const std::vector<uint8_t> h = Header(f, false, 1000);
  ASSERT_EQ(h.size(), 44u);
  EXPECT_EQ(Text(&h[0]), "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus 1000 frames of 4 bytes.
  EXPECT_EQ(U32(&h[4]), 36u + 4000u);
  EXPECT_EQ(Text(&h[8]), "WAVE");
  EXPECT_EQ(Text(&h[12]), "fmt ");
  EXPECT_EQ(U32(&h[16]), 16u);
  EXPECT_EQ(h[20] | (h[21] << 8), 1);  // PCM
  EXPECT_EQ(U32(&h[24]), 44100u);
  EXPECT_EQ(U32(&h[28]), 44100u * 4);
  EXPECT_EQ(h[32], 4);
  EXPECT_EQ(h[34], 16);
  EXPECT_EQ(Text(&h[36]), "data");
  EXPECT_EQ(U32(&h[40]), 4000u);
}

TEST(SoundFormatTest, FloatHeaderCarriesItsTagAndFrameCount) {
  SoundFormat f;
  f.bits = 32;
  const std::vector<uint8_t> h = Header(f, false, 1000);
  ASSERT_EQ(h.size(), 58u);
  EXPECT_EQ(U32(&h[4]), h.size() - 8 + 8000);
  EXPECT_EQ(h[20], 3);  // IEEE floating point
  EXPECT_EQ(h[32], 8);
  EXPECT_EQ(h[34], 32);
  // The format chunk's body starts at 20 and takes 18 bytes here, not 16, which moves what follows
  // to 38.
  EXPECT_EQ(Text(&h[38]), "fact");
  EXPECT_EQ(U32(&h[46]), 1000u);
  EXPECT_EQ(Text(&h[50]), "data");
  EXPECT_EQ(U32(&h[54]), 8000u);
}

// The seam: the largest length the plain header holds, and one frame more.
TEST(SoundFormatTest, Rf64StartsWhereThePlainSizesWouldWrap) {
  for (const int bits : {16, 24, 32}) {
    SoundFormat f;
    f.bits = bits;
    const uint64_t header = WavHeaderBytes(f, false);
    // Rounds down to whole frames. For 16 bits, (4294967295 - 36) / 4 gives 1073741814 frames and
    // a RIFF size of 4294967292; one more frame would make it 4294967296, which wraps to 0.
    const uint64_t most = (0xFFFFFFFFull - (header - 8)) / f.FrameBytes();
    EXPECT_FALSE(NeedsRf64(f, most)) << bits;
    EXPECT_TRUE(NeedsRf64(f, most + 1)) << bits;
    const std::vector<uint8_t> plain = Header(f, false, most);
    EXPECT_EQ(U32(&plain[4]), header - 8 + most * f.FrameBytes()) << bits;
  }
  SoundFormat f;
  const uint64_t frames = 1'500'000'000;  // 6 GB of 16-bit stereo
  const std::vector<uint8_t> h = Header(f, true, frames);
  ASSERT_EQ(h.size(), 80u);
  EXPECT_EQ(Text(&h[0]), "RF64");
  // Both 32-bit sizes, here and in the data chunk, are held at their maximum, and the real ones
  // stand in ds64.
  EXPECT_EQ(U32(&h[4]), 0xFFFFFFFFu);
  EXPECT_EQ(Text(&h[12]), "ds64");
  EXPECT_EQ(U32(&h[16]), 28u);
  // 72 is the 80-byte header without its first 8 bytes.
  EXPECT_EQ(U64(&h[20]), 72 + frames * 4);  // the RIFF size
  EXPECT_EQ(U64(&h[28]), frames * 4);       // the data
  EXPECT_EQ(U64(&h[36]), frames);
  EXPECT_EQ(Text(&h[48]), "fmt ");
  EXPECT_EQ(Text(&h[72]), "data");
  EXPECT_EQ(U32(&h[76]), 0xFFFFFFFFu);
}

TEST(SoundFormatTest, SamplesOfEachDepthKeepTheEngineValues) {
  const int16_t values[] = {-32768, -1, 0, 32767};
  struct Case {
    int bits;
    std::vector<uint8_t> want;
  };
  // At 24 bits each value moves up one byte over a zero low byte, so -1 becomes 00 FF FF, which is
  // -256.
  const Case cases[] = {
      {16, {0x00, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x7F}},
      {24, {0, 0x00, 0x80, 0, 0xFF, 0xFF, 0, 0x00, 0x00, 0, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    SoundFormat f;
    f.bits = c.bits;
    std::vector<uint8_t> out(c.want.size(), 0xEE);
    // Two stereo frames use up the four values.
    ConvertSamples(f, values, 2, out.data());
    EXPECT_EQ(out, c.want) << c.bits;
  }
  SoundFormat f;
  f.bits = 32;
  uint8_t out[16];
  ConvertSamples(f, values, 2, out);
  // Dividing by 32768 is exact in a float, so the results can be compared for equality; 32767
  // stays just under 1.
  const float want[] = {-1.0f, -1.0f / 32768, 0.0f, 32767.0f / 32768};
  for (int i = 0; i < 4; ++i) {
    float got;
    const uint32_t bits = U32(out + 4 * i);
    std::memcpy(&got, &bits, sizeof got);
    EXPECT_EQ(got, want[i]) << i;
  }
}

TEST(SoundFormatTest, TheNameChoosesTheContainer) {
  struct Case {
    const char* name;
    int bits;
    bool ok;
    Container container;
  };
  // Only the last extension of the last path component counts, in either case. FLAC is refused at
  // 32 bits.
  const Case cases[] = {
      {"song.wav", 16, true, Container::kWav},
      {"dir.flac/SONG.WAV", 32, true, Container::kWav},
      {"song.Flac", 24, true, Container::kFlac},
      {"song.flac", 32, false, Container::kFlac},
      {"song.mp3", 16, false, Container::kWav},
      {"song", 16, false, Container::kWav},
      {"dir.wav/song", 16, false, Container::kWav},
      {"song.wav.txt", 16, false, Container::kWav},
  };
  for (const Case& c : cases) {
    SoundFormat f;
    f.bits = c.bits;
    const std::string why = ChooseContainer(c.name, &f);
    EXPECT_EQ(why.empty(), c.ok) << c.name << ": " << why;
    // The container is compared only on success. A refusal over the name must list the accepted
    // extensions, while the one over 32-bit FLAC is exempt.
    if (c.ok) {
      EXPECT_EQ(f.container, c.container) << c.name;
    } else if (c.bits != 32) {
      EXPECT_NE(why.find(".wav, .flac"), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace vz::xmrender
