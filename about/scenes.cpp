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

struct Arg {
  Src src = Src::kConst;
  int32_t mul = 0;
  int32_t add = 0;
  uint32_t mask = 0;
  constexpr Arg(int32_t constant) : add(constant) {}  // NOLINT: constants read best bare
  constexpr Arg(Src s, int32_t m = 1, int32_t a = 0, uint32_t x = 0)
      : src(s), mul(m), add(a), mask(x) {}
};

constexpr Arg R{Src::kR}, G{Src::kG}, B{Src::kB}, H{Src::kH}, X{Src::kX}, Y{Src::kY};
constexpr Arg HalfI{Src::kHalfI};      // rnd(i / 2)
constexpr Arg FifthsI{Src::kFifthsI};  // rnd(i / 2.5)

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
  kRoseCos,      // 2 · 360 cos θ · cos(1 − i)
  kRoseSin,      // 2 · 360 cos θ · sin(1 − i)
  kCosPlusWave,  // k i cos θ + 2 cos i
  kSinPlusWave,  // k i sin θ + 2 sin i
  kCosPlusI,     // cos θ + i
};

// outer · rnd(form) + offset
struct Term {
  Form form;
  double k = 1;
  int32_t offset = 0;
  int32_t outer = 1;
};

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
Step PenValue(Arg v) {
  return {Op::kPenValue, 0, 0, {v, 0, 0}};
}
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

struct SceneRow {
  int n;
  std::vector<Step> setup;
  int32_t tickMul, pointMul;  // θ = tickMul · t + pointMul · i, 32-bit integers
  Term x, y;
  std::vector<Step> perPoint;
  int fade;
  uint32_t hold;
  After after = After::kNothing;
};

constexpr Form kCos = Form::kCos, kSin = Form::kSin, kTan = Form::kTan, kAtan = Form::kAtan,
               kOverCos = Form::kOverCos, kOverSin = Form::kOverSin;

// Offsets of the four points of the three polygons.
constexpr std::array<std::array<QPoint, 4>, 3> kPolygons{{
    {{{50, 50}, {50, 150}, {100, 10}, {100, 90}}},
    {{{150, 50}, {50, 150}, {150, 10}, {150, 90}}},
    {{{50, 50}, {150, 150}, {150, 150}, {100, 90}}},
}};

const Arg kFlickerX{Src::kXPlusI, 1, 0, 0xFF00FF};  // (X + i) XOR 0xFF00FF
const Arg kCyanX{Src::kXPlusI, 1, 0, 0x00FFFF};     // (i + X) XOR 0x00FFFF

