// The network day: the date a public web server states, at the game's UTC+8.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "ProjectRoot.h"
#include "platform/io/WebRequest.h"

namespace {

// Gives 1 for "Jan" up to 12 for "Dec", and 0 for anything else, which the caller must refuse. The
// match is case-sensitive, so "JAN" gives 0.
int MonthIndex(const char* name) {
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (std::strcmp(kMonths[i], name) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Checks that the name is a weekday, case-sensitively; it does not compare it with the date.
bool KnownWeekday(const char* name) {
    static constexpr std::array<const char*, 7> kDays = {"Mon", "Tue", "Wed", "Thu",
                                                         "Fri", "Sat", "Sun"};
    for (const char* d : kDays) {
        if (std::strcmp(d, name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<int> ProjectRoot::NetDayFromDateHeader(std::string_view header) {
    // RFC 1123: "Mon, 15 Jan 2024 20:30:00 GMT".
    const std::string text(header);
    // Three letters and the terminating zero, matching the %3 widths in the scan below.
    char weekday[4] = {0};
    char month[4] = {0};
    char zone[4] = {0};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n stores the number of characters read but is not counted in the result, so a full match
    // returns 8. If the scan stops early, consumed stays 0.
    const int n =
        std::sscanf(text.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d %3[A-Z]%n", weekday,
                    &day, month, &year, &hour, &minute, &second, zone, &consumed);
    // Comparing consumed with the length refuses text after the zone, which the count of 8 alone
    // would let through.
    if (n != 8 || static_cast<std::size_t>(consumed) != text.size() || !KnownWeekday(weekday) ||
        std::strcmp(zone, "GMT") != 0) {
        return std::nullopt;
    }
    const int m = MonthIndex(month);
    using namespace std::chrono;
    // An unknown month arrives here as 0; building the date does not fail on it, and the test
    // below turns it away, along with days such as 30 Feb.
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(m)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // Second 60 is let through for a leap second; the sum below carries it into the next minute.
    if (m == 0 || !date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    const auto instant = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
    // The shift is made on the full instant so that day, month and year roll over together: 15 Jan
    // 2024 20:30 GMT becomes 16 Jan 04:30, and 2024 * 10000 + 1 * 100 + 16 gives 20240116.
    const year_month_day local{floor<days>(instant + hours{8})};
    return static_cast<int>(local.year()) * 10000 +
           static_cast<int>(unsigned(local.month())) * 100 +
           static_cast<int>(unsigned(local.day()));
}

platform::loop::RoutineHandle ProjectRoot::GetNetTime() {
    return StartRoutine(GetNetTimeData());
}

// Asks the server for its date and passes the day to the scripts. A failed request ends the
// routine quietly, as nothing else waits for the day here.
platform::loop::Routine ProjectRoot::GetNetTimeData() {
    const auto request = platform::io::WebRequest::Get(netDayUrl, 10);
    co_await platform::loop::WaitFor(request);
    co_await platform::loop::NextFrame();
    if (!request->error().empty()) {
        co_return;
    }
    // A missing or unreadable Date header sends nothing: the scripts keep their day.
    const auto day = NetDayFromDateHeader(request->GetResponseHeader("Date"));
    if (!day) {
        co_return;
    }
    scripts->Call(Client::Define::GameScripts::SetDay, {static_cast<std::int64_t>(*day)});
}
