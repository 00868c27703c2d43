// The delimited-text reader: opening, block decoding, the field splitter, records with blank-record
// handling, separator judgement, workbook rows, the CSV line writer and the file lister.
#include "io/CsvFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/Encodedetect.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"

namespace {
constexpr size_t kBlockSize = 65536;
constexpr size_t kSampleSize = 1024;  // bytes that the encoding is judged on
constexpr int kJudgeRecords = 32;     // records that the separator is judged on
constexpr size_t kMaxLogLine = 1023;  // bytes of a log line kept (the log modes)

// The decoder of an encoding code, or none for codes read as they are.
std::unique_ptr<Cp932Decoder> DecoderFor(int code) {
    switch (code) {
        case encEUC: return std::make_unique<Cp932Decoder>(teEucJp);
        case encJIS: return std::make_unique<Cp932Decoder>(teIso2022Jp);
        case encUTF16LE: return std::make_unique<Cp932Decoder>(teUtf16LE);
        case encUTF16BE: return std::make_unique<Cp932Decoder>(teUtf16BE);
        case encUTF8:
        case encUTF8BOM: return std::make_unique<Cp932Decoder>(teUtf8);
        case encUTF32LE: return std::make_unique<Cp932Decoder>(teUtf32LE);
        case encUTF32BE: return std::make_unique<Cp932Decoder>(teUtf32BE);
        case encUTF7: return std::make_unique<Cp932Decoder>(teUtf7);
        default: return nullptr;
    }
}

// The byte order mark that the code skips at the start of the text.
const char* MarkOf(int code, size_t& length) {
    switch (code) {
        case encUTF16LE: length = 2; return "\xFF\xFE";
        case encUTF16BE: length = 2; return "\xFE\xFF";
        case encUTF8:
        case encUTF8BOM: length = 3; return "\xEF\xBB\xBF";
        case encUTF32LE: length = 4; return "\xFF\xFE\x00\x00";
        case encUTF32BE: length = 4; return "\x00\x00\xFE\xFF";
        default: length = 0; return "";
    }
}

// The encoding of an automatic source from its first bytes: a sample of all bytes read when there are at
// most 100 of them, else all but the last three (which may cut a character). Undecided reads as Shift_JIS.
// UTF-7 is taken only when the sample also decodes as UTF-7: plain ASCII with "+81-" in it scores as UTF-7
// but is not.
int JudgeEncoding(const char* bytes, size_t n) {
    if (n > kSampleSize) n = kSampleSize;
    int last = static_cast<int>(n <= 100 ? n : n - 3) - 1;
    int code = CheckEncoding(reinterpret_cast<const unsigned char*>(bytes), last, 0);
    if (code == encUTF7) {
        Cp932Decoder check(teUtf7);
        std::string out;
        check.Convert(bytes, static_cast<size_t>(last + 1), false, out);
        if (check.Replaced() > 0) code = encSJIS;
    }
    return code == encAuto ? encSJIS : code;
}
}  // namespace

CCsvFile::CCsvFile() : quotes_("\"\""), field_(kFieldSize) {}

CCsvFile::~CCsvFile() { Close(); }

void CCsvFile::Close() {
    sheet_.reset();
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool CCsvFile::OpenSheet(const AnsiString& path, CSheetReader::Product product) {
    std::unique_ptr<CSheetReader> reader(CSheetReader::Create(product));
    if (!reader) return false;
    if (!reader->Open(Cp932ToUtf16(path))) {
        if (openError_.IsEmpty()) openError_ = Utf16ToCp932(reader->GetLastError());
        return false;
    }
    sheet_ = std::move(reader);
    sheetProduct_ = product;
    sheetRow_ = 0;
    return true;
}

bool CCsvFile::Open(const AnsiString& path, const char* mode) {
    Close();
    fileName_ = ExtractFileName(path);
    openError_ = AnsiString();
    RestartRecords();
    AnsiString ext = ExtractFileExt(path).LowerCase();
    if (ext.Length() > 4) ext = ext.SubString(1, 4);
    if (ext == ".xls") return OpenSheet(path, CSheetReader::ProductExcel) || OpenSheet(path, CSheetReader::ProductCalc);
    if (ext == ".ods" || ext == ".ots") {
        return OpenSheet(path, CSheetReader::ProductCalc) || OpenSheet(path, CSheetReader::ProductExcel);
    }
    // Only a regular file is read: a FIFO would hold the open (and the run) until a writer came, a device
    // give bytes without end.
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        openError_ = FileErrorText(errno) + "。";
        return false;
    }
    file_ = ::fdopen(fd, mode);
    if (!file_) ::close(fd);
    RestartText();
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &openTime_);
    return file_ != nullptr;
}