const std::vector<SceneRow>& Scenes() {
  // clang-format off
  static const std::vector<SceneRow> rows = {
  /* 0*/ {380, {Start(250, 250), Width(2)}, 1, 89, {kCos, 1, 250}, {kSin, 1, 255}, {kLine}, 175, 0, After::kBrighten},
  /* 1*/ {400, {Pen(0, 0, 255)}, 1, 1065, {kCos, 1, 250}, {kSin, 1, 250}, {kLine}, 75, 20},
  /* 2*/ {500, {Start(200, 125)}, 1, 1664, {kCos, 1, 200}, {kSin, 1, 125}, {EllipseAt(100, 100), Ramp(kChannelR), Pen(R, G, R)}, 75, 200},
  /* 3*/ {500, {Start(250, 250), Width(8), Pen(228, 249, 54)}, 1, 184, {kCos, 1, 250}, {kSin, 1, 250}, {kLine, Ramp(kChannelG), Pen(5, G, 200)}, 80, 20},
  /* 4*/ {200, {Start(250, 250)}, 1, 200, {kCos, 1, 200, 2}, {kSin, 1, 200, 2}, {SpriteAt(kKad3)}, 65, 20},
  /* 5*/ {500, {Start(250, 175), Width(15)}, 2, 266, {Form::kCosCos1, 1, 250}, {Form::kSinCos1, 1, 250}, {Pen(Y, Y, Y), kLine}, 75, 200},
  /* 6*/ {500, {Start(250, 550), Width(8)}, 1, 1681, {kCos, 2, 250}, {kSin, 2, 550}, {Pen(176, 224, HalfI), Square(12)}, 75, 20},
  /* 7*/ {500, {Brush(0, 0, 0), Width(3)}, 1, 709, {kCos, 1, 250}, {kSin, 1, 250}, {Pen({Src::kH, -1, 255}, {Src::kH, -1, 200}, 50), EllipseAt(20, 20)}, 75, 20},
  /* 8*/ {500, {Start(200, 125), Width(5)}, 1, 122, {kCos, 1, 200}, {kTan, 1, 125}, {Ramp(kChannelR), Pen(R, HalfI, 255), RingAt(100)}, 75, 200},
  /* 9*/ {500, {Start(250, 250), Width(100)}, 1, 1209, {kOverCos, 1, 250}, {Form::kOverCot, 1, 250}, {EllipseAt(10, 10), Pen(0, HalfI, HalfI)}, 40, 20},
  /*10*/ {500, {Start(240, 165)}, 1, 25, {kCos, 1, 240}, {kSin, 1, 165}, {SpriteAt(kBoule1)}, 75, 20},
  /*11*/ {500, {Start(225, 225), Width(11), Pen(185, 229, 65)}, 1, 466, {kCos, 1, 225}, {kSin, 1, 225}, {Square(50), Ramp(kChannelR), Pen(R, 0, 0)}, 30, 200},
  /*12*/ {1000, {Start(500, 500), Width(3)}, 1, 126, {kCos, 1, 500}, {kSin, 1, 500}, {Ramp(kChannelR), Pen(100, 200, R), PolygonAt(0)}, 75, 20},
  /*13*/ {500, {Start(350, 150)}, 1, 133, {kCos, 1, 350}, {kSin, 1, 150}, {Ramp(kChannelR), Pen(R, 250, 165), RingAt(120)}, 75, 20},
  /*14*/ {1000, {Start(500, 500)}, 1, 1128, {kCos, 1, 500}, {kSin, 1, 500}, {Ramp(kChannelR), Pen(R, 30, 30), PolygonAt(1)}, 75, 200},
  /*15*/ {500, {Start(250, 250), Pen(200, 230, 64), Width(20)}, 180, 155, {kCos, 1, 250}, {kSin, 1, 250}, {Ramp(kChannelR), Pen(0, R, R), kLine}, 75, 20},
  /*16*/ {1000, {Start(0, 600), Brush(255, 255, 255), Pen(255, 255, 255), kBrushSolid, Width(1)}, 1, 32, {kCos, 1, 0}, {kSin, 1, 600}, {EllipseAt(6, 6)}, 75, 20},
  /*17*/ {500, {Start(250, 250), Brush(0, 0, 0), Pen(255, 128, 37)}, 1, 15, {kCos, 3, 250}, {kSin, 1, 250}, {Square(20)}, 75, 200},
  /*18*/ {500, {Start(240, 240), Pen(255, 255, 0)}, 1, 116, {kCos, 1, 240}, {kSin, 1, 240}, {SpriteAt(kBoule2)}, 75, 20},
  /*19*/ {500, {Start(150, 300), Width(1), Pen(130, 140, 184)}, 1, 681, {kCos, 1, 150}, {kTan, 1, 300}, {Square(60)}, 75, 20},
  /*20*/ {500, {Start(200, 0), Pen(255, 255, 0)}, 1, 133, {kCos, 1, 200}, {kAtan, 1, 0}, {Square(100)}, 75, 200},
  /*21*/ {500, {Pen(255, 0, 0), Start(245, 245), Width(15)}, 90, 222, {kCos, 1, 245}, {kSin, 1, 245}, {RingAt(30)}, 75, 20},
  /*22*/ {255, {Start(250, 250), Width(2)}, 1, 288, {kCos, 2, 250}, {kSin, 2, 250}, {PenValue(kFlickerX), kLine, EllipseAt(8, 8)}, 55, 20},
  /*23*/ {500, {Start(240, 225), Width(1), Brush(0, 0, 0), Pen(255, 128, 32), kBrushSolid}, 90, 67, {kCos, 1, 240}, {kSin, 1, 225}, {EllipseAt(20, 50)}, 75, 200},
  /*24*/ {500, {Start(250, 250), Width(2)}, 1, 84, {kCos, 1, 250}, {kSin, 1, 250}, {Pen(0, 0, FifthsI), kLine}, 75, 200},
  /*25*/ {500, {Pen(20, 20, 120), Start(250, 250)}, 1, 133, {kCos, 1, 250}, {kSin, 1, 250}, {Ramp(kChannelR), Pen(R, 0, R), PolygonAt(2)}, 75, 20},
  /*26*/ {500, {Start(250, 250), Brush(0, 0, 0), Pen(206, 20, 243)}, 90, 111, {Form::kCot, 1, 250}, {kSin, 1, 250}, {Ramp(kChannelR), Pen(0, R, 0), kLine}, 75, 200},
  /*27*/ {500, {Start(250, 250), Width(30), Pen(59, 42, 23)}, 1, 1304, {kOverSin, 3, 250}, {kOverCos, 3, 250}, {kLine, Ramp(kChannelR), Pen(R, 0, 0)}, 75, 20},
  /*28*/ {300, {Pen(75, 75, 75), Start(250, 250), Width(1)}, 90, 67, {kCos, 1, 250}, {kSin, 1, 250}, {kLine}, 75, 20},
  /*29*/ {500, {Pen(75, 75, 255), Start(250, 250)}, 90, 122, {kCos, 1, 250}, {kSin, 1, 250}, {kLine}, 75, 200},
  /*30*/ {500, {Brush(255, 0, 255), Pen(64, 0, 64), Start(250, 250)}, 90, 144, {kCos, 1, 250}, {kSin, 1, 250}, {EllipseAt(6, 6), kLine}, 75, 20},
  /*31*/ {500, {Start(550, 550), Width(12), Pen(122, 62, 84)}, 1, 1623, {kCos, 2, 550}, {kTan, 2, 550}, {RingAt(20)}, 45, 20},
  /*32*/ {600, {Pen(200, 0, 64), Width(1), Start(250, 250)}, 90, 67, {kCos, 1, 250}, {kSin, 1, 250}, {RingAt(120)}, 100, 200},
  /*33*/ {500, {Start(250, 250), Width(3), Pen(255, 255, 255)}, 1, 19, {kCos, 1, 250}, {kSin, 1, 250}, {Ramp(kChannelR), Pen(R, R, R), kLine}, 75, 20},
  /*34*/ {500, {Start(250, 350)}, 1, 25, {kCos, 1, 250}, {kSin, 3, 355}, {SpriteAt(kBoule2)}, 75, 20},
  /*35*/ {300, {Start(250, 250), Pen(255, 255, 0), Width(2)}, 1, 57, {Form::kRoseCos, 1, 250}, {Form::kRoseSin, 1, 250}, {kLine}, 75, 200},
  /*36*/ {500, {Start(250, 250), Pen(0, 0, 255), Width(2)}, 180, 21, {kCos, 20, 250}, {kSin, 20, 250}, {kLine}, 35, 20},
  /*37*/ {500, {Start(250, 550), Width(5), Brush(0, 0, 0), Pen(0, 255, 0)}, 1, 43, {kOverCos, 1, 250}, {kOverSin, 1, 550}, {Square(120), Ramp(kChannelG), Pen(0, G, 0)}, 75, 20},
  /*38*/ {800, {Start(215, 215), Width(2), Pen(76, 166, 161)}, 1, 244, {kCos, 2, 215}, {kSin, 1, 215}, {kPenRandom, Square(70)}, 75, 200},
  /*39*/ {400, {Start(250, 250)}, 1, 116, {kCos, 1, 250}, {kSin, 1, 250}, {kBallPair}, 75, 20},
  /*40*/ {500, {Start(250, -120), Width(22)}, 1, 1664, {kCos, 1, 250}, {kAtan, 1, -121}, {Pen(255, HalfI, HalfI), EllipseAt(20, 20)}, 33, 20},
  /*41*/ {500, {Start(250, 250), Width(2)}, 1, 288, {Form::kCosPlusWave, 1, 250}, {Form::kSinPlusWave, 1, 250}, {PenValue(kCyanX), kLine, EllipseAt(8, 8)}, 95, 200},
  /*42*/ {500, {Start(250, 250), Width(2), Pen(255, 0, 255)}, 90, 222, {kOverCos, 0.25, 250}, {kOverSin, 0.25, 250}, {Pen(H, 0, H), kLine}, 35, 20},
  /*43*/ {500, {Start(250, 250), Width(10)}, 1, 126, {kCos, 1, 250}, {kSin, 1, 250}, {Pen(X, 2, 22), kLine}, 75, 200},
  /*44*/ {600, {kTimerFast, Start(50, 50), Pen(200, 0, 64), Width(1)}, 90, 155, {kCos, 1, 50}, {Form::kSinAtan155, 1, 50}, {RingAt(120)}, 255, 0, After::kTriangles},
  /*45*/ {500, {Start(239, 239), Width(2)}, 180, 136, {kCos, 1, 239}, {kSin, 1, 239}, {Pen(X, 64, Y), EllipseAt(22, 22)}, 105, 20},
  /*46*/ {500, {Start(239, 239), Width(2)}, 180, 51, {kCos, 1, 239}, {kSin, 1, 239}, {Pen(X, 64, Y), EllipseAt(22, 22)}, 105, 20},
  /*47*/ {500, {Start(239, 239), Width(2)}, 180, 106, {kCos, 1, 239}, {kSin, 1, 239}, {Pen(X, 64, Y), EllipseAt(22, 22)}, 105, 200},
  /*48*/ {500, {Start(239, 239), Width(2)}, 180, 155, {kCos, 1, 239}, {kSin, 1, 239}, {Pen(X, 64, Y), EllipseAt(22, 22)}, 105, 20},
  /*49*/ {500, {Start(239, 239), Width(2)}, 180, 109, {kCos, 1, 239}, {kSin, 1, 239}, {Pen(X, 64, Y), EllipseAt(22, 22)}, 105, 20},
  /*50*/ {500, {Start(245, 250), Width(5), Pen(17, 153, 67)}, 1, 272, {kCos, 1, 245}, {kTan, 1, 250}, {EllipseAt(10, 10), Ramp(kChannelB), Pen(0, 0, B)}, 75, 200},
  /*51*/ {500, {Start(250, 250), Width(5), Pen(146, 28, 168)}, 1, 675, {kOverCos, 1, 250}, {kOverSin, 1, 250}, {kLine, Ramp(kChannelG), Pen(0, G, 0)}, 75, 20},
  /*52*/ {500, {Start(450, 550), Width(16), Pen(196, 48, 14)}, 1, 166, {kCos, 2, 450}, {kSin, 2, 550}, {kLine, Ramp(kChannelG), Pen(Src::kGPlusI, G, 0)}, 75, 20},
  /*53*/ {500, {Start(250, 250), Pen(0, 255, 0), Width(1)}, 90, 155, {kOverCos, 1, 250}, {kOverSin, 1, 250}, {kLine}, 75, 200},
  /*54*/ {500, {Start(250, 250), Width(8), Pen(36, 65, 25)}, 1, 789, {kCos, 1, 250}, {kSin, 1, 250}, {kLine, Ramp(kChannelG), Pen(50, G, 120)}, 127, 20},
  /*55*/ {500, {Start(250, 250), Width(2)}, 1, 15, {kOverCos, 0.5, 250}, {kOverSin, 0.5, 250}, {kLine, PenValue(H)}, 75, 20},
  /*56*/ {500, {Start(250, 250), Width(2)}, 1, 126, {kOverCos, 0.5, 250}, {kOverSin, 0.5, 250}, {kLine, PenValue(H)}, 75, 200},
  /*57*/ {500, {Start(250, 250), Width(2)}, 1, 35, {kOverCos, 0.5, 250}, {kOverSin, 0.5, 250}, {kLine, PenValue(H)}, 75, 20},
  /*58*/ {500, {Start(250, 250), Width(2)}, 1, 122, {kOverCos, 0.5, 250}, {kOverSin, 0.5, 250}, {kLine, PenValue(H)}, 75, 20},
  /*59*/ {500, {Start(240, 240), Width(20)}, 1, 94, {kCos, 1, 250}, {kSin, 1, 250}, {kLine, Pen(H, X, Y)}, 75, 200},
  /*60*/ {500, {Start(240, 240), Width(10)}, 1, 298, {kCos, 1, 250}, {kSin, 1, 250}, {kLine, Pen(H, X, Y)}, 75, 40},
  /*61*/ {500, {Start(240, 240)}, 1, 167, {kCos, 1, 250}, {kSin, 1, 250}, {kLine, Pen(H, X, Y)}, 75, 20},
  /*62*/ {500, {Start(268, 250)}, 1, 133, {Form::kCosPlusI, 1, 268}, {kSin, 1, 250}, {Pen(X, 32, 255), RingAt(14)}, 75, 0, After::kTheEnd},
  };
  // clang-format on
  return rows;
}

