// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "about/scenes.h"

#include <QPoint>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace vz::about {
namespace {

// ---- Values a scene computes per point ---------------------------------------------

// Where a pen argument comes from; the argument is then mul * source + add, XOR mask.
enum class Src : uint8_t { kConst, kR, kG, kB, kH, kX, kY, kHalfI, kFifthsI, kGPlusI, kXPlusI };

// Both constructors are implicit, so a step can mix bare numbers and sources, as in Pen(kR, 0,
// 255). A bare number lands in add and leaves the source at kConst, for which ArgValue returns add
// without looking at mul or mask.
struct Arg {
  Src src = Src::kConst;
  int32_t mul = 0;
  int32_t add = 0;
  uint32_t mask = 0;
  constexpr Arg(int32_t constant) : add(constant) {}  // NOLINT: constants read best bare
  constexpr Arg(Src s, int32_t m = 1, int32_t a = 0, uint32_t x = 0)
      : src(s), mul(m), add(a), mask(x) {}
};

// Plain sources: factor 1, nothing added, no mask. kH is the integer half of i and drops the
// fraction, while kHalfI rounds, so at i = 3 the first gives 1 and the second 2.
constexpr Arg kR{Src::kR}, kG{Src::kG}, kB{Src::kB}, kH{Src::kH}, kX{Src::kX}, kY{Src::kY};
constexpr Arg kHalfI{Src::kHalfI};      // rnd(i / 2)
constexpr Arg kFifthsI{Src::kFifthsI};  // rnd(i / 2.5)

// The forms of the position formulas; k scales the point index i.
enum class Form : uint8_t {
  kCos,          // k i cos θ
  kSin,          // k i sin θ
  kTan,          // k i tan θ
  kAtan,         // k i atan θ
  kOverCos,      // k i ÷ cos θ
  kOverSin,      // k i ÷ sin θ
  kCot,          // k i cot θ
  kOverCot,      // k i ÷ cot θ
  kCosCos1,      // k i cos θ · cos 1
  kSinCos1,      // k i sin θ · cos 1
  kSinAtan155,   // k i sin θ · atan(155 i)
  // Neither rose form uses k: the radius is 720 cos θ whatever the point index, and i only turns
  // the direction.
  kRoseCos,      // 2 · 360 cos θ · cos(1 − i)
  kRoseSin,      // 2 · 360 cos θ · sin(1 − i)
  kCosPlusWave,  // k i cos θ + 2 cos i
  kSinPlusWave,  // k i sin θ + 2 sin i
  // Ignores k as well. The cosine adds at most 1 either way, so successive points march to the
  // right by about a pixel: with offset 268, point 100 falls between 367 and 369.
  kCosPlusI,     // cos θ + i
};

// outer · rnd(form) + offset
struct Term {
  Form form;
  // May be a fraction; it scales i before the trigonometry and the rounding, so it sets how fast
  // the figure grows from point to point.
  double k = 1;
  // Added last, after outer, so it moves the figure's centre without being scaled itself.
  int32_t offset = 0;
  // Applied to the rounded integer, so a factor of 2 puts points on every second pixel instead of
  // just doubling k.
  int32_t outer = 1;
};

// The grouping shows the usual place of an op, but RunStep handles them all alike in both lists;
// kPen, for one, appears in setup and per point.
enum class Op : uint8_t {
  // settings
  kStart,
  kWidth,
  kPen,
  kBrush,
  kBrushSolid,
  kTimerFast,
  // per point
  kLine,
  kEllipse,
  kSquare,
  kRing,
  kPolygon,
  kSprite,
  kRamp,
  kPenValue,
  kPenRandom,
  kBallPair,
};

enum Sprite : uint8_t { kBoule1, kBoule2, kKad3 };
enum Channel : uint8_t { kChannelR, kChannelG, kChannelB };

// One drawing instruction as data. The op decides what a and b mean (a position, a width, a corner
// offset, a polygon, sprite or channel number), and fields it doesn't use stay 0.
struct Step {
  Op op;
  int32_t a = 0, b = 0;
  std::array<Arg, 3> args{0, 0, 0};
};

Step Start(int x, int y) {
  return {Op::kStart, x, y};
}
Step Width(int w) {
  return {Op::kWidth, w};
}
Step Pen(Arg r, Arg g, Arg b) {
  return {Op::kPen, 0, 0, {r, g, b}};
}
// Uses its argument as the whole colour value, with red in the low byte, instead of building one
// from three channels.
Step PenValue(Arg v) {
  return {Op::kPenValue, 0, 0, {v, 0, 0}};
}
// Takes plain integers, not Arg, because RunStep reads just the add field of the three arguments
// for this op; a source such as kR would be ignored.
Step Brush(int r, int g, int b) {
  return {Op::kBrush, 0, 0, {r, g, b}};
}
const Step kBrushSolid{Op::kBrushSolid};
const Step kTimerFast{Op::kTimerFast};
const Step kLine{Op::kLine};
Step EllipseAt(int a, int b) {
  return {Op::kEllipse, a, b};
}
Step Square(int a) {
  return {Op::kSquare, a};
}
Step RingAt(int a) {
  return {Op::kRing, a};
}
// The number indexes kPolygons without a check, so it must be 0, 1 or 2.
Step PolygonAt(int which) {
  return {Op::kPolygon, which};
}
Step SpriteAt(Sprite s) {
  return {Op::kSprite, s};
}
Step Ramp(Channel c) {
  return {Op::kRamp, c};
}
const Step kPenRandom{Op::kPenRandom};
const Step kBallPair{Op::kBallPair};

// What a scene does after its points, besides presenting and fading.
enum class After : uint8_t { kNothing, kBrighten, kTriangles, kTheEnd };

// One scene: `points` points per tick at angles θ = tickMul · t + pointMul · i (i from 1,
// 32-bit integers), each placed at (x, y) and drawn by the perPoint steps after the setup
// steps; then the frame fades by `fade` and the show moves on once the song has passed
// `hold` (see SceneHold).
struct SceneRow {
  // Points are numbered from 1 up to and including this value. With the linear forms it also sets
  // the figure's size, since the radius grows with i.
  int points;
  // How far the whole figure turns from one tick to the next, in radians. Full turns drop out, so
  // 180 amounts to 28 turns and about 4.07 radians.
  int32_t tick_mul;
  // The angle between neighbouring points, in radians. The pattern comes from what is left after
  // whole turns: 89 is 14 turns plus about 1.04 radians, or 59 degrees, which gives a spiral with
  // nearly six arms.
  int32_t point_mul;
  // Amount passed to FadeBitmap after each tick; a larger value means shorter trails. At 75 a byte
  // of 255 goes to 181, then 128, then 91 over three ticks.
  int fade;
  // Counted in units of the song position from the moment the scene is entered. RunSceneStep
  // doesn't use it to time the first scene or kFastScene, which have fixed limits, nor the last,
  // which has no successor.
  uint32_t hold;
  After after = After::kNothing;
  Term x;
  Term y;
  // Runs again on every tick, before any point exists, so arguments taken from i, X or Y would
  // read 0 here.
  std::vector<Step> setup;
  // Runs in order for each point. A pen step placed after a drawing step colours the next point,
  // not the current one.
  std::vector<Step> per_point;
};

constexpr Form kCos = Form::kCos, kSin = Form::kSin, kTan = Form::kTan, kAtan = Form::kAtan,
               kOverCos = Form::kOverCos, kOverSin = Form::kOverSin;

// Offsets of the four points of the three polygons.
constexpr std::array<std::array<QPoint, 4>, 3> kPolygons{{
    {{{50, 50}, {50, 150}, {100, 10}, {100, 90}}},
    {{{150, 50}, {50, 150}, {150, 10}, {150, 90}}},
    {{{50, 50}, {150, 150}, {150, 150}, {100, 90}}},
}};

// The mask works on the whole colour value. When X + i is 300 (0x12C), the result is 0xFF01D3: red
// 211, green 1, blue 255.
const Arg kFlickerX{Src::kXPlusI, 1, 0, 0xFF00FF};  // (X + i) XOR 0xFF00FF
// For the same sum of 300 this mask gives 0x00FED3: red 211, green 254 and no blue.
const Arg kCyanX{Src::kXPlusI, 1, 0, 0x00FFFF};     // (i + X) XOR 0x00FFFF

// The table is built on the first call and kept, so references to its rows stay valid. Row order
// is playing order, and the last row is the one the show stays in; a row added at the end would
// take over that role.
const std::vector<SceneRow>& Scenes() {  // NOLINT(readability-function-size): a table
  // Scene n is row n.
  // clang-format off
  static const std::vector<SceneRow> rows = {
      /* 0*/ {.points = 380, .tick_mul = 1, .point_mul = 89, .fade = 175, .hold = 0, .after = After::kBrighten,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 255},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {kLine}},
      /* 1*/ {.points = 400, .tick_mul = 1, .point_mul = 1065, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Pen(0, 0, 255)},
              .per_point = {kLine}},
      /* 2*/ {.points = 500, .tick_mul = 1, .point_mul = 1664, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 200}, .y = {.form = kSin, .offset = 125},
              .setup = {Start(200, 125)},
              .per_point = {EllipseAt(100, 100), Ramp(kChannelR), Pen(kR, kG, kR)}},
      /* 3*/ {.points = 500, .tick_mul = 1, .point_mul = 184, .fade = 80, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Width(8), Pen(228, 249, 54)},
              .per_point = {kLine, Ramp(kChannelG), Pen(5, kG, 200)}},
      /* 4*/ {.points = 200, .tick_mul = 1, .point_mul = 200, .fade = 65, .hold = 20,
              .x = {.form = kCos, .offset = 200, .outer = 2}, .y = {.form = kSin, .offset = 200, .outer = 2},
              .setup = {Start(250, 250)},
              .per_point = {SpriteAt(kKad3)}},
      /* 5*/ {.points = 500, .tick_mul = 2, .point_mul = 266, .fade = 75, .hold = 200,
              .x = {.form = Form::kCosCos1, .offset = 250}, .y = {.form = Form::kSinCos1, .offset = 250},
              .setup = {Start(250, 175), Width(15)},
              .per_point = {Pen(kY, kY, kY), kLine}},
      /* 6*/ {.points = 500, .tick_mul = 1, .point_mul = 1681, .fade = 75, .hold = 20,
              .x = {.form = kCos, .k = 2, .offset = 250}, .y = {.form = kSin, .k = 2, .offset = 550},
              .setup = {Start(250, 550), Width(8)},
              .per_point = {Pen(176, 224, kHalfI), Square(12)}},
      /* 7*/ {.points = 500, .tick_mul = 1, .point_mul = 709, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Brush(0, 0, 0), Width(3)},
              .per_point = {Pen({Src::kH, -1, 255}, {Src::kH, -1, 200}, 50), EllipseAt(20, 20)}},
      /* 8*/ {.points = 500, .tick_mul = 1, .point_mul = 122, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 200}, .y = {.form = kTan, .offset = 125},
              .setup = {Start(200, 125), Width(5)},
              .per_point = {Ramp(kChannelR), Pen(kR, kHalfI, 255), RingAt(100)}},
      /* 9*/ {.points = 500, .tick_mul = 1, .point_mul = 1209, .fade = 40, .hold = 20,
              .x = {.form = kOverCos, .offset = 250}, .y = {.form = Form::kOverCot, .offset = 250},
              .setup = {Start(250, 250), Width(100)},
              .per_point = {EllipseAt(10, 10), Pen(0, kHalfI, kHalfI)}},
      /*10*/ {.points = 500, .tick_mul = 1, .point_mul = 25, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 240}, .y = {.form = kSin, .offset = 165},
              .setup = {Start(240, 165)},
              .per_point = {SpriteAt(kBoule1)}},
      /*11*/ {.points = 500, .tick_mul = 1, .point_mul = 466, .fade = 30, .hold = 200,
              .x = {.form = kCos, .offset = 225}, .y = {.form = kSin, .offset = 225},
              .setup = {Start(225, 225), Width(11), Pen(185, 229, 65)},
              .per_point = {Square(50), Ramp(kChannelR), Pen(kR, 0, 0)}},
      /*12*/ {.points = 1000, .tick_mul = 1, .point_mul = 126, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 500}, .y = {.form = kSin, .offset = 500},
              .setup = {Start(500, 500), Width(3)},
              .per_point = {Ramp(kChannelR), Pen(100, 200, kR), PolygonAt(0)}},
      /*13*/ {.points = 500, .tick_mul = 1, .point_mul = 133, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 350}, .y = {.form = kSin, .offset = 150},
              .setup = {Start(350, 150)},
              .per_point = {Ramp(kChannelR), Pen(kR, 250, 165), RingAt(120)}},
      /*14*/ {.points = 1000, .tick_mul = 1, .point_mul = 1128, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 500}, .y = {.form = kSin, .offset = 500},
              .setup = {Start(500, 500)},
              .per_point = {Ramp(kChannelR), Pen(kR, 30, 30), PolygonAt(1)}},
      /*15*/ {.points = 500, .tick_mul = 180, .point_mul = 155, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Pen(200, 230, 64), Width(20)},
              .per_point = {Ramp(kChannelR), Pen(0, kR, kR), kLine}},
      /*16*/ {.points = 1000, .tick_mul = 1, .point_mul = 32, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 0}, .y = {.form = kSin, .offset = 600},
              .setup = {Start(0, 600), Brush(255, 255, 255), Pen(255, 255, 255), kBrushSolid, Width(1)},
              .per_point = {EllipseAt(6, 6)}},
      /*17*/ {.points = 500, .tick_mul = 1, .point_mul = 15, .fade = 75, .hold = 200,
              .x = {.form = kCos, .k = 3, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Brush(0, 0, 0), Pen(255, 128, 37)},
              .per_point = {Square(20)}},
      /*18*/ {.points = 500, .tick_mul = 1, .point_mul = 116, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 240}, .y = {.form = kSin, .offset = 240},
              .setup = {Start(240, 240), Pen(255, 255, 0)},
              .per_point = {SpriteAt(kBoule2)}},
      /*19*/ {.points = 500, .tick_mul = 1, .point_mul = 681, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 150}, .y = {.form = kTan, .offset = 300},
              .setup = {Start(150, 300), Width(1), Pen(130, 140, 184)},
              .per_point = {Square(60)}},
      /*20*/ {.points = 500, .tick_mul = 1, .point_mul = 133, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 200}, .y = {.form = kAtan, .offset = 0},
              .setup = {Start(200, 0), Pen(255, 255, 0)},
              .per_point = {Square(100)}},
      /*21*/ {.points = 500, .tick_mul = 90, .point_mul = 222, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 245}, .y = {.form = kSin, .offset = 245},
              .setup = {Pen(255, 0, 0), Start(245, 245), Width(15)},
              .per_point = {RingAt(30)}},
      /*22*/ {.points = 255, .tick_mul = 1, .point_mul = 288, .fade = 55, .hold = 20,
              .x = {.form = kCos, .k = 2, .offset = 250}, .y = {.form = kSin, .k = 2, .offset = 250},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {PenValue(kFlickerX), kLine, EllipseAt(8, 8)}},
      /*23*/ {.points = 500, .tick_mul = 90, .point_mul = 67, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 240}, .y = {.form = kSin, .offset = 225},
              .setup = {Start(240, 225), Width(1), Brush(0, 0, 0), Pen(255, 128, 32), kBrushSolid},
              .per_point = {EllipseAt(20, 50)}},
      /*24*/ {.points = 500, .tick_mul = 1, .point_mul = 84, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {Pen(0, 0, kFifthsI), kLine}},
      /*25*/ {.points = 500, .tick_mul = 1, .point_mul = 133, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Pen(20, 20, 120), Start(250, 250)},
              .per_point = {Ramp(kChannelR), Pen(kR, 0, kR), PolygonAt(2)}},
      /*26*/ {.points = 500, .tick_mul = 90, .point_mul = 111, .fade = 75, .hold = 200,
              .x = {.form = Form::kCot, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Brush(0, 0, 0), Pen(206, 20, 243)},
              .per_point = {Ramp(kChannelR), Pen(0, kR, 0), kLine}},
      /*27*/ {.points = 500, .tick_mul = 1, .point_mul = 1304, .fade = 75, .hold = 20,
              .x = {.form = kOverSin, .k = 3, .offset = 250}, .y = {.form = kOverCos, .k = 3, .offset = 250},
              .setup = {Start(250, 250), Width(30), Pen(59, 42, 23)},
              .per_point = {kLine, Ramp(kChannelR), Pen(kR, 0, 0)}},
      /*28*/ {.points = 300, .tick_mul = 90, .point_mul = 67, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Pen(75, 75, 75), Start(250, 250), Width(1)},
              .per_point = {kLine}},
      /*29*/ {.points = 500, .tick_mul = 90, .point_mul = 122, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Pen(75, 75, 255), Start(250, 250)},
              .per_point = {kLine}},
      /*30*/ {.points = 500, .tick_mul = 90, .point_mul = 144, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Brush(255, 0, 255), Pen(64, 0, 64), Start(250, 250)},
              .per_point = {EllipseAt(6, 6), kLine}},
      /*31*/ {.points = 500, .tick_mul = 1, .point_mul = 1623, .fade = 45, .hold = 20,
              .x = {.form = kCos, .k = 2, .offset = 550}, .y = {.form = kTan, .k = 2, .offset = 550},
              .setup = {Start(550, 550), Width(12), Pen(122, 62, 84)},
              .per_point = {RingAt(20)}},
      /*32*/ {.points = 600, .tick_mul = 90, .point_mul = 67, .fade = 100, .hold = 200,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Pen(200, 0, 64), Width(1), Start(250, 250)},
              .per_point = {RingAt(120)}},
      /*33*/ {.points = 500, .tick_mul = 1, .point_mul = 19, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Width(3), Pen(255, 255, 255)},
              .per_point = {Ramp(kChannelR), Pen(kR, kR, kR), kLine}},
      /*34*/ {.points = 500, .tick_mul = 1, .point_mul = 25, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .k = 3, .offset = 355},
              .setup = {Start(250, 350)},
              .per_point = {SpriteAt(kBoule2)}},
      /*35*/ {.points = 300, .tick_mul = 1, .point_mul = 57, .fade = 75, .hold = 200,
              .x = {.form = Form::kRoseCos, .offset = 250}, .y = {.form = Form::kRoseSin, .offset = 250},
              .setup = {Start(250, 250), Pen(255, 255, 0), Width(2)},
              .per_point = {kLine}},
      /*36*/ {.points = 500, .tick_mul = 180, .point_mul = 21, .fade = 35, .hold = 20,
              .x = {.form = kCos, .k = 20, .offset = 250}, .y = {.form = kSin, .k = 20, .offset = 250},
              .setup = {Start(250, 250), Pen(0, 0, 255), Width(2)},
              .per_point = {kLine}},
      /*37*/ {.points = 500, .tick_mul = 1, .point_mul = 43, .fade = 75, .hold = 20,
              .x = {.form = kOverCos, .offset = 250}, .y = {.form = kOverSin, .offset = 550},
              .setup = {Start(250, 550), Width(5), Brush(0, 0, 0), Pen(0, 255, 0)},
              .per_point = {Square(120), Ramp(kChannelG), Pen(0, kG, 0)}},
      /*38*/ {.points = 800, .tick_mul = 1, .point_mul = 244, .fade = 75, .hold = 200,
              .x = {.form = kCos, .k = 2, .offset = 215}, .y = {.form = kSin, .offset = 215},
              .setup = {Start(215, 215), Width(2), Pen(76, 166, 161)},
              .per_point = {kPenRandom, Square(70)}},
      /*39*/ {.points = 400, .tick_mul = 1, .point_mul = 116, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250)},
              .per_point = {kBallPair}},
      /*40*/ {.points = 500, .tick_mul = 1, .point_mul = 1664, .fade = 33, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kAtan, .offset = -121},
              .setup = {Start(250, -120), Width(22)},
              .per_point = {Pen(255, kHalfI, kHalfI), EllipseAt(20, 20)}},
      /*41*/ {.points = 500, .tick_mul = 1, .point_mul = 288, .fade = 95, .hold = 200,
              .x = {.form = Form::kCosPlusWave, .offset = 250}, .y = {.form = Form::kSinPlusWave, .offset = 250},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {PenValue(kCyanX), kLine, EllipseAt(8, 8)}},
      /*42*/ {.points = 500, .tick_mul = 90, .point_mul = 222, .fade = 35, .hold = 20,
              .x = {.form = kOverCos, .k = 0.25, .offset = 250}, .y = {.form = kOverSin, .k = 0.25, .offset = 250},
              .setup = {Start(250, 250), Width(2), Pen(255, 0, 255)},
              .per_point = {Pen(kH, 0, kH), kLine}},
      /*43*/ {.points = 500, .tick_mul = 1, .point_mul = 126, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Width(10)},
              .per_point = {Pen(kX, 2, 22), kLine}},
      /*44*/ {.points = 600, .tick_mul = 90, .point_mul = 155, .fade = 255, .hold = 0, .after = After::kTriangles,
              .x = {.form = kCos, .offset = 50}, .y = {.form = Form::kSinAtan155, .offset = 50},
              .setup = {kTimerFast, Start(50, 50), Pen(200, 0, 64), Width(1)},
              .per_point = {RingAt(120)}},
      /*45*/ {.points = 500, .tick_mul = 180, .point_mul = 136, .fade = 105, .hold = 20,
              .x = {.form = kCos, .offset = 239}, .y = {.form = kSin, .offset = 239},
              .setup = {Start(239, 239), Width(2)},
              .per_point = {Pen(kX, 64, kY), EllipseAt(22, 22)}},
      /*46*/ {.points = 500, .tick_mul = 180, .point_mul = 51, .fade = 105, .hold = 20,
              .x = {.form = kCos, .offset = 239}, .y = {.form = kSin, .offset = 239},
              .setup = {Start(239, 239), Width(2)},
              .per_point = {Pen(kX, 64, kY), EllipseAt(22, 22)}},
      /*47*/ {.points = 500, .tick_mul = 180, .point_mul = 106, .fade = 105, .hold = 200,
              .x = {.form = kCos, .offset = 239}, .y = {.form = kSin, .offset = 239},
              .setup = {Start(239, 239), Width(2)},
              .per_point = {Pen(kX, 64, kY), EllipseAt(22, 22)}},
      /*48*/ {.points = 500, .tick_mul = 180, .point_mul = 155, .fade = 105, .hold = 20,
              .x = {.form = kCos, .offset = 239}, .y = {.form = kSin, .offset = 239},
              .setup = {Start(239, 239), Width(2)},
              .per_point = {Pen(kX, 64, kY), EllipseAt(22, 22)}},
      /*49*/ {.points = 500, .tick_mul = 180, .point_mul = 109, .fade = 105, .hold = 20,
              .x = {.form = kCos, .offset = 239}, .y = {.form = kSin, .offset = 239},
              .setup = {Start(239, 239), Width(2)},
              .per_point = {Pen(kX, 64, kY), EllipseAt(22, 22)}},
      /*50*/ {.points = 500, .tick_mul = 1, .point_mul = 272, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 245}, .y = {.form = kTan, .offset = 250},
              .setup = {Start(245, 250), Width(5), Pen(17, 153, 67)},
              .per_point = {EllipseAt(10, 10), Ramp(kChannelB), Pen(0, 0, kB)}},
      /*51*/ {.points = 500, .tick_mul = 1, .point_mul = 675, .fade = 75, .hold = 20,
              .x = {.form = kOverCos, .offset = 250}, .y = {.form = kOverSin, .offset = 250},
              .setup = {Start(250, 250), Width(5), Pen(146, 28, 168)},
              .per_point = {kLine, Ramp(kChannelG), Pen(0, kG, 0)}},
      /*52*/ {.points = 500, .tick_mul = 1, .point_mul = 166, .fade = 75, .hold = 20,
              .x = {.form = kCos, .k = 2, .offset = 450}, .y = {.form = kSin, .k = 2, .offset = 550},
              .setup = {Start(450, 550), Width(16), Pen(196, 48, 14)},
              .per_point = {kLine, Ramp(kChannelG), Pen(Src::kGPlusI, kG, 0)}},
      /*53*/ {.points = 500, .tick_mul = 90, .point_mul = 155, .fade = 75, .hold = 200,
              .x = {.form = kOverCos, .offset = 250}, .y = {.form = kOverSin, .offset = 250},
              .setup = {Start(250, 250), Pen(0, 255, 0), Width(1)},
              .per_point = {kLine}},
      /*54*/ {.points = 500, .tick_mul = 1, .point_mul = 789, .fade = 127, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(250, 250), Width(8), Pen(36, 65, 25)},
              .per_point = {kLine, Ramp(kChannelG), Pen(50, kG, 120)}},
      /*55*/ {.points = 500, .tick_mul = 1, .point_mul = 15, .fade = 75, .hold = 20,
              .x = {.form = kOverCos, .k = 0.5, .offset = 250}, .y = {.form = kOverSin, .k = 0.5, .offset = 250},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {kLine, PenValue(kH)}},
      /*56*/ {.points = 500, .tick_mul = 1, .point_mul = 126, .fade = 75, .hold = 200,
              .x = {.form = kOverCos, .k = 0.5, .offset = 250}, .y = {.form = kOverSin, .k = 0.5, .offset = 250},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {kLine, PenValue(kH)}},
      /*57*/ {.points = 500, .tick_mul = 1, .point_mul = 35, .fade = 75, .hold = 20,
              .x = {.form = kOverCos, .k = 0.5, .offset = 250}, .y = {.form = kOverSin, .k = 0.5, .offset = 250},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {kLine, PenValue(kH)}},
      /*58*/ {.points = 500, .tick_mul = 1, .point_mul = 122, .fade = 75, .hold = 20,
              .x = {.form = kOverCos, .k = 0.5, .offset = 250}, .y = {.form = kOverSin, .k = 0.5, .offset = 250},
              .setup = {Start(250, 250), Width(2)},
              .per_point = {kLine, PenValue(kH)}},
      /*59*/ {.points = 500, .tick_mul = 1, .point_mul = 94, .fade = 75, .hold = 200,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(240, 240), Width(20)},
              .per_point = {kLine, Pen(kH, kX, kY)}},
      /*60*/ {.points = 500, .tick_mul = 1, .point_mul = 298, .fade = 75, .hold = 40,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(240, 240), Width(10)},
              .per_point = {kLine, Pen(kH, kX, kY)}},
      /*61*/ {.points = 500, .tick_mul = 1, .point_mul = 167, .fade = 75, .hold = 20,
              .x = {.form = kCos, .offset = 250}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(240, 240)},
              .per_point = {kLine, Pen(kH, kX, kY)}},
      /*62*/ {.points = 500, .tick_mul = 1, .point_mul = 133, .fade = 75, .hold = 0, .after = After::kTheEnd,
              .x = {.form = Form::kCosPlusI, .offset = 268}, .y = {.form = kSin, .offset = 250},
              .setup = {Start(268, 250)},
              .per_point = {Pen(kX, 32, 255), RingAt(14)}},
  };
  // clang-format on
  return rows;
}

