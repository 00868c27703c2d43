// CSmtpMail: one plain-text mail of a folder script (sendmail), sent over SMTP to the server the script
// names. The message is text/plain in ISO-2022-JP, BASE64 encoded, its subject an encoded word; every
// address of the recipient text gets it.
//
// A login is sent only over an encrypted connection: port 465 speaks TLS from the start, any other port
// must offer STARTTLS, and the server's certificate is checked either way. Without a login the connection
// is encrypted when the server offers STARTTLS and plain otherwise. Texts that could smuggle commands or
// headers (a CR or LF in an address or the subject, a server name that is not a host name) are refused
// before anything is sent.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CSmtpMail {
public:
    AnsiString Server;    // host name or address
    int Port = 25;
    AnsiString From;      // the sender's address
    AnsiString To;        // one or more addresses, separated by "," or ";" ("名前 <a@b>" gives a@b)
    AnsiString Subject;   // Shift_JIS
    AnsiString Body;      // Shift_JIS; its lines end in CR LF on the wire
    AnsiString User;      // empty: no login
    AnsiString Password;

    // Sends the mail; the empty text on success, else the failure's text (ASCII).
    AnsiString Send() const;

    // The addresses of a recipient text in order; false when one is empty or holds a control character.
    static bool SplitAddresses(const AnsiString& text, TStringList& addresses);
    // The message as it goes on the wire (headers, a blank line, the BASE64 body), lines ending in CR LF;
    // false when the addresses or the subject are refused.
    bool BuildMessage(std::string& message, AnsiString& error) const;
    // Shift_JIS text in ISO-2022-JP; characters it cannot hold become "?".
    static std::string ToIso2022Jp(const AnsiString& text);
};
