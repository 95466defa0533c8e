#include "kernel/dos_time.h"

#include "kernel/session_impl.h"

namespace win16::kernel {
namespace {

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    int64_t era = floor_div(y, 400);
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

BrokenDownTime break_down(int64_t seconds) {
    int64_t days = floor_div(seconds, 86400);
    int64_t rest = seconds - days * 86400;
    BrokenDownTime t{};
    t.hour = int(rest / 3600);
    t.minute = int(rest % 3600 / 60);
    t.second = int(rest % 60);
    t.weekday = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    int64_t z = days + 719468;
    int64_t era = floor_div(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(yoe + era * 400 + (t.month <= 2));
    t.yearday = int(days - days_from_civil(t.year, 1, 1));
    return t;
}

int64_t build_up(int year, int month, int day, int hour, int minute, int second) {
    return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DosDateTime dos_time_of_utc(int64_t utc) {
    BrokenDownTime t = break_down(to_local(utc));
    if (t.year < 1980) return {uint16_t((1 << 5) | 1), 0};  // DOS cannot say earlier
    if (t.year > 2107) t.year = 2107;
    DosDateTime dt;
    dt.date = uint16_t(((t.year - 1980) << 9) | (t.month << 5) | t.day);
    dt.time = uint16_t((t.hour << 11) | (t.minute << 5) | (t.second / 2));
    return dt;
}

int64_t utc_of_dos_time(DosDateTime dt) { return to_utc(local_seconds_of_dos_time(dt)); }

int64_t local_seconds_of_dos_time(DosDateTime dt) {
    int year = 1980 + (dt.date >> 9);
    int month = (dt.date >> 5) & 15;
    int day = dt.date & 31;
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    if (day < 1) day = 1;
    int hour = dt.time >> 11, minute = (dt.time >> 5) & 63, second = (dt.time & 31) * 2;
    return build_up(year, month, day, hour, minute, second);
}

}  // namespace win16::kernel