// Rounds half to even into a 64-bit integer. Values beyond that range (which the
// formulas cannot produce for the indices used) saturate instead of being undefined.
int64_t Round(double v) {
  // Converting a NaN to an integer is undefined, so it is caught before the range checks, whose
  // comparisons would both be false for it.
  if (std::isnan(v)) return 0;
  // Uses the current rounding mode, by default half to even: 2.5 becomes 2 and 3.5 becomes 4.
  const double r = std::nearbyint(v);
  // The bound lies a little below 2^63 (about 9.22e18), so whatever passes both checks fits the
  // cast. Infinities end here too.
  if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return int64_t(r);
}

// 32-bit two's-complement wrap-around.
int32_t Wrap(int64_t v) {
  // Keeps the low 32 bits, so 2147483648 becomes -2147483648. A saturated result of Round wraps as
  // well: the maximum turns into -1 and the minimum into 0.
  return int32_t(uint32_t(uint64_t(v)));
}

// Gives the unrounded offset of point i from the figure's centre. θ is in radians; rounding, outer
// and offset are left to Position.
double Evaluate(Form form, double k, int i, double theta) {
  const double ki = k * i;
  switch (form) {
    case Form::kCos:
      return ki * std::cos(theta);
    case Form::kSin:
      return ki * std::sin(theta);
    case Form::kTan:
      return ki * std::tan(theta);
    case Form::kAtan:
      return ki * std::atan(theta);
    case Form::kOverCos:
      // Grows without limit as the cosine nears 0, which throws some points far outside the frame.
      // Position wraps such values into 32 bits.
      return ki / std::cos(theta);
    case Form::kOverSin:
      return ki / std::sin(theta);
    case Form::kCot:
      return ki * (1.0 / std::tan(theta));
    case Form::kOverCot:
      // Mathematically the same as k i tan θ, but the two divisions can round differently from
      // kTan in the last bits.
      return ki / (1.0 / std::tan(theta));
    case Form::kCosCos1:
      // cos 1 is about 0.54, so this is the plain spiral drawn at 54 percent: point 500 lies about
      // 270 from the centre instead of 500.
      return ki * std::cos(theta) * std::cos(1.0);
    case Form::kSinCos1:
      return ki * std::sin(theta) * std::cos(1.0);
    case Form::kSinAtan155:
      // The arc tangent is already 1.564 for i = 1 and closes in on π/2, so in effect it stretches
      // the sine by about 1.57. The product is wrapped to 32 bits before the call.
      return ki * std::sin(theta) * std::atan(double(Wrap(155LL * i)));
    case Form::kRoseCos:
      // Polar form: radius 720 cos θ at the angle 1 - i. Together with kRoseSin it gives the x and
      // y of one point, so the two belong in the same row.
      return 2.0 * 360.0 * std::cos(theta) * std::cos(1.0 - i);
    case Form::kRoseSin:
      return 2.0 * 360.0 * std::cos(theta) * std::sin(1.0 - i);
    case Form::kCosPlusWave:
      // The added term moves the point by at most 2 pixels, a small ripple that depends on i alone
      // and so stays the same from tick to tick.
      return ki * std::cos(theta) + 2.0 * std::cos(double(i));
    case Form::kSinPlusWave:
      return ki * std::sin(theta) + 2.0 * std::sin(double(i));
    case Form::kCosPlusI:
      return std::cos(theta) + i;
  }
  return 0;
}

