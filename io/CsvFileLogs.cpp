// The log modes of the delimited-text reader: sendmail mail-log records (mode 1), gathered per mail
// transaction by queue id, one record per delivery, rejection or unknown user; and web-server access-log
// records (mode 2), a blank-separated line with its bracketed time stamp split into date, weekday, time
// and zone.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "io/CsvFile.h"
#include "rtl/CFormat.h"
#include "script/functions/FuncDate.h"

namespace {
constexpr size_t kRefill = 64;             // sendmail lines fetched per refill
constexpr int kMaxForeign = 9;             // lines of other transactions the look-ahead passes
constexpr size_t kMaxGroup = 65536;        // lines of one transaction held at most (bounds memory)
constexpr int kMailColumns = 26;
constexpr int kAccessColumns = 18;
constexpr int kAccessFileColumn = 17;

// Line types of a sendmail line.
constexpr int kLineNone = -1, kLineOther = 0, kLineFrom = 1, kLineTo = 2, kLineReject = 3, kLineUnknownUser = 4;

const char* const kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool Lead(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The first position at or after from where one of the bytes of stops stands outside a double-byte
// character, or the text's length.
size_t FindAny(const std::string& s, size_t from, const char* stops) {
    for (size_t i = from; i < s.size(); ++i) {
        if (Lead(s[i]) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (std::strchr(stops, s[i]) && s[i] != '\0') return i;
    }
    return s.size();
}

// Part n (0-based) of a text split at blanks; false when the text has fewer parts.
bool get_str_part(const std::string& text, int n, std::string& out) {
    size_t i = 0;
    for (int part = 0;; ++part) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) return false;
        size_t end = FindAny(text, i, " ");
        if (part == n) {
            out.assign(text, i, end - i);
            return true;
        }
        i = end;
    }
}

std::string Part(const std::string& text, int n) {
    std::string out;
    get_str_part(text, n, out);
    return out;
}

int mlog_line_type(const std::string& line) {
    std::string p6;
    if (!get_str_part(line, 6, p6)) return kLineNone;
    if (StartsWith(p6, "from=")) return kLineFrom;
    if (StartsWith(p6, "to=")) return kLineTo;
    if (StartsWith(p6, "ruleset=check_rcpt")) return kLineReject;
    std::string p7;
    if (get_str_part(line, 7, p7) && p7 == "User") return kLineUnknownUser;
    return kLineOther;
}

// A line that sendmail wrote: its fifth blank-separated word begins with "sendmail" and follows the
// fourth after a single blank (runs of blanks before the first four words count as one).
bool IsSendmailLine(const std::string& line) {
    size_t i = 0;
    for (int word = 0; word < 4; ++word) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) return false;
        i = FindAny(line, i, " ");
    }
    if (i == line.size()) return false;
    return line.compare(i + 1, 8, "sendmail") == 0;
}

// The recipient list of a line: its start and end (after "to=" and blanks, up to the next blank or the
// end); false without " to=".
bool RecipientList(const std::string& line, size_t& begin, size_t& end) {
    size_t at = line.find(" to=");
    if (at == std::string::npos) return false;
    begin = at + 4;
    while (begin < line.size() && line[begin] == ' ') ++begin;
    end = FindAny(line, begin, " ");
    return true;
}

// Appends one copy of a multi-recipient line per recipient: the head, the recipient with the comma that
// follows it, and the tail; returns how many.
int mlog_add_multi_to(std::vector<AnsiString>& buffer, const std::string& line, size_t begin, size_t end) {
    int added = 0;
    for (size_t r = begin; r < end;) {
        size_t comma = FindAny(line, r, ",");
        if (comma > end) comma = end;
        size_t stop = comma < end ? comma + 1 : end;
        buffer.emplace_back(line.substr(0, begin) + line.substr(r, stop - r) + line.substr(end));
        ++added;
        r = stop;
    }
    return added;
}

// Writes the last, second-to-last ... labels of a dotted name into count columns from first on; a name
// with more labels leaves the leading ones out.
void set_div_domain(TStringList& record, const std::string& name, int count, int first) {
    size_t end = name.size();
    for (int k = 0; k < count; ++k) {
        size_t dot = end == 0 ? std::string::npos : name.rfind('.', end - 1);
        size_t begin = dot == std::string::npos ? 0 : dot + 1;
        record.Strings(first + k) = AnsiString(name.substr(begin, end - begin));
        if (dot == std::string::npos) break;
        end = dot;
    }
}