void CCsvFile::RestartRecords() {
    sheetRow_ = 0;
    delivered_ = 0;
    pending_ = 0;
    held_.Clear();
    rowError_ = 0;
    logLines_.clear();
    logGroup_ = 0;
    rejected_.Clear();
    rejectedCount_ = 0;
}

void CCsvFile::RestartText() {
    if (file_) {
        std::fseek(file_, 0, SEEK_SET);
        std::clearerr(file_);
    }
    decoder_.reset();
    cur_ = end_ = nullptr;
    atStart_ = true;
    atEnd_ = false;
    readError_ = false;
    pushCount_ = 0;
    textLine_ = 0;
}

void CCsvFile::Rewind() {
    RestartRecords();
    RestartText();
}

void CCsvFile::SetSepChar(char sep) { sep_ = sepConfigured_ = sep; }

void CCsvFile::SetEncodeType(int choice) {
    static const int kCodes[] = {encAuto, encSJIS, encUTF8, encUTF16LE};
    encode_ = (choice >= 0 && choice < 4) ? kCodes[choice] : encAuto;
}

UnicodeString CCsvFile::GetEncodeTypeString() { return u"自動判定\r\nシフトJIS\r\nUTF-8\r\nUnicode"; }

// The first block of the text: the encoding judged when automatic, the byte order mark passed over, and
// the decoder of the encoding made.
void CCsvFile::StartText(const char*& p, size_t& len) {
    atStart_ = false;
    if (encode_ == encAuto) encode_ = JudgeEncoding(p, len);
    CheckByteOrderMark(p, len);
    decoder_ = DecoderFor(encode_);
}

// Passes over the byte order mark of the encoding when the text starts with it.
void CCsvFile::CheckByteOrderMark(const char*& p, size_t& len) const {
    size_t markLength;
    const char* mark = MarkOf(encode_, markLength);
    if (markLength > 0 && len >= markLength && std::equal(mark, mark + markLength, p)) {
        p += markLength;
        len -= markLength;
    }
}

// Reads the next block of the file and makes its bytes the ones to read; false at the end of the text.
bool CCsvFile::Fill() {
    if (raw_.empty()) raw_.resize(kBlockSize);
    while (!atEnd_ && file_) {
        size_t n = std::fread(raw_.data(), 1, raw_.size(), file_);
        if (n < raw_.size() && (std::feof(file_) || std::ferror(file_))) {
            atEnd_ = true;
            readError_ = std::ferror(file_) != 0;
        }
        const char* p = raw_.data();
        if (atStart_) StartText(p, n);
        if (!decoder_) {
            if (n == 0) continue;
            cur_ = reinterpret_cast<const unsigned char*>(p);
            end_ = cur_ + n;
            return true;
        }
        decoded_.clear();
        decoder_->Convert(p, n, atEnd_, decoded_);
        if (!decoded_.empty()) {
            cur_ = reinterpret_cast<const unsigned char*>(decoded_.data());
            end_ = cur_ + decoded_.size();
            return true;
        }
    }
    return false;
}

// The next byte of the text in Shift_JIS, -1 at its end.
inline int CCsvFile::getc_a() {
    if (cur_ == end_ && !Fill()) return -1;
    return *cur_++;
}