// Rounds first, then applies outer and offset in 64 bits and wraps the sum. The order shows in the
// result: 10.4 with outer 2 and offset 200 gives 220, while scaling before rounding would give
// 221.
int32_t Position(const Term& term, int i, double theta) {
  const int64_t low = Wrap(Round(Evaluate(term.form, term.k, i, theta)));
  return Wrap(int64_t(low) * term.outer + term.offset);
}

// The point being drawn, handed to the steps. i starts at 1 in the point loop and is 0, with x and
// y, while the setup steps run.
struct Point {
  int i;
  int32_t x, y;
};

// Works out one pen argument from the scene state and the current point. In scene 7 at i = 100, kH
// is 50, so red is 255 - 50 = 205 and green 200 - 50 = 150.
int32_t ArgValue(const Arg& arg, const AboutState& s, const Point& p) {
  int64_t v = 0;
  switch (arg.src) {
    case Src::kConst:
      // Leaves early: mul is 0 for a bare number, and mask isn't applied to constants.
      return arg.add;
    case Src::kR:
      v = s.ChannelR;
      break;
    case Src::kG:
      v = s.ChannelG;
      break;
    case Src::kB:
      v = s.ChannelB;
      break;
    case Src::kH:
      // Integer division, so points 2 and 3 share the value 1 and the colour changes with every
      // second point.
      v = p.i / 2;
      break;
    case Src::kX:
      v = p.x;
      break;
    case Src::kY:
      v = p.y;
      break;
    case Src::kHalfI:
      // Ties go to the even number: i = 3 gives 2, i = 5 also gives 2, and i = 7 gives 4.
      v = Wrap(Round(p.i / 2.0));
      break;
    case Src::kFifthsI:
      // Reaches 200 at i = 500, so scene 24 fades its blue in from 0 at the centre to 200 at the
      // rim.
      v = Wrap(Round(p.i / 2.5));
      break;
    case Src::kGPlusI:
      // Can exceed 255; as a red argument it is cut to 8 bits by MakeColor, so the shade starts
      // over from 0 after 255.
      v = int64_t(s.ChannelG) + p.i;
      break;
    case Src::kXPlusI:
      v = int64_t(p.x) + p.i;
      break;
  }
  // The result may be negative or above 255, and MakeColor sorts that out. In scene 7 at i = 500
  // green is 200 - 250 = -50, which becomes a green byte of 206 and fills the blue byte with 255.
  return int32_t(uint32_t(Wrap(v * arg.mul + arg.add)) ^ arg.mask);
}