void add_div_domain(TStringList& record, const std::string& name, int count) {
    int first = record.Count();
    for (int k = 0; k < count; ++k) record.Add(AnsiString());
    set_div_domain(record, name, count, first);
}

// The address of a key=value part: after the first '=' that something follows (else the whole part),
// without one leading '<', up to the first '>', ',' or blank.
std::string AddressOf(const std::string& part) {
    size_t eq = part.find('=');
    size_t i = (eq != std::string::npos && eq + 1 < part.size()) ? eq + 1 : 0;
    if (i < part.size() && part[i] == '<') ++i;
    return part.substr(i, FindAny(part, i, ">, ") - i);
}

void mlog_add_str_part(TStringList& record, const std::string& line, int n, const char* fallback) {
    std::string part;
    record.Add(AnsiString(get_str_part(line, n, part) ? part : std::string(fallback)));
}

// The six columns of an address: the address, its local part, its domain and the domain's last three
// labels; six empty columns when the line has no part n.
void mlog_add_from(TStringList& record, const std::string& line, int n) {
    std::string part;
    if (!get_str_part(line, n, part)) {
        for (int k = 0; k < 6; ++k) record.Add(AnsiString());
        return;
    }
    std::string address = AddressOf(part);
    size_t at = FindAny(address, 0, "@");
    std::string domain = at < address.size() ? address.substr(at + 1) : std::string();
    record.Add(AnsiString(address));
    record.Add(AnsiString(address.substr(0, at)));
    record.Add(AnsiString(domain));
    add_div_domain(record, domain, 3);
}

// The five relay columns: address, host name and the host's last three labels, from "relay=" of line,
// else of other.
void mlog_add_relay(TStringList& record, const std::string& line, const std::string& other) {
    int first = record.Count();
    for (int k = 0; k < 5; ++k) record.Add(AnsiString());
    const std::string* source = &line;
    size_t at = line.find("relay=");
    if (at == std::string::npos) {
        source = &other;
        at = other.find("relay=");
        if (at == std::string::npos) return;
    }
    const std::string& s = *source;
    size_t i = at + 6;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string address, host;
    if (i < s.size() && s[i] == '[') {
        size_t close = FindAny(s, i + 1, "]");
        address = s.substr(i + 1, close - i - 1);
    } else {
        size_t end = FindAny(s, i, " ,");
        host = s.substr(i, end - i);
        while (!host.empty() && host.back() == '.') host.pop_back();
        if (end + 1 < s.size() && s[end + 1] == '[') {
            size_t close = FindAny(s, end + 2, "]");
            address = s.substr(end + 2, close - end - 2);
        }
    }
    record.Strings(first) = AnsiString(address);
    record.Strings(first + 1) = AnsiString(host);
    set_div_domain(record, host, 3, first + 2);
}

void mlog_add_size(TStringList& record, const std::string& line, int n) {
    std::string part;
    if (get_str_part(line, n, part) && StartsWith(part, "size=")) {
        const char* digits = part.c_str() + 5;
        char* end = nullptr;
        long value = std::strtol(digits, &end, 10);
        if (end != digits) {
            record.Add(CFormat("%i", static_cast<int>(value)));
            return;
        }
    }
    record.Add(AnsiString());
}

void mlog_add_msgid(TStringList& record, const std::string& line, int n) {
    std::string part;
    if (get_str_part(line, n, part) && StartsWith(part, "msgid=")) {
        size_t i = 6;
        if (i < part.size() && part[i] == '<') ++i;
        record.Add(AnsiString(part.substr(i, FindAny(part, i, ">, ") - i)));
        return;
    }
    record.Add(AnsiString());
}
}  // namespace

void CCsvFile::Reject(const char* format, ...) {
    ++rejectedCount_;
    if (rejectedCount_ > kMaxRejectReports + 1) return;
    if (rejectedCount_ == kMaxRejectReports + 1) {
        rejected_.Add(CFormat("ファイル %s: 読み飛ばした行が %d 行を超えたため、以降は件数だけを数えます。",
                              fileName_.c_str(), kMaxRejectReports));
        return;
    }
    va_list ap;
    va_start(ap, format);
    rejected_.Add(CVFormat(format, ap));
    va_end(ap);
}

