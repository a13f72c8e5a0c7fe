// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/songtool/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "player/engine.h"
#include "version.h"

namespace vz::songtool {
namespace {

// Ids of the shared options that have no short form; extras are numbered after.
enum : int { kStrict = 256, kInfo, kInterpolation, kFirstExtra };

// The error text for --seconds spells this limit out as 86400, so the two have to change together.
constexpr double kMaxSeconds = 24 * 3600;
constexpr int kMaxRepeat = 1000;

struct SharedOption {
  const char* name;
  int id;
  const char* argument;
  const char* help;
};

constexpr SharedOption kShared[] = {
    {"loop", 'l', nullptr, nullptr},  // help from ToolText::loopDetail
    {"repeat", 'r', "N", "play the song N more times after the first"},
    {"seconds", 's', "N", "stop after N seconds (decimals allowed; exact to the frame)"},
    {"strict", kStrict, nullptr, "play by the panel's own rules instead of the tracker's"},
    {"interpolation", kInterpolation, "KIND",
     "resample by nearest, linear (the default) or cubic interpolation"},
    {"info", kInfo, nullptr, "print each song's information and names on standard output, exit"},
    {"quiet", 'q', nullptr, "print nothing but errors"},
    {"verbose", 'v', nullptr, "also print how the song is played: rules, length, mixing"},
    {"help", 'h', nullptr, "print this help and exit"},
    {"version", 'V', nullptr, "print the version and exit"},
};

void PrintUsageLine(std::FILE* to, const ToolText& text) {
  std::fprintf(to, "Usage: %s [OPTION]... %s\n", text.program, text.operands);
}

void PrintOptionHelp(const char* name, int short_name, const char* argument, const char* help) {
  std::string left = short_name > 0 && short_name < 256
                         ? std::string("-") + static_cast<char>(short_name) + ", "
                         : std::string("    ");
  left += std::string("--") + name;
  if (argument) left += std::string("=") + argument;
  // A long option gets its help on a line of its own, as GNU tools print it.
  if (left.size() > 22)
    std::printf("  %s\n  %-22s %s\n", left.c_str(), "", help);
  else
    std::printf("  %-22s %s\n", left.c_str(), help);
}

void PrintHelp(const ToolText& text) {
  PrintUsageLine(stdout, text);
  std::printf("%s\n\nOptions:\n", text.summary);
  for (const SharedOption& o : kShared) {
    if (o.id == 'h') {  // the tool's own options come before help and version
      for (const ExtraOption& e : text.extras)
        PrintOptionHelp(e.name, e.short_name, e.argument, e.help);
    }
    PrintOptionHelp(o.name, o.id, o.argument, o.help ? o.help : text.loop_detail);
  }
  std::printf(
      "\nA song is played once through, its last row to the end, as trackers play it; a\n"
      "song that jumps back to a row already played ends there. --loop, --repeat and\n"
      "--seconds change that. Without --strict the tracker-compatible mode is on: the\n"
      "older XM layouts (1.02, 1.03) load and effects follow the tracker where it\n"
      "differs from the engine's own rules.\n");
  if (text.notes && *text.notes) std::printf("\n%s\n", text.notes);
  std::printf(
      "\nExit status: 0 on success, 1 when the song cannot be played or written,\n"
      "2 for a usage error, 130 after Ctrl-C.\n");
}

bool ParseSeconds(const char* value, int64_t* frames, double* given) {
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(value, &end);
  if (end == value || *end != '\0' || errno != 0 || !std::isfinite(seconds)) return false;
  if (!(seconds > 0) || seconds > kMaxSeconds) return false;
  *frames = std::llround(seconds * vz::player::Engine::kFrameRate);
  *given = seconds;
  return *frames > 0;
}

bool ParseInterpolation(const char* value, vz::player::Interpolation* interpolation) {
  using vz::player::Interpolation;
  const std::string name = value;
  if (name == "nearest")
    *interpolation = Interpolation::kNearest;
  else if (name == "linear")
    *interpolation = Interpolation::kLinear;
  else if (name == "cubic")
    *interpolation = Interpolation::kCubic;
  else
    return false;
  return true;
}

bool ParseCount(const char* value, int* count) {
  char* end = nullptr;
  errno = 0;
  // The value stays a long until its range is checked, so the conversion to int cannot overflow. 0
  // and 1000 pass; -1 and 1001 do not, and count is then left as it was.
  const long n = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || errno != 0 || n < 0 || n > kMaxRepeat) return false;
  *count = static_cast<int>(n);
  return true;
}

// The option getopt_long has just refused, as the user wrote it. An unknown short
// option has optopt set; a long one has not. A missing value sets optopt either way,
// so there the word itself tells a long option from a short one.
std::string OptionAsTyped(char** argv, bool missing_value) {
  const std::string word = argv[optind - 1];
  const bool long_form = missing_value ? word.rfind("--", 0) == 0 : optopt == 0;
  if (long_form) return word.substr(0, word.find('='));
  return std::string("-") + static_cast<char>(optopt);
}

// The long option a word --name[=value] names, as getopt_long matches it (exactly,
// or by an abbreviation of one name alone); nullptr, with the candidates, if not one.
const option* Named(const std::string& name, const std::vector<option>& options,
                    std::vector<const option*>* candidates) {
  for (const option& o : options) {
    if (!o.name) continue;
    if (name == o.name) return &o;
    if (!name.empty() && std::string(o.name).rfind(name, 0) == 0) candidates->push_back(&o);
  }
  return candidates->size() == 1 ? candidates->front() : nullptr;
}

// Why getopt_long refused an option: one it does not know, an abbreviation of
// several, or a value given to an option that takes none. For the last, getopt_long
// sets optopt to the option's id as it does for an unknown short option, which the
// word itself tells apart.
std::string Refusal(int argc, char** argv, const std::vector<option>& options,
                    const std::string& short_options) {
  const std::string word = argv[optind - 1];
  if (word.rfind("--", 0) == 0) {
    const size_t equals = word.find('=');
    const std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
    std::vector<const option*> candidates;
    const option* o = Named(name, options, &candidates);
    if (o && o->val == optopt && o->has_arg == no_argument && equals != std::string::npos)
      return std::string("option --") + o->name + " takes no value, not '" +
             word.substr(equals + 1) + "'";
    if (optopt == 0 && candidates.size() > 1) {
      std::string which;
      for (const option* c : candidates)
        which += std::string(which.empty() ? "" : ", ") + "--" + c->name;
      return "option --" + name + " is ambiguous: " + which;
    }
    if (optopt == 0) return "unknown option --" + name;
  }
  // A number or '=' straight after a flag in the same word (-v50, -q=1) is a value
  // given to the flag, which says more than that the digit is no option. getopt_long
  // keeps optind at a word while its letters go on and moves past it after the last
  // one, so the word is one of those two.
  const char unknown = static_cast<char>(optopt);
  const bool value_like = (unknown >= '0' && unknown <= '9') || unknown == '=';
  auto is_flag = [&](char letter) {
    const size_t at = short_options.find(letter, 1);
    return letter != ':' && at != std::string::npos &&
           (at + 1 == short_options.size() || short_options[at + 1] != ':');
  };
  for (int i : {optind, optind - 1}) {
    if (!value_like || i < 1 || i >= argc) continue;
    const std::string cluster = argv[i];
    if (cluster.size() < 3 || cluster[0] != '-' || cluster[1] == '-') continue;
    size_t at = 1;
    while (at < cluster.size() && is_flag(cluster[at])) ++at;
    if (at > 1 && at < cluster.size() && cluster[at] == unknown)
      return std::string("option -") + cluster[at - 1] + " takes no value, not '" +
             cluster.substr(unknown == '=' ? at + 1 : at) + "'";
  }
  return std::string("unknown option -") + unknown;
}

struct GetoptTable {
  std::vector<option> long_options;
  std::string short_options = ":";  // a missing value is reported as ':'
};

// getopt_long's view of the shared options and the tool's own, which are numbered
// from kFirstExtra in the order of ToolText::extras.
GetoptTable MakeGetoptTable(const ToolText& text) {
  GetoptTable table;
  auto add = [&](const char* name, int id, const char* argument) {
    table.long_options.push_back({name, argument ? required_argument : no_argument, nullptr, id});
    if (id > 0 && id < 256) {
      table.short_options += static_cast<char>(id);
      if (argument) table.short_options += ':';
    }
  };
  for (const SharedOption& o : kShared) add(o.name, o.id, o.argument);
  for (size_t i = 0; i < text.extras.size(); ++i) {
    const ExtraOption& e = text.extras[i];
    add(e.name, kFirstExtra + static_cast<int>(i), e.argument);
    if (e.short_name) {
      table.short_options += e.short_name;
      if (e.argument) table.short_options += ':';
    }
  }
  table.long_options.push_back({nullptr, 0, nullptr, 0});
  return table;
}

// One of the shared options that shape the request, its value in optarg; the reason
// when the value is refused.
std::string ApplySharedOption(int id, PlayRequest* r) {
  switch (id) {
    case 'l':
      r->loop = true;
      break;
    case 'r':
      if (!ParseCount(optarg, &r->repeat))
        return std::string("--repeat needs a whole number from 0 to ") +
               std::to_string(kMaxRepeat) + ", not '" + optarg + "'";
      break;
    case 's':
      if (!ParseSeconds(optarg, &r->frames, &r->seconds))
        return std::string("--seconds needs a number of seconds above 0 and at most 86400, not '") +
               optarg + "'";
      break;
    case kStrict:
      r->strict = true;
      break;
    case kInfo:
      r->info = true;
      break;
    case kInterpolation:
      if (!ParseInterpolation(optarg, &r->interpolation))
        return std::string("--interpolation needs nearest, linear or cubic, not '") + optarg + "'";
      break;
    case 'q':
      r->quiet = true;
      break;
    case 'v':
      r->verbose = true;
      break;
    default:
      break;
  }
  return {};
}

}  // namespace

