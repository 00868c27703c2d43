// CCsvFile: the one reader through which every import source enters: comma, tab or blank separated text in
// Shift_JIS, UTF-8, UTF-16 and the other encodings Encodedetect knows, or the rows of a workbook sheet. The
// caller receives one record at a time as a list of field texts in Shift_JIS. Text is decoded block by
// block to Shift_JIS and split with Shift_JIS-aware quoting; the separator can be judged from the first
// records; blank records at the start and end of the source are dropped and those between data records
// kept. The class also holds the system's CSV line writer (XsvText, EscapeText) and the file lister with
// wildcards in folder steps (GetFiles).
//
// Besides delimited text, two reader modes turn server logs into records of fixed columns
// (CsvFileLogs.cpp): a sendmail mail log (ModeMailLog) and a web-server access log (ModeAccessLog).
//
// Calling order: construct; Open; optionally SetSepChar, SetReadMode and SetEncodeType (before the first
// read) or SetSubName; ReadLine until it returns false, Rewind to start over; destroy.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/SheetReader.h"
#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"

class CCsvFile {
public:
    // A field holds at most kFieldSize - 1 bytes; a record keeps at most kMaxFields fields.
    static constexpr int kFieldSize = 10240;
    static constexpr int kMaxFields = 5000;
    // Bits of GetRowError: what the record last delivered lost.
    static constexpr int RowFieldCut = 1;       // a field was longer than the limit and was cut
    static constexpr int RowFieldsDropped = 2;  // the line had more than kMaxFields fields
    static constexpr int RowQuoteOpen = 4;      // the text ended inside a quoted field
    static constexpr int RowNulByte = 8;        // a field holds a NUL, which no stored text can hold
    // Reader modes: what a record of a text source is.
    static constexpr int ModeText = 0;       // one line of delimited text
    static constexpr int ModeMailLog = 1;    // one delivery, rejection or unknown user of a sendmail log
    static constexpr int ModeAccessLog = 2;  // one request of a web-server access log
    // Lines passed over that are reported one by one (TakeRejected); later ones are only counted.
    static constexpr int kMaxRejectReports = 100;

    // No source; separator ','; the quote pair of double quotes; blank records skipped; encoding automatic.
    CCsvFile();
    // Closes the source.
    ~CCsvFile();
    CCsvFile(const CCsvFile&) = delete;
    CCsvFile& operator=(const CCsvFile&) = delete;

    // Opens a source by the extension of path (CP932): ".xls" and longer extensions that begin with it
    // (any case) open through Excel, else Calc; ".ods" and ".ots" through Calc, else Excel; each only when
    // installed. Any other path opens as a text file with the C stream mode ("rb"). Returns whether a
    // source is open; a folder never opens.
    bool Open(const AnsiString& path, const char* mode);
    // Closes the text file or the workbook.
    void Close();
    // Why the last Open failed (empty when it succeeded or the reason is unknown), for the user.
    const AnsiString& GetOpenErrorText() const { return openError_; }
    // Sets the reader mode (Mode*) of a text source; set after Open, before the first read.
    void SetReadMode(int mode) { mode_ = mode; }
    int GetReadMode() const { return mode_; }
    // The time that mail-log dates take their year from: a month after the month of this time belongs to
    // the year before. Open sets it to the local time of opening.
    void SetOpenTime(const std::tm& time) { openTime_ = time; }
    // Moves the reports of source lines passed over since the last call (an access-log line without its
    // four leading fields) into texts, one sentence naming the file and the line each, and clears them.
    void TakeRejected(TStringList& texts);
    bool HasRejected() const { return rejected_.Count() > 0; }
    // Lines passed over since opening or rewinding.
    int GetRejectedCount() const { return rejectedCount_; }

