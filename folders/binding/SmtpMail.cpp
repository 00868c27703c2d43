// CSmtpMail: composing the message (ICU for ISO-2022-JP) and sending it with libcurl's SMTP client, which is
// loaded on the first mail sent (CurlLibrary).
#include "folders/binding/SmtpMail.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "folders/binding/CurlLibrary.h"
#include "rtl/CodePage.h"
#include "script/crypto/QvCipher.h"

namespace {

// Turns one mail into an SMTP transfer. Send checks the server name and port, has BuildMessage
// check the addresses and subject and compose the whole message in memory, and only then loads
// libcurl and connects, so refused input never reaches the network. The helpers before the class
// methods do the checking and the encoding of header parts. Message, recipient list and error
// buffer live in Send's frame, because libcurl reads and writes them during the transfer.
constexpr long kConnectSeconds = 30;
constexpr long kTotalSeconds = 300;
constexpr int kImplicitTlsPort = 465;

// The cast matters: where char is signed, Shift_JIS bytes from 0x80 up would be negative and count
// as below 0x20. Trail bytes of double-byte characters start at 0x40 and skip 0x7F, so Japanese
// text passes; a tab is refused like CR and LF.
bool HasControl(const AnsiString& text) {
    for (int i = 0; i < text.Length(); ++i)
        if (static_cast<unsigned char>(text.c_str()[i]) < 0x20 || text.c_str()[i] == 0x7F) return true;
    return false;
}

// A host name, an IPv4 address or a bracketed IPv6 address: nothing that could change the URL.
bool IsHostName(const AnsiString& host) {
    // Send puts the name straight into the URL before ":port", so "/", "@", "?" and, outside
    // brackets, ":" must not get through.
    if (host.IsEmpty() || host.Length() > 253) return false;
    const std::string h = host.c_str();
    if (h.front() == '[') {
        if (h.back() != ']') return false;
        for (size_t i = 1; i + 1 < h.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(h[i])) && h[i] != ':' && h[i] != '.') return false;
        // "[]" passes the loop without a single character checked; the size test refuses it.
        return h.size() > 2;
    }
    for (char c : h)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return h.front() != '-' && h.front() != '.';
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// "=?ISO-2022-JP?B?...?=" of a subject; plain ASCII stays as it is.
std::string EncodedWord(const AnsiString& text) {
    bool ascii = true;
    for (int i = 0; i < text.Length(); ++i) ascii = ascii && static_cast<unsigned char>(text.c_str()[i]) < 0x80;
    // Pure ASCII needs no encoding; BuildMessage has already refused control characters, so the
    // text cannot break the header line.
    if (ascii) return text.c_str();
    const std::string jis = CSmtpMail::ToIso2022Jp(text);
    CQvCipher cipher;
    // An encoded word may not contain a line break, so the line limit is set far above any usual
    // subject length instead of the body's 76.
    cipher.SetLineMax(1 << 20);
    return "=?ISO-2022-JP?B?" + std::string(cipher.encode_bs64(jis.data(), static_cast<int>(jis.size())).c_str()) +
           "?=";
}

std::string DateHeader() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The names are spelled out because mail dates need English ones, while strftime would follow
    // the process locale.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_gmtoff is in seconds east of UTC, offset in minutes. 32400 gives 540, printed as +0900;
    // -12600 gives -210, printed as -0330. The sign is written separately, so the divisions work
    // on the absolute value.
    const long offset = local.tm_gmtoff / 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
                  months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', (offset < 0 ? -offset : offset) / 60, (offset < 0 ? -offset : offset) % 60);
    return buf;
}

// The body's lines ending in CR LF, whatever ends them in the script.
AnsiString CrLfLines(const AnsiString& text) {
    // A CR takes a following LF with it, so "a\r\nb\rc\n" becomes three lines, each ended by one
    // CR LF. Working on bytes is sound here, since no Shift_JIS trail byte equals CR or LF.
    AnsiString out;
    const char* p = text.c_str();
    const int n = text.Length();
    for (int i = 0; i < n; ++i) {
        if (p[i] == '\r') {
            out += "\r\n";
            if (i + 1 < n && p[i + 1] == '\n') ++i;
        } else if (p[i] == '\n') {
            out += "\r\n";
        } else {
            out += p[i];
        }
    }
    return out;
}