// Serves the kSprite steps, whose number comes from the Sprite enum; anything but the first two
// gives kad3. The remaining sprites are drawn directly by kBallPair and RunAfter.
const QImage& SpriteImage(const ScenePictures& pictures, int32_t sprite) {
  switch (sprite) {
    case kBoule1:
      return pictures.boule1;
    case kBoule2:
      return pictures.boule2;
    default:
      return pictures.kad3;
  }
}

// Computed in unsigned arithmetic, where overflow wraps instead of being undefined, then read as
// signed, so after very many ticks the angle can turn negative. Example: factors 180 and 155 at
// tick 10, point 2, give 1800 + 310 = 2110 radians.
double Theta(int32_t tick_mul, int32_t t, int32_t point_mul, int i) {
  return double(int32_t(uint32_t(tick_mul) * uint32_t(t) + uint32_t(point_mul) * uint32_t(i)));
}

// Carries out one step on the frame's canvas. Settings ignore the point, apart from pen arguments
// that name it; drawing steps place their shape at p.x, p.y. Channel changes go into the shared
// state and outlive the tick and the scene.
void RunStep(const Step& step, SceneContext& c, const Point& p) {
  platform::Canvas& canvas = c.frame;
  AboutState& s = c.state;
  switch (step.op) {
    case Op::kStart:
      // Sets where the first line of the tick begins. Scenes whose start differs from their
      // offset, such as scene 59, get a first line that comes from off centre.
      canvas.MoveTo(step.a, step.b);
      break;
    case Op::kWidth:
      canvas.SetPenWidth(step.a);
      break;
    case Op::kPen:
      canvas.SetPenColor(MakeColor(ArgValue(step.args[0], s, p), ArgValue(step.args[1], s, p),
                                   ArgValue(step.args[2], s, p)));
      break;
    // Values with bits above bit 23 (a few points of scene 22) draw with their low 24 bits.
    case Op::kPenValue:
      // Skips MakeColor, so a small value only reaches the red byte: PenValue(kH) in scenes 55 to
      // 58 runs from black to red 250.
      canvas.SetPenColor(uint32_t(ArgValue(step.args[0], s, p)));
      break;
    case Op::kPenRandom:
      // RandomColor also stores the new channels in the state, so a later ramp goes on from the
      // random values left here.
      canvas.SetPenColor(RandomColor(s, c.random));
      break;
    case Op::kBrush:
      // Reads the constants straight from add, without ArgValue.
      canvas.SetBrushColor(MakeColor(step.args[0].add, step.args[1].add, step.args[2].add));
      break;
    case Op::kBrushSolid:
      canvas.SetBrushStyle(platform::BrushStyle::kSolid);
      break;
    case Op::kTimerFast:
      // Being a setup step, this repeats on each tick of its scene, so the hook must accept the
      // same interval again and again. No op sets a slower one afterwards.
      if (c.set_timer_interval) c.set_timer_interval(kFastTickInterval);
      break;
    case Op::kLine:
      canvas.LineTo(p.x, p.y);
      break;
    case Op::kEllipse:
      // The sums are made in 64 bits and wrapped because a point from a tangent or a quotient can
      // lie near the 32-bit limits, where a plain int addition could overflow. The other shapes do
      // the same.
      canvas.Ellipse(Wrap(int64_t(p.x) + step.a), Wrap(int64_t(p.y) + step.b), p.x, p.y);
      break;
    case Op::kSquare:
      canvas.Rectangle(p.x, p.y, Wrap(int64_t(p.x) + step.a), Wrap(int64_t(p.y) + step.a));
      break;
    case Op::kRing:
      canvas.Ring(p.x, p.y, Wrap(int64_t(p.x) + step.a), Wrap(int64_t(p.y) + step.a));
      break;
    case Op::kPolygon: {
      std::array<QPoint, 4> points;
      // Shifts the four offsets to the point. Polygon 0 at (500, 500) gets the corners (550, 550),
      // (550, 650), (600, 510) and (600, 590).
      for (size_t k = 0; k < 4; ++k) {
        const QPoint& d = kPolygons[size_t(step.a)][k];
        points[k] = QPoint(Wrap(int64_t(p.x) + d.x()), Wrap(int64_t(p.y) + d.y()));
      }
      canvas.Polygon(points);
      break;
    }
    case Op::kSprite:
      canvas.DrawTransparent(SpriteImage(c.pictures, step.a), p.x, p.y);
      break;
    case Op::kRamp:
      // The three channels share one direction, so a scene that ramps another channel carries on
      // falling or rising as the last one did. A full fall and rise takes 483 steps; with 500
      // points per tick the colours therefore move along the figure by 17 points each tick.
      RampStep(step.a == kChannelR   ? s.ChannelR
               : step.a == kChannelG ? s.ChannelG
                                     : s.ChannelB,
               s.RampDirection);
      break;
    case Op::kBallPair: {
      canvas.DrawTransparent(c.pictures.boule3, p.x, p.y);
      // The second ball follows its own spiral, with the same angle factors as scene 0 rather than
      // those of the row. It is drawn after the first and covers it where they meet.
      const double theta2 = Theta(1, s.TickCount, 89, p.i);
      const int32_t x2 = Position({Form::kCos, 1, 250}, p.i, theta2);
      const int32_t y2 = Position({Form::kSin, 1, 250}, p.i, theta2);
      canvas.DrawTransparent(c.pictures.boule4, x2, y2);
      break;
    }
  }
}

