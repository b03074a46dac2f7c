#include "platform/terminal/key_parser.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace zub::platform {
namespace {

constexpr char kEsc = '\x1b';
constexpr int kCellUnits = 8;  // mouse driver units to a text cell, each way

using Named = NavigationKey;

ScanCodes Navigation(Named key) { return NavigationScanCodes(key); }
ScanCodes FunctionKey(int n) { return FunctionKeyScanCodes(n); }
std::string Extended(int scan) { return ExtendedKey(scan); }

// `modifier` is the xterm parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::string WithModifier(ScanCodes codes, int modifier) {
  int bits = modifier > 1 ? modifier - 1 : 0;
  return ModifiedKey(codes, bits & 1, bits & 4, bits & (2 | 8));
}

// The key of the number before "~" (xterm, the Linux console, tmux, rxvt).
std::optional<ScanCodes> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return Navigation(Named::Home);
    case 2: return Navigation(Named::Ins);
    case 3: return Navigation(Named::Del);
    case 4:
    case 8: return Navigation(Named::End);
    case 5: return Navigation(Named::PgUp);
    case 6: return Navigation(Named::PgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return FunctionKey(number - 11);
    case 23:
    case 24: return FunctionKey(number - 12);
    default: return std::nullopt;
  }
}

// The key of a final letter of CSI or SS3 (cursor keys, Home, End, F1-F4).
std::optional<ScanCodes> LetterKey(char final) {
  switch (final) {
    case 'A': return Navigation(Named::Up);
    case 'B': return Navigation(Named::Down);
    case 'C': return Navigation(Named::Right);
    case 'D': return Navigation(Named::Left);
    case 'H': return Navigation(Named::Home);
    case 'F': return Navigation(Named::End);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return FunctionKey(final - 'P' + 1);
    default: return std::nullopt;
  }
}

std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers{0};
  for (char ch : params) {
    if (ch == ';' || ch == ':') {
      numbers.push_back(0);
    } else if (ch >= '0' && ch <= '9' && numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (ch - '0');
    }
  }
  return numbers;
}

// Longest control sequence taken seriously; longer runs are noise.
constexpr size_t kMaxSequence = 64;

}  // namespace

void KeyParser::Feed(std::string_view bytes, std::deque<std::string>& keys,
                     std::deque<MouseEvent>& mouse) {
  held_.append(bytes);
  Decode(false, {keys, mouse});
}

void KeyParser::Flush(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse) {
  Decode(true, {keys, mouse});
}

void KeyParser::Decode(bool final, Output out) {
  std::string_view rest = held_;
  while (!rest.empty()) {
    size_t used = DecodeOne(rest, final, out);
    if (used == 0) break;
    rest.remove_prefix(used);
  }
  held_.erase(0, held_.size() - rest.size());
}

size_t KeyParser::DecodeOne(std::string_view in, bool final, Output out) {
  auto b = static_cast<unsigned char>(in[0]);
  if (b == 0x1b) return DecodeEscape(in, final, out);
  if (b >= 0x80) return DecodeUtf8Key(in, final, out);
  switch (b) {
    case 0x00: return 1;  // Ctrl+Space: no DOS character
    case 0x7f: out.keys.emplace_back(1, options_.backspaceSendsCtrlH ? '\x7f' : '\x08'); return 1;
    case 0x08: out.keys.emplace_back(1, options_.backspaceSendsCtrlH ? '\x08' : '\x7f'); return 1;
    default: out.keys.emplace_back(1, static_cast<char>(b)); return 1;
  }
}

size_t KeyParser::DecodeEscape(std::string_view in, bool final, Output out) {
  if (in.size() == 1) {
    if (!final) return 0;
    out.keys.emplace_back(1, kEsc);
    return 1;
  }
  char next = in[1];
  if (next == '[') {
    size_t used = DecodeCsi(in, out);
    if (used > 0 || !final) return used;
  } else if (next == 'O') {
    // SS3: cursor keys in application mode, F1-F4; "ESC O 5 P" carries a modifier.
    size_t at = 2;
    int modifier = 1;
    if (in.size() > at && in[at] >= '1' && in[at] <= '9') modifier = in[at++] - '0';
    if (in.size() > at) {
      if (in[at] == 'M') {
        out.keys.emplace_back(1, '\r');  // keypad Enter
      } else if (auto codes = LetterKey(in[at])) {
        out.keys.push_back(WithModifier(*codes, modifier));
      }
      return at + 1;
    }
    if (!final) return 0;
  } else if (auto scan = AltScanCode(next)) {
    out.keys.push_back(Extended(*scan));
    return 2;
  }
  // ESC before anything else, or an unfinished sequence that timed out: the Esc
  // key, and what follows is decoded on its own.
  out.keys.emplace_back(1, kEsc);
  return 1;
}