int64_t RequestedFrames(const PlayRequest& request) {
  if (request.frames < 0) return -1;
  if (request.frame_rate == vz::player::Engine::kFrameRate) return request.frames;
  return std::max<int64_t>(std::llround(request.seconds * request.frame_rate), 1);
}

int UsageError(const ToolText& text, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", text.program, reason.c_str());
  PrintUsageLine(stderr, text);
  return 2;
}

Parsed ParseCommandLine(int argc, char** argv, const ToolText& text, const ExtraHandler& extra,
                        size_t min_operands, size_t max_operands) {
  Parsed parsed;
  const GetoptTable table = MakeGetoptTable(text);
  auto fail = [&](const std::string& reason) {
    parsed.status = UsageError(text, reason);
    return parsed;
  };
  PlayRequest& r = parsed.request;
  opterr = 0;
  optind = 0;  // 0, not 1: getopt_long forgets where it was in an earlier command line
  int id;
  while ((id = getopt_long(argc, argv, table.short_options.c_str(), table.long_options.data(),
                           nullptr)) != -1) {
    // An extra's short form arrives as its letter: map it to the extra's id.
    for (size_t i = 0; i < text.extras.size(); ++i)
      if (text.extras[i].short_name && id == text.extras[i].short_name)
        id = kFirstExtra + static_cast<int>(i);
    std::string why;
    switch (id) {
      case 'h':
        PrintHelp(text);
        return parsed;
      case 'V':
        std::printf("%s %s\n", text.program, vz::kVersion);
        return parsed;
      case ':':
        why = "option " + OptionAsTyped(argv, true) + " needs a value";
        break;
      case '?':
        why = Refusal(argc, argv, table.long_options, table.short_options);
        break;
      default:
        why = id >= kFirstExtra ? extra(static_cast<size_t>(id - kFirstExtra), optarg)
                                : ApplySharedOption(id, &r);
    }
    if (!why.empty()) return fail(why);
  }
  if (r.loop && r.repeat > 0) return fail("--loop and --repeat cannot be used together");
  if (r.quiet && r.verbose) return fail("--quiet and --verbose cannot be used together");
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[i]);
  if (parsed.operands.size() < min_operands) return fail(std::string("needs ") + text.operands);
  if (parsed.operands.size() > max_operands)
    return fail("unexpected argument '" + parsed.operands[max_operands] + "'");
  parsed.proceed = true;
  return parsed;
}

}  // namespace vz::songtool
