// File times as the archives store them, in the DOS layout: the date in the
// high 16 bits (day in bits 0-4, month 5-8, years since 1980 9-15), the time in
// the low 16 (seconds / 2 in bits 0-4, minutes 5-10, hours 11-15).
#pragma once

#include <cstdint>

namespace zub::rar {

struct DosTimeFields {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;  // even: the layout keeps seconds / 2
};

constexpr uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
  const auto date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const auto time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

constexpr DosTimeFields SplitDosDateTime(uint32_t dosTime) {
  const uint32_t date = dosTime >> 16, time = dosTime & 0xFFFF;
  return {static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
          static_cast<int>(date & 31),          static_cast<int>(time >> 11),
          static_cast<int>((time >> 5) & 63),   static_cast<int>((time & 31) * 2)};
}

}  // namespace zub::rar