size_t KeyParser::DecodeCsi(std::string_view in, Output out) {
  // in = ESC [ ...
  if (in.size() < 3) return 0;
  if (in[2] == '[') {  // Linux console F1-F5: ESC [ [ A .. E
    if (in.size() < 4) return 0;
    if (in[3] >= 'A' && in[3] <= 'E')
      out.keys.push_back(Extended(FunctionKey(in[3] - 'A' + 1).plain));
    return 4;
  }
  if (in[2] == 'M') {  // X10 mouse report: ESC [ M button column row
    if (in.size() < 6) return 0;
    int code = static_cast<unsigned char>(in[3]) - 32;
    int column = static_cast<unsigned char>(in[4]) - 32;
    int row = static_cast<unsigned char>(in[5]) - 32;
    MouseReport(code, (code & 3) == 3 && !(code & 96), column, row, out);
    return 6;
  }
  size_t at = 2;
  while (at < in.size() && at < kMaxSequence) {
    auto ch = static_cast<unsigned char>(in[at]);
    if (ch >= 0x40 && ch <= 0x7e) break;    // final byte
    if (ch < 0x20 || ch > 0x7e) return at;  // broken off: drop what came
    ++at;
  }
  if (at >= kMaxSequence) return at;
  if (at >= in.size()) return 0;
  std::string_view params = in.substr(2, at - 2);
  char finalByte = in[at];
  size_t used = at + 1;

  if (!params.empty() && params[0] == '<' && (finalByte == 'M' || finalByte == 'm')) {
    std::vector<int> numbers = Numbers(params.substr(1));
    if (numbers.size() < 3) return used;
    MouseReport(numbers[0], finalByte == 'm', numbers[1], numbers[2], out);
    return used;
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return used;  // private: ignored
  std::vector<int> numbers = Numbers(params);
  int modifier = numbers.size() > 1 ? numbers[1] : 1;
  if (finalByte == '~') {
    if (auto codes = TildeKey(numbers[0])) out.keys.push_back(WithModifier(*codes, modifier));
  } else if (finalByte == 'Z') {
    out.keys.push_back(Extended(15));  // Shift+Tab
  } else if (auto codes = LetterKey(finalByte)) {
    out.keys.push_back(WithModifier(*codes, modifier));
  }
  return used;
}

size_t KeyParser::DecodeUtf8Key(std::string_view in, bool final, Output out) {
  auto b0 = static_cast<unsigned char>(in[0]);
  size_t length = b0 >= 0xc2 && b0 <= 0xdf   ? 2
                  : b0 >= 0xe0 && b0 <= 0xef ? 3
                  : b0 >= 0xf0 && b0 <= 0xf4 ? 4
                                             : 0;
  if (length == 0) return 1;  // not a lead byte: dropped
  for (size_t i = 1; i < length && i < in.size(); ++i) {
    if ((static_cast<unsigned char>(in[i]) & 0xc0) != 0x80) return 1;
  }
  if (in.size() < length) return final ? 1 : 0;
  auto decoded = DecodeUtf8(in.substr(0, length));
  if (!decoded) return 1;
  // Only characters CP437 can show are typed; a code point that maps onto a
  // control code (a smiley for Ctrl+A) must not act as one.
  auto code = UnicodeToCp437(decoded->codePoint);
  if (code && *code >= 0x80) out.keys.emplace_back(1, static_cast<char>(*code));
  return length;
}

// `code` is the report's button byte: the button in bits 0-1 (3: none or an X10
// release), Shift, Alt and Ctrl in bits 2-4, 32 for motion, 64 for the wheel and
// 128 for the extra buttons 8 to 11.
void KeyParser::MouseReport(int code, bool release, int column, int row, Output out) {
  MouseMoveTo(column, row, out);
  if (code & 128) return;  // buttons 8 to 11: a DOS mouse has none
  if (code & 64) {
    int direction = code & 3;
    if (direction == 0) out.mouse.push_back({0, -kCellUnits, buttons_});
    if (direction == 1) out.mouse.push_back({0, kCellUnits, buttons_});
    return;  // 2 and 3 are the wheel tilted sideways
  }
  if (code & 32) return;                    // motion only: the buttons are as they were
  static constexpr int kBit[] = {1, 4, 2};  // reports: left, middle, right
  int before = buttons_;
  if ((code & 3) == 3) {
    buttons_ = 0;  // X10 release: which button is not said
  } else if (release) {
    buttons_ &= ~kBit[code & 3];
  } else {
    buttons_ |= kBit[code & 3];
  }
  if (buttons_ != before) out.mouse.push_back({0, 0, buttons_});
}

// The first report only says where the pointer is; each later one at another
// cell moves it by the difference.
void KeyParser::MouseMoveTo(int column, int row, Output out) {
  if (column < 1 || row < 1) return;  // X10 cannot say cells past 223
  if (column_ >= 1 && (column != column_ || row != row_))
    out.mouse.push_back({(column - column_) * kCellUnits, (row - row_) * kCellUnits, buttons_});
  column_ = column;
  row_ = row;
}

}  // namespace zub::platform