// Read position in the composed message; data is borrowed and must outlive the transfer.
struct TUpload {
    const std::string* data;
    size_t offset = 0;
};

// libcurl calls this until it returns 0, which ends the message. With 40000 bytes to send and room
// for 16384, the calls return 16384, 16384, 7232 and then 0.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<TUpload*>(user);
    const size_t room = size * count;
    const size_t left = up->data->size() - up->offset;
    const size_t n = left < room ? left : room;
    std::memcpy(buffer, up->data->data() + up->offset, n);
    up->offset += n;
    return n;
}

}  // namespace

std::string CSmtpMail::ToIso2022Jp(const AnsiString& text) {
    // glibc's converter is strict: characters outside JIS X 0208 (the vendor rows of Shift_JIS among
    // them) are refused rather than sent in a form that readers cannot decode.
    std::string in = Cp932ToUtf8(text);
    iconv_t cd = iconv_open("ISO-2022-JP", "UTF-8");
    // Without a converter the result is empty, the same as for an empty text; callers get no
    // separate error.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::string out;
    char buffer[256];
    char* src = in.data();
    size_t srcLeft = in.size();
    auto drain = [&](char* end) { out.append(buffer, static_cast<size_t>(end - buffer)); };
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        // iconv advances src and srcLeft past what it converted, also when it stops early. The
        // output is therefore drained before the result is looked at, and a full buffer (E2BIG)
        // just means another round.
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        drain(dst);
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // A character it cannot hold (or a broken sequence): "?" in its place.
        const unsigned char lead = static_cast<unsigned char>(*src);
        // The lead byte gives the length of the UTF-8 character: 0xE3 skips 3 bytes, a stray
        // continuation byte 1. The limit to srcLeft keeps a sequence cut off at the end from
        // running past the text, and skipping at least one byte guarantees that the loop ends.
        const size_t skip = std::min<size_t>(lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4, srcLeft);
        src += skip;
        srcLeft -= skip;
        char question[] = "?";
        char* q = question;
        size_t qLeft = 1;
        dst = buffer;
        dstLeft = sizeof buffer;
        // The "?" goes through the converter rather than straight into out: after kanji the
        // converter must first write the escape back to ASCII, or the byte would be read as half a
        // character.
        iconv(cd, &q, &qLeft, &dst, &dstLeft);
        drain(dst);
    }
    char* dst = buffer;  // the shift back to ASCII at the end
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    drain(dst);
    iconv_close(cd);
    return out;
}

bool CSmtpMail::SplitAddresses(const AnsiString& text, TStringList& addresses) {
    if (HasControl(text)) return false;
    std::string item;
    // The added comma closes the last address, so the loop needs no extra step after it.
    const std::string all = std::string(text.c_str()) + ",";
    for (char c : all) {
        if (c != ',' && c != ';') {
            item += c;
            continue;
        }
        std::string address = Trim(item);
        item.clear();
        // With a display name only the part between the last "<" and the next ">" counts; a "<"
        // without its ">" refuses the whole text.
        const size_t open = address.rfind('<');
        if (open != std::string::npos) {
            const size_t close = address.find('>', open);
            if (close == std::string::npos) return false;
            address = Trim(address.substr(open + 1, close - open - 1));
        }
        // Empty items are skipped, so "a@b,,c@d;" gives two addresses; a text with nothing else
        // fails at the final count. On failure the list may already hold the addresses read before
        // the bad one.
        if (address.empty()) continue;
        for (char a : address)
            if (a == ' ' || a == '<' || a == '>' || static_cast<unsigned char>(a) >= 0x80) return false;
        addresses.Add(address.c_str());
    }
    return addresses.Count() > 0;
}