// The next character: pushed-back characters first; CR LF arrives as one LF.
inline int CCsvFile::get_char() {
    if (pushCount_ > 0) return push_[--pushCount_];
    int c = getc_a();
    if (c != '\r') return c;
    int d = getc_a();
    if (d == '\n') return '\n';
    if (d >= 0) unget_char(d);
    return '\r';
}

inline void CCsvFile::unget_char(int c) {
    if (pushCount_ < 8) push_[pushCount_++] = c;
}

// One line of the log, without its line end; bytes beyond kMaxLogLine are dropped. False at the end.
bool CCsvFile::ReadLogLine(std::string& line) {
    line.clear();
    int c = get_char();
    if (c < 0) return false;
    for (; c >= 0 && c != '\n' && c != '\r'; c = get_char()) {
        if (line.size() < kMaxLogLine) line += static_cast<char>(c);
    }
    line.resize(static_cast<size_t>(MbcsCutLength(line.data(), static_cast<int>(line.size()), kMaxLogLine)));
    return true;
}

// Copies the characters in hand that need no decision into the field: outside quotes everything but
// separators, line ends and opening quotes; inside quotes everything but the closing character and CR.
// Stops where the character-by-character path of CsvReadColumn must go on: at such a byte, at a lead byte
// whose trail is not in hand yet or whose next byte cannot be its trail, or before the field would reach
// size.
void CCsvFile::CopyPlain(char* buffer, int size, int closing, int& count, int& stored, int& blanks) {
    const unsigned char* p = cur_;
    const unsigned char* e = end_;
    int room = size - 1 - count;  // bytes that may still be stored
    for (;;) {
        // A run of ordinary characters, copied at once. A full-width blank outside quotes ends it, since
        // trailing ones are cut.
        const unsigned char* run = p;
        const unsigned char* lim = e - p > room ? p + room : e;
        if (closing < 0) {
            while (p < lim) {
                unsigned char b = *p;
                int cls = byteClass_[b];
                if (cls == ByteOther) {
                    ++p;
                } else if (cls == ByteLead && p + 1 < lim && IsTrailByte(p[1]) && !(b == 0x81 && p[1] == 0x40)) {
                    p += 2;
                } else {
                    break;
                }
            }
        } else {
            while (p < lim) {
                unsigned char b = *p;
                if (b == closing || b == '\r') break;
                if (byteClass_[b] != ByteLead) {
                    ++p;
                } else if (p + 1 < lim && IsTrailByte(p[1])) {
                    p += 2;
                } else {
                    break;
                }
            }
        }
        if (p > run) {
            std::memcpy(buffer + stored, run, static_cast<size_t>(p - run));
            stored += static_cast<int>(p - run);
            room -= static_cast<int>(p - run);
            blanks = 0;
        }
        if (p == e || room == 0) break;
        unsigned char b = *p;
        if (byteClass_[b] == ByteLead) {
            if (p + 1 == e || room < 2 || !IsTrailByte(p[1])) break;
            buffer[stored++] = static_cast<char>(b);
            buffer[stored++] = static_cast<char>(p[1]);
            room -= 2;
            blanks = (b == 0x81 && p[1] == 0x40 && closing < 0) ? blanks + 2 : 0;
            p += 2;
        } else if (closing < 0 && byteClass_[b] == ByteBlank) {
            buffer[stored++] = static_cast<char>(b);
            --room;
            ++blanks;
            ++p;
        } else {
            break;
        }
    }
    count = size - 1 - room;
    cur_ = p;
}

void CCsvFile::ClassifyBytes() {
    const int sep = static_cast<unsigned char>(sep_);
    if (classSep_ == sep) return;
    for (int b = 0; b < 256; ++b) {
        byteClass_[b] = ::IsLeadByte(static_cast<unsigned char>(b)) ? ByteLead : ByteOther;
    }
    byteClass_[static_cast<unsigned char>(' ')] = sep == ' ' ? ByteStop : ByteBlank;
    byteClass_[static_cast<unsigned char>('\n')] = byteClass_[static_cast<unsigned char>('\r')] = ByteStop;
    byteClass_[sep] = ByteStop;
    for (size_t i = 0; i < quotes_.size(); i += 2) byteClass_[static_cast<unsigned char>(quotes_[i])] = ByteStop;
    classSep_ = sep;
}