// Rounds half to even into a 64-bit integer. Values beyond that range (which the
// formulas cannot produce for the indices used) saturate instead of being undefined.
int64_t Round(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return int64_t(r);
}

// 32-bit two's-complement wrap-around.
int32_t Wrap(int64_t v) {
  return int32_t(uint32_t(uint64_t(v)));
}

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
      return ki / std::cos(theta);
    case Form::kOverSin:
      return ki / std::sin(theta);
    case Form::kCot:
      return ki * (1.0 / std::tan(theta));
    case Form::kOverCot:
      return ki / (1.0 / std::tan(theta));
    case Form::kCosCos1:
      return ki * std::cos(theta) * std::cos(1.0);
    case Form::kSinCos1:
      return ki * std::sin(theta) * std::cos(1.0);
    case Form::kSinAtan155:
      return ki * std::sin(theta) * std::atan(double(Wrap(155LL * i)));
    case Form::kRoseCos:
      return 2.0 * 360.0 * std::cos(theta) * std::cos(1.0 - i);
    case Form::kRoseSin:
      return 2.0 * 360.0 * std::cos(theta) * std::sin(1.0 - i);
    case Form::kCosPlusWave:
      return ki * std::cos(theta) + 2.0 * std::cos(double(i));
    case Form::kSinPlusWave:
      return ki * std::sin(theta) + 2.0 * std::sin(double(i));
    case Form::kCosPlusI:
      return std::cos(theta) + i;
  }
  return 0;
}