void CCsvFile::TakeRejected(TStringList& texts) {
    texts.AddStrings(rejected_);
    rejected_.Clear();
}

// Reads sendmail lines into buffer until it holds target lines or the text ends; lines of other programs
// are passed over and a line with several recipients becomes one line per recipient. Returns the number of
// lines added.
int CCsvFile::mlog_read_log(std::vector<AnsiString>& buffer, size_t target) {
    int added = 0;
    std::string line;
    while (buffer.size() < target && ReadLogLine(line)) {
        if (line.empty() || !IsSendmailLine(line)) continue;
        size_t begin, end;
        int commas = 0;
        if (RecipientList(line, begin, end)) {
            for (size_t i = FindAny(line, begin, ","); i < end; i = FindAny(line, i + 1, ",")) ++commas;
        }
        if (commas > 1) {
            added += mlog_add_multi_to(buffer, line, begin, end);
        } else {
            buffer.emplace_back(line);
            ++added;
        }
    }
    return added;
}

// Columns 1-4 of a mail-log record: year, month/day, weekday and time, from the line's leading
// "Mon dd hh:mm:ss"; four empty columns when any part is missing.
void CCsvFile::mlog_add_date(TStringList& record, const AnsiString& line) const {
    char month[16] = {};
    int day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(line.c_str(), "%15s %d %d:%d:%d", month, &day, &hour, &minute, &second) != 5) {
        for (int k = 0; k < 4; ++k) record.Add(AnsiString());
        return;
    }
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    char upper[4] = {};
    for (int k = 0; k < 3 && month[k]; ++k) upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(month[k])));
    int mon = 0;  // an unknown name counts as January
    for (int k = 0; k < 12; ++k) {
        if (std::strcmp(upper, kMonths[k]) == 0) mon = k;
    }
    std::tm t{};
    t.tm_year = openTime_.tm_year - (mon > openTime_.tm_mon ? 1 : 0);
    t.tm_mon = mon;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = 0;
    std::mktime(&t);
    record.Add(CFormat("%i", t.tm_year + 1900));
    record.Add(CFormat("%02d/%02d", t.tm_mon + 1, t.tm_mday));
    record.Add(AnsiString(t.tm_wday >= 0 && t.tm_wday < 7 ? kWeekdays[t.tm_wday] : ""));
    record.Add(CFormat("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec));
}

// Builds one record from the first line of a transaction and another of its lines, by the first line's
// type; false when the two lines make no record.
bool CCsvFile::mlog_make_data(TStringList& record, const AnsiString& firstText, const AnsiString& lastText) const {
    const std::string& first = firstText.str();
    const std::string& last = lastText.str();
    const int type = mlog_line_type(first);
    record.Clear();
    if (type == kLineFrom) {
        if (mlog_line_type(last) != kLineTo) return false;
        const bool sent = StartsWith(Part(last, 7), "ctladdr=");
        record.Add(sent ? "送信" : "受信");
        mlog_add_date(record, lastText);
        mlog_add_str_part(record, last, 3, "");
        mlog_add_from(record, first, 6);
        mlog_add_from(record, last, 6);
        if (sent) {
            mlog_add_relay(record, last, first);
        } else {
            mlog_add_relay(record, first, last);
        }
        mlog_add_size(record, first, 7);
        mlog_add_msgid(record, first, 10);
    } else if (type == kLineReject || type == kLineUnknownUser) {
        record.Add(type == kLineReject ? "Access denied" : "User unknown");
        mlog_add_date(record, firstText);
        mlog_add_str_part(record, last, 3, "");
        mlog_add_from(record, last, 6);
        mlog_add_from(record, first, type == kLineReject ? 7 : 6);
        mlog_add_relay(record, last, first);
        mlog_add_size(record, last, 7);
        record.Add(AnsiString());
    } else {
        return false;
    }
    record.Add(fileName_);
    return record.Count() == kMailColumns;
}

bool CCsvFile::ReadLine_1(TStringList& list) {
    TStringList record;
    for (;;) {
        if (logGroup_ == 0) {
            if (logLines_.size() < kRefill) mlog_read_log(logLines_, kRefill);
            if (logLines_.empty()) return false;
            // Gather the lines of line 0's queue id at the front, looking ahead past at most kMaxForeign
            // lines of other transactions.
            std::string queue;
            get_str_part(logLines_[0].str(), 5, queue);
            size_t matched = 0;
            int foreign = 0;
            std::string id;
            for (size_t i = 1; matched + 1 < kMaxGroup; ++i) {
                if (i >= logLines_.size() && mlog_read_log(logLines_, logLines_.size() + kRefill) == 0) break;
                if (!get_str_part(logLines_[i].str(), 5, id)) break;
                if (id == queue) {
                    // Moved behind the lines already matched; the lines passed keep their order, so a
                    // transaction interleaved with this one still finds its sender line first.
                    ++matched;
                    std::rotate(logLines_.begin() + static_cast<std::ptrdiff_t>(matched),
                                logLines_.begin() + static_cast<std::ptrdiff_t>(i),
                                logLines_.begin() + static_cast<std::ptrdiff_t>(i + 1));
                } else if (++foreign >= kMaxForeign) {
                    break;
                }
            }
            logGroup_ = 1 + matched;
        }
        while (logGroup_ >= 2) {
            if (mlog_make_data(record, logLines_[0], logLines_[logGroup_ - 1])) {
                const bool twin = logGroup_ >= 3 && mlog_line_type(logLines_[logGroup_ - 1].str()) ==
                                                        mlog_line_type(logLines_[logGroup_ - 2].str());
                logLines_.erase(logLines_.begin() + static_cast<std::ptrdiff_t>(twin ? logGroup_ - 1 : 0));
                if (--logGroup_ == 1) {
                    logLines_.erase(logLines_.begin());
                    logGroup_ = 0;
                }
                list.AddStrings(record);
                return true;
            }
            logLines_.erase(logLines_.begin());
            --logGroup_;
        }
        // A transaction left with one line gives nothing.
        logLines_.erase(logLines_.begin());
        logGroup_ = 0;
    }
}

bool CCsvFile::ReadLine_2(TStringList& list) {
    const char sep = sep_;
    const std::string quotes = quotes_;
    sep_ = ' ';
    quotes_ = "\"\"[]''";
    classSep_ = -1;
    bool got = false;
    for (;;) {
        list.Clear();
        got = ReadTextLine(list);
        if (!got) break;
        bool blank = true;
        for (int i = 0; i < list.Count() && blank; ++i) blank = list[i].IsEmpty();
        if (blank) continue;  // a line of blanks is an empty line
        if (list.Count() >= 4) break;
        Reject("ファイル %s の %d 行目: 項目が %d 個しかないため読み飛ばしました。", fileName_.c_str(), recordLine_,
               list.Count());
        rowError_ = 0;
        cutColumn_ = 0;
        nulColumn_ = 0;
        lineFields_ = 0;
        droppedText_ = false;
    }
    sep_ = sep;
    quotes_ = quotes;
    classSep_ = -1;
    if (!got) return false;

    // The time stamp, such as 05/Mar/2023:08:15:00 +0100: date and weekday from the text before the first
    // ':', the time up to the blank and the zone after it.
    const std::string stamp = list[3].str();
    size_t colon = FindAny(stamp, 0, ":");
    if (colon < stamp.size()) {
        TStringList args;
        args.Add(AnsiString(stamp.substr(0, colon)));
        int at = 4;
        list.Insert(at++, TQvFuncDate::FuncDate(&args));
        list.Insert(at++, TQvFuncDate::FuncDayOfWeek(&args));
        size_t blank = FindAny(stamp, colon + 1, " ");
        if (blank < stamp.size()) {
            list.Insert(at++, AnsiString(stamp.substr(colon + 1, blank - colon - 1)));
            std::string zone = stamp.substr(blank + 1);
            if (zone.size() >= 2) list.Insert(at++, AnsiString(zone));
        }
    }
    for (int k = 0; k < 4; ++k) list.Insert(1, AnsiString());
    while (list.Count() < kAccessColumns - 1) list.Add(AnsiString());
    // The file name always stands in its column; fields beyond it follow it instead of being replaced.
    list.Insert(kAccessFileColumn, fileName_);
    return true;
}