bool CCsvFile::TakePlainField(int size, const char*& start, int& length, int& ending) {
    if (pushCount_ != 0) return false;
    const unsigned char* p = cur_;
    const unsigned char* e = end_;
    const unsigned char* q = p;
    const unsigned char* lim = e - p > size - 1 ? p + (size - 1) : e;
    // Blanks inside the field stay; one before it is skipped and those after it are cut, which the
    // character path does.
    if (p < lim && byteClass_[p[0]] == ByteBlank) lim = p;
    bool blankLast = false;
    while (q < lim) {
        const unsigned char b = *q;
        const int cls = byteClass_[b];
        if (cls == ByteOther || cls == ByteBlank) {
            blankLast = cls == ByteBlank;
            ++q;
        } else if (cls == ByteLead && q + 1 < lim && IsTrailByte(q[1])) {
            blankLast = b == 0x81 && q[1] == 0x40;
            q += 2;
        } else {
            break;
        }
    }
    if (blankLast) return false;
    int end = q < e ? *q : -1;
    const unsigned char* next = q + 1;
    // CR LF ends the field as one LF; a CR whose next byte is not in hand is left to the character path.
    if (end == '\r') {
        if (q + 1 == e) end = -1;
        else if (q[1] == '\n') end = '\n', ++next;
    }
    if (end != static_cast<unsigned char>(sep_) && end != '\n' && end != '\r') return false;
    start = reinterpret_cast<const char*>(p);
    length = static_cast<int>(q - p);
    ending = end;
    fieldCut_ = false;
    cur_ = next;
    return true;
}

int CCsvFile::CsvReadColumn(char* buffer, int size, int* length) {
    ClassifyBytes();
    const char* plain;
    int n, plainEnd;
    if (TakePlainField(size, plain, n, plainEnd)) {
        std::memcpy(buffer, plain, static_cast<size_t>(n));
        buffer[n] = '\0';
        if (length) *length = n;
        return plainEnd;
    }
    return ReadColumnChars(buffer, size, length);
}

int CCsvFile::ReadColumnChars(char* buffer, int size, int* length) {
    const int sep = static_cast<unsigned char>(sep_);
    int c = get_char();
    if (sep != ' ') {
        while (c == ' ') c = get_char();
    }
    if (c >= 0) unget_char(c);
    int count = 0;      // bytes considered for storing
    int stored = 0;     // bytes in buffer
    int blanks = 0;     // unquoted blanks at the end of the stored text, to be cut
    int closing = -1;   // the closing character of the open quote, -1 outside quotes
    bool full = false;  // a byte was dropped: nothing after it is stored, so the field is a prefix
    int ended = -1;
    bool begun = false;  // a quote was opened: only the field's first character may open one
    fieldCut_ = false;

    // Stores a one-byte character; beyond the buffer it is dropped, and only a dropped blank outside
    // quotes leaves the blanks before it trailing.
    auto store = [&](int ch) {
        bool blank = ch == ' ' && closing < 0;
        ++count;
        if (!full && count < size) {
            buffer[stored++] = static_cast<char>(ch);
            blanks = blank ? blanks + 1 : 0;
        } else {
            full = fieldCut_ = true;
            if (!blank) blanks = 0;
        }
    };

    for (;;) {
        if (pushCount_ == 0 && !full) CopyPlain(buffer, size, closing, count, stored, blanks);
        c = get_char();
        if (c < 0) {
            // The text ends inside quotes: everything after the opening quote went into this field.
            if (closing >= 0) quoteOpen_ = true;
            break;
        }
        if (::IsLeadByte(static_cast<unsigned char>(c))) {
            // A lead byte whose next byte cannot be its trail (a line end, a quote, a separator, or the end
            // of the text) is one unknown character, '?': it never takes the byte after it along.
            int t = get_char();
            if (t < 0 || !IsTrailByte(static_cast<unsigned char>(t))) {
                if (t >= 0) unget_char(t);
                store('?');
                continue;
            }
            bool wideBlank = c == 0x81 && t == 0x40 && closing < 0;
            if (!full && count + 2 < size) {
                buffer[stored++] = static_cast<char>(c);
                buffer[stored++] = static_cast<char>(t);
                count += 2;
                blanks = wideBlank ? blanks + 2 : 0;
            } else {
                full = fieldCut_ = true;
                if (!wideBlank) blanks = 0;
            }
            continue;
        }
        if (closing >= 0) {
            if (c != closing) {
                store(c);
                continue;
            }
            int d = get_char();
            if (d == closing) {  // a doubled closing character stands for one
                store(d);
                continue;
            }
            closing = -1;
            if (d < 0) break;
            unget_char(d);  // read again as an unquoted character
            continue;
        }
        // A quote opens a quoted field only as the field's first character; one standing after other text
        // (or after a closed quote) is an ordinary character, so that it cannot merge the lines after it.
        bool opened = false;
        for (size_t i = 0; i + 1 < quotes_.size() && count == 0 && !begun; i += 2) {
            if (c == static_cast<unsigned char>(quotes_[i])) {
                begun = true;
                closing = static_cast<unsigned char>(quotes_[i + 1]);
                blanks = 0;
                opened = true;
                break;
            }
        }
        if (opened) continue;
        if (c == sep || c == '\n' || c == '\r') {
            ended = c;
            break;
        }
        store(c);
    }
    stored -= blanks;
    buffer[stored] = '\0';
    if (length) *length = stored;
    return ended;
}