int32_t Position(const Term& term, int i, double theta) {
  const int64_t low = Wrap(Round(Evaluate(term.form, term.k, i, theta)));
  return Wrap(int64_t(low) * term.outer + term.offset);
}

struct Point {
  int i;
  int32_t x, y;
};

int32_t ArgValue(const Arg& arg, const AboutState& s, const Point& p) {
  int64_t v = 0;
  switch (arg.src) {
    case Src::kConst:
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
      v = p.i / 2;
      break;
    case Src::kX:
      v = p.x;
      break;
    case Src::kY:
      v = p.y;
      break;
    case Src::kHalfI:
      v = Wrap(Round(p.i / 2.0));
      break;
    case Src::kFifthsI:
      v = Wrap(Round(p.i / 2.5));
      break;
    case Src::kGPlusI:
      v = int64_t(s.ChannelG) + p.i;
      break;
    case Src::kXPlusI:
      v = int64_t(p.x) + p.i;
      break;
  }
  return int32_t(uint32_t(Wrap(v * arg.mul + arg.add)) ^ arg.mask);
}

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

double Theta(int32_t tickMul, int32_t t, int32_t pointMul, int i) {
  return double(int32_t(uint32_t(tickMul) * uint32_t(t) + uint32_t(pointMul) * uint32_t(i)));
}