    // Appends the fields of the next record to list (the caller passes it empty) and returns true; false at
    // the end of the source. Records whose fields are all empty are passed over at the start and the end;
    // between data records each run of n blank records is delivered as one record without fields followed
    // by n - 1 records of one empty field, then the data record.
    bool ReadLine(TStringList& list);
    // ReadLine into a list that holds the previous record: its cells are written over in place (their
    // text buffers kept, so a row costs no allocation per field), missing ones added and extra ones dropped.
    // The list ends empty at the end of the source.
    bool ReadLineOver(TStringList& list);
    // One record of the source as it stands, blank or not; false at the end.
    bool ReadLine_a(TStringList& list);
    // Starts the record sequence again from the first record; the encoding once decided stays.
    void Rewind();
    // Judges the separator from the first 32 records: TAB when they hold more TABs than comma-separated
    // fields, else ','. The next ReadLine delivers the first record again. Returns the separator; without a
    // text source the separator is returned unchanged.
    char AutoJudge();
    // Sets the separator; '\0' has it judged (AutoJudge) before the first record is read.
    void SetSepChar(char sep);
    // The separator as last set.
    char GetSepChar() const { return sepConfigured_; }

    // Sets the encoding from the user's choice (the lines of GetEncodeTypeString): 0 automatic, 1 Shift_JIS,
    // 2 UTF-8, 3 UTF-16 little-endian; any other index automatic. Takes effect at the start of the text.
    void SetEncodeType(int choice);
    // The encoding code (Encodedetect.h); -1 until the first read of an automatic source has decided it.
    int GetEncodeCode() const { return encode_; }
    // The choices offered to the user, one a line.
    static UnicodeString GetEncodeTypeString();

    // Clears names and fills it with the sheet names of an open Excel workbook (nothing otherwise).
    void GetSubNames(TStringList& names);
    // Makes a sheet of an open Excel workbook the active one and starts its records from the first; false
    // without an Excel workbook, for a negative index or an unknown sheet.
    bool SetSubName(const UnicodeString& name);
    bool SetSubName(int index);

    // The source's file name without its folder.
    const AnsiString& GetFileName() const { return fileName_; }
    // What the record last delivered by ReadLine lost (Row* bits), 0 when it was read whole, and the same as
    // a sentence for the user.
    int GetRowError() const { return rowError_; }
    AnsiString GetRowErrorText() const;
    // True when reading the text file failed (an I/O error ended the records early).
    bool IsReadError() const { return readError_; }

    // One line of delimited text: each string through EscapeText, joined by sep; no line end.
    static AnsiString XsvText(const TStringList& strings, char sep);
    // One field of delimited text: double quotes doubled, and the whole enclosed in double quotes when it
    // holds a blank, comma, double quote, LF, CR or TAB outside double-byte characters, or ends in a
    // full-width blank (which the reader cuts from an unquoted field). A lead byte whose next byte cannot be
    // its trail is written '?', one at the end dropped. Empty stays empty.
    static AnsiString EscapeText(const AnsiString& text);
    // The same written onto the end of out, with no text made in between (for long outputs).
    static void AppendXsvLine(std::string& out, const TStringList& strings, char sep);
    static void AppendEscaped(std::string& out, std::string_view text);
    // The same written at out, which has room for EscapedBound(text.size()) bytes; answers the end of what
    // was written.
    static char* WriteEscaped(char* out, std::string_view text);
    // The most bytes a field of size bytes takes escaped: every byte a doubled quote, and the enclosing pair.
    static constexpr size_t EscapedBound(size_t size) { return 2 * size + 2; }
    // When text is plain (every byte a printable ASCII character other than the double quote and the comma,
    // so that WriteEscaped would copy it unchanged), writes it at out, which has room for
    // EscapedBound(text.size()) bytes, moves out past it and answers true; else writes nothing and answers
    // false. Numbers, dates and codes mostly are: a row's fields are written without looking at each byte.
    static bool WritePlain(char*& out, std::string_view text);
    // Whether text is plain as WritePlain takes it (without writing it).
    static bool IsPlain(std::string_view text);
    // The field whose text was written at field (up to end), in room for EscapedBound(end - field) bytes,
    // escaped where it lies as WriteEscaped escapes it; answers the end of the field. A field that needs
    // nothing (most do not) is only looked over: a value is written as a field straight into the output.
    static char* EscapeWritten(char* field, char* end);
    // Appends the full paths of the files that match pattern: '*' and '?' in the file name, and '*' in any
    // folder step, which then stands for every matching sub-folder. Relative patterns are taken against the
    // working folder. Within a folder the names come sorted.
    static void GetFiles(const AnsiString& pattern, TStringList& list);
    // The step of GetFiles below the folder dir (ending in '/'; empty when pattern is absolute).
    static void GetFiles_a(const AnsiString& dir, const AnsiString& pattern, TStringList& list);