bool CCsvFile::ReadSheetRow(TStringList& list) {
    if (sheetRow_ >= sheet_->GetRowCount()) return false;
    list.Clear();
    return sheet_->GetRow(sheetRow_++, list);
}

bool CCsvFile::ReadLine_a(TStringList& list) {
    rowError_ = 0;
    cutColumn_ = 0;
    nulColumn_ = 0;
    quoteOpen_ = false;
    lineFields_ = 0;
    droppedText_ = false;
    if (sheet_) return ReadSheetRow(list);
    if (!file_) return false;
    if (mode_ == ModeMailLog) return ReadLine_1(list);
    if (mode_ == ModeAccessLog) return ReadLine_2(list);
    if (sep_ == '\0') AutoJudge();
    return ReadTextLine(list);
}

// One record of delimited text with the splitter's separator and quote pairs; false at the end.
bool CCsvFile::ReadTextLine(TStringList& list) {
    int c;
    bool pushed;
    do {
        pushed = pushCount_ > 0;
        c = get_char();
        if (c == '\n' || c == '\r') ++textLine_;
    } while (c == '\r' || c == '\n');
    if (c < 0) return false;
    recordLine_ = textLine_ + 1;
    // The record's first byte goes back where it came from: a byte just taken from the bytes in hand (a
    // single byte, neither CR nor LF) is stepped back over, so that the first field can be taken plain too.
    if (pushed) unget_char(c);
    else --cur_;
    const int sep = static_cast<unsigned char>(sep_);
    // The first cell this record writes: left-over cells of an earlier record are written over.
    int cell = list.Count() - reuse_;
    reuse_ = 0;
    int ended;
    ClassifyBytes();
    do {
        // A plain field is taken from the bytes in hand, any other read through the field buffer.
        const char* text;
        int length = 0;
        if (!TakePlainField(kFieldSize, text, length, ended)) {
            ended = ReadColumnChars(field_.data(), kFieldSize, &length);
            text = field_.data();
        }
        ++lineFields_;
        if (quoteOpen_) rowError_ |= RowQuoteOpen;
        if (lineFields_ <= kMaxFields) {
            if (cell < list.Count()) list.Strings(cell).str().assign(text, static_cast<size_t>(length));
            else list.Add(AnsiString(text, length));
            ++cell;
            if (nulColumn_ == 0 && length > 0 && std::memchr(text, '\0', static_cast<size_t>(length))) {
                rowError_ |= RowNulByte;
                nulColumn_ = lineFields_;
            }
            if (fieldCut_ && cutColumn_ == 0) {
                rowError_ |= RowFieldCut;
                cutColumn_ = lineFields_;
            }
        } else {
            rowError_ |= RowFieldsDropped;
            if (length > 0) droppedText_ = true;
        }
    } while (ended == sep);
    while (list.Count() > cell) list.Delete(list.Count() - 1);
    if (ended == '\n' || ended == '\r') ++textLine_;
    return true;
}