void RunStep(const Step& step, SceneContext& c, const Point& p) {
  platform::Canvas& canvas = c.frame;
  AboutState& s = c.state;
  switch (step.op) {
    case Op::kStart:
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
      canvas.SetPenColor(uint32_t(ArgValue(step.args[0], s, p)));
      break;
    case Op::kPenRandom:
      canvas.SetPenColor(RandomColor(s, c.random));
      break;
    case Op::kBrush:
      canvas.SetBrushColor(MakeColor(step.args[0].add, step.args[1].add, step.args[2].add));
      break;
    case Op::kBrushSolid:
      canvas.SetBrushStyle(platform::BrushStyle::kSolid);
      break;
    case Op::kTimerFast:
      if (c.setTimerInterval) c.setTimerInterval(kFastTickInterval);
      break;
    case Op::kLine:
      canvas.LineTo(p.x, p.y);
      break;
    case Op::kEllipse:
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
      RampStep(step.a == kChannelR   ? s.ChannelR
               : step.a == kChannelG ? s.ChannelG
                                     : s.ChannelB,
               s.RampDirection);
      break;
    case Op::kBallPair: {
      canvas.DrawTransparent(c.pictures.boule3, p.x, p.y);
      const double theta2 = Theta(1, s.TickCount, 89, p.i);
      const int32_t x2 = Position({Form::kCos, 1, 250}, p.i, theta2);
      const int32_t y2 = Position({Form::kSin, 1, 250}, p.i, theta2);
      canvas.DrawTransparent(c.pictures.boule4, x2, y2);
      break;
    }
  }
}