// Runs once per tick after the points and before the frame is presented, so what it draws lies on
// top of them and shows in the same tick.
void RunAfter(After after, SceneContext& c) {
  AboutState& s = c.state;
  switch (after) {
    case After::kNothing:
      break;
    case After::kBrighten:
      // Adds 5 per tick up to 250, so from the 0 set by Start it takes 50 ticks. This tick's lines
      // are already drawn, so the new pen colour shows from the next one, and the very first tick
      // draws with the black pen set in Start.
      s.ChannelR += 5;
      if (s.ChannelR > 250) s.ChannelR = 250;
      c.frame.SetPenColor(MakeColor(s.ChannelR, s.ChannelG, s.ChannelB));
      break;
    case After::kTriangles:
      for (int j = 1; j <= 100; ++j) {
        // Turns t + j from degrees into radians, so the whole group repeats after 360 ticks. At t
        // + j = 90 u is π/2.
        const double u = (double(Wrap(int64_t(s.TickCount) + j)) * std::numbers::pi / 360.0) * 2.0;
        // j serves as an angle in radians of its own here, which scatters the hundred sprites.
        // With t = 0 and j = 90 the point is x = 250 - 94 = 156 and y = 250; both coordinates stay
        // within 0 to 500.
        const int32_t x =
            Wrap(int64_t(Wrap(Round(250.0 * std::cos(1.0 - u) * std::cos(double(j))))) + 250);
        const int32_t y =
            Wrap(int64_t(Wrap(Round(250.0 * std::cos(u) * std::sin(double(j))))) + 250);
        c.frame.DrawTransparent(c.pictures.triangle, x, y);
      }
      break;
    case After::kTheEnd:
      // Called on every tick of the last scene, so the hook must bear repetition; AboutShow just
      // sets a flag.
      if (c.show_the_end) c.show_the_end();
      break;
  }
}

}  // namespace