    // Reads one field of the text into buffer (at most size - 1 bytes and a NUL) and returns what ended it:
    // the separator, LF, CR, or -1 at the end of the text. length receives the field's length in bytes
    // (a field may hold NUL bytes).
    int CsvReadColumn(char* buffer, int size, int* length = nullptr);
    static bool IsLeadByte(char c) { return ::IsLeadByte(static_cast<unsigned char>(c)); }

private:
    // Finishes a field that needs quotes: its first at bytes, at out, were copied unchanged; they move up for
    // the opening quote, and rest (the text from the byte that needs them) is written escaped after them.
    static char* QuoteFrom(char* out, size_t at, std::string_view rest);

    bool OpenSheet(const AnsiString& path, CSheetReader::Product product);
    void RestartText();
    void RestartRecords();
    bool Fill();
    void StartText(const char*& p, size_t& len);
    void CheckByteOrderMark(const char*& p, size_t& len) const;
    int getc_a();
    int get_char();
    void unget_char(int c);
    bool ReadSheetRow(TStringList& list);
    bool ReadTextLine(TStringList& list);
    void Reject(const char* format, ...);
    // Log modes (CsvFileLogs.cpp).
    bool ReadLine_1(TStringList& list);
    bool ReadLine_2(TStringList& list);
    bool ReadLogLine(std::string& line);
    int mlog_read_log(std::vector<AnsiString>& buffer, size_t target);
    bool mlog_make_data(TStringList& record, const AnsiString& first, const AnsiString& last) const;
    void mlog_add_date(TStringList& record, const AnsiString& line) const;
    void CopyPlain(char* buffer, int size, int closing, int& count, int& stored, int& blanks);
    // Fills byteClass_ for the separator in use, unless it is filled for it.
    void ClassifyBytes();
    // The usual field, unquoted ordinary characters that the bytes in hand hold whole up to the separator
    // or a line end (no blank to skip or cut, no quote, at most size - 1 bytes): start and length receive
    // its bytes in hand (valid until the next read), ending what ended it as CsvReadColumn answers it, and
    // the reading moves past it. False, nothing read, for any other field. Requires: ClassifyBytes.
    bool TakePlainField(int size, const char*& start, int& length, int& ending);
    // CsvReadColumn's character path, for a field TakePlainField did not take: read byte by byte through
    // quotes, blanks and lead bytes.
    int ReadColumnChars(char* buffer, int size, int* length);

    // Source.
    std::FILE* file_ = nullptr;
    std::unique_ptr<CSheetReader> sheet_;
    CSheetReader::Product sheetProduct_ = CSheetReader::ProductExcel;
    int sheetRow_ = 0;
    AnsiString fileName_;
    AnsiString openError_;
    int mode_ = ModeText;

    // Decoding: raw bytes of the file, their CP932 form when they are converted, and the bytes not yet read.
    int encode_ = -1;
    std::unique_ptr<Cp932Decoder> decoder_;
    std::vector<char> raw_;
    std::string decoded_;
    const unsigned char* cur_ = nullptr;
    const unsigned char* end_ = nullptr;
    bool atStart_ = true;  // the next block is the first of the text (encoding judged, mark skipped)
    bool atEnd_ = false;
    bool readError_ = false;
    int push_[8];  // characters pushed back, last in first out
    int pushCount_ = 0;