bool CCsvFile::ReadLine(TStringList& list) {
    if (pending_ > 0) {
        rowError_ = 0;
        if (pending_ == 1) {
            list.AddStrings(held_);
            held_.Clear();
            rowError_ = heldError_;
            cutColumn_ = heldCutColumn_;
            nulColumn_ = heldNulColumn_;
            lineFields_ = heldFields_;
        } else {
            list.Add("");
        }
        --pending_;
        return true;
    }
    int blanks = 0;
    for (;;) {
        if (!ReadLine_a(list)) return false;
        if (!skipBlank_ || droppedText_) break;
        bool empty = true;
        for (int i = 0; i < list.Count() && empty; ++i) empty = list[i].IsEmpty();
        if (!empty) break;
        list.Clear();
        reuse_ = 0;
        ++blanks;
    }
    bool deliveredBefore = delivered_ > 0;
    ++delivered_;
    if (deliveredBefore && blanks > 0) {
        // The blank records between two data records come first; this record waits.
        held_.Assign(list);
        heldError_ = rowError_;
        heldCutColumn_ = cutColumn_;
        heldNulColumn_ = nulColumn_;
        heldFields_ = lineFields_;
        list.Clear();
        rowError_ = 0;
        pending_ = blanks;
    }
    return true;
}

bool CCsvFile::ReadLineOver(TStringList& list) {
    // Only the delimited-text splitter, its separator judged, writes over cells; the other sources (and
    // the judging, which reads records of its own) append to an emptied list.
    const bool text =
        !sheet_ && file_ && mode_ != ModeMailLog && mode_ != ModeAccessLog && pending_ == 0 && sep_ != '\0';
    if (text) reuse_ = list.Count();
    else list.Clear();
    const bool got = ReadLine(list);
    reuse_ = 0;
    if (!got) list.Clear();
    return got;
}

AnsiString CCsvFile::GetRowErrorText() const {
    AnsiString text;
    if (rowError_ & RowFieldCut) {
        text.cat_sprintf("%d 列目が %d バイトを超えたため切り詰めました。", cutColumn_, kFieldSize - 1);
    }
    if (rowError_ & RowNulByte) {
        text.cat_sprintf("%d 列目に NUL (0x00) があります (表に格納できる文字ではありません)。", nulColumn_);
    }
    if (rowError_ & RowQuoteOpen) {
        text += "引用符が閉じないままファイルが終わります (後の行がすべて一つの列に入ります)。";
    }
    if (rowError_ & RowFieldsDropped) {
        text.cat_sprintf("%d 列のうち %d 列を超えた分を読み捨てました。", lineFields_, kMaxFields);
    }
    return text;
}

char CCsvFile::AutoJudge() {
    if (!file_) return sep_;
    RestartRecords();
    RestartText();
    sep_ = ',';
    int fields = 0, tabs = 0;
    TStringList record;
    for (int i = 0; i < kJudgeRecords; ++i) {
        record.Clear();
        if (!ReadLine(record)) break;
        fields += record.Count();
        for (int f = 0; f < record.Count(); ++f) {
            const char* p = record[f].data();
            const char* end = p + record[f].Length();
            for (; p < end; p += MbcsCharLen(p, end)) {
                if (*p == '\t') ++tabs;
            }
        }
    }
    if (fields < tabs) sep_ = '\t';
    RestartRecords();
    RestartText();
    return sep_;
}