int SceneCount() {
  return int(Scenes().size());
}
// Follows the table's size: 63 rows make the last index 62.
int LastScene() {
  return SceneCount() - 1;
}
// A scene outside the table throws std::out_of_range; a negative number turns into a huge index
// and throws as well.
uint32_t SceneHold(int scene) {
  return Scenes().at(size_t(scene)).hold;
}

// Draws one tick of the current scene, presents the frame, fades it and decides whether to move
// on. It reads TickCount but leaves counting to the caller, and moves on by one scene at most per
// call, even if the song has run far ahead.
void RunSceneStep(SceneContext& c) {
  AboutState& s = c.state;
  // An index outside the table ends up in the closing scene, not the first, and makes the lookup
  // below valid.
  if (s.SceneIndex < 0 || s.SceneIndex > LastScene()) s.SceneIndex = LastScene();
  const SceneRow& row = Scenes()[size_t(s.SceneIndex)];

  Point point{0, 0, 0};
  for (const Step& step : row.setup) RunStep(step, c, point);
  // Starts at 1 because with i = 0 the linear forms would put the point on the bare offset.
  for (int i = 1; i <= row.points; ++i) {
    const double theta = Theta(row.tick_mul, s.TickCount, row.point_mul, i);
    point.i = i;
    // Both coordinates must be set before the steps run, since pen arguments may read X and Y
    // ahead of any drawing.
    point.x = Position(row.x, i, theta);
    point.y = Position(row.y, i, theta);
    for (const Step& step : row.per_point) RunStep(step, c, point);
  }
  RunAfter(row.after, c);

  // Presenting comes before fading, so new points appear at full brightness while the frame keeps
  // a dimmed copy. The next tick draws over that copy, and this is what makes the trails.
  if (c.present) c.present();
  FadeBitmap(c.frame.image(), row.fade);

  // The last scene has no successor: it repeats for as long as ticks arrive.
  if (s.SceneIndex == LastScene()) return;
  // The first scene and kFastScene end at fixed song positions; the others end at the deadline
  // noted when they were entered.
  const uint32_t limit = s.SceneIndex == 0            ? kFirstSceneLimit
                         : s.SceneIndex == kFastScene ? kFastSceneLimit
                                                      : s.SceneDeadline;
  // A position equal to the limit still belongs to the current scene. Unlike the other hooks this
  // one is called without a check, so it must be set; AboutShow supplies a fallback.
  if (c.song_position() > limit) {
    // Wipes the old scene's trails down to almost black, on top of the row's own fade, so they
    // don't linger under the new figure.
    FadeBitmap(c.frame.image(), 255);
    ++s.SceneIndex;
    // The index has already advanced, so this is the hold of the scene being entered. Entering
    // scene 2 at position 1000 sets the deadline to 1200. Counting from the actual position means
    // a late change pushes the following ones back too, until a fixed limit applies.
    s.SceneDeadline = c.song_position() + Scenes()[size_t(s.SceneIndex)].hold;
  }
}

}  // namespace vz::about