void RunAfter(After after, SceneContext& c) {
  AboutState& s = c.state;
  switch (after) {
    case After::kNothing:
      break;
    case After::kBrighten:
      s.ChannelR += 5;
      if (s.ChannelR > 250) s.ChannelR = 250;
      c.frame.SetPenColor(MakeColor(s.ChannelR, s.ChannelG, s.ChannelB));
      break;
    case After::kTriangles:
      for (int j = 1; j <= 100; ++j) {
        const double u = (double(Wrap(int64_t(s.TickCount) + j)) * std::numbers::pi / 360.0) * 2.0;
        const int32_t x =
            Wrap(int64_t(Wrap(Round(250.0 * std::cos(1.0 - u) * std::cos(double(j))))) + 250);
        const int32_t y =
            Wrap(int64_t(Wrap(Round(250.0 * std::cos(u) * std::sin(double(j))))) + 250);
        c.frame.DrawTransparent(c.pictures.triangle, x, y);
      }
      break;
    case After::kTheEnd:
      if (c.showTheEnd) c.showTheEnd();
      break;
  }
}

}  // namespace

int SceneFade(int scene) {
  return Scenes().at(size_t(scene)).fade;
}
uint32_t SceneHold(int scene) {
  return Scenes().at(size_t(scene)).hold;
}

void RunSceneStep(SceneContext& c) {
  AboutState& s = c.state;
  if (s.SceneIndex < 0 || s.SceneIndex > kLastScene) s.SceneIndex = kLastScene;
  const SceneRow& row = Scenes()[size_t(s.SceneIndex)];

  Point point{0, 0, 0};
  for (const Step& step : row.setup) RunStep(step, c, point);
  for (int i = 1; i <= row.n; ++i) {
    const double theta = Theta(row.tickMul, s.TickCount, row.pointMul, i);
    point.i = i;
    point.x = Position(row.x, i, theta);
    point.y = Position(row.y, i, theta);
    for (const Step& step : row.perPoint) RunStep(step, c, point);
  }
  RunAfter(row.after, c);

  if (c.present) c.present();
  FadeBitmap(c.frame.image(), row.fade);

  if (s.SceneIndex == kLastScene) return;
  const uint32_t limit = s.SceneIndex == 0            ? kFirstSceneLimit
                         : s.SceneIndex == kFastScene ? kFastSceneLimit
                                                      : s.SceneDeadline;
  if (c.songPosition() > limit) {
    FadeBitmap(c.frame.image(), 255);
    ++s.SceneIndex;
    s.SceneDeadline = c.songPosition() + Scenes()[size_t(s.SceneIndex)].hold;
  }
}

}  // namespace vz::about