void CCsvFile::GetSubNames(TStringList& names) {
    names.Clear();
    if (!sheet_ || sheetProduct_ != CSheetReader::ProductExcel) return;
    int n = sheet_->GetSheetCount();
    for (int i = 0; i < n; ++i) names.Add(Utf16ToCp932(sheet_->GetSheetName(i)));
}

bool CCsvFile::SetSubName(const UnicodeString& name) {
    if (!sheet_ || sheetProduct_ != CSheetReader::ProductExcel) return false;
    bool ok = sheet_->SetActiveSheet(name);
    RestartRecords();
    return ok;
}

bool CCsvFile::SetSubName(int index) {
    if (!sheet_ || sheetProduct_ != CSheetReader::ProductExcel || index < 0) return false;
    bool ok = sheet_->SetActiveSheet(index);
    RestartRecords();
    return ok;
}

namespace {
// How a field's byte is looked at: 0 plain, 1 the lead byte of a double-byte character, 2 a byte that makes
// the field quoted (or doubled). The latter are all below 0x40, so none of them is ever a trail byte.
struct TFieldBytes {
    unsigned char kind[256];
    TFieldBytes() {
        for (int c = 0; c < 256; ++c) kind[c] = IsLeadByte(static_cast<unsigned char>(c)) ? 1 : 0;
        for (unsigned char c : {'"', ' ', ',', '\n', '\r', '\t'}) kind[c] = 2;
    }
};
const TFieldBytes kFieldBytes;
}  // namespace

char* CCsvFile::WriteEscaped(char* out, std::string_view in) {
    // Most fields need neither quotes nor changes, and are mostly a few bytes: each byte is copied as it is
    // looked over (cheaper than a call of memcpy afterwards).
    const size_t n = in.size();
    const char* const text = in.data();
    size_t at = 0;
    // The last character is a full-width blank: the reader cuts those at the end of a field unquoted, so
    // the field is quoted to keep it.
    bool blankLast = false;
    while (at < n) {
        const char c = text[at];
        const unsigned char kind = kFieldBytes.kind[static_cast<unsigned char>(c)];
        if (kind != 0) {
            if (kind == 2) break;
            // A lead byte without its trail is dropped: before a closing quote it would swallow it. One
            // whose next byte cannot be its trail is written as the reader reads it, an unknown '?'.
            if (at + 1 == n) return blankLast ? QuoteFrom(out, at, std::string_view()) : out + at;
            if (!IsTrailByte(static_cast<unsigned char>(text[at + 1]))) {
                out[at++] = '?';
                blankLast = false;
                continue;
            }
            blankLast = c == '\x81' && text[at + 1] == '\x40';
            out[at] = c;
            ++at;  // the trail byte
        } else {
            blankLast = false;
        }
        out[at] = text[at];
        ++at;
    }
    if (at == n) return blankLast ? QuoteFrom(out, n, std::string_view()) : out + n;
    return QuoteFrom(out, at, in.substr(at));
}