bool CSmtpMail::BuildMessage(std::string& message, AnsiString& error) const {
    TStringList from, to;
    // Exactly one sender is allowed, since Send uses the first entry as the envelope sender. On
    // each refusal message stays untouched and error is set.
    if (!SplitAddresses(From, from) || from.Count() != 1) {
        error = "Invalid sender address";
        return false;
    }
    if (!SplitAddresses(To, to)) {
        error = "Invalid recipient address";
        return false;
    }
    if (HasControl(Subject)) {
        error = "Invalid subject";
        return false;
    }
    std::string toHeader;
    // The header is built from the extracted addresses, so display names, which may be Shift_JIS,
    // do not appear in it.
    for (int i = 0; i < to.Count(); ++i) toHeader += (i ? ", " : "") + std::string(to.Strings(i).c_str());
    // Line ends are settled before the conversion and the BASE64 step, because the encoded body
    // can no longer be adjusted.
    const std::string body = ToIso2022Jp(CrLfLines(Body));
    CQvCipher cipher;
    cipher.SetLineMax(76);
    message = "From: " + std::string(from.Strings(0).c_str()) + "\r\n";
    message += "To: " + toHeader + "\r\n";
    message += "Subject: " + EncodedWord(Subject) + "\r\n";
    message += "Date: " + DateHeader() + "\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=ISO-2022-JP\r\n";
    message += "Content-Transfer-Encoding: base64\r\n\r\n";
    message += cipher.encode_bs64(body.data(), static_cast<int>(body.size())).c_str();
    message += "\r\n";
    return true;
}

AnsiString CSmtpMail::Send() const {
    if (!IsHostName(Server)) return "Invalid server name";
    if (Port <= 0 || Port > 65535) return "Invalid port";
    std::string message;
    AnsiString error;
    if (!BuildMessage(message, error)) return error;
    TStringList from, to;
    // The results need no check: BuildMessage has just accepted the same two texts.
    SplitAddresses(From, from);
    SplitAddresses(To, to);

    AnsiString unavailable;
    const CurlLibrary* lib = CurlLibrary::Get(unavailable);
    if (!lib) return unavailable;
    CURL* curl = lib->easy_init();
    if (!curl) return "Error";
    const bool implicitTls = Port == kImplicitTlsPort;
    const std::string url =
        std::string(implicitTls ? "smtps://" : "smtp://") + Server.c_str() + ":" + std::to_string(Port);
    curl_slist* recipients = nullptr;
    // slist_append copies its string, so the temporary may go at the end of the statement.
    for (int i = 0; i < to.Count(); ++i)
        recipients = lib->slist_append(recipients, ("<" + std::string(to.Strings(i).c_str()) + ">").c_str());
    const std::string mailFrom = "<" + std::string(from.Strings(0).c_str()) + ">";
    TUpload upload{&message};
    char errbuf[CURL_ERROR_SIZE] = {0};

    lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    lib->easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
    lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    lib->easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    lib->easy_setopt(curl, CURLOPT_READDATA, &upload);
    lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, kTotalSeconds);
    // Keeps libcurl from using signals for its timeouts, which would disturb a process with
    // several threads.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl also require that the certificate is issued for the server's name.
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!User.IsEmpty()) {
        // The password never travels in the clear: without TLS the login fails before it is sent.
        lib->easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        lib->easy_setopt(curl, CURLOPT_USERNAME, User.c_str());
        lib->easy_setopt(curl, CURLOPT_PASSWORD, Password.c_str());
    } else if (!implicitTls) {
        // With TRY the transfer goes on unencrypted when the server has no STARTTLS; this is
        // acceptable only because no login is sent on this branch.
        lib->easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }
    const CURLcode code = lib->easy_perform(curl);
    // The list is still in use during easy_perform, so it is freed only afterwards.
    lib->slist_free_all(recipients);
    lib->easy_cleanup(curl);
    if (code == CURLE_OK) return AnsiString();
    // errbuf holds the more exact text when libcurl filled it; the general text of the code is the
    // fallback. The last line avoids an empty answer, which the caller would take for success.
    const std::string text = errbuf[0] ? errbuf : lib->easy_strerror(code);
    return text.empty() ? AnsiString("Error") : AnsiString(text.c_str());
}