    // Splitting.
    char sep_ = ',';            // the separator the splitter uses; '\0' until judged
    char sepConfigured_ = ',';  // the separator as last set
    std::string quotes_;        // pairs of opening and closing quote characters
    std::vector<char> field_;
    bool fieldCut_ = false;  // the last field read was cut
    bool quoteOpen_ = false;  // the record's last field was quoted to the end of the text
    // Cells at the start of the list ReadTextLine fills that an earlier record left there, to be written
    // over (ReadLineOver); 0 when it appends.
    int reuse_ = 0;
    // Byte classes outside quotes for the separator classSep_ and the quote pairs: what the splitter may
    // copy in bulk. Whoever changes the quote pairs sets classSep_ to -1.
    enum ByteClass : unsigned char { ByteOther, ByteLead, ByteBlank, ByteStop };
    unsigned char byteClass_[256];
    int classSep_ = -1;

    // Records.
    bool skipBlank_ = true;
    int delivered_ = 0;  // records delivered since opening or rewinding
    int pending_ = 0;    // blank records still to deliver before the held record
    TStringList held_;
    int heldError_ = 0, heldCutColumn_ = 0, heldFields_ = 0, heldNulColumn_ = 0;
    bool droppedText_ = false;  // fields beyond kMaxFields of the last record held text
    int rowError_ = 0;
    int cutColumn_ = 0;  // 1-based column of the first cut field
    int nulColumn_ = 0;  // 1-based column of the first field holding a NUL
    int lineFields_ = 0;  // fields of the last record's line, dropped ones included
    int textLine_ = 0;    // line breaks passed before the next record of a text source
    int recordLine_ = 0;  // the line (1-based) that the last record of a text source began on

    // Log modes.
    std::tm openTime_{};
    std::vector<AnsiString> logLines_;  // buffered sendmail lines, the current transaction at the front
    size_t logGroup_ = 0;               // lines at the front that form the current transaction
    TStringList rejected_;              // reports not yet taken
    int rejectedCount_ = 0;
};

inline bool CCsvFile::IsPlain(std::string_view text) {
    // Eight bytes at a time: with the top bits set apart, adding to each byte's low seven bits carries into
    // its top bit exactly when the byte is '!' or above, and when it differs from '"' and from ','; a byte
    // is plain when all three carry and its own top bit is clear. A field shorter than a word is read as
    // overlapping pieces of itself (and filled with plain bytes), the last word of a longer one overlaps
    // the one before: no byte outside the field is read.
    constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7full, kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
    auto plain = [](uint64_t w) {
        const uint64_t low = w & kLow;
        const uint64_t printable = low + kOnes * (0x80 - '!');
        const uint64_t notQuote = (low ^ (kOnes * '"')) + kLow, notComma = (low ^ (kOnes * ',')) + kLow;
        return (printable & notQuote & notComma & ~w & kHigh) == kHigh;
    };
    auto load = [](const char* p, size_t n) {
        uint64_t v = 0;
        std::memcpy(&v, p, n);
        return v;
    };
    const size_t n = text.size();
    const char* const in = text.data();
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8)
            if (!plain(load(in + i, 8))) return false;
        return plain(load(in + n - 8, 8));
    }
    if (n >= 4) return plain(load(in, 4) | load(in + n - 4, 4) << 32);
    if (n == 0) return true;
    const unsigned char a = in[0], b = in[n / 2], c = in[n - 1];
    return plain(0x4141414141000000ull | a | b << 8 | static_cast<uint64_t>(c) << 16);
}

inline bool CCsvFile::WritePlain(char*& out, std::string_view text) {
    if (!IsPlain(text)) return false;
    // Short fields as overlapping pieces of themselves, as IsPlain read them.
    const size_t n = text.size();
    const char* const in = text.data();
    if (n > 16) {
        std::memcpy(out, in, n);
    } else if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else if (n > 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
    out += n;
    return true;
}