char* CCsvFile::QuoteFrom(char* out, size_t at, std::string_view rest) {
    // What was copied before the byte that needs the quotes is written the same inside them (no double
    // quote outside a double-byte character), so it moves up one place for the opening quote, and the rest
    // is written after it.
    std::memmove(out + 1, out, at);
    *out = '"';
    out += 1 + at;
    const size_t n = rest.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = rest[i];
        if (kFieldBytes.kind[static_cast<unsigned char>(c)] == 1) {
            // A lead byte without its trail is dropped: before the closing quote it would swallow it; one
            // whose next byte cannot be its trail is an unknown '?'.
            if (i + 1 == n) break;
            if (!IsTrailByte(static_cast<unsigned char>(rest[i + 1]))) {
                *out++ = '?';
                continue;
            }
            *out++ = c;
            *out++ = rest[++i];
            continue;
        }
        if (c == '"') *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

char* CCsvFile::EscapeWritten(char* field, char* end) {
    const size_t n = static_cast<size_t>(end - field);
    // Numbers, dates and codes are plain: looked over word by word. Other text byte by byte, as
    // WriteEscaped's first pass looks at it.
    if (IsPlain(std::string_view(field, n))) return end;
    size_t at = 0;
    bool blankLast = false;  // a full-width blank ends the field: quoted, as WriteEscaped quotes it
    while (at < n) {
        const unsigned char kind = kFieldBytes.kind[static_cast<unsigned char>(field[at])];
        if (kind == 2) break;
        // A lead byte without its trail is dropped, as WriteEscaped drops it; one whose next byte cannot be
        // its trail becomes '?' where it lies.
        if (kind == 1 && at + 1 == n) return blankLast ? QuoteFrom(field, at, std::string_view()) : field + at;
        if (kind == 1 && !IsTrailByte(static_cast<unsigned char>(field[at + 1]))) {
            field[at++] = '?';
            blankLast = false;
            continue;
        }
        blankLast = kind == 1 && field[at] == '\x81' && field[at + 1] == '\x40';
        at += kind + 1;
    }
    if (at >= n) return blankLast ? QuoteFrom(field, n, std::string_view()) : end;
    // What stands before the byte that needs quotes stays where it is; the rest is read from a copy while
    // the escaped field is written over it.
    const size_t restBytes = n - at;
    char local[256];
    std::string more;
    char* copy = local;
    if (restBytes > sizeof local) {
        more.assign(field + at, restBytes);
        copy = more.data();
    } else {
        std::memcpy(local, field + at, restBytes);
    }
    return QuoteFrom(field, at, std::string_view(copy, restBytes));
}

void CCsvFile::AppendEscaped(std::string& out, std::string_view in) {
    const size_t at = out.size();
    out.resize(at + EscapedBound(in.size()));
    char* const end = WriteEscaped(&out[at], in);
    out.resize(static_cast<size_t>(end - out.data()));
}

AnsiString CCsvFile::EscapeText(const AnsiString& text) {
    std::string out;
    out.reserve(text.Length() + 2);
    AppendEscaped(out, text.str());
    return AnsiString(std::move(out));
}

AnsiString CCsvFile::XsvText(const TStringList& strings, char sep) {
    std::string line;
    AppendXsvLine(line, strings, sep);
    return AnsiString(std::move(line));
}

void CCsvFile::AppendXsvLine(std::string& out, const TStringList& strings, char sep) {
    for (int i = 0; i < strings.Count(); ++i) {
        if (i > 0) out += sep;
        AppendEscaped(out, strings.Cell(i));
    }
}

void CCsvFile::GetFiles(const AnsiString& pattern, TStringList& list) {
    GetFiles_a(AnsiString(), ExpandFileName(pattern), list);
}

void CCsvFile::GetFiles_a(const AnsiString& dir, const AnsiString& pattern, TStringList& list) {
    const std::string& p = pattern.str();
    const char* begin = p.data();
    const char* end = begin + p.size();
    size_t stepStart = 0;  // where the current folder step begins
    bool star = false;     // a '*' in the current step
    for (const char* q = begin; q < end;) {
        int n = MbcsCharLen(q, end);
        if (n == 1 && *q == '*') star = true;
        if (n == 1 && *q == '/') {
            size_t at = static_cast<size_t>(q - begin);
            if (star) {
                // A folder step with a wildcard: every matching sub-folder, with the rest of the pattern.
                AnsiString parent = dir + AnsiString(p.substr(0, stepStart));
                AnsiString mask(p.substr(stepStart, at - stepStart));
                AnsiString rest(p.substr(at + 1));
                for (const AnsiString& name : FindEntries(parent, mask, true)) {
                    GetFiles_a(parent + name + "/", rest, list);
                }
                return;
            }
            stepStart = at + 1;
        }
        q += n;
    }
    AnsiString folder = dir + AnsiString(p.substr(0, stepStart));
    AnsiString mask(p.substr(stepStart));
    if (mask.IsEmpty()) return;
    for (const AnsiString& name : FindEntries(folder, mask, false)) list.Add(folder + name);
}
