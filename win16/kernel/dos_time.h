// DOS dates and times (two-second resolution, the machine's local time)
// from and to the host's UTC seconds.
#pragma once

#include <cstdint>

namespace win16::kernel {

struct DosDateTime {
    uint16_t date = 0;  // ((year - 1980) << 9) | (month << 5) | day
    uint16_t time = 0;  // (hour << 11) | (minute << 5) | (second / 2)
};

struct BrokenDownTime {
    int year, month, day, hour, minute, second, weekday, yearday;
};

BrokenDownTime break_down(int64_t seconds);  // of a count in any zone
int64_t build_up(int year, int month, int day, int hour, int minute, int second);

DosDateTime dos_time_of_utc(int64_t utc);
int64_t utc_of_dos_time(DosDateTime dt);
// The seconds since the epoch a DOS date and time count in their own zone,
// with no session's offset: a month or day of nought reads as the first, a
// month past December as December.
int64_t local_seconds_of_dos_time(DosDateTime dt);

}  // namespace win16::kernel
